// WordFilter: the forbidden words of the chat, replaced by asterisks in the
// lines sent as framework message 1. The word file has one word per line in
// the system code page (GBK); each is kept as UTF-16 in a set ordered by
// UTF-16 code units, and the words are tried in that order.
//
// User-interface thread only.
#pragma once

#include <set>
#include <string>

// Replaces every occurrence of word in text by replacement, searching on
// right after each inserted replacement; the number of replacements (0
// for an empty word).
int ReplaceAll(std::u16string& text, const std::u16string& word, const std::u16string& replacement);

class WordFilter
{
public:
    // A line keeps at most this many bytes (whole characters).
    static constexpr std::size_t kMaxLineBytes = 511;

    WordFilter();
    ~WordFilter();

    // Reads the word file: every line that is not empty (line ends
    // removed, blanks kept) becomes a word; a repeated word is kept once.
    // false, the set unchanged, when the file cannot be opened.
    bool Load(const char* path);
    // The same from the file's bytes.
    void LoadText(const std::string& text);

    // For each word in the set's order that occurs in text, every
    // occurrence is replaced: by replacement (GBK; "*" when empty), which
    // with pad is first made exactly as long as the word (extended with '*'
    // or cut) and keeps that length for the later words. text is written
    // back only when something was replaced; otherwise it keeps its bytes.
    // Answers the number of replacements.
    int Apply(std::string& text, const char* replacement, bool pad) const;

    int GetCount() const { return static_cast<int>(m_words.size()); }
    const std::set<std::u16string>& GetWords() const { return m_words; }
    void Clear() { m_words.clear(); }

private:
    std::set<std::u16string> m_words;
};
