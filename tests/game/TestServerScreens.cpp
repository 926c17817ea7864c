// A whole game of the real program against the local game server and its
// three computer players, in a real window on a private X server: the own
// seat played by the no-roar, hint and play buttons, a screenshot of each
// phase (the room after the login, the table before the start, the deal,
// the roar decision, the middle of play, the result) written under the
// build folder, and each checked for what must be on it by its pixels at
// the rectangles of the controls that show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/uiVideoPanel.h"
#include "framework/shell/Framework.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiUserList.h"
#include "game/ScreenCheck.h"
#include "game/SeatPanel.h"
#include "game/ServerGame.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"

namespace {

using namespace programtest;

Framework* TheFramework()
{
    FrameworkServices* services = nullptr;
    if (GetFrameworkServices(&services) != 0 || !services) return nullptr;
    return static_cast<Framework*>(services);
}

class ServerScreens : public AgainstServer {
protected:
    ServerScreens() : AgainstServer(RealWindowOptions()) {}
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(window.Start(&why)) << why;
        ASSERT_NO_FATAL_FAILURE(AgainstServer::SetUp());
        framework = TheFramework();
        ASSERT_NE(framework, nullptr);
    }

    // The face of the user at the chair (the framework's video panel), null
    // while nobody sits there.
    uiVideoPanel* FaceAt(int chair)
    {
        uint32_t id[2] = {};
        if (!framework->GetUserIdByChair(chair, id)) return nullptr;
        return framework->GetVideoPanel(id[0], id[1]);
    }

    // The room after the login: a row of the user list for the own user
    // and each computer, every nickname written in its cell.
    void CheckLogin(const Screen& login)
    {
        uiUserList* list = framework->GetRootPanel()->GetUserList();
        ASSERT_TRUE(OnScreen(list)) << "the user list shown";
        const uiListCtrl* grid = list->GetGrid();
        ASSERT_EQ(grid->GetRowCount(), 4);
        ASSERT_GT(grid->GetColumnWidth(0), 0) << "the nickname column";
        bool own = false;
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            const ListRow* record = grid->GetRow(row);
            own = own || record == list->GetRow(kOwnAccount, kOwnArea);
            const Box grid_box = BoxOf(grid);
            const Box cell{grid_box.x - grid->GetScrollOffset().x,
                           grid_box.y + grid->GetHeaderHeight() + row * grid->GetRowHeight() - grid->GetScrollOffset().y,
                           grid->GetColumnWidth(0), grid->GetRowHeight()};
            // A nickname's glyphs cover 4 to 6 % of its cell (measured); an
            // empty cell is all ground.
            EXPECT_GT(InkShare(login, cell), 0.015)
                << "the nickname of row " << row << " written at " << ToString(cell) << " in " << login.path;
        }
        EXPECT_TRUE(own) << "the own user's row";
    }

    // The table before the start: at each chair's seat the user's face and
    // the seat's counter of points and cards left, drawn over the felt.
    void CheckSeats(const Screen& table)
    {
        std::vector<GUI*> seats;
        for (int chair = 0; chair < 4; ++chair) {
            seats.push_back(FaceAt(chair));
            seats.push_back(children().seat[program.Area()->ChairToView(chair)]);
            ASSERT_NE(seats.back(), nullptr);
            ASSERT_NE(seats[seats.size() - 2], nullptr) << "a face at chair " << chair;
        }
        const Screen felt = window.Without(program, seats);
        for (int chair = 0; chair < 4; ++chair) {
            const std::string at = "chair " + std::to_string(chair);
            const GUI* face = seats[chair * 2];
            const auto* seat = static_cast<const SeatPanel*>(seats[chair * 2 + 1]);
            // The face lies on the seat.
            const Box f = BoxOf(face), s = BoxOf(seat);
            EXPECT_TRUE(f.x >= s.x && f.y >= s.y && f.x + f.w <= s.x + s.w && f.y + f.h <= s.y + s.h)
                << at << ": the face " << ToString(f) << " on the seat " << ToString(s);
            // Measured: faces and counters change 98 to 99 % of their
            // rectangles.
            ExpectDrawn(table, felt, face, 0.6, at + "'s face");
            ExpectDrawn(table, felt, seat->GetCounter(), 0.6, at + "'s counter");
        }
    }

    RealWindow window;
    Framework* framework = nullptr;
};

TEST_F(ServerScreens, a_whole_game_in_a_real_window_shows_the_room_the_seats_the_hand_the_clock_the_plays_and_the_result)
{
    uiUserList* list = framework->GetRootPanel()->GetUserList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(program.RunUntil(
        [&] { return framework->GetState() == GameServerConnection::kStateLoggedIn && list->GetRowCount() == 4; }, 900))
        << "the login and the room's four users";
    const Screen login = window.Shot(program, "server_login");
    ASSERT_NO_FATAL_FAILURE(CheckLogin(login));

    ASSERT_TRUE(program.RunUntil([&] {
        for (int chair = 0; chair < 4; ++chair)
            if (!OnScreen(FaceAt(chair))) return false;
        return Usable(children().start);
    }, 900)) << "the four seated and the start offered";
    const Screen table = window.Shot(program, "server_table");
    ASSERT_NO_FATAL_FAILURE(CheckSeats(table));

    program.Click(children().start);
    const GameTableState& state = program.Area()->State();
    ASSERT_TRUE(program.RunUntil(
        [&] { return state.phase != 0 && state.dealing == 0 && children().hand[1]->CountCards() == 27; }, 900))
        << "the deal ends: phase " << state.phase << ", dealing " << state.dealing << ", own hand "
        << children().hand[1]->CountCards();
    const Screen deal = window.Shot(program, "server_deal");
    EXPECT_EQ(CardStrips(children().hand[1]).size(), 27u);
    ExpectCardFaces(deal, table, children().hand[1], "the own hand");

    // The dealer (the own chair in the first game) decides first.
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().roar) && Usable(children().noRoar); }, 900))
        << "the own roar decision";
    const Screen roar = window.Shot(program, "server_roar");
    // Measured: the buttons change 90 % of their rectangle, the clock 74 %.
    ExpectDrawn(roar, table, children().roar, 0.6, "the roar button");
    ExpectDrawn(roar, table, children().noRoar, 0.6, "the no-roar button");
    ExpectDrawn(roar, table, children().clock, 0.5, "the clock");

    // The middle of play: a third of the own hand gone, on the own turn
    // (the computers, who take no time, wait for it) once the plays on the
    // table have landed; else on the next own turn.
    Screen play;
    const auto onTable = [&] {
        int cards = 0;
        for (const uiPlayCards* area : children().playArea)
            cards += area->CountCards();
        return cards;
    };
    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(true, [&] {
        if (!play.Empty() || children().hand[1]->CountCards() > 18 || !OwnPlayTurn()) return;
        if (!program.RunUntil([&] { return PlaysAtRest(children()) && onTable() > 0; }, 150)) return;
        play = window.Shot(program, "server_play");
        EXPECT_GT(ExpectPlaysDrawn(play, table, children()), 0) << "a play on the table in " << play.path;
    }));
    EXPECT_FALSE(play.Empty()) << "a shot in the middle of play";

    ASSERT_NO_FATAL_FAILURE(window.ResultShot(program, play, "server_result"));
}

} // namespace
