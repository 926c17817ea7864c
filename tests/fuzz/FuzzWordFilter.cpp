// The word file ("keywords.txt") against hostile bytes: read into the word
// filter, then applied to texts and to the input itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/shell/WordFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WordFilter filter;
    filter.LoadText(bytes);
    for (const char* line : {"hello world", "abcabcabc", "\xc4\xe3\xba\xc3", ""}) {
        std::string text = line;
        (void)filter.Apply(text, "*", true);
    }
    // The input as a chat line, against itself and a one-word list.
    std::string text = bytes.substr(0, 600);
    (void)filter.Apply(text, "*", true);
    (void)filter.Apply(text, "#@", false);
    WordFilter one;
    one.LoadText("ab\n");
    std::string again = bytes.substr(0, 600);
    (void)one.Apply(again, nullptr, true);
    return 0;
}
