// The pixel operations on a full 1024 x 768 frame (bound by memory) and on a
// 256 x 128 tile that stays in cache, beside pixman's OVER on the same
// buffers and memcpy of the same bytes, all in one run. The fast rows and
// the plain reference rows are both measured.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include <pixman.h>

#include "engine/render/BlendRows.h"
#include "engine/render/Image32.h"

namespace {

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
                    int kind = (x / 37 + y / 23) % 4;
                    p = kind == 0 ? p & 0x00FFFFFFu : kind == 3 ? p : p | 0xFF000000u;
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
