// The program's window on a private X server of the window's size, and what
// its screenshots show, read from the grabbed pixels at the rectangles the
// control tree gives: the share of a control's pixels that changed between
// two shots (the control drawn over what was there before it), the share
// that differ from the rectangle's most common colour (text or pictures on
// a plain ground), and the share of a card's visible strip that is a face's
// white. Every shot is written under the build folder as a PNG to look at.
//
//     RealWindow window;                              // before the program starts
//     ASSERT_TRUE(window.Start(&why)) << why;
//     Screen before = window.Shot(program, "table");  // frames, grab, PNG
//     ...
//     EXPECT_GT(ChangedShare(before, after, BoxOf(children().clock)), 0.5);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ProgramHarness.h"
#include "platform/sdl/XServer.h"

class GUI;
class uiPlayCards;
struct GameChildren;

namespace programtest {

inline constexpr int kScreenW = 1024, kScreenH = 768;

// A rectangle of the window (client coordinates, which are the screen's: the
// window sits at the screen's origin).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};
std::string ToString(const Box& box);
// The control's absolute rectangle (empty for null).
Box BoxOf(const GUI* control);
// The control and every parent of it shown.
bool OnScreen(const GUI* control);

struct Screen {
    std::vector<uint32_t> px; // 0x00RRGGBB, rows top first
    std::string path;         // where its PNG went
    bool Empty() const { return px.size() != static_cast<size_t>(kScreenW) * kScreenH; }
};

// Two pixels differ when a channel differs by more than this: the software
// renderer draws the same picture to the same bytes, so only a real change
// of content passes it.
inline constexpr int kColourTolerance = 24;

// The share of box's pixels (cut to the screen) that differ between a and b;
// 0 for an empty box or screen.
double ChangedShare(const Screen& a, const Screen& b, Box box);
// The share of box's pixels that differ from its most common colour.
double InkShare(const Screen& s, Box box);
// The share of box's pixels that are a card face's white (every channel at
// least 215).
double WhiteShare(const Screen& s, Box box);
// The share that are the blue of a card back (blue well above red and
// green; a face has none).
double BlueShare(const Screen& s, Box box);

// The visible strip of each of the control's shown cards: each card's
// rectangle cut at the left edge of the next shown card (the cards overlap
// left to right); the last card whole.
std::vector<Box> CardStrips(const uiPlayCards* cards);

// What a screenshot must show, as test failures naming the shot:
// - the control drawn: at least minShare of its rectangle changed from
//   before (a shot without it);
void ExpectDrawn(const Screen& shot, const Screen& before, const GUI* control, double minShare, const std::string& what);
// - every shown card of cards drawn face up over what was there before:
//   its visible strip changed, and the strip's index column (its left 14
//   px, where rank and suit are) a face's white with no back's blue; cards
//   that show less than the index column are left out, the top one always
//   shows whole.
//   Measured: strips change 99 to 100 %; index columns of faces are 79 to
//   83 % white and 0 % blue, of backs at most 59 % white and at least 17 %
//   blue.
void ExpectCardFaces(const Screen& shot, const Screen& before, const uiPlayCards* cards, const std::string& what);
// - the cards of every play on the table face up (ExpectCardFaces); the
//   plays shown.
int ExpectPlaysDrawn(const Screen& shot, const Screen& before, const GameChildren& children);
// No card of a play on its way and no play's effect over the table: the
// plays lie where they landed, uncovered.
bool PlaysAtRest(const GameChildren& children);

// The options of a program in the real window: SDL's video is the test's,
// so the recording audio library stands in for the real one, which would
// share SDL with it; SDL keeps what the program thread asked of it until
// the thread lets it go.
ProgramOptions RealWindowOptions();

class RealWindow {
public:
    // Xvfb of the window's size, DISPLAY naming it, SDL's backend installed;
    // before the program starts.
    bool Start(std::string* why);
    // A few frames drawn (the program then waits at its gate, its last frame
    // on the screen), then the whole screen.
    Screen Grab(Program& program);
    // The same, written as name.png.
    Screen Shot(Program& program, const std::string& name);
    // The screen with the controls hidden, for what lies beneath them; they
    // are shown again after.
    Screen Without(Program& program, const std::vector<GUI*>& controls);
    // The result panel once its way in is over, shot as name.png: the panel
    // and its OK drawn over the table that was beneath it (before).
    // Measured: 87 % of the panel's rectangle and 94 % of the OK's change.
    void ResultShot(Program& program, const Screen& before, const std::string& name);

private:
    plat::testing::XServer m_x;
};

} // namespace programtest
