// The chat writer: face codes cut out of the line, the runs between them
// written as text.
#include "framework/social/ChatWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "framework/social/FaceArchive.h"
#include "framework/social/uiChatView.h"

namespace {

// Walks one line of chat with a cursor and sends it to the view piece by piece: the text up to the
// next slash, then either a face picture or nothing for the slash itself. AppendChatText does the
// walk; AppendChatTextWithPrefix writes its prefix run first and then hands the line on, so both
// end in the same line break and scroll. A null text still gives that break and scroll.
constexpr std::size_t kCodeLength = 6;

bool SameNoCase(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // One string ending before the other is a mismatch, so "/em0" at the end of a line matches
        // no code and nothing is read past the terminator.
        if (!x || !y)
            return x == y;
        const auto lx = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x, ly = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
        if (lx != ly)
            return false;
    }
    return true;
}

// The face whose code starts at p, -1 for none.
int FaceAt(const char* p)
{
    for (int face = 0; face < kFaceCount; ++face)
        if (SameNoCase(p, GetFaceCode(face), kCodeLength))
            return face;
    return -1;
}

} // namespace

void AppendChatText(uiChatView* view, FaceArchive& faces, const char* text, std::uint32_t colour)
{
    if (!view)
        return;
    const std::string line = text ? text : "";
    const char* cursor = line.c_str();
    const char* end = cursor + line.size();
    while (cursor < end) {
        const char* slash = std::strchr(cursor, '/');
        if (!slash) {
            (void)view->AppendText(cursor, colour);
            break;
        }
        if (slash > cursor) {
            (void)view->AppendText(std::string(cursor, static_cast<std::size_t>(slash - cursor)).c_str(), colour);
            cursor = slash;
            continue;
        }
        const int face = FaceAt(cursor);
        if (face < 0) {
            // Only the slash is skipped: "/em096" names no face, so the next pass finds no further
            // slash and writes "em096" as text.
            ++cursor;
            continue;
        }
        cursor += kCodeLength;
        char name[16];
        std::snprintf(name, sizeof name, "%d.gif", face);
        const std::string path = std::string(GetResourceDirectory()) + "\\Faces\\" + name;
        if (faces.ExtractFace(path.c_str(), name))
            (void)view->AppendImage(path.c_str(), nullptr, nullptr);
    }
    (void)view->AppendLineBreak();
    (void)view->ScrollToEnd();
}

void AppendChatTextWithPrefix(uiChatView* view, FaceArchive& faces, const char* text, std::uint32_t colour,
                              const char* prefix, std::uint32_t prefixColour)
{
    if (!view)
        return;
    (void)view->AppendText(prefix, prefixColour);
    AppendChatText(view, faces, text, colour);
}
