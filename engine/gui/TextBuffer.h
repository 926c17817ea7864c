// Double-byte text as the text and edit controls hold it: the character
// walk of the system code page and TextBuffer, a growable zero-terminated
// byte buffer addressed by character index.
//
// A character is one byte, or a lead byte followed by a byte that is not 0.
// A lead byte right before the terminator is a character of its own, so no
// walk ever steps over the terminator.
#pragma once

namespace gbk {

// Characters up to the terminator; 0 for null.
int CountChars(const char* text);
// Bytes taken by the first count characters, stopping at the terminator;
// a count of 0 (or below) is the whole text.
int CharsToBytes(const char* text, int count);
// The next character; at the terminator p itself.
const char* NextChar(const char* p);
char* NextChar(char* p);
// 1 or 2; 1 at the terminator as well.
int CharSize(const char* p);

} // namespace gbk

// Storage grows in whole 256-byte steps and is zero-filled; a buffer without
// storage (moved from) throws vkit::memory::memory_exception code 4 on any
// access.
class TextBuffer {
public:
    TextBuffer();
    ~TextBuffer();
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Zero-fills the whole storage; the count becomes 0.
    void Clear();
    // Inserts the first charCount characters of text (0: all of it; a count
    // past its end stops at its terminator) before character charIndex (-1:
    // at the end). Answers the characters inserted: 0 for an index past the
    // count, an empty text or storage that cannot grow (nothing changes).
    int Insert(int charIndex, const char* text, int charCount);
    // Removes the character at charIndex: 1, or 0 at or past the count.
    int DeleteChar(int charIndex);
    // The character at charIndex; at or past the count the terminator.
    char* CharPointer(int charIndex);
    const char* CharPointer(int charIndex) const;

    const char* Text() const;
    int Count() const;
    int Bytes() const;
    int Capacity() const;

private:
    void CheckStorage() const;
    bool Reserve(int bytes);
    void Recount();

    char* m_data = nullptr;
    int m_capacity = 0;
    int m_bytes = 0;
    int m_count = 0;
};
