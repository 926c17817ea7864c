// Text output into pixels: measuring, placement in the rectangle, clipping,
// colours and the layout flags.
#include "platform/glyph/TextDraw.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat::glyph {
namespace {

// A bitmap for the tests to draw into, with a row pitch in bytes. The target points into px, so a
// copy's target would still refer to the source's pixels. The default fill differs from every text
// and back colour used here, which makes untouched pixels recognisable.
struct Pixels {
  int w, h;
  std::vector<uint32_t> px;
  PixelTarget target;
  Pixels(int w_, int h_, uint32_t fill = 0x00010101) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, fill) {
    target = {px.data(), w, h, w * 4};
  }
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  // Bounding box of the pixels that differ from `bg`.
  TextRect Ink(uint32_t bg = 0x00010101) const {
    // Starts inside out, so a bitmap without ink returns left = w and right = 0. Right and bottom
    // are exclusive.
    TextRect r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y) != bg) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
};

std::shared_ptr<Font> Default() {
  FontSpec spec;
  spec.face = "宋体";
  spec.height = 12;
  return Font::Create(spec);
}

// CR, LF and CR LF each count as one line break, but in single-line mode they add no width:
// "a\r\nbc" is 3 * 6 = 18. A lone '&' marks a prefix and takes no cell, "&&" takes one, and
// kDtNoPrefix counts each '&' as text. Empty text still has the height of one line.
TEST(TextDraw, calc_rect_measures_on_the_default_grid) {
  auto font = Default();
  struct Case {
    const char* text;
    unsigned format;
    int w, h;
  } cases[] = {
      {"ab", kDtSingleLine, 12, 12},
      {"ab中", kDtSingleLine, 24, 12},
      {"中文", 0, 24, 12},
      {"a\r\nbc", 0, 12, 24},
      {"a\nb\rc", 0, 6, 36},
      {"a\r\nbc", kDtSingleLine, 18, 12},
      {"&File", 0, 24, 12},
      {"&File", kDtNoPrefix, 30, 12},
      {"a&&b", 0, 18, 12},
      {"", 0, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as an empty rectangle away from the origin, to show that measuring moves just the
    // right and bottom edges.
    TextRect r{10, 20, 10, 20};
    const int h = DrawTextInto(*font, nullptr, c.text, -1, &r, c.format | kDtCalcRect, {});
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, c.w);
    EXPECT_EQ(r.bottom - r.top, c.h);
  }
}

// "aaa bbb" needs 7 * 6 = 42, so it breaks at 30 but not at 60. Four Chinese characters need 48: a
// width of 30 holds two per line, and 12 holds one.
TEST(TextDraw, word_break_wraps_at_spaces_and_between_chinese_characters) {
  auto font = Default();
  struct Case {
    const char* text;
    int width;
    int lines;
  } cases[] = {
      {"aaa bbb", 30, 2},
      {"aaa bbb", 60, 1},
      {"中文中文", 30, 2},
      {"中文中文", 12, 4},
      {"aaaaaaaa", 12, 1},  // one word stays whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextRect r{0, 0, c.width, 0};
    EXPECT_EQ(DrawTextInto(*font, nullptr, c.text, -1, &r, kDtWordBreak | kDtCalcRect, {}), 12 * c.lines);
  }
}

TEST(TextDraw, centred_single_line_sits_in_the_middle) {
  auto font = Default();
  Pixels p(100, 40);
  TextRect r{0, 0, 100, 40};
  const int ret = DrawTextInto(*font, &p.target, "中文", -1, &r, kDtCenter | kDtVCenter | kDtSingleLine,
                               {0x00FFFFFF, false, 0});
  // The result runs from the top of the rectangle to the bottom of the text: an offset of (40 -
  // 12) / 2 = 14 plus the line height of 12.
  EXPECT_EQ(ret, 14 + 12);
  TextRect ink = p.Ink();
  // Cells from x 38 to 62 and y 14 to 26.
  EXPECT_GE(ink.left, 38);
  EXPECT_LE(ink.right, 62);
  EXPECT_GE(ink.top, 14);
  EXPECT_LE(ink.bottom, 26);
  // One glyph cell is 12 wide, so ink wider than 16 shows that both characters were drawn.
  EXPECT_GT(ink.right - ink.left, 16);
}

TEST(TextDraw, text_colour_lands_as_pixel_colour_and_background_stays) {
  auto font = Default();
  Pixels p(40, 16);
  TextRect r{0, 0, 40, 16};
  DrawTextInto(*font, &p.target, "W中", -1, &r, 0, {0x00332211, false, 0});
  int text = 0, other = 0;
  for (uint32_t v : p.px) {
    // Text colours keep red in the low byte and pixels keep blue there, so 0x00332211 is stored as
    // 0x00112233.
    if (v == 0x00112233) ++text;
    else if (v != 0x00010101) ++other;
  }
  EXPECT_GT(text, 10);
  EXPECT_EQ(other, 0) << "glyphs are solid: no blended edge pixels";
}

