// The program in a real window on a private X server of the game window's
// size, through a scripted game: screenshots of the table before the deal,
// at the end of the deal, in the middle of play and at the result, written
// under the build folder as PNGs to look at, each checked by its pixels at
// the rectangles of the controls that must show on it.
#include <gtest/gtest.h>

#include <string>

#include "game/ScreenCheck.h"
#include "game/ScriptedGame.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"

namespace {

using namespace programtest;

class ProgramScreens : public ScriptedGame {
protected:
    ProgramScreens() : ScriptedGame(RealWindowOptions()) {}
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(window.Start(&why)) << why;
        ScriptedGame::SetUp();
    }

    RealWindow window;
};

TEST_F(ProgramScreens, the_table_at_the_deal_in_the_middle_of_play_and_at_the_result)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    const Screen table = window.Shot(program, "program_table");

    ASSERT_NO_FATAL_FAILURE(Deal());
    const Screen deal = window.Shot(program, "program_deal");
    EXPECT_EQ(CardStrips(children().hand[1]).size(), 27u);
    ExpectCardFaces(deal, table, children().hand[1], "the own hand");
    // The own roar turn follows the deal at once.
    ExpectDrawn(deal, table, children().clock, 0.5, "the clock");

    ASSERT_NO_FATAL_FAILURE(RoarByButton());
    Screen play;
    ASSERT_NO_FATAL_FAILURE(PlayOutByClicks([&](int) {
        // Once the own hand is half gone and a play lies on the table.
        if (!play.Empty() || hands[kOwnChair].size() > 16 || last.empty()) return;
        // Else the next turn's.
        if (!program.RunUntil([&] { return PlaysAtRest(children()); }, 300)) return;
        play = window.Shot(program, "program_play");
        EXPECT_GT(ExpectPlaysDrawn(play, table, children()), 0) << "a play on the table in " << play.path;
    }));
    EXPECT_FALSE(play.Empty()) << "a shot in the middle of play";

    ASSERT_NO_FATAL_FAILURE(Finish(2));
    ASSERT_NO_FATAL_FAILURE(window.ResultShot(program, play, "program_result"));
}

} // namespace
