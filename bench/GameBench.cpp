// One frame of the game's card table on 1024 x 768 with the whole window
// dirty: four hands of 27 face-up cards whose cards are always moving (each
// hand re-arranges itself between two x steps once its cards have
// arrived), run as the kernel's frame loop runs a pass (update pass, then
// the tree drawn between BeginScene and EndScene under the render lock).
// Beside it, in the same run, the painter alone drawing the same 108 face
// frames at the same places: the cost of the card sprites' layers, tints,
// glows and moves over the bare images.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GuiKernel.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "game/GameTestPacks.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Crash.h"
#include "platform/Files.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr std::uint32_t kTable = 0xFF106020;

struct Table {
    GuiKernel* kernel = nullptr;
    Painter* painter = nullptr;
    std::vector<uiPlayCards*> hands;
    struct Face {
        TextureRegion region;
        int x, y;
    };
    std::vector<Face> faces;
    bool ready = false;

    Table()
    {
        InitHandlePools();
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kv_game_bench_" + std::to_string(plat::GetCurrentProcessId()));
        std::filesystem::create_directories(dir);
        SetResourceDirectory(plat::FromNativePath(dir.c_str()).c_str());
        gametest::GameResourceKit kit;
        kit.AddCards();
        if (!kit.WritePack((dir / "Game.Dat").string(), "Game.xml", gametest::kTestPackPassword)) return;
        const std::string pack = plat::FromNativePath((dir / "Game.Dat").c_str());
        if (!gametest::LoadGamePack(pack, "Game.xml", gametest::kTestPackPassword)) return;
        std::filesystem::remove_all(dir);

        kernel = new GuiKernel(nullptr);
        plat::HWND hwnd = kernel->CreateNativeWindow("game bench", kW, kH, GWF_POPUP | GWF_DBLCLKS, nullptr);
        if (!hwnd) return;
        plat::ShowWindow(hwnd, plat::SW_SHOW);
        painter = kernel->GetPainter();
        auto* table = new GUI;
        if (!table->Create("table", kW, kH, nullptr, 0) || !kernel->AppendChild(table, 0, 0)) return;
        for (int h = 0; h < 4; ++h) {
            auto* hand = new uiPlayCards;
            if (!hand->Create("hand", 10, 10, nullptr, 0) || !table->AppendChild(hand, 240, 30 + 190 * h)) return;
            hand->SetAnimated(1);
            hand->SetXStep(16);
            hand->SetRowStep(14);
            hand->SetPerRow(27);
            std::uint8_t bytes[27];
            for (int i = 0; i < 27; ++i) bytes[i] = static_cast<std::uint8_t>((h * 27 + i) % 54 + 1);
            hand->SetCards(bytes, 27, 0, 1);
            hand->FitSize(0);
            // Every fifth card lifted, as a player picks cards.
            for (int i = 0; i < 27; i += 5) hand->SetCardSelected(static_cast<uiCard*>(hand->GetChild(i)), 1, 1);
            hands.push_back(hand);
        }
        for (uiPlayCards* hand : hands) {
            for (uiCard* card = hand->NextCard(nullptr); card; card = hand->NextCard(card)) {
                const PlayerFrame* frame = card->GetFaceLayer()->GetPlayer()->CurrentFrame();
                faces.push_back(Face{frame->region, card->GetAbsX(), card->GetAbsY()});
            }
        }
        ready = faces.size() == 108;
    }

    // Cards that have arrived set off again, towards the other x step.
    void KeepMoving()
    {
        for (uiPlayCards* hand : hands) {
            if (hand->GetChild(26)->IsMoving()) continue;
            hand->SetXStep(hand->GetXStep() == 16 ? 22 : 16);
            hand->Arrange(0, 1);
        }
    }

    void Frame()
    {
        KeepMoving();
        kernel->UpdateTree(1.0f / 30);
        plat::ScopedCriticalSection lock(kernel->GetRenderLock());
        painter->BeginScene(0);
        painter->InvalidateAll();
        painter->Clear(kTable);
        kernel->DrawTree();
        painter->EndScene(1);
    }

    void FacesOnly()
    {
        painter->BeginScene(0);
        painter->InvalidateAll();
        painter->Clear(kTable);
        for (const Face& f : faces) painter->DrawImage(nullptr, f.x, f.y, 0, 0, 0, 0, &f.region);
        painter->EndScene(1);
    }
};

Table& Get()
{
    static Table table;
    return table;
}

void BM_CardTableFrame(benchmark::State& state)
{
    Table& t = Get();
    if (!t.ready) {
        state.SkipWithError("the card table could not be set up");
        return;
    }
    for (auto _ : state) t.Frame();
    state.SetLabel("4 hands x 27 moving cards, whole window");
    state.SetItemsProcessed(state.iterations() * 108);
}
BENCHMARK(BM_CardTableFrame)->Unit(benchmark::kMicrosecond);

void BM_PainterFaceFrames(benchmark::State& state)
{
    Table& t = Get();
    if (!t.ready) {
        state.SkipWithError("the card table could not be set up");
        return;
    }
    for (auto _ : state) t.FacesOnly();
    state.SetLabel("the same 108 face frames drawn directly, whole window");
    state.SetItemsProcessed(state.iterations() * 108);
}
BENCHMARK(BM_PainterFaceFrames)->Unit(benchmark::kMicrosecond);

} // namespace
