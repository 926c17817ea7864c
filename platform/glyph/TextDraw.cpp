// DrawText's layout over the glyph source: break the text into lines, place
// each in the rectangle, then stamp the glyphs one bit per pixel.
#include "platform/glyph/TextDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::glyph {
namespace {

// Turns GBK bytes into characters with stored advances, breaks them into lines and stamps the
// glyph bits into 32-bit pixels. DrawTextInto runs the stages in order: Decode, SetAdvances,
// SplitLines, then on request WrapLine and Ellipsize, and last DrawLine. Advances must be set
// before wrapping, measuring or drawing, because Width only sums the stored values. MeasureLine
// uses the first two stages alone. No state is kept between calls.
struct Char {
  uint32_t code = 0;
  bool underline = false;  // marked by the '&' prefix
  int advance = 0;
};

using Line = std::vector<Char>;

bool IsLead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// Characters of the text; `prefix` turns "&x" into an underlined x and "&&"
// into one '&'.
std::vector<Char> Decode(const char* text, int count, bool prefix) {
  std::vector<Char> out;
  // Carries an '&' over to the next character; an '&' at the very end of the text marks nothing
  // and vanishes.
  bool mark = false;
  for (int i = 0; i < count; ++i) {
    auto b = static_cast<uint8_t>(text[i]);
    if (b == 0) break;
    if (prefix && b == '&' && !mark) {
      // With prefixes on, "a&&b&c" decodes to a, '&', b and an underlined c.
      if (i + 1 < count && text[i + 1] == '&') {
        out.push_back({'&', false, 0});
        ++i;
      } else {
        mark = true;
      }
      continue;
    }
    Char c;
    c.code = b;
    // A lead byte at the end of the text stays a single-byte code; otherwise 0xCB 0xCE becomes
    // 0xCBCE.
    if (IsLead(b) && i + 1 < count && text[i + 1] != '\0') c.code = static_cast<uint32_t>(b) << 8 | static_cast<uint8_t>(text[++i]);
    c.underline = mark;
    mark = false;
    out.push_back(c);
  }
  return out;
}

int Width(const Line& line) {
  int w = 0;
  for (const Char& c : line) w += c.advance;
  return w;
}

void SetAdvances(const Font& font, std::vector<Char>& chars, bool expandTabs) {
  const int tabStop = 8 * font.Metrics().aveCharWidth;
  int pen = 0;
  for (Char& c : chars) {
    if (c.code == '\r' || c.code == '\n') {
      c.advance = 0;
      // Tab stops count from the start of each line, so a break sends the pen back to zero.
      pen = 0;
      continue;
    }
    if (c.code == '\t' && expandTabs && tabStop > 0) {
      // With an average width of 6 the stops lie 48 apart: at pen 50 a tab advances 46, and at
      // exactly 48 a full 48.
      c.advance = tabStop - pen % tabStop;
    } else {
      c.advance = font.Advance(c.code);
    }
    pen += c.advance;
  }
}

std::vector<Line> SplitLines(const std::vector<Char>& chars, bool single) {
  // Starting with one line means empty text still counts as one line high; a trailing break
  // likewise adds an empty line.
  std::vector<Line> lines(1);
  for (size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.code == '\r' || c.code == '\n') {
      if (single) continue;
      // A carriage return and line feed pair is one break.
      if (c.code == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c);
  }
  return lines;
}

// Greedy breaks after spaces and around double-byte characters; a word
// wider than the rectangle stays whole on its own line.
std::vector<Line> WrapLine(const Line& line, int maxWidth) {
  std::vector<Line> out;
  size_t start = 0;
  while (start < line.size()) {
    int w = 0;
    size_t end = start;
    size_t lastBreak = start;
    for (; end < line.size(); ++end) {
      const Char& c = line[end];
      // Position `start` is never recorded as a break, so lastBreak == start means none was found.
      if (end > start && (c.code > 0xFF || line[end - 1].code > 0xFF || line[end - 1].code == ' ')) lastBreak = end;
      // Spaces may hang over the edge, and the first character is accepted whatever its width, so
      // every pass moves forward. With advances of 6 and maxWidth 30, "abc defg" stops at 'e' and
      // is cut before 'd'.
      if (w + c.advance > maxWidth && c.code != ' ' && end > start) break;
      w += c.advance;
    }
    size_t cut = end;
    if (end < line.size() && lastBreak > start) cut = lastBreak;
    if (end < line.size() && lastBreak == start) {
      // No break inside: run on to the next space.
      while (cut < line.size() && line[cut].code != ' ') ++cut;
    }
    Line piece(line.begin() + static_cast<ptrdiff_t>(start), line.begin() + static_cast<ptrdiff_t>(cut));
    while (!piece.empty() && piece.back().code == ' ') piece.pop_back();
    out.push_back(piece);
    start = cut;
    while (start < line.size() && line[start].code == ' ') ++start;
  }
  // A blank line yields one empty piece, so it keeps its height in the layout.
  if (out.empty()) out.emplace_back();
  return out;
}

// Removes characters from the end until three dots fit: with advances of 6, a 72 pixel line in 60
// is cut to 42 plus 18 for the dots. A rectangle narrower than the dots still gets all three.
void Ellipsize(const Font& font, Line& line, int maxWidth) {
  if (Width(line) <= maxWidth) return;
  Char dot{'.', false, font.Advance('.')};
  const int dots = 3 * dot.advance;
  while (!line.empty() && Width(line) + dots > maxWidth) line.pop_back();
  for (int i = 0; i < 3; ++i) line.push_back(dot);
}

// Swaps red and blue, from COLORREF order to the target's: 0x0000FF becomes 0xFF0000. The top byte
// is dropped.
uint32_t ToPixel(uint32_t colorRef) {
  return (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

// Put checks only `clip`, not the target's size, so `clip` must lie inside the target. An empty or
// inverted clip draws nothing.
struct Canvas {
  const PixelTarget* target;
  TextRect clip;
  void Put(int x, int y, uint32_t px) const {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    // The pitch is in bytes, so the row is found with byte arithmetic before x indexes pixels.
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target->bits) + static_cast<ptrdiff_t>(y) * target->pitch);
    row[x] = px;
  }
  void Fill(int l, int t, int r, int b, uint32_t px) const {
    for (int y = std::max(t, clip.top); y < std::min(b, clip.bottom); ++y) {
      for (int x = std::max(l, clip.left); x < std::min(r, clip.right); ++x) Put(x, y, px);
    }
  }
};

void DrawLine(const Font& font, const Canvas& cv, const Line& line, int x, int y, const TextStyle& style) {
  const FontMetrics& m = font.Metrics();
  const uint32_t px = ToPixel(style.textColor);
  // The whole line's background goes down before its first glyph, so ink reaching into a
  // neighbouring cell is not painted over.
  if (style.opaque) cv.Fill(x, y, x + Width(line), y + m.height, ToPixel(style.backColor));
  const int baseline = y + m.ascent;
  // Held inside the cell: at height 12 and ascent 10 the underline falls on row 11, the last one.
  const int underY = std::min(baseline + 1, y + m.height - 1);
  std::vector<uint8_t> buf;
  int pen = x;
  for (const Char& c : line) {
    GlyphBox box;
    uint32_t size = font.GetGlyph(c.code, kGlyphMono, &box, 0, nullptr);
    // Blank and undrawable codes stamp nothing but still get their underline and move the pen.
    if (size != kGlyphError && size > 0) {
      buf.resize(size);
      if (font.GetGlyph(c.code, kGlyphMono, &box, size, buf.data()) == size) {
        // Rows are padded to 4 bytes, so the pitch comes from the size: a 12 x 12 box takes 48
        // bytes, 4 a row.
        const uint32_t pitch = size / box.blackBoxY;
        for (unsigned gy = 0; gy < box.blackBoxY; ++gy) {
          const uint8_t* row = buf.data() + gy * pitch;
          for (unsigned gx = 0; gx < box.blackBoxX; ++gx) {
            if (row[gx / 8] & (0x80 >> (gx % 8))) {
              // originY counts upwards from the base line, hence the subtraction; the highest bit
              // of each byte is the leftmost pixel.
              cv.Put(pen + box.originX + static_cast<int>(gx), baseline - box.originY + static_cast<int>(gy), px);
            }
          }
        }
      }
    }
    if (m.underlined || c.underline) cv.Fill(pen, underY, pen + c.advance, underY + 1, px);
    if (m.struckOut) {
      const int sy = baseline - m.ascent / 3;
      cv.Fill(pen, sy, pen + c.advance, sy + 1, px);
    }
    pen += c.advance;
  }
}

}  // namespace

