// Image32: sizes, clipping, the exact per-pixel arithmetic of each blend mode,
// lines, outlines, tiles, copies, row import and colour keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/Image32.h"
#include "engine/render/PixelMath.h"
#include "platform/Gdi.h"

namespace {

TEST(Image32, pitch_is_width_raised_to_four_plus_four)
{
    // The width goes up to a multiple of four and four more are added, so 4 gives 8, 5 gives 12
    // and 1024 gives 1028. A width that is already a multiple of four still gets the extra four.
    struct Case {
        int width, pitch;
    } cases[] = {{1, 8}, {3, 8}, {4, 8}, {5, 12}, {8, 12}, {9, 16}, {10, 16}, {1024, 1028}};
    for (auto c : cases) {
        Image32 img(c.width, 1, 0);
        EXPECT_EQ(img.m_nPitch, c.pitch) << c.width;
        EXPECT_EQ(img.m_nPitchBytes, c.pitch * 4) << c.width;
    }
}

TEST(Image32, constructor_fills_spare_pixels_too)
{
    Image32 img(5, 2, 0x12345678);
    // Width 5 has a pitch of 12, so the loop covers seven words past the visible edge in each row.
    for (int i = 0; i < img.m_nPitch * 2; ++i) EXPECT_EQ(img.m_pPixels[i], 0x12345678u);
}

TEST(Image32, refused_sizes_throw_zero_and_new_answers_null)
{
    // Besides empty and negative sizes, these hold values that break int arithmetic: 0x7FFFFFFF
    // cannot be raised to a pitch, and 60000 x 60000 is 3.6 billion pixels.
    struct Case {
        int w, h;
    } cases[] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {0x7FFFFFFF, 1}, {1, 0x7FFFFFFF}, {60000, 60000}};
    for (auto c : cases) {
        try {
            Image32 img(c.w, c.h, 0);
            // Reached only when the constructor did not throw. The handler below takes an int and
            // nothing else, so an exception of another type fails the test as well.
            ADD_FAILURE() << c.w << "x" << c.h << " was made";
        } catch (int e) {
            EXPECT_EQ(e, 0);
        }
        // The same sizes go through NewImage32, which reports the refusal as a null pointer
        // instead of an exception.
        EXPECT_EQ(NewImage32(c.w, c.h, 0), nullptr);
    }
    uint32_t word = 0;
    // The constructor that wraps existing pixels refuses an empty size in the same way.
    EXPECT_THROW(Image32(0, 1, &word, 8), int);
}

TEST(Image32, wrapping_keeps_the_callers_pixels_and_pitch)
{
    std::vector<uint32_t> pixels(20 * 3, 7);
    {
        // The pitch of 20 is the caller's; an image of width 10 that allocates its own pixels
        // would have 16. The inner scope destroys the image before the vector is read again, so
        // the pixels must outlive it.
        Image32 img(10, 3, pixels.data(), 20);
        EXPECT_EQ(img.m_nPitch, 20);
        EXPECT_FALSE(img.m_bOwnsPixels);
        img.FillRect(0, 1, 1, 1, 9);
    }
    // Index 20 is column 0 of row 1 at the caller's pitch, where the fill wrote.
    EXPECT_EQ(pixels[20], 9u);
}

TEST(ClipBlitRect, cuts_as_specified)
{
    // Rectangles are cut to an area of 100 x 50. A size passed as 0 reaches to the edge, but a
    // size that the cut itself uses up is refused, as with x -10 and w 10. Otherwise the part cut
    // off at the left or top comes out of the size: y -60 with h 70 leaves 10 rows from 0. The
    // 0x7FFFFFFF rows would overflow if x and w were simply added.
    struct Case {
        int x, y, w, h;
        int ok, ex, ey, ew, eh;
    } cases[] = {
        {-10, 0, 30, 0, 1, 0, 0, 20, 50}, // w 0 after the cut means to the edge
        {0, 0, 0, 0, 1, 0, 0, 100, 50},
        {-10, 0, 10, 5, 0, 0, 0, 0, 0},
        {-10, 0, 5, 5, 0, 0, 0, 0, 0},
        {0, -60, 5, 70, 1, 0, 0, 5, 10},
        {100, 0, 5, 5, 0, 0, 0, 0, 0},
        {0, 50, 5, 5, 0, 0, 0, 0, 0},
        {90, 45, 20, 20, 1, 90, 45, 10, 5},
        {99, 49, 1, 1, 1, 99, 49, 1, 1},
        {5, 5, -3, 4, 0, 0, 0, 0, 0},
        {5, 5, 4, -3, 0, 0, 0, 0, 0},
        {10, 10, 0x7FFFFFFF, 0x7FFFFFFF, 1, 10, 10, 90, 40},
        {-0x7FFFFFFF, 0, 0x7FFFFFFF, 1, 0, 0, 0, 0, 0},
    };
    for (auto c : cases) {
        // ClipBlitRect writes its result through the pointers, so it gets copies and the failure
        // message can still show the input.
        int x = c.x, y = c.y, w = c.w, h = c.h;
        int ok = ClipBlitRect(100, 50, &x, &y, &w, &h);
        EXPECT_EQ(ok, c.ok) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // The rectangle is compared only when the cut succeeded, so its values after a refusal are
        // left open.
        if (ok && c.ok) {
            EXPECT_EQ(x, c.ex);
            EXPECT_EQ(y, c.ey);
            EXPECT_EQ(w, c.ew);
            EXPECT_EQ(h, c.eh);
        }
    }
}

