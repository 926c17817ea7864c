// The glyph source: metrics of the default font, glyph images in both
// formats, blank and missing glyphs, bold and the code page tables.
#include "platform/glyph/GlyphFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace plat::glyph {
namespace {

// Weight defaults to 400, which the tests treat as regular. Font::Create's result is passed on
// unchecked, so tests that could get null assert on it first.
std::shared_ptr<Font> MakeFont(const char* face, int height, int weight = 400) {
  FontSpec spec;
  spec.face = face;
  spec.height = height;
  spec.weight = weight;
  return Font::Create(spec);
}

// Packs the first character of ch with its lead byte high: bytes D6 D0 give 0xD6D0, the code that
// GbkTable pairs with 中. Narrow literals must therefore be compiled in the two-byte code page,
// since a UTF-8 literal would yield a different code. An empty string gives 0, from its
// terminator.
uint32_t Code(const char* ch) {
  auto b0 = static_cast<uint8_t>(ch[0]);
  if (b0 < 0x80) return b0;
  return static_cast<uint32_t>(b0) << 8 | static_cast<uint8_t>(ch[1]);
}

struct Image {
  uint32_t size = 0;
  GlyphBox box;
  std::vector<uint8_t> bytes;
};

// Gets an image in two calls: the first, with no buffer, asks for the size, and the second must
// report the same size when it fills the buffer. For an error or a blank glyph bytes stays empty,
// so callers check size before they index into it.
Image Fetch(const Font& font, uint32_t code, unsigned format) {
  Image img;
  img.size = font.GetGlyph(code, format, &img.box, 0, nullptr);
  if (img.size == kGlyphError || img.size == 0) return img;
  // The fill value 0xCD is 205, above the highest gray level of 64, so a byte GetGlyph leaves
  // unwritten fails the level check in the gray test.
  img.bytes.assign(img.size, 0xCD);
  EXPECT_EQ(font.GetGlyph(code, format, &img.box, img.size, img.bytes.data()), img.size);
  return img;
}

// Rows are padded to whole 32-bit words and the highest bit of a byte is its leftmost pixel. For a
// box 12 wide the pitch is 4, and x = 9 reads byte 1 of the row, shifted right by 6.
bool MonoBit(const Image& img, unsigned x, unsigned y) {
  const uint32_t pitch = (img.box.blackBoxX + 31) / 32 * 4;
  return (img.bytes[y * pitch + x / 8] >> (7 - x % 8) & 1) != 0;
}

// The system's 12-pixel default font's grid.
void ExpectDefaultGrid(const FontMetrics& m) {
  EXPECT_EQ(m.height, 12);
  EXPECT_EQ(m.ascent, 10);
  EXPECT_EQ(m.descent, 2);
  EXPECT_EQ(m.aveCharWidth, 6);
  EXPECT_EQ(m.maxCharWidth, 12);
}

TEST(GlyphFont, default_face_missing_maps_to_the_cjk_face_on_the_default_grid) {
  auto font = MakeFont("宋体", 12);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsStandIn());
  const FontMetrics& m = font->Metrics();
  ExpectDefaultGrid(m);
  EXPECT_EQ(m.internalLeading, 0);
  EXPECT_EQ(m.weight, 400);
}

// The sign of the height makes no difference here (-12 measures like 12), and 0 falls back to 12.
// The average width is half the height rounded up, so 15 gives 8, while the maximum width equals
// the height. Unknown and empty face names still produce a font.
TEST(GlyphFont, metrics_follow_the_height_asked_for) {
  struct Case {
    const char* face;
    int height;
    int expHeight, expAscent, expAve, expMax;
  } cases[] = {
      {"宋体", -12, 12, 10, 6, 12},
      {"宋体", 14, 14, 12, 7, 14},
      {"宋体", 15, 15, 13, 8, 15},
      {"宋体", 20, 20, 17, 10, 20},
      {"宋体", 0, 12, 10, 6, 12},
      {"NoSuchFaceAnywhere", 12, 12, 10, 6, 12},
      {"", 16, 16, 14, 8, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    auto font = MakeFont(c.face, c.height);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsStandIn());
    EXPECT_EQ(font->Metrics().height, c.expHeight);
    EXPECT_EQ(font->Metrics().ascent, c.expAscent);
    // Ascent and descent must fill the height exactly: at 20 that is 17 above the baseline and 3
    // below.
    EXPECT_EQ(font->Metrics().descent, c.expHeight - c.expAscent);
    EXPECT_EQ(font->Metrics().aveCharWidth, c.expAve);
    EXPECT_EQ(font->Metrics().maxCharWidth, c.expMax);
  }
}

