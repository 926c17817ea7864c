// ChatLineWriter: how the root panel writes chat and system lines into its
// chat view. The chat view, its page and the faces belong to the layer
// above the shell (framework/social), which the shell cannot see: the
// program installs a maker before the run, and each root panel makes its
// writer (which owns the face store it needs) when it is built. Without a
// maker a panel writes nowhere.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

class GUI;

class ChatLineWriter
{
public:
    virtual ~ChatLineWriter() = default;
    // One line of text (face codes become their pictures) in the colour,
    // into view (the layout's kind-8 control; nothing for null or a control
    // that is no chat view).
    virtual void Append(GUI* view, const char* text, std::uint32_t colour) = 0;
    // The prefix in its colour, then the line.
    virtual void AppendWithPrefix(GUI* view, const char* text, std::uint32_t colour, const char* prefix,
                                  std::uint32_t prefixColour) = 0;
};

// A new writer; null without storage.
using ChatLineWriterMaker = std::unique_ptr<ChatLineWriter> (*)();

// Installs the maker (null: none); answers the previous one.
ChatLineWriterMaker SetChatLineWriterMaker(ChatLineWriterMaker make);
// A writer from the maker; null without one.
std::unique_ptr<ChatLineWriter> MakeChatLineWriter();
