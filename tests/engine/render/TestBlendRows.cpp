// The SIMD row operations give the reference's pixels bit for bit, and never
// write outside the destination rectangle: every Image32 operation runs once
// with the reference form and once with each SIMD form on the same random
// images, and the whole pixel blocks (spare pixels included) are compared.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/BlendRows.h"
#include "engine/render/Image32.h"

namespace {

// Checks that the interchangeable sets of row functions behind Image32 yield identical pixels.
// OverrideBlendRows selects the form in use; RowsGuard sets it for one scope and clears it with
// null on the way out, so a test that ends early leaves no override behind. CompareOnce runs one
// entry of Ops() under the reference form and again under a SIMD form, on copies of one random
// image, and compares every word. Other tests call the row functions directly, to reach chosen
// alphas and to look for writes beyond the row.
struct RowsGuard {
    explicit RowsGuard(const BlendRows* r) { OverrideBlendRows(r); }
    ~RowsGuard() { OverrideBlendRows(nullptr); }
};

// Either getter may answer null when the form is not available, so the list holds zero to two
// entries and callers must not count on one.
std::vector<const BlendRows*> FastForms()
{
    std::vector<const BlendRows*> out;
    if (const BlendRows* r = Sse2BlendRows()) out.push_back(r);
    if (const BlendRows* r = Avx2BlendRows()) out.push_back(r);
    return out;
}

// Alphas that reach every branch: runs of transparent and opaque pixels (the
// whole-step shortcuts), single extremes and values near them.
uint32_t RandomPixel(std::mt19937& rng, int run)
{
    // Nine entries, matching the rng() % 9 below; both must change together.
    static const uint32_t kEdges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    uint32_t rgb = rng() & 0x00FFFFFFu;
    uint32_t a;
    switch (run) {
    case 0: a = 0; break;
    case 1: a = 255; break;
    // A third of the mixed pixels take an edge alpha and the rest a uniform one, so rare values
    // such as 1 and 254 turn up often.
    default: a = rng() % 3 == 0 ? kEdges[rng() % 9] : rng() & 0xFF; break;
    }
    // About one pixel in sixteen becomes pure white or black, which pushes the channel sums to
    // both ends of their range.
    if (rng() % 16 == 0) rgb = rng() % 2 ? 0x00FFFFFFu : 0;
    return a << 24 | rgb;
}

void FillRandom(Image32& img, std::mt19937& rng)
{
    // Counts by pitch, not by width, so the spare pixels at the end of each row get random content
    // too.
    size_t words = size_t(img.m_nPitch) * img.m_nHeight;
    int run = 2, left = 0;
    for (size_t i = 0; i < words; ++i) {
        // The pixel that starts a run is written as well, so a run is 1 to 20 pixels long: left =
        // 19 gives this one and 19 more. Runs longer than a vector are needed to reach the
        // shortcuts for wholly transparent or opaque steps.
        if (left-- <= 0) {
            run = int(rng() % 3);
            left = int(rng() % 20);
        }
        img.m_pPixels[i] = RandomPixel(rng, run);
    }
}

using Op = std::function<int(Image32& dst, const Image32& src, int x, int y, int sx, int sy, int w, int h, uint32_t arg)>;

// The name appears in failure messages and also steers a test: operations whose name starts with
// "Tile" are left out of the outside-pixels check.
struct NamedOp {
    const char* name;
    Op op;
};

// Gives all operations one signature so the tests can loop over them. The last argument is a full
// colour for fills and tints, while the constant-alpha forms use only its top byte; an operation
// without need of the source or the argument ignores it.
const std::vector<NamedOp>& Ops()
{
    // Static, so the captureless lambdas below can take its address. It starts at column 3 and row
    // 1, so it can cut tiles at the left and top as well.
    static const plat::RECT kClip = {3, 1, 40, 9};
    static const std::vector<NamedOp> ops = {
        {"FillRect", [](Image32& d, const Image32&, int x, int y, int, int, int w, int h, uint32_t c) { return d.FillRect(x, y, w, h, c); }},
        {"BlendFillRect", [](Image32& d, const Image32&, int x, int y, int, int, int w, int h, uint32_t c) { return d.BlendFillRect(x, y, w, h, c); }},
        {"BlitAlpha", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t) { return d.BlitAlpha(x, y, &s, sx, sy, w, h); }},
        {"BlitAlphaConst", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitAlphaConst(x, y, &s, sx, sy, w, h, int(c >> 24)); }},
        {"BlitAlphaTint", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitAlphaTint(x, y, &s, sx, sy, w, h, c); }},
        {"BlitAdd", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitAdd(x, y, &s, sx, sy, w, h, int(c >> 24)); }},
        {"BlitAddTint", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitAddTint(x, y, &s, sx, sy, w, h, c); }},
        {"BlitSub", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitSub(x, y, &s, sx, sy, w, h, int(c >> 24)); }},
        {"BlitSubTint", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitSubTint(x, y, &s, sx, sy, w, h, c); }},
        {"BlitMul", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitMul(x, y, &s, sx, sy, w, h, int(c >> 24)); }},
        {"BlitMulTint", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.BlitMulTint(x, y, &s, sx, sy, w, h, c); }},
        {"TileAlpha", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.TileAlpha(x, y, w * 3, h * 2, &s, sx, sy, w, h, int(c >> 24), nullptr); }},
        {"TileAlphaClipped", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.TileAlpha(x, y, w * 3, h * 2, &s, sx, sy, w, h, int(c >> 24), &kClip); }},
        {"TileAdd", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.TileAdd(x, y, w * 2, h * 3, &s, sx, sy, w, h, int(c >> 24), &kClip); }},
        {"TileSub", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.TileSub(x, y, w * 2, h * 2, &s, sx, sy, w, h, int(c >> 24), nullptr); }},
        {"TileMul", [](Image32& d, const Image32& s, int x, int y, int sx, int sy, int w, int h, uint32_t c) { return d.TileMul(x, y, w * 2, h * 2, &s, sx, sy, w, h, int(c >> 24), nullptr); }},
    };
    return ops;
}

