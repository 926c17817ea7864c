// The pixel operations on a 1024 x 768 frame and on a 256 x 128 tile, beside
// pixman's OVER on the same buffers and memcpy of the same bytes, all in one
// run; the fast rows and the plain reference rows are both measured. Bytes
// per second count the destination's pixels once (w x h x 4).
//
// What bounds a row is read off the run, not assumed: a row whose frame and
// tile figures are about equal and well below Memcpy's is bound by its
// arithmetic; a row near Memcpy's figure for its size is bound by how fast
// the caches move bytes. Measured on the machine that runs the benchmarks
// (AMD EPYC, 15 cores, 512 KiB L2 a core, 32 MiB L3; GB/s, frame / tile):
//
//   Memcpy            22 / 33   the cache bandwidth: the frame's 6 MB of
//                               source and destination stay in L3, the tile in
//                               L2, so not even the frame goes to memory here
//   Copy              25 / 30   bandwidth, like memcpy (reference the same)
//   Fill              34 / 37   store bandwidth: one stream, no loads
//   Over               8 /  8   arithmetic (reference 1.6 / 1.8)
//   OverSprite        11 / 12   arithmetic, less of it on opaque and empty runs
//   PixmanOver       5.5 / 3.2  arithmetic (pixman's general path)
//   PixmanOverSprite 5.7 / 5.1  arithmetic
//   Add, Sub          11 / 11, 13 / 15   arithmetic
//   Grey             6.5 / 7.2  arithmetic (the weights of grey)
//   OverConst, OverTint  8 / 9, 8 / 8   arithmetic
//   BlendFill         17 / 14   arithmetic, one stream of loads
//   Tile             4.8 / 5.0  arithmetic and the per-tile steps
//
// Every reference row is bound by its arithmetic (1 to 3 GB/s), except Fill
// and Copy, which stay near the bandwidth.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include <pixman.h>

#include "engine/render/BlendRows.h"
#include "engine/render/Image32.h"

namespace {

// p with each colour channel scaled by its alpha.
uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
    return out;
}

struct Frame {
    std::unique_ptr<Image32> src, dst;
    pixman_image_t* psrc = nullptr;
    pixman_image_t* pdst = nullptr;

    // sprite false: random colours and alphas, so that no shortcut helps
    // either side. sprite true: what controls look like, runs of opaque and
    // transparent pixels with some edge pixels between.
    Frame(int w, int h, bool sprite)
    {
        src = std::make_unique<Image32>(w, h, 0);
        dst = std::make_unique<Image32>(w, h, 0);
        std::mt19937 rng(1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < src->m_nPitch; ++x) {
                uint32_t p = rng();
                if (sprite) {
                    // As pixman expects its a8r8g8b8: a transparent pixel is
                    // all four bytes 0 and no channel exceeds the alpha, so
                    // neither side meets data it would not see in a frame.
                    int kind = (x / 37 + y / 23) % 4;
                    p = kind == 0 ? 0u : kind == 3 ? Premultiplied(p) : p | 0xFF000000u;
                }
                src->Row(y)[x] = p;
                dst->Row(y)[x] = rng() | 0xFF000000u;
            }
        psrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src->m_pPixels, src->m_nPitchBytes);
        pdst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst->m_pPixels, dst->m_nPitchBytes);
    }
    ~Frame()
    {
        pixman_image_unref(psrc);
        pixman_image_unref(pdst);
    }
    int W() const { return src->m_nWidth; }
    int H() const { return src->m_nHeight; }
};

Frame& Get(int w, int, bool sprite = false)
{
    static Frame full(1024, 768, false), tile(256, 128, false);
    static Frame fullSprite(1024, 768, true), tileSprite(256, 128, true);
    if (sprite) return w == 1024 ? fullSprite : tileSprite;
    return w == 1024 ? full : tile;
}

void Done(benchmark::State& state, const Frame& f)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * f.W() * f.H() * 4);
}