// One pixel of each blend mode, worked out by hand from the rules.
TEST(Image32, blend_modes_give_the_exact_shifted_results)
{
    using Blit = int (Image32::*)(int, int, const Image32*, int, int, int, int, int);
    using Tint = int (Image32::*)(int, int, const Image32*, int, int, int, int, uint32_t);
    // Exactly one of blit and tint is set in a row. arg is the constant alpha k for a blit and the
    // tint colour for a tint. The "sub half" row traced: a' = (128 x 100 + 100) >> 8 = 50 and 200
    // x 50 >> 8 = 39, so blue 0x30 falls to 9 while 0x10 and 0x20 stop at 0. For "const opaque
    // never 255", a' = (255 x 254 + 254) >> 8 = 254 and 200 x 254 >> 8 = 198, which is 0xC6.
    struct Case {
        const char* name;
        Blit blit;
        Tint tint;
        uint32_t dst, src, arg, want;
    } cases[] = {
        // alpha over of a colour over itself at a = 128 turns 255 into 254
        {"over self 128", &Image32::BlitAlphaConst, nullptr, 0xFFFFFFFF, 0x80FFFFFF, 255, 0xFFFEFEFE},
        {"over transparent", &Image32::BlitAlphaConst, nullptr, 0x11223344, 0x00FFFFFF, 255, 0x11223344},
        {"over opaque replaces alpha too", &Image32::BlitAlphaConst, nullptr, 0x11223344, 0xFF102030, 255, 0xFF102030},
        // d = (200 x 100 + 50 x 155) >> 8 = 108
        {"over mixed", &Image32::BlitAlphaConst, nullptr, 0x7F323232, 0x64C8C8C8, 255, 0x7F6C6C6C},
        // a' = (100 x 128 + 128) >> 8 = 50; (200 x 50 + 50 x 205) >> 8 = 79
        {"over const", &Image32::BlitAlphaConst, nullptr, 0x7F323232, 0x64C8C8C8, 128, 0x7F4F4F4F},
        {"const 256 is 0", &Image32::BlitAlphaConst, nullptr, 0x7F323232, 0xFFC8C8C8, 256, 0x7F323232},
        {"const opaque never 255", &Image32::BlitAlphaConst, nullptr, 0x00000000, 0xFFC8C8C8, 254, 0x00C6C6C6},
        // a' 0 still runs the mix: d x 255 >> 8
        {"const a' 0 darkens", &Image32::BlitAlphaConst, nullptr, 0x10FFFFFF, 0x01000000, 1, 0x10FEFEFE},
        // white at 255 adds 254
        {"add white on black", &Image32::BlitAdd, nullptr, 0x20000000, 0xFFFFFFFF, 255, 0x20FEFEFE},
        {"add white on 1", &Image32::BlitAdd, nullptr, 0x20010203, 0xFFFFFFFF, 255, 0x20FFFFFF},
        {"add k 0", &Image32::BlitAdd, nullptr, 0x20010203, 0xFFFFFFFF, 0, 0x20010203},
        {"add transparent", &Image32::BlitAdd, nullptr, 0x20010203, 0x00FFFFFF, 255, 0x20010203},
        // a' = (128 x 100 + 100) >> 8 = 50; 200 x 50 >> 8 = 39
        {"add half", &Image32::BlitAdd, nullptr, 0x20102030, 0x80C8C8C8, 100, 0x20374757},
        {"sub white", &Image32::BlitSub, nullptr, 0x20FF0080, 0xFFFFFFFF, 255, 0x20010000},
        {"sub half", &Image32::BlitSub, nullptr, 0x20102030, 0x80C8C8C8, 100, 0x20000009},
        // red turns grey 84: (255 x 85) >> 8 = 84
        {"mul red", &Image32::BlitMul, nullptr, 0x00000000, 0xFFFF0000, 255, 0xFF545454},
        // g = (30+60+90) x 85 >> 8 = 59; a' = 128; (59 x 128 + 200 x 127) >> 8 = 128
        {"mul mixed", &Image32::BlitMul, nullptr, 0x33C8C8C8, 0x805A3C1E, 255, 0x33808080},
        {"tint opaque", nullptr, &Image32::BlitAlphaTint, 0x00000000, 0xFF000000, 0xFF123456, 0xFF123456},
        {"tint ignores source colour", nullptr, &Image32::BlitAlphaTint, 0x00000000, 0xFFFFFFFF, 0xFF123456, 0xFF123456},
        {"tint k 0", nullptr, &Image32::BlitAlphaTint, 0x44556677, 0xFFFFFFFF, 0x00FFFFFF, 0x44556677},
        // a' = (255 x 128 + 128) >> 8 = 128; (255 x 128 + 0) >> 8 = 127
        {"tint half", nullptr, &Image32::BlitAlphaTint, 0x40000000, 0xFF000000, 0x80FFFFFF, 0x407F7F7F},
        {"mul tint is alpha tint", nullptr, &Image32::BlitMulTint, 0x40000000, 0xFF000000, 0x80FFFFFF, 0x407F7F7F},
        // tint's channels added with its alpha as k: a' = 255; 0x80 x 255 >> 8 = 127
        {"add tint", nullptr, &Image32::BlitAddTint, 0x40010101, 0xFF000000, 0xFF808080, 0x40808080},
        {"sub tint", nullptr, &Image32::BlitSubTint, 0x40FFFFFF, 0xFF000000, 0xFF808080, 0x40808080},
    };
    for (const Case& c : cases) {
        // Fresh 1 x 1 images for each row keep one result from feeding into the next.
        Image32 dst(1, 1, c.dst), src(1, 1, c.src);
        int ok = c.blit ? (dst.*c.blit)(0, 0, &src, 0, 0, 1, 1, int(c.arg)) : (dst.*c.tint)(0, 0, &src, 0, 0, 1, 1, c.arg);
        // The answer is 1 even when the pixel stays as it was, as with k 0 or a transparent
        // source; it tells that the rectangle was not empty.
        EXPECT_EQ(ok, 1) << c.name;
        EXPECT_EQ(dst.m_pPixels[0], c.want) << c.name << std::hex << " got " << dst.m_pPixels[0];
    }
}

