// A FrameworkServices for the game's tests before the framework hosts them:
// it records what the game sends and sets (game messages, chat and system
// lines, countdowns, closes, props, notifications, every other call as a
// journal line) and answers the room mode, the own user and the players as
// the test sets them. Countdowns run only when the test ticks them. While it
// lives it is what GetFrameworkServices answers, so game code that fetches
// its services that way finds the double.
//
//     seamtest::RecordingFrameworkServices fw;
//     fw.SetRoomMode(1);
//     fw.SetOwnUser(1001, 7);
//     fw.AddPlayer({1001, 7, 2});          // own user on chair 2
//     fw.AttachGame(&gameArea);            // optional: offers notifications,
//                                          // filters and countdowns to it
//     ... drive the game area ...
//     EXPECT_EQ(fw.sent.size(), 1u);
//     EXPECT_EQ(fw.sent[0].id, 1036);
//
// With a game attached it behaves as the framework does toward it:
// OnControlNotify offers the notification first, chat lines go through
// OnBeforeSendChat and FilterChatLine, FindMatchingPlayer asks MatchPlayer,
// TickCountdowns calls OnCountdown, SwitchConfigGroup (at once, not on the
// next frame) calls OnViewSwitched. It is a GUI control, so it can sit in a
// real GuiKernel's tree as the game area's parent or receiver.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/shell/FrameworkServices.h"
#include "framework/shell/GameViewBase.h"

namespace seamtest {

struct SentGameMessage {
    std::uint16_t id;
    std::vector<std::uint8_t> data;
};

struct ShownLine {
    int colour;
    std::string text;
    int prefixColour; // ShowSystemMessage: 0
    std::string prefix;
};

struct SentChat {
    bool filtered; // SendFilteredChat (framework message 1) or SendChat (command 107)
    int colour;
    std::string text;
};

struct Notification {
    int code;
    int wparam;
    int lparam;
    ControlKey key;
};

struct PropUse {
    int propId;
    int value;
    std::uint32_t areaId;
    std::uint32_t accountNumber;
    std::string text;
};

// A user of the room as the test seats them. player may be null (the
// lookups then answer found with a null player).
struct SeatedPlayer {
    std::uint32_t accountNumber = 0;
    std::uint32_t areaId = 0;
    int chair = 0;
    bool lookerOn = false; // status 5
    Player* player = nullptr;
};

class RecordingFrameworkServices : public FrameworkServices {
public:
    RecordingFrameworkServices();
    ~RecordingFrameworkServices() override;

    // --- what the test sets -------------------------------------------------------
    void SetRoomMode(int mode) { m_roomMode = mode; }
    void SetOwnUser(std::uint32_t accountNumber, std::uint32_t areaId);
    // Players in the order the lookups walk them (the players map's order).
    void AddPlayer(const SeatedPlayer& seated);
    void RemovePlayer(std::uint32_t accountNumber, std::uint32_t areaId);
    void ClearPlayers() { m_players.clear(); }
    // The game area the double offers notifications, lines and countdowns
    // to; null for none. Not owned.
    void AttachGame(GameViewBase* game) { m_game = game; }
    // FindControl answers control for {typeName, id, keyword} (and for
    // {typeName, keyword} as the second try). Not owned.
    void AddControl(const ControlKey& key, GUI* control);

    int sendAnswer = 1;   // what an accepted SendGameMessage answers
    int propsAnswer = 1;  // UseProps
    int configGroup = 0;  // GetConfigGroupId, changed by SwitchConfigGroup
    int maximized = 0;    // IsMaximized
    int roomFlag = 0;     // GetRoomFlag

    // Offers every active countdown to the attached game once, as timer 400
    // does each second: the remaining seconds, then one less; a countdown
    // stops after the call with 0 or when the game answers non-zero.
    void TickCountdowns();

