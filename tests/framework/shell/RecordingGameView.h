// A minimal game area for the framework's tests before the game exists: it
// gives the seventeen pure game-area operations, writes every call it gets
// as a journal line and answers what the test sets. The other thirteen keep
// GameViewBase's defaults, so a test sees exactly what a game area that
// overrides nothing would answer.
//
//     seamtest::RecordingGameView game;
//     game.Create("GameUI", 800, 600, nullptr, 0);
//     game.notifyAnswer = 1;               // the game handles notifications
//     framework->...;                      // code under test calls the game
//     EXPECT_EQ(game.TakeCalls("OnUserInfo"), (std::vector<std::string>{"OnUserInfo(1001, 7, 0)"}));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/shell/GameViewBase.h"
#include "framework/shell/VideoPlacement.h"

namespace seamtest {

// A journal line: "Name(arg, arg)", with text quoted last when given.
std::string CallLine(const char* name, std::initializer_list<long long> args, const char* text = nullptr);

struct ReceivedGameMessage {
    std::uint16_t id;
    std::vector<std::uint8_t> data;
};

class RecordingGameView : public GameViewBase {
public:
    RecordingGameView();
    ~RecordingGameView() override;

    // --- answers --------------------------------------------------------------------
    int notifyAnswer = 0;      // OnControlNotify: non-zero handles it
    int beforeChatAnswer = 0;  // OnBeforeSendChat: negative refuses the line
    int filterAnswer = 0;      // FilterChatLine: non-zero hides the line
    int matchAnswer = 0;       // MatchPlayer: 0 matches every player
    int countdownAnswer = 0;   // OnCountdown: non-zero stops the countdown
    int propUseAnswer = 0;     // OnBeforePropUse: non-zero stops the button
    int gameId = 0;            // GetGameId: written and answered non-zero when set
    VideoPlacement placement;  // what GetVideoPlacement writes

    // --- records --------------------------------------------------------------------
    std::vector<ReceivedGameMessage> messages;
    std::vector<std::string> calls; // "Name(arg, arg)", oldest first
    std::vector<std::string> TakeCalls(const std::string& prefix = "");

    // --- GameViewBase ---------------------------------------------------------------
    using GameViewBase::Reserved1;
    using GameViewBase::Reserved2;
    int OnGameMessage(std::uint16_t id, const void* data, std::uint16_t length) override;
    int Reserved1(int a, int b, int c, int d) override;
    int OnControlNotify(int code, int wparam, int lparam, ControlKey key) override;
    int OnBeforeSendChat(int colour, const char* text) override;
    int FilterChatLine(int colour, const char* text) override;
    int MatchPlayer(int kind, int chair, int extra, Player* player) override;
    int OnUserInfo(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserState(std::uint32_t accountNumber, std::uint32_t areaId, int state) override;
    int OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserReady(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserUpdate(std::uint32_t accountNumber, std::uint32_t areaId, int third, int fourth) override;
    int OnCountdown(int id, int secondsLeft) override;
    int Reserved2(int a, int b, int c) override;
    int GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out) override;
    int OnBeforePropUse(int button, std::uint32_t accountNumber, std::uint32_t areaId) override;
    int GetGameId(int* out) override;
    void OnViewSwitched() override;
};

} // namespace seamtest