uint32_t RandomArg(std::mt19937& rng)
{
    static const uint32_t kAlphas[] = {0, 1, 2, 127, 128, 254, 255};
    // Half the arguments take an edge alpha, including 0 and 255, where an operation may skip its
    // work or treat the constant as full strength.
    uint32_t a = rng() % 2 ? kAlphas[rng() % 7] : rng() & 0xFF;
    return a << 24 | (rng() & 0x00FFFFFFu);
}

// One case: destination and source of random size, a rectangle that may lie
// partly or wholly outside either; both forms must leave the same pixels.
void CompareOnce(const BlendRows* fast, const NamedOp& op, std::mt19937& rng, int w)
{
    int dw = 1 + int(rng() % 40), dh = 1 + int(rng() % 12);
    // The source is at least w wide, but sx can reach 3 and w + 3 may exceed it, so source
    // clipping is exercised too.
    int sw = w + int(rng() % 4), sh = 1 + int(rng() % 10);
    Image32 src(sw, sh, 0), base(dw, dh, 0);
    FillRandom(src, rng);
    FillRandom(base, rng);
    // x runs from -3 to dw + 2 and y from -2 to dh + 1, so the rectangle can hang over each border
    // or miss the image completely.
    int x = int(rng() % (dw + 6)) - 3, y = int(rng() % (dh + 4)) - 2;
    int sx = int(rng() % 5) - 1, sy = int(rng() % 4) - 1;
    // Zero is possible, so empty rectangles are among the cases.
    int h = int(rng() % (sh + 1));
    uint32_t arg = RandomArg(rng);

    Image32 ref(dw, dh, 0), got(dw, dh, 0);
    size_t bytes = size_t(base.m_nPitchBytes) * dh;
    // Whole blocks are copied, spare pixels included, so a later difference can only come from the
    // operation. The byte count taken from base fits because all three images have the same size.
    std::memcpy(ref.m_pPixels, base.m_pPixels, bytes);
    std::memcpy(got.m_pPixels, base.m_pPixels, bytes);
    int rr, rg;
    {
        // The inner scope ends this override before the next one is installed.
        RowsGuard g(&ReferenceBlendRows());
        rr = op.op(ref, src, x, y, sx, sy, w, h, arg);
    }
    {
        RowsGuard g(fast);
        rg = op.op(got, src, x, y, sx, sy, w, h, arg);
    }
    // The return values must agree as well, not just the pixels. A fatal assertion leaves only
    // this function, so callers have to test HasFatalFailure().
    ASSERT_EQ(rr, rg);
    for (size_t i = 0; i < bytes / 4; ++i) {
        ASSERT_EQ(ref.m_pPixels[i], got.m_pPixels[i])
            << fast->name << " " << op.name << " word " << i << " (row " << i / ref.m_nPitch << ", col " << i % ref.m_nPitch
            << ") dst " << dw << "x" << dh << " at " << x << "," << y << " size " << w << "x" << h << " arg " << std::hex << arg;
    }
}

