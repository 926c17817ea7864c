// Fonts: the fixed-grid layout on a glyph source of known metrics, the glyph
// cache, measuring, fitting and the ellipsis, the four draw modes with clip
// and colours, the handle functions, and the real glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PainterTestSupport.h"
#include "engine/render/Font.h"
#include "engine/render/Image32.h"

using namespace paintertest;

namespace {

// Checks text layout, measuring and drawing through font handles, mostly with a fake glyph source
// whose numbers can be added up by hand: 6 pixels for a narrow cell, 12 for a wide one, 12 for a
// line. A font takes its glyph source when it is created, so the pools must be set up and
// UseFakeGlyphs must be alive before CreateXFont. Measuring goes through the handle, drawing
// through the XFont into an Image32 whose pixels are then inspected. Settings such as spacing,
// colours and maximum width stay on the font between calls. The RealGlyphs tests install no fake
// and use the system's font.
class FakeFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitPoolsOnce(); }
    void SetUp() override
    {
        // m_fake was constructed with the fixture, before SetUp runs, so this font already draws
        // from the fake glyphs.
        m_handle = CreateXFont("宋体", 12, 0, 0);
        ASSERT_GT(m_handle, 0);
        m_font = GetXFont(m_handle);
    }
    // Runs before the members are destroyed, so the font goes while the fake source is still
    // installed.
    void TearDown() override { ReleaseXFont(m_handle); }

    // Puts the arguments in the order the tests vary them. A maxWidth of 0 means no limit and a
    // count of 0 the whole text.
    plat::SIZE Measure(const char* text, int maxWidth = 0, unsigned flags = 0, int count = 0)
    {
        return MeasureXFontText(m_handle, maxWidth, flags, text, count);
    }

    // Its constructor also clears the call counts, so each test counts rasterisations from zero.
    UseFakeGlyphs m_fake;
    int m_handle = 0;
    XFont* m_font = nullptr;
};