TEST(Image32, blend_pixel_rules)
{
    // Source alpha 0 leaves the pixel alone, and 255 replaces all four bytes, alpha included.
    // Values in between mix the colour only.
    EXPECT_EQ(pixel::BlendPixel(0x11223344, 0x00FFFFFF), 0x11223344u);
    EXPECT_EQ(pixel::BlendPixel(0x11223344, 0xFFABCDEF), 0xFFABCDEFu);
    // (255 x 128 + 0 x 127) >> 8 = 127, alpha of the pixel kept
    EXPECT_EQ(pixel::BlendPixel(0x22000000, 0x80FFFFFF), 0x227F7F7Fu);
    Image32 img(4, 4, 0x22000000);
    EXPECT_EQ(img.BlendFillRect(1, 1, 2, 2, 0x80FFFFFF), 1);
    EXPECT_EQ(img.Row(1)[1], 0x227F7F7Fu);
    EXPECT_EQ(img.Row(0)[0], 0x22000000u);
    // x 4 is one past the last column, so nothing is left to blend.
    EXPECT_EQ(img.BlendFillRect(4, 0, 2, 2, 0x80FFFFFF), 0);
}

TEST(Image32, fills_are_clipped_and_refuse_empty_rectangles)
{
    Image32 img(6, 4, 0);
    // Two rows and two columns are cut off, so only the 2 x 2 corner is filled and pixel (2, 2)
    // stays clear.
    EXPECT_EQ(img.FillRect(-2, -2, 4, 4, 0xFF0000FF), 1);
    EXPECT_EQ(img.Row(0)[0], 0xFF0000FFu);
    EXPECT_EQ(img.Row(1)[1], 0xFF0000FFu);
    EXPECT_EQ(img.Row(2)[2], 0u);
    EXPECT_EQ(img.FillRect(6, 0, 1, 1, 1), 0);
    // The rectangle covers columns -5 to -1 and ends just short of the image, which counts as
    // empty.
    EXPECT_EQ(img.FillRect(-5, 0, 5, 1, 1), 0);
    img.Fill(0xABCDEF01);
    // Fill, unlike FillRect, has to write the spare pixels past the width too, so the loop runs
    // over the whole pitch.
    for (int i = 0; i < img.m_nPitch * img.m_nHeight; ++i) ASSERT_EQ(img.m_pPixels[i], 0xABCDEF01u);
}

// Collects the visible pixels that differ from the background. A pixel drawn in the background
// colour goes unseen, so callers draw in another colour; a pixel drawn twice appears once.
std::set<std::pair<int, int>> Lit(const Image32& img, uint32_t background)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < img.m_nHeight; ++y)
        for (int x = 0; x < img.m_nWidth; ++x)
            if (img.Row(y)[x] != background) out.insert({x, y});
    return out;
}