// One SIMD form per instance; a form the processor cannot run is a skipped
// test that says so, never an empty pass.
class SimdForm : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const std::string name = GetParam();
        // Any parameter other than "sse2" selects AVX2, so a new value in the instantiation needs
        // its own branch here. The skip keeps the test body from running with a null form.
        fast = name == "sse2" ? Sse2BlendRows() : Avx2BlendRows();
        if (!fast) GTEST_SKIP() << "no " << name << " form on this processor";
    }

    const BlendRows* fast = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BlendRows, SimdForm, ::testing::Values("sse2", "avx2"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(SimdForm, matches_reference_on_random_images_widths_1_to_17)
{
    // The fixed seed repeats the same cases on each run, so a reported failure can be reproduced.
    std::mt19937 rng(20261218);
    for (const NamedOp& op : Ops())
        for (int w = 1; w <= 17; ++w)
            for (int rep = 0; rep < 24; ++rep) {
                CompareOnce(fast, op, rng, w);
                if (HasFatalFailure()) return;
            }
}

TEST_P(SimdForm, matches_reference_on_wide_rows)
{
    std::mt19937 rng(7);
    for (const NamedOp& op : Ops())
        for (int w : {31, 32, 33, 63, 64, 65, 100}) {
            CompareOnce(fast, op, rng, w);
            if (HasFatalFailure()) return;
        }
}

// Every source alpha against the extreme channel values, in whole vectors
// and with a tail, for constants at both ends: the multiply-high and
// saturating forms must agree with the plain arithmetic at the edges of every
// range, not only on random values.
TEST_P(SimdForm, matches_reference_on_every_alpha_with_extreme_channels)
{
    static const uint32_t kChannels[] = {0, 1, 127, 128, 254, 255};
    std::vector<uint32_t> src, dst;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c : kChannels)
            for (uint32_t e : kChannels) {
                // Alpha runs over 256 values with 6 x 6 channel pairs, 9216 pixels in all. The
                // last channel mirrors the first, and the destination's alpha mirrors the
                // source's, so high values meet low ones.
                src.push_back(a << 24 | c << 16 | e << 8 | (255 - c));
                dst.push_back((255 - a) << 24 | e << 16 | c << 8 | (255 - e));
            }
    // The lambdas keep this raw pointer, so src must not grow after this line.
    const uint32_t* s = src.data();
    using Row = std::function<void(const BlendRows&, uint32_t*, int, uint32_t k, uint32_t tint)>;
    // Each entry adapts one row function to a common shape. alphaConst receives 254 where k is
    // 255, so 255 is not tried on it here, while add, sub and mul do get it.
    const std::vector<std::pair<const char*, Row>> rows = {
        {"alpha", [s](const BlendRows& r, uint32_t* d, int n, uint32_t, uint32_t) { r.alpha(d, s, n); }},
        {"alphaConst", [s](const BlendRows& r, uint32_t* d, int n, uint32_t k, uint32_t) { r.alphaConst(d, s, n, k == 255 ? 254 : k); }},
        {"alphaTint", [s](const BlendRows& r, uint32_t* d, int n, uint32_t, uint32_t t) { r.alphaTint(d, s, n, t); }},
        {"add", [s](const BlendRows& r, uint32_t* d, int n, uint32_t k, uint32_t) { r.add(d, s, n, k); }},
        {"addTint", [s](const BlendRows& r, uint32_t* d, int n, uint32_t, uint32_t t) { r.addTint(d, s, n, t); }},
        {"sub", [s](const BlendRows& r, uint32_t* d, int n, uint32_t k, uint32_t) { r.sub(d, s, n, k); }},
        {"subTint", [s](const BlendRows& r, uint32_t* d, int n, uint32_t, uint32_t t) { r.subTint(d, s, n, t); }},
        {"mul", [s](const BlendRows& r, uint32_t* d, int n, uint32_t k, uint32_t) { r.mul(d, s, n, k); }},
        {"blendFill", [](const BlendRows& r, uint32_t* d, int n, uint32_t, uint32_t t) { r.blendFill(d, n, t); }},
    };
    for (uint32_t k : {1u, 2u, 127u, 128u, 200u, 254u, 255u})
        for (uint32_t rgb : {0x00000000u, 0x00FFFFFFu, 0x00FF8001u})
            for (int n : {int(src.size()), int(src.size()) - 5}) {
                uint32_t tint = k << 24 | rgb;
                for (const auto& [name, row] : rows) {
                    std::vector<uint32_t> want = dst, got = dst;
                    row(ReferenceBlendRows(), want.data(), n, k, tint);
                    row(*fast, got.data(), n, k, tint);
                    // Runs over the full vector even for the shorter n, so the last five pixels
                    // must still equal dst.
                    for (size_t i = 0; i < want.size(); ++i)
                        ASSERT_EQ(want[i], got[i]) << fast->name << " " << name << " k " << k << " tint " << std::hex << tint << " pixel "
                                                   << std::dec << i << " src " << std::hex << src[i] << " dst " << dst[i];
                }
            }
}