// Null text gives width 0 but still the font's height; either output pointer may be null.
void MeasureLine(const Font& font, const char* text, int count, int* width, int* height) {
  int w = 0;
  if (text != nullptr) {
    if (count < 0) count = static_cast<int>(std::strlen(text));
    std::vector<Char> chars = Decode(text, count, false);
    SetAdvances(font, chars, false);
    w = Width(chars);
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = font.Metrics().height;
}

int DrawTextInto(const Font& font, const PixelTarget* target, const char* text, int count, TextRect* rect,
                 unsigned format, const TextStyle& style, const TextRect* clip) {
  if (rect == nullptr || text == nullptr) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  const bool single = (format & kDtSingleLine) != 0;
  std::vector<Char> chars = Decode(text, count, (format & kDtNoPrefix) == 0);
  SetAdvances(font, chars, (format & kDtExpandTabs) != 0);

  const int rectW = rect->right - rect->left;
  std::vector<Line> lines;
  for (Line& l : SplitLines(chars, single)) {
    if ((format & kDtWordBreak) && !single) {
      for (Line& w : WrapLine(l, rectW)) lines.push_back(std::move(w));
    } else {
      lines.push_back(std::move(l));
    }
  }
  // Skipped when only measuring, so the caller learns the width of the full text.
  if ((format & kDtEndEllipsis) && !(format & kDtCalcRect)) {
    for (Line& l : lines) Ellipsize(font, l, rectW);
  }

  const FontMetrics& m = font.Metrics();
  const int lineH = m.height + ((format & kDtExternalLeading) ? m.externalLeading : 0);
  const int totalH = lineH * static_cast<int>(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, Width(l));

  if (format & kDtCalcRect) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + totalH;
    return totalH;
  }

  int y = rect->top;
  // A 12 pixel line in a 20 pixel rectangle starts 4 down, and the call returns 16. Centring wins
  // when both flags are set.
  if (single && (format & kDtVCenter)) y = rect->top + (rect->bottom - rect->top - lineH) / 2;
  else if (single && (format & kDtBottom)) y = rect->bottom - lineH;

  if (target != nullptr && target->bits != nullptr) {
    // Starts as the whole target and is only ever narrowed below, which keeps Put inside the
    // pixels even with kDtNoClip.
    Canvas cv{target, {0, 0, target->width, target->height}};
    if (!(format & kDtNoClip)) {
      cv.clip.left = std::max(cv.clip.left, rect->left);
      cv.clip.top = std::max(cv.clip.top, rect->top);
      cv.clip.right = std::min(cv.clip.right, rect->right);
      cv.clip.bottom = std::min(cv.clip.bottom, rect->bottom);
    }
    if (clip != nullptr) {
      cv.clip.left = std::max(cv.clip.left, clip->left);
      cv.clip.top = std::max(cv.clip.top, clip->top);
      cv.clip.right = std::min(cv.clip.right, clip->right);
      cv.clip.bottom = std::min(cv.clip.bottom, clip->bottom);
    }
    int ly = y;
    for (const Line& l : lines) {
      int x = rect->left;
      const int w = Width(l);
      // A line wider than the rectangle gets a negative offset and starts left of it.
      if (format & kDtCenter) x = rect->left + (rectW - w) / 2;
      else if (format & kDtRight) x = rect->right - w;
      DrawLine(font, cv, l, x, ly, style);
      ly += lineH;
    }
  }
  if (single && (format & (kDtVCenter | kDtBottom))) return y - rect->top + lineH;
  return totalH;
}

}  // namespace plat::glyph