TEST(GlyphFont, chinese_and_ascii_glyphs_are_non_empty_in_both_formats) {
  auto font = MakeFont("宋体", 12);
  ASSERT_NE(font, nullptr);
  for (const char* ch : {"中", "宋", "A", "g", "1"}) {
    SCOPED_TRACE(ch);
    const uint32_t code = Code(ch);
    Image mono = Fetch(*font, code, kGlyphMono);
    ASSERT_NE(mono.size, kGlyphError);
    ASSERT_GT(mono.size, 0u);
    const GlyphBox& b = mono.box;
    // The size must be whole padded rows with nothing after them: a box 11 wide and 11 high takes
    // 4 * 11 = 44 bytes.
    EXPECT_EQ(mono.size, (b.blackBoxX + 31) / 32 * 4 * b.blackBoxY);
    EXPECT_LE(b.blackBoxX, 12u);
    EXPECT_LE(b.blackBoxY, 13u);
    EXPECT_GE(b.originX, 0);
    // originY counts upwards from the baseline, so its limit is the ascent of 10.
    EXPECT_LE(b.originY, 10) << "box rises above the cell";
    // A two-byte code advances by a full cell of 12, a single-byte code by half of that.
    EXPECT_EQ(b.cellIncX, code > 0xFF ? 12 : 6);
    int set = 0;
    for (unsigned y = 0; y < b.blackBoxY; ++y)
      for (unsigned x = 0; x < b.blackBoxX; ++x) set += MonoBit(mono, x, y);
    EXPECT_GT(set, 3);

    Image gray = Fetch(*font, code, kGlyphGray65);
    ASSERT_NE(gray.size, kGlyphError);
    // Gray rows hold one byte per pixel, padded to a multiple of 4: a width of 11 gives a pitch of
    // 12.
    const uint32_t pitch = (gray.box.blackBoxX + 3) & ~3u;
    EXPECT_EQ(gray.size, pitch * gray.box.blackBoxY);
    int inked = 0;
    for (unsigned y = 0; y < gray.box.blackBoxY; ++y) {
      // Runs to the pitch, not the box width, so that the padding bytes are checked too.
      for (unsigned x = 0; x < pitch; ++x) {
        const uint8_t level = gray.bytes[y * pitch + x];
        EXPECT_LE(level, 64);
        if (x >= gray.box.blackBoxX) {
          EXPECT_EQ(level, 0) << "row padding must be clear";
        }
        inked += level > 0;
      }
    }
    EXPECT_GT(inked, 3);
  }
}

TEST(GlyphFont, rows_come_top_row_first) {
  // 'T' has its bar on top: the first row is wider than the last.
  auto font = MakeFont("宋体", 12);
  Image t = Fetch(*font, 'T', kGlyphMono);
  // Both checks must stop the test: without an image, bytes is empty and MonoBit would read
  // outside it.
  ASSERT_GT(t.size, 0u);
  ASSERT_NE(t.size, kGlyphError);
  auto rowInk = [&](unsigned y) {
    int n = 0;
    for (unsigned x = 0; x < t.box.blackBoxX; ++x) n += MonoBit(t, x, y);
    return n;
  };
  EXPECT_GT(rowInk(0), rowInk(t.box.blackBoxY - 1));
  EXPECT_GE(rowInk(0), 4);
}

// A blank is not a missing glyph: its size is 0 rather than kGlyphError, its box is 1 by 1 rather
// than empty, and the space still advances by 6. The second code is the ideographic space, 0xA1A1.
TEST(GlyphFont, blank_characters_have_no_image_and_a_unit_box) {
  auto font = MakeFont("宋体", 12);
  for (uint32_t code : {uint32_t{' '}, Code("　")}) {
    SCOPED_TRACE(code);
    for (unsigned format : {kGlyphMono, kGlyphGray65}) {
      GlyphBox box;
      EXPECT_EQ(font->GetGlyph(code, format, &box, 0, nullptr), 0u);
      EXPECT_EQ(box.blackBoxX, 1u);
      EXPECT_EQ(box.blackBoxY, 1u);
    }
  }
  EXPECT_EQ(font->Advance(' '), 6);
}

