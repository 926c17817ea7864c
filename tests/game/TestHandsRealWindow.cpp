// The hands in a real window: the SDL display on a private X server, the
// frame loop on the real clock, a 27-card own hand at the bottom and three
// hands of backs, two cards picked with real clicks and dragged with the
// real mouse to another place in the hand. The server's screen is read back
// in the middle of the drag and after the drop, and written as PNG files
// to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileLayer.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceManager.h"
#include "game/GameTickHarness.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

namespace {

constexpr int kW = 800, kH = 600;

std::string Order(const uiPlayCards& hand)
{
    std::string out;
    for (uiCard* c = hand.NextCard(nullptr); c; c = hand.NextCard(c)) out += (out.empty() ? "" : " ") + std::to_string(c->GetByte());
    return out;
}

uiPlayCards* MakeHand(GUI* parent, int x, int y, int xStep, int rowStep, int lift, int perRow)
{
    auto* hand = new uiPlayCards;
    EXPECT_EQ(hand->Create("手牌", 10, 10, parent, 0), 1);
    EXPECT_EQ(parent->AppendChild(hand, x, y), 1);
    hand->SetAnimated(1);
    hand->SetXStep(xStep);
    hand->SetRowStep(rowStep);
    hand->SetLift(lift);
    hand->SetPerRow(perRow);
    return hand;
}

// Pixels of a grabbed screen rectangle that have the colour.
int CountColour(const std::vector<std::uint32_t>& px, int x0, int y0, int w, int h, std::uint32_t colour)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if ((px[static_cast<size_t>(y) * kW + x] & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

TEST(HandsRealWindow, an_own_hand_and_three_hands_of_backs_with_two_cards_dragged_by_the_real_mouse)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);

    restest::ScratchDirectory dir;
    gametest::GameResourceKit kit;
    kit.AddCards();
    ASSERT_TRUE(kit.WritePack((dir.Native() / "Game.Dat").string(), "Game.xml", gametest::kTestPackPassword));
    ASSERT_EQ(gametest::LoadGamePack(dir.SystemPath("Game.Dat"), "Game.xml", gametest::kTestPackPassword), 1);

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("Kelvane hands", kW, kH, GWF_POPUP | GWF_DBLCLKS, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* table = new gametest::EventRecorder;
    ASSERT_EQ(kernel->AppendChild(table, 0, 0), 1);
    table->SetSize(kW, kH);

    // The own hand as the game lays it out, sorted; the others face down.
    uiPlayCards* own = MakeHand(table, (kW - 486) / 2, kH - 108 - 16, 16, 14, 18, 27);
    std::vector<std::uint8_t> bytes;
    for (int b : {1, 14, 27, 40, 2, 15, 28, 41, 5, 18, 31, 44, 8, 21, 34, 47, 10, 23, 36, 11, 24, 12, 25, 13, 26, 53, 54})
        bytes.push_back(static_cast<std::uint8_t>(b));
    ASSERT_EQ(own->SetCards(bytes.data(), 27, 0, 1), 27);
    own->FitSize(0);
    const std::vector<std::uint8_t> backs(27, kCardBack);
    uiPlayCards* top = MakeHand(table, (kW - 200) / 2, 16, 5, 0, 0, 27);
    uiPlayCards* left = MakeHand(table, 24, 150, 0, 2, 0, 1);
    uiPlayCards* right = MakeHand(table, kW - 24 - 70, 150, 0, 2, 0, 1);
    for (uiPlayCards* other : {top, left, right}) {
        ASSERT_EQ(other->SetCards(backs.data(), 27, 1, 1), 27);
        other->FitSize(0);
    }
    auto* floating = new uiPlayCards;
    ASSERT_EQ(floating->Create("浮动牌", 10, 10, table, 0), 1);
    ASSERT_EQ(table->AppendChild(floating, 0, 0), 1);
    floating->Show(0);
    floating->SetEnabledFlag(0);
    floating->SetXStep(16);
    floating->SetRowStep(0);
    floating->SetLift(0);
    floating->SetPerRow(27);
    own->SetLinked(floating);

    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    pacer->Enable(0);
    ASSERT_EQ(kernel->AppendChild(pacer, kW - 1, kH - 1), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);

    // Screen points of card k's visible strip and of the lower half.
    auto at = [&](int k, int dy = 60) {
        const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
        return std::to_string(origin.x + own->GetAbsX() + 16 * k + 8) + " " +
               std::to_string(origin.y + own->GetAbsY() + dy);
    };
    uiCard* first = static_cast<uiCard*>(own->GetChild(8));  // byte 5
    uiCard* second = static_cast<uiCard*>(own->GetChild(9)); // byte 18
    uiCard* target = static_cast<uiCard*>(own->GetChild(20));
    std::vector<std::string> failures;
    auto run = [&](const std::string& args) {
        if (server->XDoTool(args) != 0) failures.push_back("xdotool " + args);
    };
    std::vector<std::uint32_t> midDrag, dropped;
    plat::RECT floatingArea{0, 0, 0, 0};
    auto grab = [&](std::vector<std::uint32_t>& into) {
        const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
        into = server->Grab(origin.x, origin.y, kW, kH);
    };
    struct Step {
        std::function<void()> act;
        std::function<bool()> done;
    };
    int settle = 0;
    const std::vector<Step> steps = {
        {[&] { run("mousemove " + at(8) + " click 1"); }, [&] { return first->IsSelected() == 1; }},
        {[&] { run("sleep 0.6 mousemove " + at(9) + " click 1"); }, [&] { return second->IsSelected() == 1; }},
        // Let the lifts finish, then press on the first of the two.
        {[&] { settle = 0; }, [&] { return ++settle > 15; }},
        {[&] { run("mousemove " + at(8, 30) + " mousedown 1"); }, [&] { return own->GetDragStartCard() == first; }},
        {[&] { run("mousemove " + at(14, 40) + " sleep 0.1 mousemove " + at(20, 40)); },
         [&] { return floating->IsVisible() && own->GetHoveredCard() == target; }},
        {[&] { settle = 0; }, [&] {
             if (++settle < 5) return false;
             grab(midDrag);
             int w = 0, h = 0;
             floating->GetExtent(&w, &h, 0);
             floatingArea = plat::RECT{floating->GetAbsX(), floating->GetAbsY(), floating->GetAbsX() + w,
                                       floating->GetAbsY() + h};
             return true;
         }},
        {[&] { run("mouseup 1"); }, [&] { return own->GetDragStartCard() == nullptr; }},
        {[&] { settle = 0; }, [&] {
             if (++settle < 8) return false;
             grab(dropped);
             return true;
         }},
    };
    size_t step = 0;
    bool acted = false;
    int frames = 0, waited = 0;
    pacer->onUpdate = [&](float) {
        journal.Clear();
        if (++frames < 10) return;
        if (step >= steps.size()) {
            plat::PostQuitMessage(0);
            return;
        }
        if (!acted) {
            steps[step].act();
            acted = true;
            waited = 0;
        } else if (steps[step].done()) {
            ++step;
            acted = false;
        } else if (++waited > 150) {
            failures.push_back("step " + std::to_string(step) + " did not arrive");
            plat::PostQuitMessage(0);
        }
    };
    ASSERT_EQ(kernel->Run(0, gametest::kTableColour, 30, 1), 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(step, steps.size());

    // The two cards went just after the card they were dropped on.
    EXPECT_EQ(Order(*own), "1 14 27 40 2 15 28 41 31 44 8 21 34 47 10 23 36 11 24 5 18 12 25 13 26 53 54");
    ASSERT_EQ(midDrag.size(), static_cast<size_t>(kW * kH));
    ASSERT_EQ(dropped.size(), static_cast<size_t>(kW * kH));
    const std::string shots = gametest::ScreenshotDirectory();
    EXPECT_TRUE(plat::testing::WritePng(shots + "/hands_dragging.png", midDrag, kW, kH));
    EXPECT_TRUE(plat::testing::WritePng(shots + "/hands_dropped.png", dropped, kW, kH));

    // What the server shows: white faces along the bottom, blue backs at
    // the top and on both sides, the table between them.
    const int ownTop = own->GetAbsY();
    EXPECT_GT(CountColour(dropped, own->GetAbsX(), ownTop, 486, 108, gametest::kCardWhite), 486 * 40);
    EXPECT_GT(CountColour(dropped, top->GetAbsX(), 16, 200, 90, gametest::kBackBlue), 200 * 30);
    EXPECT_GT(CountColour(dropped, 24, 150, 70, 142, gametest::kBackBlue), 70 * 40);
    EXPECT_GT(CountColour(dropped, kW - 94, 150, 70, 142, gametest::kBackBlue), 70 * 40);
    EXPECT_GT(CountColour(dropped, 200, 250, 400, 100, gametest::kTableColour), 400 * 100 - 10);
    // In the middle of the drag the two floating cards, half transparent,
    // stood at the mouse over the hand; after the drop they are gone.
    EXPECT_EQ(floatingArea.right - floatingArea.left, 70 + 16);
    int changed = 0;
    for (int y = floatingArea.top; y < std::min<int>(floatingArea.bottom, kH); ++y)
        for (int x = floatingArea.left; x < floatingArea.right; ++x)
            if (midDrag[static_cast<size_t>(y) * kW + x] != dropped[static_cast<size_t>(y) * kW + x]) ++changed;
    EXPECT_GT(changed, 70 * 30);

    kernel->Destroy();
    ReleaseCardPools();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
    GetResourceManager()->ReleaseResources();
    DetachAllPacks();
}

} // namespace
