// The fixture of whole games of the real program against the local game
// server (its three computer players thinking for no time) over loopback,
// on the test clock that the server's table also runs on: the server on a
// thread of its own for the test's length, the program started against its
// port, the own seat played through the real controls. The steps are
// ASSERTs in functions of their own: call them with ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "game/GameUI.h"
#include "game/ProgramHarness.h"

class GameServer;

namespace programtest {

class ServedTable {
public:
    ServedTable();
    ~ServedTable();
    bool Listening() const { return m_listening; }
    uint16_t Port() const;

private:
    std::unique_ptr<GameServer> m_server;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class AgainstServer : public ::testing::Test {
protected:
    explicit AgainstServer(ProgramOptions options = {}) : program(std::move(options)) {}
    void SetUp() override;
    // No name asked for and not found; the program ends and leaves.
    void TearDown() override;

    const GameChildren& children() { return program.Area()->Children(); }
    static bool Shown(const GUI* control) { return control && control->IsVisible(); }
    static bool Usable(const GUI* control) { return Shown(control) && control->IsEnabled(); }
    // The own turn to play, its buttons shown.
    bool OwnPlayTurn();

    // The start button shows and is clicked.
    void StartByButton();
    // Frames until the result, with the own decisions taken by clicks when
    // byClicks: no roar, then hint and play, or the pass when the hint
    // offers nothing to play. eachFrame runs before each step while the
    // program waits at its gate.
    void PlayToTheResult(bool byClicks, const std::function<void()>& eachFrame = {});

    Program program; // first: the test clock is on before the server keeps its time
    ServedTable server;
    int decisions = 0;
};

} // namespace programtest
