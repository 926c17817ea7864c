// Cutting GBK text to a number of bytes between characters, so that a cut
// never leaves the lead byte of a double-byte character behind.
#pragma once

#include <cstddef>
#include <string>

// The length of text's longest prefix of whole characters that fits
// maxBytes (text ends at its first zero byte; null is empty).
std::size_t WholeCharacterLength(const char* text, std::size_t maxBytes);
// That prefix.
std::string CutToWholeCharacters(const char* text, std::size_t maxBytes);
// The printf-formatted text (at most 511 bytes) cut the same way.
std::string FormatCut(std::size_t maxBytes, const char* format, ...) __attribute__((format(printf, 2, 3)));
