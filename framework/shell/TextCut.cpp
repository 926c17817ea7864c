// Cuts between GBK characters.
#include "framework/shell/TextCut.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Text.h"

std::size_t WholeCharacterLength(const char* text, std::size_t maxBytes)
{
    if (!text)
        return 0;
    std::size_t keep = 0;
    // Characters are stepped from the start because a trail byte can look like a lead byte when
    // read backwards. With one single-byte and two double-byte characters the ends are 1, 3 and 5,
    // so a limit of 4 keeps 3 bytes.
    for (const char* p = text; *p;) {
        const char* next = plat::CharNextA(p);
        const auto upTo = static_cast<std::size_t>(next - text);
        if (upTo > maxBytes)
            break;
        keep = upTo;
        p = next;
    }
    return keep;
}

std::string CutToWholeCharacters(const char* text, std::size_t maxBytes)
{
    return text ? std::string(text, WholeCharacterLength(text, maxBytes)) : std::string();
}

std::string FormatCut(std::size_t maxBytes, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return CutToWholeCharacters(text, maxBytes);
}
