// Text in the system code page, GBK (936). A lead byte (0x81 to 0xFE)
// followed by a byte that is not 0 is one character of two bytes, as the
// platform steps through double-byte text; everything else is one byte.
// Conversions run through iconv; bytes that do not convert become '?'.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace plat {

BOOL IsDBCSLeadByte(BYTE b);
// codePage: CP_ACP or 936 (GBK); any other code page has no lead bytes.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// The next character: p itself at the terminator, p + 2 after a lead byte
// whose trail byte is not 0, else p + 1. Null answers null.
char* CharNextA(const char* p);
// The character before p, never before start (start itself when p is at
// or before start); walks from start, as a trail byte can look like a lead.
char* CharPrevA(const char* start, const char* p);

// The platform's conversions: codePage CP_ACP (GBK), 936 or CP_UTF8;
// srcLen -1 converts through the terminator (which is counted); dstLen 0
// answers the size needed. Answers the characters written, 0 on failure
// (ERROR_INSUFFICIENT_BUFFER when dst is too small).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, WCHAR* dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLen, char* dst, int dstLen,
                        const char* defaultChar, BOOL* usedDefault);

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

} // namespace plat