TEST_F(FakeFont, characters_advance_by_average_width_up_to_code_128_and_maximum_width_above)
{
    struct Case {
        const char* text;
        // Spacing is added after each character, the last included: "ab" with 2 gives 2 x (6 + 2)
        // = 16, and the two wide characters with 3 give 2 x (12 + 3) = 30.
        int spacing;
        int width;
    } cases[] = {
        {"ab", 0, 12},
        {"中", 0, 12},
        {"a中b", 0, 24},
        {"\x80", 0, 6},  // code 128 is still half width
        {"\x7F\xFE", 0, 18}, // a lone lead byte at the end counts as one character of its own
        {"ab", 2, 16},
        {"中文", 3, 30},
        {" ", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set for every case, zero included, because the spacing of the previous case would
        // otherwise remain on the font.
        SetXFontCharSpacing(m_handle, c.spacing);
        plat::SIZE s = Measure(c.text);
        EXPECT_EQ(s.cx, c.width);
        EXPECT_EQ(s.cy, 12);
    }
}

TEST_F(FakeFont, every_line_feed_and_carriage_return_starts_a_line)
{
    struct Case {
        const char* text;
        // Width is that of the widest line. "\r\n" counts as two breaks, so "a\r\nb" has an empty
        // middle line and is 3 x 12 = 36 tall.
        int width, height;
    } cases[] = {
        {"a\r\nb", 6, 36},
        {"abc\nd", 18, 24},
        {"a\n中文字", 36, 24},
        {"a\n", 6, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plat::SIZE s = Measure(c.text);
        EXPECT_EQ(s.cx, c.width);
        EXPECT_EQ(s.cy, c.height);
    }
}

TEST_F(FakeFont, text_wraps_at_the_maximum_width_and_count_limits_the_characters)
{
    plat::SIZE s = Measure("abcdefg", 20);
    // Three cells end at 18 and a fourth would end at 24, past 20; seven characters therefore make
    // lines of 3, 3 and 1.
    EXPECT_EQ(s.cx, 18);
    EXPECT_EQ(s.cy, 36);
    s = Measure("abcdefg", 0, 0, 3);
    EXPECT_EQ(s.cx, 18);
    EXPECT_EQ(s.cy, 12);
    // The call's maximum width does not stay on the font.
    EXPECT_EQ(m_font->GetMaxWidth(), 0);
}

TEST_F(FakeFont, a_line_too_wide_ends_in_an_ellipsis_within_the_maximum_width)
{
    plat::SIZE s = Measure("abcdefghij", 30, XTEXT_ELLIPSIS);
    EXPECT_EQ(s.cx, 30); // "ab..."
    EXPECT_EQ(s.cy, 12);
    // A line that fits keeps its characters; a line break ends a cut text.
    s = Measure("abcd", 30, XTEXT_ELLIPSIS);
    EXPECT_EQ(s.cx, 24);
    // With the ellipsis flag only the part before the line break is measured, so the result is
    // "ab" on one line.
    s = Measure("ab\ncd", 30, XTEXT_ELLIPSIS);
    EXPECT_EQ(s.cx, 12);
    EXPECT_EQ(s.cy, 12);

    Image32 img(60, 14, 0xFFFFFFFF);
    // Drawing reads the limit from the font, where measuring took it as an argument, so it is set
    // here and put back to 0 afterwards.
    m_font->SetMaxWidth(30);
    m_font->DrawTextAlpha(&img, 0, 0, XTEXT_ELLIPSIS, "abcdefghij", nullptr);
    m_font->SetMaxWidth(0);
    plat::RECT ink = InkBox(img, 0xFFFFFFFF);
    EXPECT_LE(ink.right, 30);
    // Five cells are drawn: a, b and three dots.
    for (int cell = 0; cell < 5; ++cell) EXPECT_EQ(Pixel(img, cell * 6 + 1, 1), 0xFF000000u) << cell;
}

TEST_F(FakeFont, maximum_width_is_never_below_one_wide_character)
{
    // SetMaxWidth answers the previous limit. A positive value below 12 is raised to 12, so a wide
    // character fits on a line; a negative one becomes 0, no limit.
    EXPECT_EQ(m_font->SetMaxWidth(1), 0);
    EXPECT_EQ(m_font->GetMaxWidth(), 12);
    EXPECT_EQ(m_font->SetMaxWidth(-5), 12);
    EXPECT_EQ(m_font->GetMaxWidth(), 0);
    m_font->SetMaxWidth(40);
    EXPECT_EQ(m_font->GetMaxWidth(), 40);
}

TEST_F(FakeFont, fit_reports_the_characters_that_fit_and_whether_half_the_next_does)
{
    struct Case {
        const char* text;
        int width;
        // overHalf tells whether more than half of the next character fits: at width 16, 4 of its
        // 6 pixels remain, at 15 exactly half, which does not count. When the whole text fits with
        // room to spare it is 1, and a negative width answers a count of -1.
        int ok, count, overHalf;
    } cases[] = {
        {"abcdef", 15, 1, 2, 0}, // the third ends at 18; 3 of its 6 fit
        {"abcdef", 16, 1, 2, 1},
        {"abcdef", 18, 1, 3, 0},
        {"abc", 100, 1, 3, 1},
        {"abc", -1, 1, -1, 1},
        {"a中", 13, 1, 1, 1}, // 7 of the 12 of the wide character
        {"ab\ncd", 100, 0, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width));
        // The -7 values reveal whether the call wrote its results; text with a line break is
        // refused and leaves both untouched.
        int count = -7, overHalf = -7;
        EXPECT_EQ(XFontFitChars(m_handle, c.text, c.width, &count, &overHalf), c.ok);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(overHalf, c.overHalf);
    }
    int count = 0;
    EXPECT_EQ(XFontFitChars(m_handle, "abc", 10, &count, nullptr), 0);
    EXPECT_EQ(XFontFitChars(0, "abc", 10, &count, &count), 0);
}

TEST_F(FakeFont, measure_chars_sums_the_advances_before_a_character)
{
    struct Case {
        const char* text;
        // count is the index of a character, and includeLast adds that character's own width:
        // index 2 of the first text is the wide one, so 12 becomes 24. An index past the end gives
        // the full 6 + 6 + 12 + 6 = 30. A line break at the index itself already fails the call,
        // even when it is not to be included.
        int count, includeLast;
        int ok, width;
    } cases[] = {
        {"ab中c", 2, 0, 1, 12},
        {"ab中c", 2, 1, 1, 24},
        {"ab中c", 9, 1, 1, 30},
        {"ab中c", 0, 0, 1, 0},
        {"ab\ncd", 2, 0, 0, -1},
        {"ab\ncd", 1, 1, 1, 12},
        {"abc", -1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.count));
        int width = -1;
        EXPECT_EQ(XFontMeasureChars(m_handle, c.text, c.count, c.includeLast, &width), c.ok);
        EXPECT_EQ(width, c.width);
    }
    EXPECT_EQ(XFontMeasureChars(m_handle, "abc", 1, 0, nullptr), 0);
}