TEST(TextDraw, opaque_mode_fills_the_cells_first) {
  auto font = Default();
  Pixels p(40, 16);
  TextRect r{2, 2, 40, 16};
  DrawTextInto(*font, &p.target, "ab", -1, &r, 0, {0x000000FF, true, 0x00FF0000});
  // The corner of the first cell may be ink or background, depending on the glyph, so either
  // colour is accepted.
  EXPECT_EQ(p.At(2, 2) == 0x000000FF || p.At(2, 2) == 0x00FF0000, true);
  // Two cells from (2, 2) cover x and y from 2 to 13, so x = 14 is already outside.
  EXPECT_EQ(p.At(13, 13), 0x000000FFu) << "last cell pixel is back colour";
  EXPECT_EQ(p.At(14, 13), 0x00010101u);
  EXPECT_EQ(p.At(1, 1), 0x00010101u);
}

TEST(TextDraw, nothing_is_drawn_outside_the_rectangle_or_the_target) {
  auto font = Default();
  Pixels p(30, 20);
  // The 36-pixel text starts left of the bitmap and is cut at x = 17, and the rectangle shows 8 of
  // its 12 rows.
  TextRect r{-5, 4, 17, 12};
  DrawTextInto(*font, &p.target, "中文字", -1, &r, 0, {0x00FFFFFF, false, 0});
  TextRect ink = p.Ink();
  EXPECT_GE(ink.left, 0);
  EXPECT_LE(ink.right, 17);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.bottom, 12);
  // Without this check, a call that drew nothing could go unnoticed.
  EXPECT_LT(ink.left, ink.right);

  Pixels q(30, 20);
  TextRect big{-100, -100, 200, 200};
  TextRect clip{5, 5, 10, 10};
  // The text covers x -100 to -64 and y -100 to -88, so it misses both the clip and the bitmap.
  DrawTextInto(*font, &q.target, "中文字", -1, &big, kDtNoClip, {0x00FFFFFF, false, 0}, &clip);
  EXPECT_EQ(q.Ink().right, 0) << "text far outside the clip leaves nothing";
}

TEST(TextDraw, right_alignment_and_end_ellipsis) {
  auto font = Default();
  Pixels p(60, 14);
  TextRect r{0, 0, 60, 14};
  DrawTextInto(*font, &p.target, "ab", -1, &r, kDtRight | kDtSingleLine, {0x00FFFFFF, false, 0});
  // The two cells start at 60 - 12 = 48.
  EXPECT_GE(p.Ink().left, 48);

  Pixels q(60, 14);
  TextRect narrow{0, 0, 30, 14};
  // Ten characters need 60 pixels but the rectangle holds five cells, the last at x 24 to 29.
  DrawTextInto(*font, &q.target, "abcdefghij", -1, &narrow, kDtSingleLine | kDtEndEllipsis, {0x00FFFFFF, false, 0});
  EXPECT_LE(q.Ink().right, 30);
  // The last cell holds a dot: ink only on its lower rows.
  bool lowOnly = true;
  for (int y = 0; y < 6; ++y)
    for (int x = 24; x < 30; ++x) lowOnly = lowOnly && q.At(x, y) == 0x00010101;
  EXPECT_TRUE(lowOnly);
}

TEST(TextDraw, underline_from_the_font_and_the_prefix) {
  FontSpec spec;
  spec.face = "宋体";
  spec.height = 12;
  spec.underline = true;
  auto font = Font::Create(spec);
  Pixels p(40, 14);
  TextRect r{0, 0, 40, 14};
  DrawTextInto(*font, &p.target, "  ", -1, &r, 0, {0x00FFFFFF, false, 0});
  // Spaces have no ink of their own, so what shows on row 11, the bottom row of the cell, must be
  // the underline.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(p.At(x, 11), 0x00FFFFFFu) << x;

  auto plain = Default();
  Pixels q(40, 14);
  DrawTextInto(*plain, &q.target, " & ", -1, &r, 0, {0x00FFFFFF, false, 0});
  EXPECT_EQ(q.At(0, 11), 0x00010101u);
  // The '&' takes no cell, so the space after it covers x 6 to 11.
  EXPECT_EQ(q.At(7, 11), 0x00FFFFFFu) << "the space after '&' is underlined";
}

TEST(TextDraw, bad_arguments_answer_zero) {
  auto font = Default();
  TextRect r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextInto(*font, nullptr, nullptr, -1, &r, 0, {}), 0);
  EXPECT_EQ(DrawTextInto(*font, nullptr, "a", -1, nullptr, 0, {}), 0);
  // Starting from -1 shows that MeasureLine writes its outputs, also for null text, where the
  // width becomes 0.
  int w = -1, h = -1;
  MeasureLine(*font, "a中", -1, &w, &h);
  EXPECT_EQ(w, 18);
  EXPECT_EQ(h, 12);
  MeasureLine(*font, nullptr, 0, &w, &h);
  EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace plat::glyph
