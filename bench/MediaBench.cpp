// The video callback's work on one frame: the copy of an exact 160 x 120
// frame into a user's texture (alone and through the media client, with its
// lock and slot lookup), and the halftone scale of a 640 x 480 frame to 160
// x 120 with its copy, each beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "framework/media/MediaClient.h"
#include "framework/media/VideoFrames.h"
#include "platform/Window.h"

namespace {

std::vector<uint8_t> Frame(int w, int h)
{
    const size_t pitch = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> frame(pitch * static_cast<size_t>(h));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 480);
    return frame;
}

BracBitmapHeader Header(int w, int h)
{
    BracBitmapHeader header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

void BM_CopyFrame160x120(benchmark::State& state)
{
    const std::vector<uint8_t> frame = Frame(160, 120);
    Image32 texture(160, 120, 0xFF000000u);
    for (auto _ : state) {
        CopyVideoFrame(frame.data(), &texture);
        benchmark::DoNotOptimize(texture.m_pPixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_CopyFrame160x120);

// The whole callback for the own user: the client's lock, the slot, the
// copy (no kernel window here, so no render lock).
void BM_CallbackFrame160x120(benchmark::State& state)
{
    static const int pools = InitHandlePools();
    (void)pools;
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &plat::DefWindowProcA;
    wc.lpszClassName = "MediaBenchParent";
    plat::RegisterClassExA(&wc);
    plat::HWND parent = plat::CreateWindowExA(0, "MediaBenchParent", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!CreateMediaWindow(parent)) {
        state.SkipWithError("BRAnyChatCore.dll did not start");
        return;
    }
    const std::vector<uint8_t> frame = Frame(160, 120);
    const BracBitmapHeader header = Header(160, 120);
    MediaClient* client = GetMediaClient();
    client->OnVideoFrame(-1, frame.data(), static_cast<uint32_t>(frame.size()), header); // makes the texture
    for (auto _ : state) client->OnVideoFrame(-1, frame.data(), static_cast<uint32_t>(frame.size()), header);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
    DestroyMediaWindow();
    plat::DestroyWindow(parent);
}
BENCHMARK(BM_CallbackFrame160x120);

void BM_ScaleFrame640x480(benchmark::State& state)
{
    const std::vector<uint8_t> frame = Frame(640, 480);
    const BracBitmapHeader header = Header(640, 480);
    std::vector<uint8_t> scaled(kVideoFrameBytes);
    Image32 texture(160, 120, 0xFF000000u);
    for (auto _ : state) {
        if (!ScaleVideoFrame(nullptr, header, frame.data(), scaled.data())) {
            state.SkipWithError("the platform refused the scale");
            return;
        }
        CopyVideoFrame(scaled.data(), &texture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_ScaleFrame640x480);

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Memcpy)->Arg(static_cast<int64_t>(kVideoFrameBytes))->Arg(640 * 480 * 3);

} // namespace