TEST_F(FakeFont, a_lone_lead_byte_is_one_byte_and_the_walk_stops_at_the_terminator)
{
    // Exactly sized buffers: a read past the terminator is caught.
    const char lone[] = {'a', '\xB0', 0};
    EXPECT_EQ(TextBytesOfChars(lone, 0), 2);
    // The lone byte's code is above 128, so it takes a wide cell: 6 + 12 = 18.
    EXPECT_EQ(Measure(lone).cx, 18);
    int count = 0, over = 0;
    EXPECT_EQ(XFontFitChars(m_handle, lone, 100, &count, &over), 1);
    EXPECT_EQ(count, 2);
    const char* p = lone + 1;
    EXPECT_EQ(NextTextChar(&p), 0xB0u);
    EXPECT_EQ(*p, 0);
    // At the terminator the call answers 0 and does not move the pointer, so a loop may call it
    // again without leaving the buffer.
    EXPECT_EQ(NextTextChar(&p), 0u);
    EXPECT_EQ(*p, 0);
    Image32 img(40, 14, 0xFFFFFFFF);
    m_font->DrawTextAlpha(&img, 0, 0, 0, lone, nullptr);
    EXPECT_EQ(Pixel(img, 7, 1), 0xFF000000u); // the lone byte's own glyph
}

TEST_F(FakeFont, each_character_is_rasterised_once)
{
    Image32 img(100, 14, 0);
    m_font->DrawTextAlpha(&img, 0, 0, 0, "aab", nullptr);
    m_font->DrawTextAlpha(&img, 0, 0, 0, "ba", nullptr);
    Measure("aaaa");
    // Five uses of 'a' in two draws cost one pair of calls, a size query and a fetch. Measuring
    // adds none for characters already drawn.
    EXPECT_EQ(FakeGlyphs::Calls()['a'], 2); // the size, then the glyph
    EXPECT_EQ(FakeGlyphs::Calls()['b'], 2);
}

TEST_F(FakeFont, glyphs_across_the_whole_code_range_are_made_once_and_kept)
{
    // Both edges of the code range and of the cache's ranges of 256 codes.
    const unsigned codes[] = {0, 1, 255, 256, 511, 0xB0A1, 0xB0A2, 0xD6D0, 65279, 65280, 65534};
    std::vector<const GlyphImage*> first;
    for (unsigned code : codes) first.push_back(m_font->Glyph(code));
    for (size_t i = 0; i < std::size(codes); ++i) {
        SCOPED_TRACE(codes[i]);
        ASSERT_NE(first[i], nullptr);
        // Comparing addresses shows that the cached glyph is returned and not an equal copy; the
        // inner loop shows that no two codes share an entry.
        EXPECT_EQ(m_font->Glyph(codes[i]), first[i]);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(first[j], first[i]);
    }
    // 65534 is the highest code that gets a glyph; from 65535 on the answer is null, so callers
    // with unchecked codes must test for it.
    EXPECT_EQ(m_font->Glyph(65535), nullptr);
    EXPECT_EQ(m_font->Glyph(70000), nullptr);
}

TEST_F(FakeFont, blank_and_undrawable_characters_get_an_empty_cell_of_the_average_width)
{
    // Three ways to have no picture: the source answers size 0 for the space, an error for 0xFF,
    // and too few bytes for 'S'.
    for (unsigned code : {unsigned(' '), 0xFFu, unsigned('S')}) {
        SCOPED_TRACE(code);
        const GlyphImage* g = m_font->Glyph(code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->boxWidth, 6);
        EXPECT_EQ(g->boxHeight, 12);
        EXPECT_EQ(g->originX, 0);
        EXPECT_EQ(g->topOffset, 0);
        EXPECT_EQ(CountNot(*g->image, plat::RECT{0, 0, 6, 12}, 0), 0);
    }
    // A short glyph buffer is not read: the cell stays empty and the pen
    // still moves on.
    Image32 img(40, 14, 0xFFFFFFFF);
    m_font->DrawTextAlpha(&img, 0, 0, 0, "SSa", nullptr);
    // Two empty cells move the pen to 12, and the box of 'a' starts one pixel further right.
    EXPECT_EQ(InkBox(img, 0xFFFFFFFF).left, 13);
    EXPECT_EQ(m_font->Glyph(65535), nullptr);
}

