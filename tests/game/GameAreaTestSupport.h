// The game area under test: the tick harness with the whole game pack (the
// cards, the clock, the panels and the table's own images) and the "Video"
// pack of the seat panels' name plate, the recording framework in the
// kernel's tree with a root panel inside it, and the game area attached to
// that panel away from the window's origin, as the framework places it:
//
//     kernel -> framework (recording double) -> root panel -> game area
//
// so the area's parent is the panel and its great-grandparent the top of
// the tree. The players of the room are real Player records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell/Player.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "game/GameTestPacks.h"
#include "game/GameTickHarness.h"
#include "game/GameUI.h"

namespace areatest {

// The game area's place in the root panel, and the root panel's in the
// framework.
constexpr int kPanelX = 4, kPanelY = 6;
constexpr int kAreaX = 10, kAreaY = 24;

// The cards, the clock, the panels and the table's images.
const gametest::GameResourceKit& GameAreaKit();

// A user record with the pair, the chair, the status (5: an onlooker), the
// nickname and the sex code.
std::unique_ptr<Player> MakePlayer(std::uint32_t account, std::uint32_t areaId, int chair, int status = 0,
                                   const char* nickname = "player", char sex = '1');

// Sets an environment variable for the scope (null: unset), restoring it
// afterwards.
class EnvScope {
public:
    EnvScope(const char* name, const char* value);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

class GameAreaBench {
public:
    explicit GameAreaBench(int windowW = 1024, int windowH = 768, const gametest::GameResourceKit* kit = nullptr);
    ~GameAreaBench();
    GameAreaBench(const GameAreaBench&) = delete;
    GameAreaBench& operator=(const GameAreaBench&) = delete;

    // Makes the game area of w x h, attaches it at (kAreaX, kAreaY) of the
    // root panel (its OnInitialize runs) and offers the framework's
    // notifications to it. Null when the attachment was refused.
    GameUI* Attach(int w, int h, ShellExtension shellExtension = {});

    // A user of the room; own: the framework's own user.
    Player* Seat(std::uint32_t account, int chair, int status = 0, const char* nickname = "player",
                 bool own = false);
    // The own user at the chair (account 1000 + chair, area 7).
    Player* SeatOwn(int chair, int status = 0) { return Seat(1000 + chair, chair, status, "me", true); }

    // Before the harness: the players outlive the tree that looks at them.
    std::vector<std::unique_ptr<Player>> players;
    gametest::TickHarness harness;
    seamtest::RecordingFrameworkServices* fw = nullptr; // in the kernel's tree
    GUI* panel = nullptr;                              // the root panel
    GameUI* area = nullptr;                            // in the panel once attached
};

// The message's bytes through the area's dispatch, as the framework hands
// a received one on: the handler's answer.
template <typename Msg>
int Deliver(GameUI* area, const Msg& msg)
{
    std::uint8_t bytes[Msg::kLength];
    EXPECT_EQ(EncodeGameMessage(msg, bytes), Msg::kLength);
    return area->DispatchGameMessage(Msg::kId, bytes, Msg::kLength);
}

// The seconds the framework's countdown was last set to; -1 when it is not
// running.
int Countdown(const seamtest::RecordingFrameworkServices& fw, int id);

// The texts of the lines in that colour that reached the chat view since
// the last call; the record of shown lines starts over.
std::vector<std::string> TakeLines(seamtest::RecordingFrameworkServices& fw, int colour);

// The game messages sent since the last call, as "id: b0 b1 ..."; the
// record of sent messages starts over.
std::vector<std::string> TakeSent(seamtest::RecordingFrameworkServices& fw);

// "x,y" relative to the parent, "w x h".
std::string At(const GUI* control);
std::string SizeOf(const GUI* control);
// "x,y" of the control's bottom-left corner in window coordinates; with a
// point in its parent's coordinates (a move's target), of a control of its
// size placed there.
std::string BottomLeft(const GUI* control);
std::string BottomLeft(const GUI* control, plat::POINT inParent);
// The message's bytes as "b0 b1 ..." in decimal.
std::string Bytes(const std::vector<std::uint8_t>& data);

} // namespace areatest