struct Rows {
    explicit Rows(bool reference) { OverrideBlendRows(reference ? &ReferenceBlendRows() : nullptr); }
    ~Rows() { OverrideBlendRows(nullptr); }
};

void Over(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    Rows rows(state.range(2) != 0);
    for (auto _ : state) {
        f.dst->BlitAlpha(0, 0, f.src.get(), 0, 0, f.W(), f.H());
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void Add(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    Rows rows(state.range(2) != 0);
    for (auto _ : state) {
        f.dst->BlitAdd(0, 0, f.src.get(), 0, 0, f.W(), f.H(), 200);
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void Grey(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    Rows rows(state.range(2) != 0);
    for (auto _ : state) {
        f.dst->BlitMul(0, 0, f.src.get(), 0, 0, f.W(), f.H(), 255);
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void Fill(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    Rows rows(state.range(2) != 0);
    uint32_t c = 0xFF102030;
    for (auto _ : state) {
        f.dst->FillRect(0, 0, f.W(), f.H(), c++);
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void OverSprite(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)), true);
    Rows rows(state.range(2) != 0);
    for (auto _ : state) {
        f.dst->BlitAlpha(0, 0, f.src.get(), 0, 0, f.W(), f.H());
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void PixmanOverSprite(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)), true);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, f.psrc, nullptr, f.pdst, 0, 0, 0, 0, 0, 0, f.W(), f.H());
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

// The other operations, one each, on the random frame.
template <class Op>
void Each(benchmark::State& state, Op op)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    Rows rows(state.range(2) != 0);
    for (auto _ : state) {
        op(f);
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void OverConst(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->BlitAlphaConst(0, 0, f.src.get(), 0, 0, f.W(), f.H(), 128); });
}
void OverTint(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->BlitAlphaTint(0, 0, f.src.get(), 0, 0, f.W(), f.H(), 0xFF3060C0); });
}
void Sub(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->BlitSub(0, 0, f.src.get(), 0, 0, f.W(), f.H(), 200); });
}
void BlendFill(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->BlendFillRect(0, 0, f.W(), f.H(), 0x80405060); });
}
void Copy(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->CopyRect(0, 0, f.src.get(), 0, 0, f.W(), f.H()); });
}
void Tile(benchmark::State& state)
{
    Each(state, [](Frame& f) { f.dst->TileAlpha(0, 0, f.W(), f.H(), f.src.get(), 0, 0, 48, 32, 255, nullptr); });
}

void PixmanOver(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, f.psrc, nullptr, f.pdst, 0, 0, 0, 0, 0, 0, f.W(), f.H());
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

void Memcpy(benchmark::State& state)
{
    Frame& f = Get(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        for (int y = 0; y < f.H(); ++y) std::memcpy(f.dst->Row(y), f.src->Row(y), size_t(f.W()) * 4);
        benchmark::ClobberMemory();
    }
    Done(state, f);
}

// Arguments: width, height, reference rows (1) or the fast ones (0).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "ref"});
    for (auto [w, h] : {std::pair{1024, 768}, {256, 128}}) {
        b->Args({w, h, 0});
        b->Args({w, h, 1});
    }
}

void Plain(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"});
    b->Args({1024, 768});
    b->Args({256, 128});
}

BENCHMARK(Over)->Apply(Sizes);
BENCHMARK(PixmanOver)->Apply(Plain);
BENCHMARK(Memcpy)->Apply(Plain);
BENCHMARK(OverSprite)->Apply(Sizes);
BENCHMARK(PixmanOverSprite)->Apply(Plain);
BENCHMARK(Add)->Apply(Sizes);
BENCHMARK(Grey)->Apply(Sizes);
BENCHMARK(Fill)->Apply(Sizes);
BENCHMARK(OverConst)->Apply(Sizes);
BENCHMARK(OverTint)->Apply(Sizes);
BENCHMARK(Sub)->Apply(Sizes);
BENCHMARK(BlendFill)->Apply(Sizes);
BENCHMARK(Copy)->Apply(Sizes);
BENCHMARK(Tile)->Apply(Sizes);

} // namespace