TEST_F(FakeFont, glyph_is_placed_by_its_origin_and_tinted_with_the_text_colour)
{
    Image32 img(40, 20, 0xFFFFFFFF);
    m_font->SetTextColor(0xFFFF0000);
    m_font->SetBackColor(0xFF0000FF);
    m_font->DrawTextAlpha(&img, 10, 5, 0, "a", nullptr);
    // The cell {10, 5, 16, 17} in the back colour, the 4 x 8 box at (11, 6).
    EXPECT_EQ(InkBox(img, 0xFFFFFFFF).left, 10);
    EXPECT_EQ(Pixel(img, 10, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 15, 16), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 16, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 10, 17), 0xFFFFFFFFu);
    // The glyph's origin is 1 right of the pen and 9 above the baseline; with an ascent of 10 the
    // box starts at (10 + 1, 5 + 10 - 9) = (11, 6). Right and bottom edges are exclusive, so the
    // points tested around it are the first ones outside the box or the cell.
    EXPECT_EQ(CountNot(img, plat::RECT{11, 6, 15, 14}, 0xFFFF0000), 0);
    EXPECT_EQ(Pixel(img, 15, 6), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 11, 14), 0xFF0000FFu);
}

TEST_F(FakeFont, drawing_wraps_at_the_maximum_width_and_stays_in_the_clip)
{
    Image32 img(40, 30, 0xFFFFFFFF);
    // Twelve pixels hold two narrow cells, which sends 'c' to a second line starting at row 12.
    m_font->SetMaxWidth(12);
    m_font->DrawTextAlpha(&img, 0, 0, 0, "abc", nullptr);
    m_font->SetMaxWidth(0);
    EXPECT_EQ(Pixel(img, 1, 1), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 7, 1), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 13, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 1, 13), 0xFF000000u); // c on the second line

    Image32 clipped(40, 20, 0xFFFFFFFF);
    plat::RECT clip{12, 0, 14, 20};
    // The box of 'a' covers columns 11 to 14 and the clip keeps 12 and 13 of them; the box of 'b'
    // starts at 17, outside the clip.
    m_font->DrawTextAlpha(&clipped, 10, 0, 0, "ab", &clip);
    plat::RECT ink = InkBox(clipped, 0xFFFFFFFF);
    EXPECT_EQ(ink.left, 12);
    EXPECT_EQ(ink.right, 14);
    EXPECT_EQ(CountNot(clipped, plat::RECT{12, 1, 14, 9}, 0xFF000000), 0);
}

