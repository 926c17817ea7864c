// The fixture of whole scripted games: the program started and logged in
// to the scripted peer, the room and the table settings sent, a fixed
// deal, and the server's side of the table kept by the test (the hands,
// the round's last play, whose turn is next). The steps are ASSERTs in
// functions of their own: call them with ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "game/GameUI.h"
#include "game/ProgramHarness.h"
#include "game/ScriptedTable.h"

namespace programtest {

inline constexpr int kOwnChair = 0;

class ScriptedGame : public ::testing::Test {
protected:
    explicit ScriptedGame(ProgramOptions options = {}) : program(std::move(options)) {}
    void SetUp() override;
    // No name asked for and not found; the program ends and leaves.
    void TearDown() override;

    ScriptedPeer& peer() { return program.Peer(); }
    GameUI* area() { return program.Area(); }
    const GameChildren& children() { return area()->Children(); }
    bool Peer(const std::function<bool()>& steps) { return program.WithPeer(steps); }
    std::string Why();
    static bool Shown(const GUI* control);
    static bool Usable(const GUI* control);

    // The start permission, the start button clicked, the ready it sends.
    void StartByButton();
    // Game start, the deal of the own hand, the cards left, the first roar
    // turn (the own); the hands land.
    void Deal();
    // The shuffle animation's control and player, for a message.
    std::string ShuffleState();
    // The roar round: the own seat roars by the roar button, the others do
    // not; the own chair is the host.
    void RoarByButton();
    // A play (cards) or a pass (none) of chair as the server broadcasts it
    // (the bytes as given, else written from the cards), the cards left
    // after it, and a new round once three have passed. Peer thread.
    bool Broadcast(int chair, const Hand& cards, const Bytes& wire = {});
    // Another chair's turn: a lead by the card rules; chair 1 follows a few
    // times, everybody else passes.
    void OtherTurn(int chair);
    // The own turn by the buttons: the first two times it may follow it
    // passes, once by the pass button and once by a right click on a card;
    // otherwise hint and play, or the pass button when there is no hint.
    void OwnTurnByClicks();
    // Turns until the own hand is empty, the own ones by clicks.
    void PlayOutByClicks(const std::function<void(int turn)>& afterTurn = {});
    // The own seat is out: places, the hands shown, points and the result
    // of kind; the result panel shows.
    void Finish(uint8_t kind);

    Program program;
    std::array<Hand, 4> hands;
    Hand last;
    int lastType = 0;
    int lastChair = kOwnChair;
    int passes = 0;
    int next = kOwnChair;
    int follows = 0;
    int ownFollowTurns = 0;
    int ownPasses = 0;
    int ownPlays = 0;
};

} // namespace programtest
