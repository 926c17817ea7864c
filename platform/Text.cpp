// GBK text: the double-byte character rule and conversions through iconv.
#include "platform/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/System.h"

namespace plat {

// Steps through GBK text by whole characters and converts between GBK, UTF-8 and UTF-16. The
// conversions go through Convert, which feeds iconv and puts a replacement where a character
// fails, so the text after it still gets converted. UTF-16 passes through it as little-endian
// bytes, which the callers pack and unpack. MultiByteToWideChar and WideCharToMultiByte add the
// Windows rules on lengths, buffers and errors. CP_ACP is treated as GBK.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b)
{
    if (codePage != CP_ACP && codePage != CP_GBK)
        return 0;
    return b >= 0x81 && b <= 0xFE;
}

BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

// A lead byte right before the terminator counts as one byte, since a step of two would jump past
// the end. At the terminator the pointer stays put.
char* CharNextA(const char* p)
{
    if (!p)
        return nullptr;
    if (*p == 0)
        return const_cast<char*>(p);
    if (IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] != 0)
        return const_cast<char*>(p + 2);
    return const_cast<char*>(p + 1);
}

// Walks forward from start, because a second byte can look like a lead byte and reading backwards
// would be ambiguous. For 41 B0 A1 with p at offset 3, it steps to 1, sees that the next step
// reaches 3 and answers offset 1.
char* CharPrevA(const char* start, const char* p)
{
    if (!start || !p || p <= start)
        return const_cast<char*>(start);
    const char* q = start;
    for (;;) {
        const char* next = CharNextA(q);
        if (next >= p || next == q)
            return const_cast<char*>(q);
        q = next;
    }
}

namespace {

enum class Enc { Gbk, Utf8, Utf16 };

const char* IconvName(Enc e)
{
    switch (e) {
    case Enc::Gbk: return "CP936";
    case Enc::Utf8: return "UTF-8";
    // Naming the byte order keeps iconv from putting a byte order mark in front of the output.
    case Enc::Utf16: return "UTF-16LE";
    }
    return "CP936";
}

// Length of the character at p that failed to convert, so it can be
// replaced as a whole.
std::size_t BadCharLength(Enc e, const char* p, std::size_t left)
{
    if (e == Enc::Gbk)
        return (left >= 2 && IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] != 0) ? 2 : 1;
    const BYTE* b = reinterpret_cast<const BYTE*>(p);
    if (e == Enc::Utf16) {
        // A surrogate pair is one character.
        if (left >= 4 && b[1] >= 0xD8 && b[1] <= 0xDB && b[3] >= 0xDC && b[3] <= 0xDF)
            return 4;
        return left >= 2 ? 2 : left;
    }
    // UTF-8: a whole well-formed sequence, else the one bad byte.
    std::size_t n = b[0] >= 0xF0 && b[0] <= 0xF4 ? 4 : b[0] >= 0xE0 && b[0] <= 0xEF ? 3 : b[0] >= 0xC2 && b[0] <= 0xDF ? 2 : 1;
    // A cut or broken sequence gives up one byte only, so the next one is still read: C3 41
    // becomes "?A".
    if (n > left)
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((b[i] & 0xC0) != 0x80)
            return 1;
    return n;
}

// Converts all of in; a character that does not convert becomes the
// replacement ('?' by default, already in the target encoding).
std::string Convert(Enc from, Enc to, const char* in, std::size_t size, const char* replacement = nullptr,
                    bool* replaced = nullptr)
{
    std::string out;
    if (replaced)
        *replaced = false;
    if (size == 0)
        return out;
    iconv_t cd = iconv_open(IconvName(to), IconvName(from));
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    // The length 2 is spelled out because the UTF-16 question mark holds a zero byte, where a
    // plain literal would end.
    const std::string question = replacement ? std::string(replacement)
                                 : to == Enc::Utf16 ? std::string("?\0", 2)
                                                    : std::string("?");
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = size;
    char buffer[1024];
    // Output is saved on each turn, even after an error, because src and srcLeft have already
    // moved past what was converted. BadCharLength gives at least 1 here, so bad input cannot hold
    // the loop in place.
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (rc != static_cast<std::size_t>(-1))
            continue;
        // The buffer is full but already saved, so the next turn simply goes on.
        if (errno == E2BIG)
            continue;
        // EILSEQ or a cut character at the end (EINVAL): replace it.
        std::size_t skip = BadCharLength(from, src, srcLeft);
        src += skip;
        srcLeft -= skip;
        out += question;
        if (replaced)
            *replaced = true;
        // Puts the converter back in its starting state before the text that follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

bool CodePageEnc(UINT codePage, Enc* e)
{
    if (codePage == CP_ACP || codePage == CP_GBK) {
        *e = Enc::Gbk;
        return true;
    }
    if (codePage == CP_UTF8) {
        *e = Enc::Utf8;
        return true;
    }
    return false;
}

} // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert(Enc::Gbk, Enc::Utf8, gbk.data(), gbk.size()); }
std::string Utf8ToGbk(std::string_view utf8) { return Convert(Enc::Utf8, Enc::Gbk, utf8.data(), utf8.size()); }

std::u16string GbkToUtf16(std::string_view gbk)
{
    std::string bytes = Convert(Enc::Gbk, Enc::Utf16, gbk.data(), gbk.size());
    std::u16string out(bytes.size() / 2, u'\0');
    // The casts to BYTE keep a negative char from filling the high bits. Bytes 2D 4E give 0x4E2D.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string Utf16ToGbk(std::u16string_view utf16)
{
    std::string bytes(utf16.size() * 2, '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    return Convert(Enc::Utf16, Enc::Gbk, bytes.data(), bytes.size());
}

// With srcLen -1 the terminator is converted and counted, so "ab" needs 3; with a given length
// none is added. dstLen 0 only asks for the size, and a buffer that is too small is left
// unwritten.
int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLen, WCHAR* dst, int dstLen)
{
    Enc from;
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst) || !CodePageEnc(codePage, &from)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t size = srcLen == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
    std::string bytes = Convert(from, Enc::Utf16, src, size);
    int needed = static_cast<int>(bytes.size() / 2);
    if (dstLen == 0)
        return needed;
    if (needed > dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < needed; ++i)
        dst[i] = static_cast<WCHAR>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* src, int srcLen, char* dst, int dstLen,
                        const char* defaultChar, BOOL* usedDefault)
{
    Enc to;
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst) || !CodePageEnc(codePage, &to)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t count = 0;
    if (srcLen == -1) {
        while (src[count])
            ++count;
        ++count;
    } else {
        count = static_cast<std::size_t>(srcLen);
    }
    // Low byte first, to match the UTF-16LE that Convert reads.
    std::string bytes(count * 2, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<char>(src[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(src[i] >> 8);
    }
    bool replaced = false;
    char replacement[2] = {defaultChar && *defaultChar ? *defaultChar : '?', 0};
    std::string out = Convert(Enc::Utf16, to, bytes.data(), bytes.size(), replacement, &replaced);
    // Set before the size checks, so a call that only asks for the size learns of replacements
    // too.
    if (usedDefault)
        *usedDefault = replaced ? 1 : 0;
    int needed = static_cast<int>(out.size());
    if (dstLen == 0)
        return needed;
    if (needed > dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size());
    return needed;
}

} // namespace plat
