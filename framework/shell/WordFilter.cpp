// The word filter: GBK lines to UTF-16 words, replaced in UTF-16.
#include "framework/shell/WordFilter.h"

#include <cstring>

#include "engine/core/FileUtil.h"
#include "framework/shell/TextCut.h"
#include "platform/Text.h"

// Keeps a set of UTF-16 words read from GBK text and replaces their occurrences in GBK lines. Load
// and LoadText add to the set without emptying it, so the words of several files accumulate until
// Clear. Apply converts the line once and runs ReplaceAll on that copy for one word after another,
// so a later word is searched in text that earlier words have already changed.
int ReplaceAll(std::u16string& text, const std::u16string& word, const std::u16string& replacement)
{
    if (word.empty())
        return 0; // would match everywhere, forever
    int count = 0;
    for (std::size_t at = text.find(word); at != std::u16string::npos;
         at = text.find(word, at + replacement.size())) {
        text.replace(at, word.size(), replacement);
        ++count;
    }
    return count;
}

WordFilter::WordFilter() = default;
WordFilter::~WordFilter() = default;

bool WordFilter::Load(const char* path)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    LoadText(text);
    return true;
}

void WordFilter::LoadText(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a line end, end is the text size, so start goes one past it and
        // the loop stops.
        start = end + 1;
        // A line is a C text: it ends at a zero byte, and at its line end.
        line.resize(std::strlen(line.c_str()));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.size() > kMaxLineBytes)
            line.resize(WholeCharacterLength(line.c_str(), kMaxLineBytes)); // never inside a character
        if (line.empty())
            continue;
        std::u16string word = plat::GbkToUtf16(line);
        if (!word.empty())
            m_words.insert(std::move(word));
    }
}

int WordFilter::Apply(std::string& text, const char* replacement, bool pad) const
{
    if (m_words.empty() || text.empty())
        return 0;
    std::u16string wide = plat::GbkToUtf16(text);
    std::u16string with = replacement && *replacement ? plat::GbkToUtf16(replacement) : std::u16string(u"*");
    int count = 0;
    for (const std::u16string& word : m_words) {
        if (wide.find(word) == std::u16string::npos)
            continue;
        // Characters cut here do not come back: "ab" is "a" for a one-unit word and then "a**" for
        // a following three-unit word.
        if (pad)
            with.resize(word.size(), u'*');
        count += ReplaceAll(wide, word, with);
    }
    if (count > 0)
        text = plat::Utf16ToGbk(wide);
    return count;
}
