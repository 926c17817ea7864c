// Text output into 32-bit pixels, as the platform's DrawText lays it out:
// lines, alignment in a rectangle, word breaks, the '&' prefix, tabs and the
// end ellipsis. Glyphs are drawn solid (one bit per pixel), so that a colour
// key around them stays exact.
#pragma once

#include "platform/glyph/GlyphFont.h"

#include <cstdint>

namespace plat::glyph {

// DrawText format bits, with the platform's values.
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtBottom = 0x8;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtExpandTabs = 0x40;
inline constexpr unsigned kDtNoClip = 0x100;
inline constexpr unsigned kDtExternalLeading = 0x200;
inline constexpr unsigned kDtCalcRect = 0x400;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

struct TextRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// 32-bit pixels, rows top first, `pitch` bytes apart; 0x00RRGGBB in each.
struct PixelTarget {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

struct TextStyle {
  uint32_t textColor = 0;  // COLORREF 0x00BBGGRR
  bool opaque = false;     // background mode OPAQUE: cells filled first
  uint32_t backColor = 0xFFFFFF;
};

// Draws `count` bytes of GBK text (-1: up to the terminator) into `target`
// within `rect`, or with kDtCalcRect only measures it and moves rect's right
// and bottom. `clip` further limits the pixels (null: none). Returns the
// height of the text, or, for a single line with kDtVCenter or kDtBottom,
// the distance from rect's top to the text's bottom; 0 for a null rect or
// text. A null target draws nothing (measuring still works).
int DrawTextInto(const Font& font, const PixelTarget* target, const char* text, int count, TextRect* rect,
                 unsigned format, const TextStyle& style, const TextRect* clip = nullptr);

// Width and height of one line of text as text output lays it out (no
// prefix handling, no line breaks).
void MeasureLine(const Font& font, const char* text, int count, int* width, int* height);

}  // namespace plat::glyph
