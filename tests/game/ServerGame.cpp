/*
 * Runs a game server on a thread of its own and drives the program through a whole game against
 * it. The server listens in the constructor, so its port is known when SetUp hands it to the
 * program; from then on the thread polls it until the destructor raises the stop flag and joins.
 * StartByButton begins the game, and PlayToTheResult then steps frames and clicks until the result
 * shows.
 */
#include "game/ServerGame.h"

#include "framework/shell/uiButton.h"
#include "game/ResultPanel.h"
#include "tools/server/GameServer.h"

namespace programtest {

ServedTable::ServedTable()
{
    ServerSettings settings;
    settings.loginValue = kLoginValue;
    settings.table.thinkMs = 0;
    settings.table.seed = 5;
    m_server = std::make_unique<GameServer>(settings);
    m_listening = m_server->Listen();
    // Without a listening socket no thread starts: SetUp then stops at its first assertion, and
    // the destructor's joinable test skips the join.
    if (m_listening)
        m_thread = std::thread([this] {
            while (!m_stop) m_server->Poll(5);
        });
}

ServedTable::~ServedTable()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

uint16_t ServedTable::Port() const { return m_server->Port(); }

void AgainstServer::SetUp()
{
    ASSERT_TRUE(server.Listening());
    program.UsePort(server.Port());
    ASSERT_TRUE(program.Start()) << program.LogText();
}

void AgainstServer::TearDown()
{
    for (const std::string& miss : program.Misses()) ADD_FAILURE() << "asked for and not found: " << miss;
    EXPECT_TRUE(program.End()) << program.LogText();
}

bool AgainstServer::OwnPlayTurn()
{
    const GameUI* area = program.Area();
    return area->State().phase == 2 && area->IsOwnTurn() && Shown(children().hint);
}

void AgainstServer::StartByButton()
{
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); }, 900)) << "the start button shows";
    program.Click(children().start);
}

void AgainstServer::PlayToTheResult(bool byClicks, const std::function<void()>& eachFrame)
{
    // At most 18000 rounds, each of them either one decision or one frame.
    for (int frame = 0; frame < 30 * 600 && !Shown(children().result); ++frame) {
        if (eachFrame) eachFrame();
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

} // namespace programtest