TEST(Image32, lines_follow_bresenham_both_ends_included)
{
    using P = std::set<std::pair<int, int>>;
    // The first two rows are one line drawn from either end, and they differ: (1, 1) is lit one
    // way and (1, 0) the other, so swapping the end points is not a neutral change. The last row
    // starts and ends outside the image, which is 6 wide, and keeps columns 0 to 5.
    struct Case {
        int x0, y0, x1, y1;
        P want;
    } cases[] = {
        // the error starts at dy - dx / 2 = 0, so y moves on the first step
        {0, 0, 4, 2, P{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, P{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {1, 0, 1, 3, P{{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 0, 2, 2, P{{0, 0}, {1, 1}, {2, 2}}},
        {0, 4, 2, 0, P{{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
        {3, 3, 3, 3, P{{3, 3}}},
        {-2, 1, 7, 1, P{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
    };
    for (const Case& c : cases) {
        Image32 img(6, 5, 0);
        EXPECT_EQ(img.DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF), 1);
        EXPECT_EQ(Lit(img, 0), c.want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(Image32, outline_with_half_alpha_leaves_corners_darker_than_sides)
{
    Image32 img(8, 8, 0xFFFFFFFF);
    EXPECT_EQ(img.DrawRectOutline(1, 1, 5, 4, 0x80000000), 1);
    uint32_t side = img.Row(1)[3], corner = img.Row(1)[1];
    // Black at alpha 128 over white gives 255 x 127 >> 8 = 126, which is 0x7E.
    EXPECT_EQ(side, 0xFF7E7E7Eu);
    // A corner belongs to a horizontal and a vertical side and is blended twice: 126 x 127 >> 8 =
    // 62, which is 0x3E.
    EXPECT_EQ(corner, 0xFF3E3E3Eu);
    // Width 5 and height 4 from (1, 1) put the far corners in column 5 and row 4.
    for (auto [x, y] : {std::pair{5, 1}, {5, 4}, {1, 4}}) EXPECT_EQ(img.Row(y)[x], corner) << x << "," << y;
    EXPECT_EQ(img.Row(2)[3], 0xFFFFFFFFu);
    EXPECT_EQ(img.DrawRectOutline(8, 0, 2, 2, 0x80000000), 0);
}

// A 10 x 10 source whose columns are numbered, so every drawn pixel says
// which source column it came from.
std::unique_ptr<Image32> Numbered(int w, int h)
{
    // The low byte holds the column and the next one the row, so both must stay below 256. The
    // pixels are opaque, so an alpha blit at 255 copies them unchanged.
    auto src = std::make_unique<Image32>(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src->Row(y)[x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
    return src;
}

TEST(Image32, tile_lays_whole_tiles_and_a_partial_one)
{
    auto psrc = Numbered(10, 10);
    Image32& src = *psrc;
    Image32 dst(30, 12, 0);
    // 25 columns take two whole tiles of 10 and the first five columns of a third. Columns 25 to
    // 29 and rows 10 and 11 lie outside the area and stay clear.
    EXPECT_EQ(dst.TileAlpha(0, 0, 25, 10, &src, 0, 0, 10, 10, 255, nullptr), 1);
    for (int x = 0; x < 30; ++x) {
        uint32_t want = x < 25 ? 0xFF000000u | uint32_t(x % 10) : 0;
        // Row 3 of the area shows row 3 of the source, hence 0x300.
        EXPECT_EQ(dst.Row(3)[x], want | (x < 25 ? 0x300u : 0)) << x;
    }
    EXPECT_EQ(dst.Row(10)[0], 0u);
}

TEST(Image32, tile_with_clip_keeps_tile_phase)
{
    auto psrc = Numbered(10, 10);
    Image32& src = *psrc;
    Image32 dst(30, 12, 0);
    // right and bottom are exclusive, so columns 7 to 13 and rows 2 to 4 are drawn.
    plat::RECT clip = {7, 2, 14, 5};
    EXPECT_EQ(dst.TileAlpha(0, 0, 25, 10, &src, 0, 0, 10, 10, 255, &clip), 1);
    for (int x = 0; x < 30; ++x) {
        // Tiles are counted from the left of the area and not from the clip: column 7 shows source
        // column 7, and column 10 starts again at 0.
        uint32_t want = x >= 7 && x < 14 ? 0xFF000300u | uint32_t(x % 10) : 0;
        EXPECT_EQ(dst.Row(3)[x], want) << x;
    }
    EXPECT_EQ(dst.Row(1)[8], 0u);
    // This clip lies wholly outside the image, and a tile call with nothing left to draw answers
    // 0.
    plat::RECT away = {40, 40, 50, 50};
    EXPECT_EQ(dst.TileAlpha(0, 0, 25, 10, &src, 0, 0, 10, 10, 255, &away), 0);
}

TEST(Image32, tile_refuses_empty_regions_and_alpha_zero_draws_nothing)
{
    auto psrc = Numbered(4, 4);
    Image32& src = *psrc;
    Image32 dst(8, 8, 0);
    using TileFn = int (Image32::*)(int, int, int, int, const Image32*, int, int, int, int, int, const plat::RECT*);
    // All four modes must agree on what they refuse, so the same calls run through each of them.
    for (TileFn f : {&Image32::TileAlpha, &Image32::TileAdd, &Image32::TileSub, &Image32::TileMul}) {
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, &src, 0, 0, 0, 4, 255, nullptr), 0);
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, &src, 0, 0, 4, 0, 255, nullptr), 0);
        // Both sizes are negative, so their product is positive; each one has to be checked by
        // itself.
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, &src, 0, 0, -4, -4, 255, nullptr), 0);
        EXPECT_EQ((dst.*f)(0, 0, 0, 8, &src, 0, 0, 4, 4, 255, nullptr), 0);
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, nullptr, 0, 0, 4, 4, 255, nullptr), 0);
        // An alpha of 0 is a valid request that draws nothing, so it answers 1. 256 behaves the
        // same way, as in the "const 256 is 0" row of the blend table.
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, &src, 0, 0, 4, 4, 0, nullptr), 1);
        EXPECT_EQ((dst.*f)(0, 0, 8, 8, &src, 0, 0, 4, 4, 256, nullptr), 1);
    }
    EXPECT_EQ(Lit(dst, 0).size(), 0u);
}

TEST(Image32, tile_over_a_huge_area_draws_only_what_the_image_shows)
{
    auto psrc = Numbered(1, 1);
    Image32& src = *psrc;
    Image32 dst(16, 16, 0);
    // The area runs from -1000000000 to 1000000000 both ways and would take 4 x 10^18 copies of
    // the 1 x 1 region, so the work has to be bound by the visible part. The source pixel is
    // 0xFF000000, which differs from the background by its alpha alone.
    EXPECT_EQ(dst.TileAlpha(-1000000000, -1000000000, 2000000000, 2000000000, &src, 0, 0, 1, 1, 255, nullptr), 1);
    EXPECT_EQ(Lit(dst, 0).size(), 256u);
}

// Tiling by hand: one blit per copy of the region, cut to the area, the
// clip and the image.
using TileFn = int (Image32::*)(int, int, int, int, const Image32*, int, int, int, int, int, const plat::RECT*);
using BlitFn = int (*)(Image32& dst, int x, int y, const Image32& src, int sx, int sy, int w, int h, int alpha);

// The reference that the real tiling is compared with. It visits every copy of the region, even
// those that end up invisible, and adds x and w as plain ints, so it suits small areas only.
void TileByHand(Image32& dst, BlitFn blit, int x, int y, int w, int h, const Image32& src, int sx, int sy, int sw, int sh,
                int alpha, const plat::RECT* clip)
{
    int left = std::max(x, 0), top = std::max(y, 0), right = std::min(x + w, dst.m_nWidth), bottom = std::min(y + h, dst.m_nHeight);
    if (clip) {
        left = std::max(left, int(clip->left)), top = std::max(top, int(clip->top));
        right = std::min(right, int(clip->right)), bottom = std::min(bottom, int(clip->bottom));
    }
    for (int ty = y; ty < y + h; ty += sh)
        for (int tx = x; tx < x + w; tx += sw) {
            // The source start moves by as much as was cut from the copy, which keeps the pattern
            // in phase. In the "5x1 clipped" case the copy at tx 12 starts at the clip edge 13, so
            // it reads from source column 4 + 13 - 12 = 5 and is 4 wide.
            const int l = std::max(tx, left), t = std::max(ty, top);
            const int r = std::min(tx + sw, right), b = std::min(ty + sh, bottom);
            if (l < r && t < b) blit(dst, l, t, src, sx + l - tx, sy + t - ty, r - l, b - t, alpha);
        }
}

TEST(Image32, a_small_region_tiles_as_one_blit_per_copy_would)
{
    // Pairs a tile method with the blit that must give the same pixels. BlitFn is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    struct Mode {
        const char* name;
        TileFn tile;
        BlitFn blit;
    };
    const Mode modes[] = {
        {"alpha", &Image32::TileAlpha,
         [](Image32& d, int x, int y, const Image32& s, int sx, int sy, int w, int h, int a) {
             // BlitAlpha has no alpha argument and stands for 255; other values go through
             // BlitAlphaConst.
             return a == 255 ? d.BlitAlpha(x, y, &s, sx, sy, w, h) : d.BlitAlphaConst(x, y, &s, sx, sy, w, h, a);
         }},
        {"add", &Image32::TileAdd, [](Image32& d, int x, int y, const Image32& s, int sx, int sy, int w, int h, int a) { return d.BlitAdd(x, y, &s, sx, sy, w, h, a); }},
        {"sub", &Image32::TileSub, [](Image32& d, int x, int y, const Image32& s, int sx, int sy, int w, int h, int a) { return d.BlitSub(x, y, &s, sx, sy, w, h, a); }},
        {"mul", &Image32::TileMul, [](Image32& d, int x, int y, const Image32& s, int sx, int sy, int w, int h, int a) { return d.BlitMul(x, y, &s, sx, sy, w, h, a); }},
    };
    // The area may pass the edges of the 290 x 80 image, but each source region stays inside the
    // 24 x 12 source. So the source is never cut, and a difference can only come from the tiling
    // itself.
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy, sw, sh, alpha;
        bool clipped;
    };
    const Case cases[] = {
        {"1x1 over the image", 0, 0, 300, 90, 2, 3, 1, 1, 255, false},
        {"1x1 past every edge", -7, -5, 320, 100, 0, 0, 1, 1, 255, false},
        {"3x2 with partial copies", 5, 4, 283, 77, 1, 2, 3, 2, 200, false},
        {"5x1 clipped", -3, 1, 290, 80, 4, 0, 5, 1, 255, true},
        {"1x7 half alpha", 11, -2, 260, 85, 6, 1, 1, 7, 128, true},
        {"17x3 wide area", -20, 3, 330, 60, 0, 4, 17, 3, 255, false},
        {"2x2 narrower than the area's copies", 10, 10, 3, 3, 0, 0, 2, 2, 255, false},
    };
    const plat::RECT clip = {13, 9, 201, 61};
    auto src = std::make_unique<Image32>(24, 12, 0);
    // Alpha runs from 0x40 to 225 and is never 0 or 255, so the result depends on what was there
    // before. A pixel that is skipped, blended twice or read from the wrong column therefore shows
    // up in the comparison.
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 24; ++i) src->Row(j)[i] = uint32_t(0x40 + i * 7) << 24 | uint32_t(i * 10) << 16 | uint32_t(j * 20) << 8 | uint32_t(i + j);
    for (const Mode& m : modes)
        for (const Case& c : cases) {
            Image32 got(290, 80, 0xFF304050u), want(290, 80, 0xFF304050u);
            const plat::RECT* cut = c.clipped ? &clip : nullptr;
            EXPECT_EQ((got.*m.tile)(c.x, c.y, c.w, c.h, src.get(), c.sx, c.sy, c.sw, c.sh, c.alpha, cut), 1) << m.name << ", " << c.name;
            TileByHand(want, m.blit, c.x, c.y, c.w, c.h, *src, c.sx, c.sy, c.sw, c.sh, c.alpha, cut);
            // Differing pixels are counted so that a broken mode gives one failure per case and
            // not one per pixel.
            int differ = 0;
            for (int j = 0; j < 80; ++j)
                for (int i = 0; i < 290; ++i) differ += got.Row(j)[i] != want.Row(j)[i];
            EXPECT_EQ(differ, 0) << m.name << ", " << c.name;
        }
}

TEST(Image32, copy_rect_does_not_shift_the_destination_for_a_cut_source)
{
    auto psrc = Numbered(10, 3);
    Image32& src = *psrc;
    Image32 dst(10, 3, 0);
    // If the destination moved along with the five columns cut from the source, the copy would
    // start at column 9 instead of 4.
    EXPECT_EQ(dst.CopyRect(4, 0, &src, -5, 0, 8, 1), 1);
    // the source cut leaves columns 0..2 (w 3), landing at 4..6
    EXPECT_EQ(dst.Row(0)[3], 0u);
    EXPECT_EQ(dst.Row(0)[4], 0xFF000000u);
    EXPECT_EQ(dst.Row(0)[6], 0xFF000002u);
    EXPECT_EQ(dst.Row(0)[7], 0u);
    EXPECT_EQ(dst.CopyRect(0, 0, nullptr, 0, 0, 1, 1), 0);
    // Here the source is cut to nothing, and in the next call the destination is.
    EXPECT_EQ(dst.CopyRect(0, 0, &src, 10, 0, 1, 1), 0);
    EXPECT_EQ(dst.CopyRect(10, 0, &src, 0, 0, 1, 1), 0);
}

TEST(Image32, copy_rect_within_one_image_handles_overlap)
{
    auto pimg = Numbered(6, 6);
    Image32& img = *pimg;
    // The image is copied onto itself one pixel right and down. A plain copy from the top left
    // would read pixels that it had already overwritten and repeat the first row and column, so
    // the order of copying matters.
    EXPECT_EQ(img.CopyRect(1, 1, &img, 0, 0, 5, 5), 1);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x) ASSERT_EQ(img.Row(y)[x], 0xFF000000u | uint32_t(y - 1) << 8 | uint32_t(x - 1)) << x << "," << y;
}

