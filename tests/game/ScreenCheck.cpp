#include "game/ScreenCheck.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/gui/GUI.h"
#include "framework/shell/uiButton.h"
#include "game/GameUI.h"
#include "game/ResultPanel.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"

namespace programtest {

namespace {

// The box cut to the screen.
Box Clipped(Box box)
{
    const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    const int x1 = std::min(box.x + box.w, kScreenW), y1 = std::min(box.y + box.h, kScreenH);
    return Box{x0, y0, x1 - x0, y1 - y0};
}

bool Differ(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kColourTolerance)
            return true;
    return false;
}

// The share of the box's pixels for which counts holds.
template <typename Pred> double Share(const Screen& s, Box box, Pred counts)
{
    box = Clipped(box);
    if (s.Empty() || box.Empty()) return 0;
    long hits = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            hits += counts(static_cast<size_t>(y) * kScreenW + x);
    return static_cast<double>(hits) / (static_cast<double>(box.w) * box.h);
}

} // namespace

std::string ToString(const Box& box)
{
    return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.w) + " x " +
           std::to_string(box.h) + ")";
}

Box BoxOf(const GUI* control)
{
    if (!control) return {};
    return Box{control->GetAbsX(), control->GetAbsY(), control->GetWidth(), control->GetHeight()};
}

