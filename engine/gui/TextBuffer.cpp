// The character walk and the text buffer. Every walk stops at the
// terminator, also after a lone lead byte at the end.
#include "engine/gui/TextBuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/MemoryBuffer.h"
#include "platform/Text.h"

namespace gbk {

int CharSize(const char* p)
{
    if (!p || p[0] == 0) return 1;
    // A lead byte directly before the terminator counts as one byte, otherwise the walk would step
    // over the terminator.
    return plat::IsDBCSLeadByte(static_cast<unsigned char>(p[0])) && p[1] != 0 ? 2 : 1;
}

const char* NextChar(const char* p)
{
    // At the terminator the pointer stays put, although CharSize answers 1 there.
    if (!p || *p == 0) return p;
    return p + CharSize(p);
}

char* NextChar(char* p)
{
    return const_cast<char*>(NextChar(static_cast<const char*>(p)));
}

int CountChars(const char* text)
{
    if (!text) return 0;
    int n = 0;
    for (const char* p = text; *p; p = NextChar(p)) ++n;
    return n;
}

int CharsToBytes(const char* text, int count)
{
    if (!text) return 0;
    // Zero or a negative count means the whole text. For a one-byte character followed by a
    // two-byte one, count 1 gives 1 byte and count 2 gives 3.
    if (count <= 0) return static_cast<int>(std::strlen(text));
    const char* p = text;
    for (int i = 0; i < count && *p; ++i) p = NextChar(p);
    return static_cast<int>(p - text);
}

} // namespace gbk

namespace {

constexpr int kStep = 256;

} // namespace

TextBuffer::TextBuffer()
{
    // Zeroed memory is already an empty string. If the allocation fails, the capacity is not set
    // and CheckStorage throws on later use.
    m_data = static_cast<char*>(std::calloc(kStep, 1));
    if (m_data) m_capacity = kStep;
}

TextBuffer::~TextBuffer()
{
    std::free(m_data);
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_bytes(other.m_bytes), m_count(other.m_count)
{
    // The source is left without storage: its destructor frees null, and its text operations throw
    // until it is assigned a new buffer.
    other.m_data = nullptr;
    other.m_capacity = other.m_bytes = other.m_count = 0;
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        m_bytes = other.m_bytes;
        m_count = other.m_count;
        other.m_data = nullptr;
        other.m_capacity = other.m_bytes = other.m_count = 0;
    }
    return *this;
}

void TextBuffer::CheckStorage() const
{
    if (!m_data) throw vkit::memory::memory_exception(4);
}

bool TextBuffer::Reserve(int bytes)
{
    if (bytes <= m_capacity) return true;
    // Keeps the rounding below from overflowing int.
    if (bytes > INT_MAX - kStep) return false;
    // Rounds up to whole steps: 256 stays 256, 257 becomes 512.
    int capacity = (bytes + kStep - 1) / kStep * kStep;
    char* p = static_cast<char*>(std::realloc(m_data, static_cast<size_t>(capacity)));
    // On failure the old block is still valid and m_data still points to it, so the text survives.
    if (!p) return false;
    std::memset(p + m_capacity, 0, static_cast<size_t>(capacity - m_capacity));
    m_data = p;
    m_capacity = capacity;
    return true;
}

void TextBuffer::Recount()
{
    m_bytes = static_cast<int>(std::strlen(m_data));
    m_count = gbk::CountChars(m_data);
}

void TextBuffer::Clear()
{
    CheckStorage();
    std::memset(m_data, 0, static_cast<size_t>(m_capacity));
    m_bytes = 0;
    m_count = 0;
}

int TextBuffer::Insert(int charIndex, const char* text, int charCount)
{
    CheckStorage();
    // Both -1 and m_count append; any index beyond that is refused.
    if (charIndex < -1 || charIndex > m_count) return 0;
    if (!text || !*text) return 0;
    if (charIndex == -1) charIndex = m_count;
    // A charCount of zero or less takes the text up to its terminator.
    int n = charCount > 0 ? charCount : INT_MAX;
    int added = 0;
    const char* end = text;
    while (added < n && *end) {
        end = gbk::NextChar(end);
        ++added;
    }
    int length = static_cast<int>(end - text);
    // The 1 is the terminator; this keeps the sum passed to Reserve within int.
    if (length > INT_MAX - m_bytes - 1) return 0;
    // The source may lie inside this buffer, which moves and grows below.
    std::string copy;
    if (text >= m_data && text < m_data + m_capacity) {
        copy.assign(text, static_cast<size_t>(length));
        text = copy.data();
    }
    if (!Reserve(m_bytes + length + 1)) return 0;
    // Taken only after Reserve, which may have moved the block.
    char* at = CharPointer(charIndex);
    int pos = static_cast<int>(at - m_data);
    // The extra byte carries the terminator along. Inserting "XY" at 1 into "abcd" moves 4 bytes
    // from offset 1 to 3, giving "aXYbcd".
    std::memmove(at + length, at, static_cast<size_t>(m_bytes - pos + 1));
    std::memcpy(at, text, static_cast<size_t>(length));
    // Counted anew, not added up, because a lone lead byte at the end of the inserted text pairs
    // with the byte after it.
    Recount();
    return added;
}

int TextBuffer::DeleteChar(int charIndex)
{
    CheckStorage();
    if (charIndex < 0 || charIndex >= m_count) return 0;
    char* at = CharPointer(charIndex);
    int size = gbk::CharSize(at);
    int pos = static_cast<int>(at - m_data);
    // Closes the gap, terminator included: with 4 bytes of text and a two-byte character at offset
    // 1, 2 bytes move.
    std::memmove(at, at + size, static_cast<size_t>(m_bytes - pos - size + 1));
    Recount();
    return 1;
}

char* TextBuffer::CharPointer(int charIndex)
{
    CheckStorage();
    char* p = m_data;
    // An index past the end yields the terminator, a negative one the start. The pointer holds
    // only until the buffer next grows.
    for (int i = 0; i < charIndex && *p; ++i) p = gbk::NextChar(p);
    return p;
}

const char* TextBuffer::CharPointer(int charIndex) const
{
    // Casting const away is sound here because the other overload only reads the buffer.
    return const_cast<TextBuffer*>(this)->CharPointer(charIndex);
}

const char* TextBuffer::Text() const
{
    CheckStorage();
    return m_data;
}

int TextBuffer::Count() const
{
    CheckStorage();
    return m_count;
}

int TextBuffer::Bytes() const
{
    CheckStorage();
    return m_bytes;
}

int TextBuffer::Capacity() const
{
    return m_capacity;
}