TEST(Image32, blit_refuses_null_source_and_empty_cuts)
{
    Image32 src(4, 4, 0xFFFFFFFF), dst(4, 4, 0);
    EXPECT_EQ(dst.BlitAlpha(0, 0, nullptr, 0, 0, 4, 4), 0);
    EXPECT_EQ(dst.BlitAlpha(0, 0, &src, 4, 0, 4, 4), 0);
    // All four columns fall left of the image. The call before it loses them on the source side
    // instead, since x 4 is past a source of width 4.
    EXPECT_EQ(dst.BlitAlpha(-4, 0, &src, 0, 0, 4, 4), 0);
    EXPECT_EQ(dst.BlitAdd(0, 0, &src, 0, 0, -1, 4, 255), 0);
    EXPECT_EQ(Lit(dst, 0).size(), 0u);
}

TEST(Image32, import_rows_copies_without_touching_the_source)
{
    // two rows of three 24-bit pixels, rows padded to 12 bytes
    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    // A copy of the input, to show that reversing the rows is not done in the caller's buffer.
    std::vector<uint8_t> keep = rows;
    Image32 img(3, 2, 0);
    // The last argument of 1 reverses the rows, so row 0 comes from the second source row. Its
    // bytes 10, 11, 12 are blue, green, red and become 0x0C0B0A, with alpha set to 255 because
    // 24-bit pixels have none.
    EXPECT_EQ(img.ImportRows(rows.data(), 12, 3, 2, 24, 1), 1);
    EXPECT_EQ(rows, keep);
    EXPECT_EQ(img.Row(0)[0], 0xFF0C0B0Au);
    EXPECT_EQ(img.Row(1)[2], 0xFF090807u);
    // The sign of the height is no obstacle: -2 reads two rows. With the flag at 0 the first
    // source row lands in row 0.
    EXPECT_EQ(img.ImportRows(rows.data(), 12, 3, -2, 24, 0), 1);
    EXPECT_EQ(img.Row(0)[0], 0xFF030201u);

    uint32_t words[4] = {0x00112233, 0x80445566, 0x01020304, 0x05060708};
    // 32-bit pixels keep their own alpha, even 0. The block is narrower than the image, which is
    // allowed; 8 bytes per row put words[3] at column 1 of row 1.
    EXPECT_EQ(img.ImportRows(words, 8, 2, 2, 32, 0), 1);
    EXPECT_EQ(img.Row(0)[0], 0x00112233u);
    EXPECT_EQ(img.Row(1)[1], 0x05060708u);
}

