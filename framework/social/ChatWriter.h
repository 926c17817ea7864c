// The chat writer: one line of chat text into a chat view as coloured text
// runs and face pictures, then a line break and a scroll to the end. The
// root panel's AppendChatText and AppendChatTextWithPrefix are these over
// its chat view and its face store; every chat and system line of the
// framework goes through them.
#pragma once

#include <cstdint>

class FaceArchive;
class uiChatView;

// A face code ("/em" and three digits, any case) becomes the face's
// picture, extracted by faces when needed; a face that cannot be shown is
// dropped, and a "/" that starts no code is left out. Nothing happens
// without a view.
void AppendChatText(uiChatView* view, FaceArchive& faces, const char* text, std::uint32_t colour);
// The prefix (a nickname, a tag) as a text run of its colour, then the line.
void AppendChatTextWithPrefix(uiChatView* view, FaceArchive& faces, const char* text, std::uint32_t colour,
                              const char* prefix, std::uint32_t prefixColour);