// Row operations write their n pixels and nothing around them.
TEST(BlendRows, rows_never_write_past_their_pixels)
{
    std::vector<const BlendRows*> forms = FastForms();
    // The reference form must respect the same bounds, and it keeps the test meaningful where no
    // SIMD form is available.
    forms.push_back(&ReferenceBlendRows());
    std::mt19937 rng(3);
    constexpr uint32_t kGuard = 0xDEADBEEF;
    for (const BlendRows* r : forms) {
        for (int n = 1; n <= 17; ++n) {
            // Eight guard words lie on each side of the n pixels. The source has the same margin,
            // filled with ordinary pixels.
            std::vector<uint32_t> src(n + 16), dst(n + 16, kGuard);
            for (auto& p : src) p = RandomPixel(rng, int(rng() % 3));
            for (int i = 0; i < n; ++i) dst[8 + i] = RandomPixel(rng, 2);
            const uint32_t* s = src.data() + 8;
            uint32_t* d = dst.data() + 8;
            uint32_t arg = 0x80123456;
            // The operations run one after another on the same row, and the guards are looked at
            // once afterwards, so a failure names the form and width but not the operation.
            r->fill(d, n, arg);
            r->blendFill(d, n, arg);
            r->alpha(d, s, n);
            r->alphaConst(d, s, n, 77);
            r->alphaTint(d, s, n, arg);
            r->add(d, s, n, 200);
            r->addTint(d, s, n, arg);
            r->sub(d, s, n, 200);
            r->subTint(d, s, n, arg);
            r->mul(d, s, n, 99);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(dst[i], kGuard) << r->name << " n=" << n;
                // Index 8 + n is the first word after the row; with n = 3 the guards behind it are
                // words 11 to 18.
                EXPECT_EQ(dst[8 + n + i], kGuard) << r->name << " n=" << n;
            }
        }
    }
}

// Everything outside the clipped destination rectangle keeps its pixels
// (with the form in use, whichever it is).
TEST(BlendRows, blits_leave_pixels_outside_the_destination_rectangle)
{
    std::mt19937 rng(11);
    Image32 src(17, 9, 0);
    FillRandom(src, rng);
    for (const NamedOp& op : Ops()) {
        // Tiles cover a multiple of w x h, so the single rectangle tested below would not describe
        // them.
        if (std::string(op.name).rfind("Tile", 0) == 0) continue;
        for (int w = 1; w <= 17; ++w) {
            Image32 dst(23, 11, 0);
            FillRandom(dst, rng);
            std::vector<uint32_t> before(dst.m_pPixels, dst.m_pPixels + size_t(dst.m_nPitch) * dst.m_nHeight);
            // The rectangle fits without clipping: at w = 17 it ends at column 22 of 23 and row 8
            // of 11, which leaves pixels to watch on every side.
            int x = 5, y = 2, h = 6;
            op.op(dst, src, x, y, 0, 0, w, h, 0x80C08040);
            for (int j = 0; j < dst.m_nHeight; ++j)
                for (int i = 0; i < dst.m_nPitch; ++i) {
                    bool inside = i >= x && i < x + w && j >= y && j < y + h;
                    if (!inside) {
                        ASSERT_EQ(dst.Row(j)[i], before[size_t(j) * dst.m_nPitch + i]) << op.name << " w=" << w << " at " << i << "," << j;
                    }
                }
        }
    }
}

TEST(BlendRows, active_form_is_the_fastest_available)
{
    // The expected order is AVX2, SSE2, then the reference. It holds only while no override is
    // set, which is why RowsGuard clears its own.
    const BlendRows* want = Avx2BlendRows() ? Avx2BlendRows() : Sse2BlendRows();
    if (!want) want = &ReferenceBlendRows();
    EXPECT_STREQ(ActiveBlendRows().name, want->name);
}

} // namespace