bool OnScreen(const GUI* control)
{
    if (!control) return false;
    for (const GUI* c = control; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

double ChangedShare(const Screen& a, const Screen& b, Box box)
{
    if (b.Empty()) return 0;
    return Share(a, box, [&](size_t i) { return Differ(a.px[i], b.px[i]); });
}

double InkShare(const Screen& s, Box box)
{
    const Box cut = Clipped(box);
    if (s.Empty() || cut.Empty()) return 0;
    std::unordered_map<uint32_t, long> counts;
    for (int y = cut.y; y < cut.y + cut.h; ++y)
        for (int x = cut.x; x < cut.x + cut.w; ++x)
            ++counts[s.px[static_cast<size_t>(y) * kScreenW + x]];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    return Share(s, cut, [&](size_t i) { return Differ(s.px[i], ground); });
}

double WhiteShare(const Screen& s, Box box)
{
    return Share(s, box, [&](size_t i) {
        const uint32_t p = s.px[i];
        return ((p >> 16) & 0xFF) >= 215 && ((p >> 8) & 0xFF) >= 215 && (p & 0xFF) >= 215;
    });
}

double BlueShare(const Screen& s, Box box)
{
    return Share(s, box, [&](size_t i) {
        const int r = (s.px[i] >> 16) & 0xFF, g = (s.px[i] >> 8) & 0xFF, b = s.px[i] & 0xFF;
        return b > r + 60 && b > g + 40;
    });
}

std::vector<Box> CardStrips(const uiPlayCards* cards)
{
    std::vector<Box> strips;
    if (!cards) return strips;
    for (const uiCard* card = cards->NextCard(nullptr); card; card = cards->NextCard(card)) {
        if (!OnScreen(card)) continue;
        const Box box = BoxOf(card);
        // The card above this one covers it from its own left edge on.
        if (!strips.empty()) {
            Box& below = strips.back();
            if (box.x > below.x && box.x < below.x + below.w) below.w = box.x - below.x;
        }
        strips.push_back(box);
    }
    return strips;
}

void ExpectDrawn(const Screen& shot, const Screen& before, const GUI* control, double minShare, const std::string& what)
{
    ASSERT_TRUE(OnScreen(control)) << what << " shown";
    EXPECT_GE(ChangedShare(shot, before, BoxOf(control)), minShare)
        << what << " drawn at " << ToString(BoxOf(control)) << " in " << shot.path;
}

namespace {
constexpr int kIndexWidth = 14; // a card's column of rank and suit
} // namespace

void ExpectCardFaces(const Screen& shot, const Screen& before, const uiPlayCards* cards, const std::string& what)
{
    const std::vector<Box> strips = CardStrips(cards);
    ASSERT_FALSE(strips.empty()) << what << ": no card shown";
    for (size_t i = 0; i < strips.size(); ++i) {
        // Cards stacked a pixel or two apart (a pair, a triple) show only
        // their edges: the top card shows them whole.
        if (strips[i].w < kIndexWidth) continue;
        Box index = strips[i];
        index.w = kIndexWidth;
        const std::string card = what + ", card " + std::to_string(i) + " at " + ToString(strips[i]) + " in " + shot.path;
        EXPECT_GE(ChangedShare(shot, before, strips[i]), 0.8) << card << ": drawn over the table";
        EXPECT_GE(WhiteShare(shot, index), 0.65) << card << ": a face";
        EXPECT_LT(BlueShare(shot, index), 0.05) << card << ": no back";
    }
}

int ExpectPlaysDrawn(const Screen& shot, const Screen& before, const GameChildren& children)
{
    int shown = 0;
    for (int view = 0; view < kViewCount; ++view) {
        if (children.playArea[view]->CountCards() == 0) continue;
        ++shown;
        ExpectCardFaces(shot, before, children.playArea[view], "the play of view " + std::to_string(view));
    }
    return shown;
}

bool PlaysAtRest(const GameChildren& children)
{
    for (const uiPlayCards* area : children.playArea)
        for (const uiCard* card = area->NextCard(nullptr); card; card = area->NextCard(card))
            if (card->IsMoving()) return false;
    for (const GUI* effect : children.effects)
        if (OnScreen(effect)) return false;
    return !OnScreen(children.bombRunImage);
}

ProgramOptions RealWindowOptions() { return ProgramOptions{{}, "", "sound-recorder/Sound.dll", [] { SDL_TLSCleanup(); }}; }

bool RealWindow::Start(std::string* why)
{
    if (!m_x.Start(kScreenW, kScreenH, why)) return false;
    setenv("DISPLAY", m_x.Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (plat::testing::InstallSdlBackend()) return true;
    *why = "no SDL backend on " + m_x.Name();
    return false;
}

Screen RealWindow::Grab(Program& program)
{
    EXPECT_TRUE(program.Frames(5));
    Screen shot;
    shot.px = m_x.Grab(0, 0, kScreenW, kScreenH);
    EXPECT_FALSE(shot.Empty()) << "the screen of " << m_x.Name() << " grabbed";
    return shot;
}

Screen RealWindow::Shot(Program& program, const std::string& name)
{
    Screen shot = Grab(program);
    if (shot.Empty()) return shot;
    shot.path = plat::testing::ScreenshotPath(name + ".png");
    EXPECT_TRUE(plat::testing::WritePng(shot.path, shot.px, kScreenW, kScreenH)) << shot.path;
    return shot;
}

Screen RealWindow::Without(Program& program, const std::vector<GUI*>& controls)
{
    std::vector<int> was;
    for (GUI* control : controls) was.push_back(control->Show(0));
    Screen bare = Grab(program);
    bare.path = "(the screen without them)";
    for (size_t i = 0; i < controls.size(); ++i) controls[i]->Show(was[i]);
    EXPECT_TRUE(program.Frames(2));
    return bare;
}

void RealWindow::ResultShot(Program& program, const Screen& before, const std::string& name)
{
    const ResultPanel* panel = program.Area()->Children().result;
    ASSERT_TRUE(program.RunUntil([&] { return !panel->IsTransitionActive(); }, 300)) << "the result panel's way in";
    // The game's last play may still be flying to its place.
    ASSERT_TRUE(program.RunUntil([&] { return PlaysAtRest(program.Area()->Children()); }, 300)) << "the last play";
    const Screen result = Shot(program, name);
    ExpectDrawn(result, before, panel, 0.6, "the result panel");
    ExpectDrawn(result, before, panel->GetOkButton(), 0.6, "the result's OK");
}

} // namespace programtest
