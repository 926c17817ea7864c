// Whole games of the real program against the local game server (its three
// computer players thinking for no time) over loopback, headless, on the
// test clock that the server's table also runs on: the own seat played by
// the client's own hint and play buttons through the real controls, and
// the own seat handed to trust by the trust button.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "framework/shell/uiButton.h"
#include "game/GameUI.h"
#include "game/ProgramHarness.h"
#include "game/ResultPanel.h"
#include "tools/server/GameServer.h"

namespace {

using programtest::Program;

// The server on a thread of its own for the test's length.
class ServedTable {
public:
    ServedTable()
    {
        ServerSettings settings;
        settings.loginValue = programtest::kLoginValue;
        settings.table.thinkMs = 0;
        settings.table.seed = 5;
        m_server = std::make_unique<GameServer>(settings);
        m_listening = m_server->Listen();
        if (m_listening)
            m_thread = std::thread([this] {
                while (!m_stop) m_server->Poll(5);
            });
    }
    ~ServedTable()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    bool Listening() const { return m_listening; }
    uint16_t Port() const { return m_server->Port(); }

private:
    std::unique_ptr<GameServer> m_server;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class AgainstServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        program.UsePort(server.Port());
        ASSERT_TRUE(program.Start()) << program.LogText();
    }
    void TearDown() override
    {
        for (const std::string& miss : program.Misses()) ADD_FAILURE() << "asked for and not found: " << miss;
        EXPECT_TRUE(program.End()) << program.LogText();
    }

    const GameChildren& children() { return program.Area()->Children(); }
    static bool Shown(const GUI* control) { return control && control->IsVisible(); }
    static bool Usable(const GUI* control) { return Shown(control) && control->IsEnabled(); }
    bool OwnPlayTurn()
    {
        const GameUI* area = program.Area();
        return area->State().phase == 2 && area->IsOwnTurn() && Shown(children().hint);
    }

    void StartByButton()
    {
        ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); }, 900)) << "the start button shows";
        program.Click(children().start);
    }

    // Frames until the result, with the own decisions taken by clicks when
    // byClicks: no roar, then hint and play, or the pass when the hint
    // offers nothing to play.
    void PlayToTheResult(bool byClicks)
    {
        for (int frame = 0; frame < 30 * 600 && !Shown(children().result); ++frame) {
            if (byClicks && Usable(children().noRoar)) {
                program.Click(children().noRoar);
                ++decisions;
            } else if (byClicks && OwnPlayTurn()) {
                program.Click(children().hint);
                if (Usable(children().play))
                    program.Click(children().play);
                else if (Usable(children().pass))
                    program.Click(children().pass);
                ++decisions;
            } else {
                ASSERT_TRUE(program.Frames(1));
            }
        }
        ASSERT_TRUE(Shown(children().result)) << "the game ends with its result\n" << program.LogText();
    }

    Program program; // first: the test clock is on before the server keeps its time
    ServedTable server;
    int decisions = 0;
};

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