TEST(Image32, import_rows_refuses_bad_arguments)
{
    // Even the largest refused block, three rows of 16 bytes, fits in these 64 bytes, so a wrongly
    // accepted call would still read inside the array.
    uint32_t words[16] = {};
    Image32 img(3, 2, 0);
    // The image is 3 x 2, so width 4 and heights 3 and -3 are too large. The other rows fail on
    // the null source, the pixel depth or the negative width.
    struct Case {
        const void* src;
        int w, h, bpp;
    } cases[] = {
        {nullptr, 2, 2, 32}, {words, 4, 2, 32}, {words, 2, 3, 32}, {words, 2, -3, 32}, {words, 2, 2, 16}, {words, 2, 2, 8}, {words, -1, 2, 32},
    };
    for (auto c : cases) EXPECT_EQ(img.ImportRows(c.src, 16, c.w, c.h, c.bpp, 0), 0) << c.w << "x" << c.h << " " << c.bpp;
}

TEST(Image32, color_key_in_place_and_from_a_source)
{
    Image32 img(3, 1, 0);
    img.Row(0)[0] = 0x12FF00FF;
    img.Row(0)[1] = 0x12FF00FE;
    img.Row(0)[2] = 0x00FF00FF;
    // Alpha takes no part in the match, neither the pixel's 0x12 nor the key's 0xFF. Inside the
    // rectangle a hit gets alpha 0 and every other pixel gets 255.
    EXPECT_EQ(img.ColorKey(0, 0, 2, 1, 0xFFFF00FF, 32, nullptr, 0), 1);
    EXPECT_EQ(img.Row(0)[0], 0x00FF00FFu);
    EXPECT_EQ(img.Row(0)[1], 0xFFFF00FEu);
    EXPECT_EQ(img.Row(0)[2], 0x00FF00FFu); // outside the rectangle
    // Without a source a depth of 24 is still accepted, though the image itself holds 32-bit
    // pixels; 16 is refused.
    EXPECT_EQ(img.ColorKey(0, 0, 3, 1, 0xFF00FF, 24, nullptr, 0), 1);
    EXPECT_EQ(img.ColorKey(0, 0, 3, 1, 0xFF00FF, 16, nullptr, 0), 0);
    EXPECT_EQ(img.ColorKey(3, 0, 3, 1, 0xFF00FF, 32, nullptr, 0), 0);

    uint32_t src32[3] = {0x44FF00FF, 0x44010203, 0x00000000};
    // With a source the rectangle does not limit what is copied: it is 1 x 1, yet all three pixels
    // arrive. The two that miss the key keep their source alpha, 0x44 and 0x00.
    EXPECT_EQ(img.ColorKey(0, 0, 1, 1, 0xFF00FF, 32, src32, 12), 1);
    EXPECT_EQ(img.Row(0)[0], 0x00FF00FFu);
    EXPECT_EQ(img.Row(0)[1], 0x44010203u);
    EXPECT_EQ(img.Row(0)[2], 0x00000000u);

    uint8_t src24[9] = {0xFF, 0x00, 0xFF, 1, 2, 3, 0, 0, 0};
    // A 24-bit source has no alpha to keep, so pixels that miss the key become opaque. The bytes
    // 1, 2, 3 are blue, green, red and give 0xFF030201.
    EXPECT_EQ(img.ColorKey(0, 0, 1, 1, 0xFF00FF, 24, src24, 9), 1);
    EXPECT_EQ(img.Row(0)[0], 0x00FF00FFu);
    EXPECT_EQ(img.Row(0)[1], 0xFF030201u);
    EXPECT_EQ(img.Row(0)[2], 0xFF000000u);
    EXPECT_EQ(img.ColorKey(0, 0, 1, 1, 0xFF00FF, 8, src24, 9), 0);
}