// Covers bad lead bytes, bad trail bytes and values outside the two-byte range. Both formats must
// refuse them, and an advance of 0 means such a code takes up no width.
TEST(GlyphFont, codes_without_a_glyph_get_the_error_answer) {
  auto font = MakeFont("宋体", 12);
  struct Case {
    const char* what;
    uint32_t code;
  } cases[] = {
      {"lead byte alone", 0x81},
      {"byte 0xFF", 0xFF},
      {"trail byte 0x7F", 0xB07F},
      {"trail below 0x40", 0xB020},
      {"lead byte 0xFF", 0xFFA1},
      {"beyond two bytes", 0x10000},
      {"code zero", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphBox box;
    EXPECT_EQ(font->GetGlyph(c.code, kGlyphMono, &box, 0, nullptr), kGlyphError);
    EXPECT_EQ(font->GetGlyph(c.code, kGlyphGray65, &box, 0, nullptr), kGlyphError);
    EXPECT_EQ(font->Advance(c.code), 0);
  }
}

TEST(GlyphFont, bad_requests_get_the_error_answer) {
  auto font = MakeFont("宋体", 12);
  const uint32_t code = Code("中");
  // The box pointer may be null when just the size is wanted.
  const uint32_t size = font->GetGlyph(code, kGlyphMono, nullptr, 0, nullptr);
  ASSERT_GT(size, 0u);
  ASSERT_NE(size, kGlyphError);
  std::vector<uint8_t> small(size - 1);
  // A buffer one byte short is refused outright; the caller gets no partial image.
  EXPECT_EQ(font->GetGlyph(code, kGlyphMono, nullptr, size - 1, small.data()), kGlyphError);
  EXPECT_EQ(font->GetGlyph(code, 2, nullptr, 0, nullptr), kGlyphError) << "outline formats are not drawn";
  EXPECT_EQ(font->GetGlyph(code, 99, nullptr, 0, nullptr), kGlyphError);
  GlyphBox box;
  // Here 0 does not mean blank: the call returns no image size but still fills the box, as its
  // width above 1 shows.
  EXPECT_EQ(font->GetGlyph(code, kGlyphMetricsOnly, &box, 0, nullptr), 0u);
  EXPECT_GT(box.blackBoxX, 1u);
  EXPECT_EQ(box.cellIncX, 12);
}

// The extra column of bold ink must not change the cell widths, so text takes the same room in
// both weights.
TEST(GlyphFont, bold_widens_the_black_box_but_not_the_grid) {
  auto regular = MakeFont("宋体", 12, 400);
  auto bold = MakeFont("宋体", 12, 700);
  EXPECT_EQ(bold->Metrics().aveCharWidth, 6);
  EXPECT_EQ(bold->Metrics().maxCharWidth, 12);
  EXPECT_EQ(bold->Metrics().weight, 700);
  for (const char* ch : {"中", "A"}) {
    Image r = Fetch(*regular, Code(ch), kGlyphMono);
    Image b = Fetch(*bold, Code(ch), kGlyphMono);
    EXPECT_EQ(b.box.blackBoxX, r.box.blackBoxX + 1) << ch;
    EXPECT_EQ(b.box.blackBoxY, r.box.blackBoxY) << ch;
  }
}

TEST(GlyphFont, bold_ink_stays_within_the_cell_and_the_overhang) {
  auto regular = MakeFont("宋体", 12, 400);
  auto bold = MakeFont("宋体", 12, 700);
  EXPECT_EQ(regular->Metrics().overhang, 0);
  EXPECT_EQ(bold->Metrics().overhang, 1);
  for (const auto* font : {regular.get(), bold.get()}) {
    int widest = 0;
    // Covers the printable ASCII characters after the space, 0x21 to 0x7E.
    for (uint32_t code = 0x21; code < 0x7F; ++code) {
      GlyphBox box;
      ASSERT_NE(font->GetGlyph(code, kGlyphMono, &box, 0, nullptr), kGlyphError) << code;
      const int right = box.originX + static_cast<int>(box.blackBoxX);
      EXPECT_LE(right, 6 + font->Metrics().overhang) << char(code);
      widest = std::max(widest, right);
    }
    // The limit must be reached as well as kept: 6 for regular and 7 for bold. An overhang
    // reported too large would pass the check in the loop but fail here.
    EXPECT_EQ(widest, 6 + font->Metrics().overhang) << "some glyph uses the overhang";
  }
}

TEST(GlyphFont, italic_leans_the_glyph_to_the_right) {
  FontSpec spec;
  spec.face = "宋体";
  spec.height = 12;
  auto upright = Font::Create(spec);
  spec.italic = true;
  auto italic = Font::Create(spec);
  EXPECT_TRUE(italic->Metrics().italic);
  // Mean x of the ink in the top and in the bottom quarter of '|'.
  auto lean = [](const Font& font) {
    Image img = Fetch(font, '|', kGlyphGray65);
    EXPECT_GT(img.size, 0u);
    const unsigned pitch = (img.box.blackBoxX + 3) & ~3u;
    // A box 12 rows high gives q = 3, comparing rows 0 to 2 with rows 9 to 11.
    const unsigned q = img.box.blackBoxY / 4;
    double top = 0, topW = 0, bottom = 0, bottomW = 0;
    for (unsigned y = 0; y < img.box.blackBoxY; ++y) {
      for (unsigned x = 0; x < img.box.blackBoxX; ++x) {
        const double v = img.bytes[y * pitch + x];
        if (y < q) { top += v * x; topW += v; }
        if (y >= img.box.blackBoxY - q) { bottom += v * x; bottomW += v; }
      }
    }
    // If either band has no ink this is 0 / 0, a NaN, and both comparisons below then fail instead
    // of passing by accident.
    return top / topW - bottom / bottomW;
  };
  EXPECT_LT(lean(*upright), 0.5);
  EXPECT_GT(lean(*italic), 1.0);
}

// Tests two kinds of sharing at once: one Font used by all four threads, and fonts of heights 12
// to 15 created and used while the others draw.
TEST(GlyphFont, fonts_draw_from_several_threads_at_once) {
  auto font = MakeFont("宋体", 12);
  const uint32_t expected = font->GetGlyph(Code("牌"), kGlyphGray65, nullptr, 0, nullptr);
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed; the counts are read after the
  // joins.
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      auto own = MakeFont("宋体", 12 + t);
      for (int n = 0; n < 200; ++n) {
        if (font->GetGlyph(Code("牌"), kGlyphGray65, nullptr, 0, nullptr) != expected) ++bad[t];
        // The codes run from 0xB0A1 to 0xB0FA, since n % 90 is at most 89, so the trail byte never
        // reaches 0xFF.
        if (own->GetGlyph(0xB0A1 + n % 90, kGlyphMono, nullptr, 0, nullptr) == kGlyphError) ++bad[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int b : bad) EXPECT_EQ(b, 0);
}

TEST(GlyphFont, a_font_made_while_the_faces_are_being_prepared_is_the_same_font) {
  FontSpec first;
  first.face = "宋体";
  first.height = 12;
  PrepareFaces(first);
  PrepareFaces(first);  // once: a second call starts nothing
  // Made at once, while the preparation may still run.
  auto font = MakeFont("宋体", 12);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsStandIn());
  ExpectDefaultGrid(font->Metrics());
  const Image img = Fetch(*font, Code("牌"), kGlyphMono);
  EXPECT_NE(img.size, kGlyphError);
  EXPECT_GT(img.size, 0u);
}

// An answer of 0 stands for no mapping in either direction. Several bad codes share it, so the way
// back is tested just for codes that map to a character.
TEST(GbkTable, codes_map_both_ways) {
  struct Case {
    uint32_t gbk;
    char32_t unicode;
  } cases[] = {
      {'A', U'A'}, {0x7F, 0x7F}, {0xD6D0, U'中'}, {0xCBCE, U'宋'}, {0xA1A1, 0x3000}, {0x80, 0x20AC},
      {0x81, 0}, {0xFF, 0}, {0x817F, 0}, {0xFFFF, 0}, {0, 0}, {0x12345, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gbk);
    EXPECT_EQ(GbkToUnicode(c.gbk), c.unicode);
    if (c.unicode != 0) {
      EXPECT_EQ(UnicodeToGbk(c.unicode), c.gbk);
    }
  }
  EXPECT_EQ(UnicodeToGbk(0x1F600), 0u) << "no emoji in the code page";
  EXPECT_EQ(UnicodeToGbk(0), 0u);
}

}  // namespace
}  // namespace plat::glyph
