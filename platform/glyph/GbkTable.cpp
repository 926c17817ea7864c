// Code page 936 in both directions, as two tables built once from iconv:
// glyphs are asked for one code at a time, so a lookup must cost an index.
#include "platform/glyph/GlyphFont.h"

#include <iconv.h>

#include <mutex>
#include <vector>

namespace plat::glyph {
namespace {

struct GbkTables {
  std::vector<char32_t> toUnicode = std::vector<char32_t>(0x10000, 0);
  std::vector<uint16_t> toGbk = std::vector<uint16_t>(0x10000, 0);
};

char32_t ConvertOne(iconv_t cd, const char* bytes, size_t n) {
  char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
  char32_t out = 0;
  char* ip = in;
  size_t il = n;
  char* op = reinterpret_cast<char*>(&out);
  size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || ol != 0) return 0;
  return out;
}

const GbkTables& Tables() {
  static GbkTables* tables = [] {
    auto* t = new GbkTables;
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (uint32_t b = 1; b < 0x80; ++b) t->toUnicode[b] = b;
    for (uint32_t b = 0x80; b < 0x100; ++b) {
      char c = static_cast<char>(b);
      t->toUnicode[b] = ConvertOne(cd, &c, 1);
    }
    for (uint32_t lead = 0x81; lead < 0xFF; ++lead) {
      for (uint32_t trail = 0x40; trail < 0xFF; ++trail) {
        if (trail == 0x7F) continue;
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t->toUnicode[lead << 8 | trail] = ConvertOne(cd, pair, 2);
      }
    }
    iconv_close(cd);
    // Reverse table; where two codes give one character the first one wins.
    for (uint32_t code = 0xFFFF; code > 0; --code) {
      char32_t cp = t->toUnicode[code];
      if (cp != 0 && cp < 0x10000) t->toGbk[cp] = static_cast<uint16_t>(code);
    }
    return t;
  }();
  return *tables;
}

}  // namespace

char32_t GbkToUnicode(uint32_t code) {
  if (code == 0 || code > 0xFFFF) return 0;
  // A single byte that leads a pair is no character on its own, nor is a
  // pair whose lead byte is not a lead byte.
  return Tables().toUnicode[code];
}

uint32_t UnicodeToGbk(char32_t cp) {
  if (cp == 0 || cp >= 0x10000) return 0;
  return Tables().toGbk[cp];
}

}  // namespace plat::glyph
