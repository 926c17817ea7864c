// Whole games of the real program against the local game server (its three
// computer players thinking for no time) over loopback, headless, on the
// test clock that the server's table also runs on: the own seat played by
// the client's own hint and play buttons through the real controls, and
// the own seat handed to trust by the trust button.
#include <gtest/gtest.h>

#include "framework/shell/uiButton.h"
#include "game/ResultPanel.h"
#include "game/ServerGame.h"

namespace {

using namespace programtest;

TEST_F(AgainstServer, the_own_seat_played_by_the_hint_and_play_buttons_reaches_the_result)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(true));
    EXPECT_GT(decisions, 1);
    EXPECT_EQ(program.Area()->State().phase, 0);
    // The next game is offered once the panel is closed.
    program.Click(children().result->GetOkButton());
    ASSERT_NO_FATAL_FAILURE(StartByButton());
}

TEST_F(AgainstServer, the_own_seat_on_trust_is_played_by_the_server_to_the_result)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_TRUE(program.RunUntil([&] { return program.Area()->State().phase != 0 && Usable(children().trust); }, 900))
        << "the trust button in the game";
    program.Click(children().trust);
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().untrust); })) << "trust on";
    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(false));
    EXPECT_EQ(program.Area()->State().phase, 0);
}

} // namespace
