// What the tests of the game's panels and dialogs share: the test pack with
// the cards and the panels' images, the game area's fonts for the test's
// lifetime, and short readings of a control (its place, its frame, its
// alpha).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GUI.h"
#include "game/GameFonts.h"
#include "game/GameTestPacks.h"

namespace paneltest {

// The cards and the panels' images, in the "game" namespace.
inline const gametest::GameResourceKit& PanelKit()
{
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddPanels();
        return k;
    }();
    return kit;
}

// The game area's four fonts, made for the scope (after the harness made
// the handle pools).
struct GameFontsScope {
    GameFontsScope() { EXPECT_EQ(CreateGameFonts(), 1); }
    ~GameFontsScope() { ReleaseGameFonts(); }
    GameFontsScope(const GameFontsScope&) = delete;
    GameFontsScope& operator=(const GameFontsScope&) = delete;
};

// "x,y" relative to the parent.
inline std::string At(const GUI* control) { return std::to_string(control->GetX()) + "," + std::to_string(control->GetY()); }
// "w x h".
inline std::string SizeOf(const GUI* control)
{
    return std::to_string(control->GetWidth()) + "x" + std::to_string(control->GetHeight());
}
inline int ShownFrame(const GUI* control) { return control->GetPlayer()->GetIndex(); }
inline int FrameAlpha(const GUI* control) { return control->GetPlayer()->GetFrame(0)->region.alpha; }

} // namespace paneltest