    // --- what it recorded -------------------------------------------------------
    std::vector<SentGameMessage> sent;       // accepted game messages
    int refusedSends = 0;                    // SendGameMessage answered 0
    std::vector<Notification> notifications; // every OnControlNotify
    std::vector<SentChat> chats;             // chat lines that were sent
    std::vector<ShownLine> shown;            // lines that reached the chat view
    std::vector<PropUse> props;
    std::vector<int> closes;                 // Close(seconds)
    int readies = 0;                         // SendReady
    std::map<int, int> countdowns;           // active countdowns: id -> seconds left
    // Every call, oldest first, as "Name(arg, arg)"; texts in quotes.
    std::vector<std::string> calls;

    // The calls whose name starts with prefix, and forgets all calls.
    std::vector<std::string> TakeCalls(const std::string& prefix = "");

    // --- FrameworkServices --------------------------------------------------------
    int SendGameMessage(std::uint16_t id, const void* data, int size) override;
    int OnControlNotify(int code, int wparam, int lparam, ControlKey key) override;
    int SendFilteredChat(int colour, const char* text) override;
    int SendChat(int colour, const char* text) override;
    int ShowSystemMessage(int colour, const char* text) override;
    int ShowChatMessage(int colour, const char* text, int prefixColour, const char* prefix) override;
    int FindMatchingPlayer(int kind, int chair, int extra, Player** out) override;
    int GetPlayer(std::uint32_t accountNumber, std::uint32_t areaId, Player** out) override;
    int GetOwnPlayer(Player** out) override;
    int GetPlayerByChair(int chair, Player** out) override;
    int GetOwnUserId(std::uint32_t out[2]) override;
    int GetUserIdByChair(int chair, std::uint32_t out[2]) override;
    int SendReady() override;
    int SetCountdown(int id, int seconds) override;
    int GetCountdown(int id, int* seconds) override;
    int Close(int seconds) override;
    int UseProps(int propId, int value, std::uint32_t areaId, std::uint32_t accountNumber,
                 const char* text) override;
    int GetConfigGroupId() override;
    int SwitchConfigGroup(int id) override;
    GUI* FindControl(ControlKey key) override;
    int NavigateHtmlView(int id, const std::string& keyword, const std::string& url) override;
    uiVideoPanel* GetVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) override;
    int SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& name,
                          int colour) override;
    int SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& resource,
                          int value) override;
    int OnVideoPanelButton(int button, std::uint32_t accountNumber, std::uint32_t areaId) override;
    int SendNotice12(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                     std::uint32_t areaIdB, int first, int second) override;
    int SendNotice13(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                     std::uint32_t areaIdB, int first, int second) override;
    int SendNotice14(int first, int second) override;
    int SetChatTarget(std::uint32_t accountNumber, std::uint32_t areaId) override;
    int IsMaximized() override;
    int GetRoomFlag() override;
    void RelayoutVideoPanels() override;
    int ShowQuickPhrase(std::uint32_t accountNumber, std::uint32_t areaId, int table, int index) override;
    int GetRoomMode() override;
    void HideVideoPanelButtons() override;

private:
    const SeatedPlayer* Find(std::uint32_t accountNumber, std::uint32_t areaId) const;
    const SeatedPlayer* OnChair(int chair) const;
    int SendChatLine(bool filtered, int colour, const char* text);
    int Show(int colour, const char* text, int prefixColour, const char* prefix);
    int SendNotice(const char* name, std::uint32_t accountNumberA, std::uint32_t areaIdA,
                   std::uint32_t accountNumberB, std::uint32_t areaIdB, int first, int second);

    int m_roomMode = 0;
    std::uint32_t m_ownAccount = 0;
    std::uint32_t m_ownArea = 0;
    std::vector<SeatedPlayer> m_players;
    struct KeyedControl {
        ControlKey key;
        GUI* control;
    };
    std::vector<KeyedControl> m_controls;
    GameViewBase* m_game = nullptr;
    FrameworkServices* m_previous; // what GetFrameworkServices answered before
};

} // namespace seamtest
