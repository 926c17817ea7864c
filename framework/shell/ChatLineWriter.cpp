// The installed maker of the root panels' chat writers.
#include "framework/shell/ChatLineWriter.h"

namespace {

ChatLineWriterMaker g_make = nullptr;

} // namespace

ChatLineWriterMaker SetChatLineWriterMaker(ChatLineWriterMaker make)
{
    ChatLineWriterMaker old = g_make;
    g_make = make;
    return old;
}

std::unique_ptr<ChatLineWriter> MakeChatLineWriter() { return g_make ? g_make() : nullptr; }