// A memory device context over a DIB section whose pixels the test reads.
struct MemoryDc {
    plat::HDC dc = nullptr;
    plat::HBITMAP bitmap = nullptr;
    // The bitmap that the new context came with, kept so that the destructor can select it back.
    plat::HGDIOBJ old = nullptr;
    // Points into the memory of the DIB section, so it is valid only until the bitmap is deleted.
    uint32_t* bits = nullptr;
    int width;

    MemoryDc(int w, int h) : width(w)
    {
        plat::BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run from the top down, so At can index them without
        // turning y over.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = plat::BI_RGB;
        dc = plat::CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = plat::CreateDIBSection(dc, &info, plat::DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        // Once the bitmap is selected, drawing on dc changes the words behind bits.
        old = plat::SelectObject(dc, bitmap);
        // A known colour everywhere lets the tests tell painted pixels from untouched ones.
        for (int i = 0; i < w * h; ++i) bits[i] = 0x00ABCDEF;
    }
    ~MemoryDc()
    {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a context.
        plat::SelectObject(dc, old);
        plat::DeleteObject(bitmap);
        plat::DeleteDC(dc);
    }
    // Rows of 32-bit pixels need no padding, so the width is also the row step.
    uint32_t At(int x, int y) const { return bits[y * width + x]; }
};

TEST(Image32, paint_to_dc_copies_the_source_rectangle_unscaled)
{
    auto img = Numbered(10, 6);
    MemoryDc target(20, 10);
    ASSERT_NE(target.bits, nullptr);
    // The destination is 4 x 3 at (3, 2) and the source 4 x 3 at (5, 1), so target pixel (3, 2)
    // must show column 5 of row 1. All four offsets differ, which exposes any mix-up between them.
    EXPECT_EQ(img->PaintToDC(target.dc, 3, 2, 4, 3, 5, 1, 4, 3), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            uint32_t want = inside ? 0xFF000000u | uint32_t(y - 2 + 1) << 8 | uint32_t(x - 3 + 5) : 0x00ABCDEFu;
            // The top byte is left out because GDI gives it no meaning in a 32-bit BI_RGB bitmap.
            ASSERT_EQ(target.At(x, y) & 0x00FFFFFF, want & 0x00FFFFFF) << x << "," << y;
        }
}

TEST(Image32, paint_to_dc_refuses_empty_cuts_and_bad_arguments)
{
    auto img = Numbered(4, 4);
    MemoryDc target(8, 8);
    // The source starts at column 4 of a 4-wide image, so nothing is left; in the next call it
    // ends just before column 0.
    EXPECT_EQ(img->PaintToDC(target.dc, 0, 0, 4, 4, 4, 0, 2, 2), 0);
    EXPECT_EQ(img->PaintToDC(target.dc, 0, 0, 4, 4, -4, 0, 4, 2), 0);
    EXPECT_EQ(img->PaintToDC(target.dc, 0, 0, 0, 4, 0, 0, 4, 4), 0);
    EXPECT_EQ(img->PaintToDC(target.dc, 0, 0, -1, 4, 0, 0, 4, 4), 0);
    EXPECT_EQ(img->PaintToDC(nullptr, 0, 0, 4, 4, 0, 0, 4, 4), 0);
    // None of the refused calls may have painted, so the fill colour is still there.
    EXPECT_EQ(target.At(0, 0), 0x00ABCDEFu);
    // A source size of 0 x 0 stands for the rest of the image.
    EXPECT_EQ(img->PaintToDC(target.dc, 6, 6, 4, 4, 0, 0, 0, 0), 1); // cut to the DC
    // Only 2 x 2 pixels fit from (6, 6), so the last one shows source pixel (1, 1), whose row and
    // column bytes read 0x0101.
    EXPECT_EQ(target.At(7, 7) & 0xFFFF, 0x0101u);
}

} // namespace
