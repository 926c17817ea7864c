// The game's table in the middle of a game on 1024 x 768: the real game
// area (every control of the game's pack) in the kernel's tree under the
// recording framework, brought to the middle of a game by the local game
// server's own table: its deal (1028), turns, roars and plays reach the
// area through its dispatch (OnGameMessage) as a client at chair 0 would
// get them, the four chairs played by the server's computers, with the
// frames between them drawn as they come.
//
//   - one full frame with the whole window dirty, beside the frame budget
//     of 33 ms (the frame is to take at most a quarter of it, one core);
//   - the table left alone (nothing changes): the CPU time the frame loop
//     spends for one second of frames (30 passes, only what is dirty drawn).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gui/GuiKernel.h"
#include "engine/render/Painter.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameUI.h"
#include "platform/Threads.h"
#include "tools/server/Table.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kFrameBudgetMs = 1000.0 / 30;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the table says, to the area as the client at chair 0 gets it.
class ToArea : public TableObserver {
public:
    GameUI* area = nullptr;
    int messages = 0;
    void Broadcast(uint16_t id, const uint8_t* data, int length) override { Give(id, data, length); }
    void ToChair(int chair, uint16_t id, const uint8_t* data, int length) override
    {
        if (chair == 0) Give(id, data, length);
    }

private:
    void Give(uint16_t id, const uint8_t* data, int length)
    {
        ++messages;
        (void)area->OnGameMessage(id, data, static_cast<uint16_t>(length));
    }
};

struct MidGame {
    std::unique_ptr<areatest::GameAreaBench> bench;
    ToArea observer;
    std::unique_ptr<Table> table;
    bool ready = false;
    int played = 0;

    MidGame()
    {
        bench = std::make_unique<areatest::GameAreaBench>(kW, kH);
        bench->SeatOwn(0);
        bench->Seat(1001, 1, 0, "west");
        bench->Seat(1002, 2, 0, "north");
        bench->Seat(1003, 3, 0, "east");
        const int areaW = kW - 2 * areatest::kPanelX - areatest::kAreaX;
        const int areaH = kH - 2 * areatest::kPanelY - areatest::kAreaY;
        GameUI* area = bench->Attach(areaW, areaH);
        if (!area) return;
        observer.area = area;
        TableSettings settings;
        settings.thinkMs = 400;
        table = std::make_unique<Table>(settings, observer);
        const TableSettingsMsg shown = table->Settings();
        std::vector<uint8_t> data(TableSettingsMsg::kLength);
        EncodeGameMessage(shown, data.data());
        (void)area->OnGameMessage(TableSettingsMsg::kId, data.data(), TableSettingsMsg::kLength);
        // A tenth of a second of the table, then three frames, until about
        // half of the two decks is on the table.
        uint64_t now = 0;
        for (int step = 0; step < 20000 && !(table->InGame() && table->Played().size() >= 54); ++step) {
            now += 100;
            table->Advance(now);
            bench->harness.Frames(3);
        }
        played = static_cast<int>(table->Played().size());
        // The animations of the last play run out.
        bench->harness.Frames(90);
        ready = table->InGame() && played >= 54;
    }

    GuiKernel* Kernel() { return bench->harness.Kernel(); }

    // A pass of the frame loop with every pixel of the window redrawn.
    void FullFrame()
    {
        GuiKernel* kernel = Kernel();
        Painter* painter = kernel->GetPainter();
        kernel->UpdateTree(1.0f / 30);
        plat::ScopedCriticalSection lock(kernel->GetRenderLock());
        painter->BeginScene(0);
        painter->InvalidateAll();
        kernel->DrawTree();
        painter->EndScene(1);
    }
};

MidGame& Get()
{
    static MidGame game;
    return game;
}

void BM_MidGameTableFullFrame(benchmark::State& state)
{
    MidGame& g = Get();
    if (!g.ready) {
        state.SkipWithError("the table did not reach the middle of a game");
        return;
    }
    const double start = WallSeconds();
    for (auto _ : state) g.FullFrame();
    const double frameMs = (WallSeconds() - start) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs;
    state.counters["budget_ms"] = kFrameBudgetMs;
    state.counters["of_budget"] = frameMs / kFrameBudgetMs; // at most 0.25
    state.counters["cards_played"] = g.played;
    state.SetLabel("1024x768, every control, whole window dirty");
}
BENCHMARK(BM_MidGameTableFullFrame)->Unit(benchmark::kMillisecond);

// The frame loop as the program runs it (30 frames a second, only the dirty
// areas drawn) over a table where nothing changes: CPU seconds spent per
// second of frames.
void BM_IdleTableFrameLoopCpuPerSecond(benchmark::State& state)
{
    MidGame& g = Get();
    if (!g.ready) {
        state.SkipWithError("the table did not reach the middle of a game");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        g.bench->harness.Frames(30);
        cpu += CpuSeconds() - before;
    }
    const double perSecond = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_s"] = perSecond * 1000.0;
    state.counters["of_one_core"] = perSecond;
    state.SetLabel("30 passes of the frame loop, nothing dirty");
}
BENCHMARK(BM_IdleTableFrameLoopCpuPerSecond)->Unit(benchmark::kMillisecond);

} // namespace