TEST_F(FakeFont, four_draw_modes_blend_like_the_image_operations)
{
    struct Case {
        int mode;
        uint32_t expect;
    } cases[] = {
        {1, 0xFF202020},
        {2, 0xFF5F5F5F}, // 0x40 + (0x20 x 255 >> 8)
        {3, 0xFF212121},
        {4, 0xFF202020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Image32 img(20, 14, 0xFF404040);
        m_font->SetTextColor(0xFF202020);
        m_font->DrawTextMode(c.mode, &img, 0, 0, 0, "a", nullptr);
        // (2, 2) lies inside the glyph box and (0, 0) in the cell but outside the box, where the
        // image must stay as it was. Mode 3 takes away what mode 2 adds: 0x40 - 0x1F = 0x21.
        EXPECT_EQ(Pixel(img, 2, 2), c.expect);
        EXPECT_EQ(Pixel(img, 0, 0), 0xFF404040u);
    }
    // Adding gives back what subtracting took.
    Image32 img(20, 14, 0xFF505050);
    m_font->SetTextColor(0xFF101010);
    m_font->DrawTextSub(&img, 0, 0, 0, "a", nullptr);
    // The amount is 0x10 x 255 >> 8 = 0x0F, so 0x50 becomes 0x41. The same rounding on the way
    // back restores 0x50 exactly.
    EXPECT_EQ(Pixel(img, 2, 2), 0xFF414141u);
    m_font->DrawTextAdd(&img, 0, 0, 0, "a", nullptr);
    EXPECT_EQ(Pixel(img, 2, 2), 0xFF505050u);
}

TEST(FontGrey, grey_levels_become_alpha_and_levels_above_64_are_clamped)
{
    InitPoolsOnce();
    UseFakeGlyphs fake;
    int handle = CreateXFont("宋体", 12, XFONT_GREY, 0);
    ASSERT_GT(handle, 0);
    XFont* font = GetXFont(handle);
    EXPECT_EQ(Pixel(*font->Glyph('a')->image, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(*font->Glyph('G')->image, 0, 0), 0xFF000000u);
    // Level 64 stands for full coverage, so 32 becomes alpha 0x80; 200 lies beyond the scale and
    // is held at 0xFF.
    EXPECT_EQ(Pixel(*font->Glyph('g')->image, 0, 0), 0x80000000u);
    ReleaseXFont(handle);
}

TEST(FontHandles, creation_flags_set_weight_italic_and_underline)
{
    InitPoolsOnce();
    UseFakeGlyphs fake;
    struct Case {
        unsigned flags;
        // Among the weight flags the heaviest wins, as bold does over thin. As soon as any flag is
        // given, italic and underline follow the flags alone: with only XFONT_GREY both are
        // cleared although the description asks for them.
        int weight, italic, underline;
    } cases[] = {
        {0, 400, 1, 1}, // no flag: the description's own
        {XFONT_THIN, 300, 0, 0},
        {XFONT_BOLD | XFONT_THIN, 700, 0, 0},
        {XFONT_HEAVY | XFONT_BOLD | XFONT_ITALIC, 900, 1, 0},
        {XFONT_UNDERLINE, 400, 0, 1},
        {XFONT_GREY, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        plat::LOGFONTA desc{};
        desc.lfHeight = 14;
        desc.lfWeight = 400;
        desc.lfItalic = 1;
        desc.lfUnderline = 1;
        int handle = CreateXFontIndirect(&desc, c.flags, 0);
        ASSERT_GT(handle, 0);
        // The factory stores the description it was given, so this sees the values after the flags
        // were applied.
        EXPECT_EQ(FakeGlyphs::LastDesc().lfWeight, c.weight);
        EXPECT_EQ(FakeGlyphs::LastDesc().lfItalic, c.italic);
        EXPECT_EQ(FakeGlyphs::LastDesc().lfUnderline, c.underline);
        EXPECT_EQ(GetXFontLogFont(handle)->lfHeight, 14);
        EXPECT_EQ(ReleaseXFont(handle), 1);
        // The first release ended the handle, so a second one has to be refused.
        EXPECT_EQ(ReleaseXFont(handle), 0);
    }
}

TEST(FontHandles, bad_arguments_and_handles_answer_zero)
{
    InitPoolsOnce();
    UseFakeGlyphs fake;
    EXPECT_EQ(CreateXFont(nullptr, 12, 0, 0), 0);
    EXPECT_EQ(CreateXFontIndirect(nullptr, 0, 0), 0);
    for (int bad : {0, -1, 256, 100000, 255}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GetXFontHeight(bad), 0);
        EXPECT_EQ(GetXFontLogFont(bad), nullptr);
        EXPECT_EQ(SetXFontCharSpacing(bad, 3), 0);
        EXPECT_EQ(ReleaseXFont(bad), 0);
        EXPECT_EQ(MeasureXFontText(bad, 0, 0, "ab", 0).cx, 0);
        int w = 0;
        EXPECT_EQ(XFontMeasureChars(bad, "ab", 1, 0, &w), 0);
    }
    int handle = CreateXFont("a face name longer than thirty-one characters", 12, 0, 0);
    ASSERT_GT(handle, 0);
    // lfFaceName holds 32 bytes including the terminator, so the name is cut to 31 characters.
    EXPECT_EQ(std::string(GetXFontLogFont(handle)->lfFaceName), "a face name longer than thirty-");
    // Empty and null text have no lines at all, so the height is 0 and not one line's 12.
    EXPECT_EQ(MeasureXFontText(handle, 0, 0, "", 0).cy, 0);
    EXPECT_EQ(MeasureXFontText(handle, 0, 0, nullptr, 0).cy, 0);
    ReleaseXFont(handle);
}

TEST(RealGlyphs, two_threads_drawing_one_font_get_the_same_pixels)
{
    InitPoolsOnce();
    int handle = CreateXFont("宋体", 12, XFONT_GREY, 0);
    ASSERT_GT(handle, 0);
    XFont* font = GetXFont(handle);
    // Characters that no one has drawn yet, so both threads make glyphs.
    std::string text;
    // Forty double-byte characters with consecutive trail bytes; at 12 pixels each they fill the
    // 40 * 12 wide images.
    for (int trail = 0xA1; trail < 0xA1 + 40; ++trail) {
        text += char(0xB0);
        text += char(trail);
    }
    auto draw = [&](Image32* img) {
        // The first pass may create glyphs while the other thread does the same; the later passes
        // mostly find them made.
        for (int pass = 0; pass < 3; ++pass) font->DrawTextAlpha(img, 0, 0, 0, text.c_str(), nullptr);
    };
    Image32 a(40 * 12, 14, 0xFFFFFFFF), b(40 * 12, 14, 0xFFFFFFFF);
    // Each thread has its own image, so the font and its glyph cache are the only things shared.
    std::thread one(draw, &a), two(draw, &b);
    one.join();
    two.join();
    Image32 alone(40 * 12, 14, 0xFFFFFFFF);
    // Drawn after both threads have ended, as the picture to compare with.
    draw(&alone);
    EXPECT_EQ(std::memcmp(a.m_pPixels, alone.m_pPixels, size_t(alone.m_nPitchBytes) * 14), 0);
    EXPECT_EQ(std::memcmp(b.m_pPixels, alone.m_pPixels, size_t(alone.m_nPitchBytes) * 14), 0);
    // Blank images would also compare equal, so this asks for more than ten inked pixels per
    // character on average.
    EXPECT_GT(CountNot(alone, plat::RECT{0, 0, 40 * 12, 14}, 0xFFFFFFFF), 40 * 10);
    ReleaseXFont(handle);
}

TEST(RealGlyphs, default_font_lays_out_on_the_grid_and_draws_chinese_and_ascii)
{
    InitPoolsOnce();
    int handle = CreateXFont("宋体", 12, 0, 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(GetXFontHeight(handle), 12);
    EXPECT_EQ(MeasureXFontText(handle, 0, 0, "ab", 0).cx, 12);
    EXPECT_EQ(MeasureXFontText(handle, 0, 0, "中", 0).cx, 12);
    EXPECT_EQ(MeasureXFontText(handle, 0, 0, "中文A", 0).cx, 30);
    XFont* font = GetXFont(handle);
    const GlyphImage* space = font->Glyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->boxWidth, 6);

    Image32 img(40, 14, 0xFFFFFFFF);
    font->SetTextColor(0xFF000000);
    font->DrawTextAlpha(&img, 0, 0, 0, "中A", nullptr);
    EXPECT_GT(CountNot(img, plat::RECT{0, 0, 12, 12}, 0xFFFFFFFF), 10);  // the Chinese cell
    EXPECT_GT(CountNot(img, plat::RECT{12, 0, 18, 12}, 0xFFFFFFFF), 5);  // the A
    // The two cells end at 12 + 6 = 18, and nothing may be drawn to their right. The ink counts
    // above are only lower bounds, since real glyph shapes are not fixed here.
    EXPECT_EQ(CountNot(img, plat::RECT{18, 0, 40, 14}, 0xFFFFFFFF), 0);
    ReleaseXFont(handle);

    int grey = CreateXFont("宋体", 12, XFONT_GREY, 0);
    ASSERT_GT(grey, 0);
    Image32 soft(20, 14, 0xFFFFFFFF);
    GetXFont(grey)->DrawTextAlpha(&soft, 0, 0, 0, "字", nullptr);
    EXPECT_GT(CountNot(soft, plat::RECT{0, 0, 12, 12}, 0xFFFFFFFF), 10);
    ReleaseXFont(grey);
}

} // namespace
