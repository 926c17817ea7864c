// One frame of the painter at a typical load on 1024 x 768: a background,
// a few hundred sprites (opaque, alpha-blended, tinted and tiled) and a few
// dozen lines of Chinese and ASCII text, queued between BeginScene and
// EndScene and presented to a headless window. Measured with the whole
// window dirty, with a small dirty rectangle (a caret or a clock), and with
// nothing dirty (the cost of queueing alone).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

namespace {

constexpr int kW = 1024, kH = 768;

plat::LRESULT Proc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProcA(h, m, w, l); }

struct Sprite {
    TextureRegion region;
    int x, y, w, h;
    uint32_t tint;
    int blend;
};

struct Scenery {
    Painter* painter = nullptr;
    int background = 0;
    std::vector<Sprite> sprites;
    std::vector<std::vector<char>> texts;

    Scenery()
    {
        InitHandlePools();
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "KvPainterBench";
        plat::RegisterClassExA(&wc);
        plat::HWND hwnd = plat::CreateWindowExA(0, "KvPainterBench", "bench", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, kW, kH,
                                                nullptr, nullptr, nullptr, nullptr);
        painter = CreatePainter(hwnd, kW, kH);
        background = CreateTexture(256, 256, 0xFF204060);
        std::mt19937 rng(7);
        // Card-like sprites: opaque with soft corners, and glows with alpha.
        int textures[4];
        for (int i = 0; i < 4; ++i) {
            int size = 32 + 16 * i;
            textures[i] = CreateTexture(size, size, 0xFFFFFFFF);
            uint32_t* bits = GetTextureBits(textures[i]);
            int pitch = GetTextureWidth(textures[i], 0);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    bool corner = (x < 3 || x >= size - 3) && (y < 3 || y >= size - 3);
                    uint32_t alpha = i >= 2 ? uint32_t(255 * (x + y) / (2 * size)) : corner ? 0u : 255u;
                    bits[y * pitch + x] = alpha << 24 | (rng() & 0xFFFFFF);
                }
            }
        }
        for (int i = 0; i < 300; ++i) {
            int t = int(rng() % 4);
            int size = 32 + 16 * t;
            Sprite s{{textures[t], 0, 0, size, size, uint8_t(i % 5 == 0 ? 160 : 255)}, int(rng() % (kW - size)), int(rng() % (kH - size)), 0, 0, 0,
                     i % 7 == 0 ? 2 : 1};
            if (i % 11 == 0) s.tint = 0xC0FFE080;
            if (i % 37 == 0) {
                s.w = size * 3;
                s.h = size;
            }
            sprites.push_back(s);
        }
        for (int i = 0; i < 40; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, i % 2 ? "玩家%02d 出牌: 对子 %d" : "Player %02d: score %d", i, i * 37);
            texts.emplace_back(line, line + std::strlen(line) + 1);
        }
    }

    void Queue()
    {
        TextureRegion back{background, 0, 0, 256, 256, 255};
        painter->DrawImage(nullptr, 0, 0, kW, kH, 0, 0, &back);
        for (const Sprite& s : sprites) {
            painter->SetBlendMode(s.blend);
            painter->DrawImage(nullptr, s.x, s.y, s.w, s.h, s.tint, 0, &s.region);
        }
        painter->SetBlendMode(1);
        for (size_t i = 0; i < texts.size(); ++i) {
            int x = 20 + int(i % 4) * 250, y = 40 + int(i / 4) * 70;
            painter->DrawText(nullptr, x, y, 200, 0x10, 0xFFFFFFFF, i % 3 ? 0 : 0x80000000, texts[i].data(), 0);
        }
    }
};

Scenery& Get()
{
    static Scenery scenery;
    return scenery;
}

// range(0): 0 the whole window dirty, 1 a 64 x 32 dirty area, 2 nothing
// dirty.
void BM_Frame(benchmark::State& state)
{
    Scenery& s = Get();
    const int64_t dirty = state.range(0);
    for (auto _ : state) {
        s.painter->BeginScene(0);
        if (dirty == 0) s.painter->InvalidateAll();
        if (dirty == 1) s.painter->AddDirtyArea(480, 360, 64, 32);
        s.Queue();
        benchmark::DoNotOptimize(s.painter->EndScene(1));
    }
    state.SetLabel(dirty == 0 ? "whole window" : dirty == 1 ? "64x32 dirty" : "nothing dirty");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
