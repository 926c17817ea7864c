// Framework: the client window's root control, its services to the game and
// the game-server connection it receives events from. It is the one control
// the kernel holds as its child and as ROLE_HANDLER: it gets every window
// message first (timers, the media messages), owns the framework's panels
// and popups (through the control tree), runs the automatic close and the
// named countdowns, answers the close request, and turns the connection's
// reports into chat lines, the automatic close and the failed-login box.
//
// Files: Framework.cpp (construction, the client initialisation, the
// destruction), FrameworkRoot.cpp (initialisation, update, timers, window
// messages, child events, the close request), FrameworkSession.cpp (the
// connection's reports), FrameworkServicesImpl.cpp (the game's operations),
// FrameworkProps.cpp (the props, popup and notice commands),
// FrameworkRoom.cpp (the framework messages and the room's users),
// FrameworkChat.cpp (chat sending and receiving, the chat target, the word
// filter, the title bar's state, the HTML views' addresses),
// FrameworkMedia.cpp (the media client's messages, the video panels and
// the face frames, through the media layer's FrameworkMedia).
//
// Process-wide: the framework pointer (GetCurrent, set by the constructor),
// the services pointer (GetFrameworkServices, set by the initialisation) and
// the game area (GetGameArea); all three are cleared when the Framework
// goes. The game area the host made belongs to the control tree while a
// panel holds it; when no panel holds it as the Framework goes, it is
// deleted with the Framework.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/net/GameServerConnection.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/LaunchRecord.h"
#include "framework/shell/SharedDataReader.h"
#include "framework/shell/Timeout.h"
#include "framework/shell/UserId.h"
#include "framework/shell/UserPropsTable.h"
#include "framework/shell/WordFilter.h"

class FrameworkMedia;
class FrameworkPanel;
class GameViewBase;
class Player;
struct MediaServerMsg;
struct RoomInfoMsg;
class uiEmoteDlg;
class uiItemList;
class uiTextHint;

// The framework window's timers.
enum : int {
    FRAMEWORK_TIMER_AUTO_CLOSE = 100, // 1 s: the automatic close
    FRAMEWORK_TIMER_READY = 200,      // never started; killed with the window
    FRAMEWORK_TIMER_COUNTDOWN = 400,  // 1 s: the named countdowns
    FRAMEWORK_TIMER_RECONNECT = 5000, // the reconnect, which nothing starts
};

// The media client's messages to the framework window.
enum : int {
    FRAMEWORK_MSG_MEDIA_FIRST = 3024,
    FRAMEWORK_MSG_SNAPSHOT = 3031, // lparam: the written file's path
    FRAMEWORK_MSG_MEDIA_LAST = 3033,
};

// Colours of the framework's own chat lines.
inline constexpr std::uint32_t kSystemLineRed = 0xFFFF0000u;
inline constexpr std::uint32_t kErrorInfoYellow = 0xFFFFFF00u;
// The line that refuses chat or a prop in a restricted room.
inline constexpr std::uint32_t kRefusedLineColour = 0x000000FFu;

// The environment variable's number (atol of its text), or def when it is
// not set.
int GetEnvInt(const char* name, int def);

// Logs the local host's name and addresses ("Host Name = %s", "name = %s",
// "aliases = %s", "addrtype = %d", "length = %d", "Address: %s" each); 1, or
// 0 after "Error: %u" when the name or its addresses cannot be had. The
// media client calls it once its server link is up.
int LogHostAddresses();

// The restricted-room flag: 1 after a room information message with room
// mode 3, 200 or 300, 0 after one with any other mode (and while no
// Framework has had one). Chat and props are refused and other users get
// neutral names while it is set. Read by the user list and the props.
int GetRestrictedRoomFlag();

// The own user's player of the framework object; null when there is no
// framework or the own user is not in the room. The user list uses it.
Player* GetOwnPlayerGlobal();

class Framework : public FrameworkServices, public GameServerConnection
{
    KV_RUNTIME_CLASS(Framework)
public:
    // Characters of the desktop folder's path, the terminator included.
    static constexpr int kDesktopPathChars = 264;
    // The automatic close after a failed or lost connection.
    static constexpr int kAutoCloseSeconds = 10;

    Framework();
    // The game area and the other children go first, while every field is
    // still whole; then the media client, the layout groups, the pools of
    // released controls, the countdowns, the shared-data library and the
    // connection.
    ~Framework() override;

    // The framework object while one exists (null before and after).
    static Framework* GetCurrent();

    // --- GUI --------------------------------------------------------------------
    // The initialisation, in order: ROLE_HANDLER, level titles, the layout
    // file, the media window, the client, the game area, the popups, the
    // root panel, the word filter, timer 400 and the connection. 0 at the
    // first failure (logged, except those of the popups and the root panel);
    // a missing game area is only logged.
    int OnInitialize(int w, int h) override;
    // Keep-alive, the props request's time-out, a pending layout switch,
    // then the children.
    int Update(float dt) override;
    void OnSized(int w, int h) override;
    void OnParentSized(int w, int h) override;
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override;
    // Kills timers 100, 200 and 400; 0.
    int OnWindowDestroy() override;

    // --- own operations ---------------------------------------------------------
    // WM_TIMER: 100 the automatic close, 400 the countdowns, 5000 the
    // reconnect; 0.
    virtual int OnTimer(int id);

    // The close request, as if the title bar's close button were clicked:
    // 0 when the game refused it (nothing else happens), else the leave
    // command is sent, the quit message posted and 1 answered.
    int RequestClose();
    // Refused with 0 in room mode 300; otherwise timer 100 is stopped, the
    // seconds stored and, when not 0, timer 100 started; the seconds.
    int StartAutoClose(int seconds);
    // The formatted line (cut to its buffer) in the colour to the chat view;
    // the game's filter is not asked.
    void PrintSystemLine(std::uint32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Connect to the launch record's host and port.
    int ConnectGameServer();
    // Moves a finished video snapshot into the desktop folder under
    // "<snapshot name>-<area id>-<account number>-<date and time>.jpg".
    void SaveSnapshot(const char* source);
    // Applies a pending layout-group switch; 1 when the root panel was
    // rebuilt for the new group.
    int SwitchConfigGroupNow();
    // Reads the word filter's list; 1 when it was read, 0 (no words) when
    // the file cannot be opened.
    int LoadWordFilter(const char* path);
    // Command 107 with the record; the socket's answer.
    int SendChatPacket(const ChatRecord& record);
    // Asks the server for the own props (command 11050) and starts the
    // 30-second time-out after which the frame update asks again while no
    // props reply was taken.
    void RequestPropsData();
    // The item view's own props from the user props store's record of the
    // own user; nothing without the own player, an item view or a record.
    void RefreshOwnProps();

    // The client initialisation. 1, or 0 after a warning (log line and
    // box) when the socket cannot be made, the shared-data library cannot
    // be loaded, the command line has no key, the key's record cannot be
    // fetched or the command line asks for a replay. With four or more
    // command-line items nothing is fetched and the record stays zero.
    [[nodiscard]] int InitClient();

    // The copy every reader uses (zero until InitClient).
    const LaunchRecord& GetLaunchRecord() const { return m_launchRecord; }
    // The desktop folder for video snapshots; empty when unknown.
    const char* GetDesktopPath() const { return m_szDesktopPath; }
    FrameworkPanel* GetRootPanel() const { return m_lpFWPanel; }
    uiTextHint* GetTextHint() const { return m_pTextHint; }
    uiItemList* GetItemList() const { return m_pItemList; }
    GUI* GetFacePanel() const { return m_pFacePanel; }
    uiEmoteDlg* GetQuickPhraseDialog() const { return m_pEmoteDlg; }
    int GetAutoCloseSeconds() const { return m_autoCloseSeconds; }
    int GetReconnectAttempts() const { return m_reconnectLeft; }
    int GetReconnectInterval() const { return m_reconnectIntervalMs; }
    const WordFilter& GetWordFilter() const { return m_wordFilter; }
    UserPropsTable& GetUserProps() { return m_userProps; }
    // The private-chat target, (0, 0) for none.
    UserId GetChatTarget() const { return m_chatTarget; }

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

    // --- the room's users ------------------------------------------------------------
    // The players by user, ordered by area id, then account number, both
    // unsigned (UserId's order).
    using PlayerMap = std::map<UserId, std::unique_ptr<Player>>;

    // The media server of framework message 15, each text cut to its field.
    struct MediaServer {
        char address[32] = {};
        int port = 0;
        char user[50] = {};
        char password[20] = {}; // a credential: never logged or shown
        int room = 0;
    };

    // A sub-message of command 11200: ids 1 to 1023 to the framework's
    // dispatcher, 0 and 1024 up to the game area (without one they are only
    // logged).
    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override;
    // One framework message to its handler; a message whose length is not
    // its record's (message 1: shorter than its head; 10 and 11 take any)
    // is dropped like an id without a handler. 0.
    int DispatchFrameworkMessage(uint16_t id, const void* data, uint16_t size);
    // Enters the user (a new, zeroed Player when he is not in the room yet)
    // and copies the 322-byte user record and the 10-byte state record
    // when given (null: kept); then the user list and the game hear of it.
    void AddOrUpdatePlayer(std::uint32_t accountNumber, std::uint32_t areaId, const std::uint8_t* userRecord,
                           const std::uint8_t* stateRecord);
    // Framework message 7 (area id first, as on the wire): the user leaves;
    // when he is the own user, everybody does. The game hears of each while
    // the Player still exists.
    void RemovePlayer(std::uint32_t areaId, std::uint32_t accountNumber, int value);
    // The player of the pair, or null; observes.
    Player* FindPlayer(std::uint32_t accountNumber, std::uint32_t areaId) const;
    const PlayerMap& GetPlayers() const { return m_players; }
    const MediaServer& GetMediaServer() const { return m_media; }

    // --- audio and video chat ------------------------------------------------------
    // The video panel of the pair, or of the media user; null for none (and
    // without the media layer).
    uiVideoPanel* FindVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) const;
    uiVideoPanel* FindVideoPanelByMediaId(int mediaUserId) const;
    // The media layer's side of this framework; null without it.
    FrameworkMedia* GetMedia() const { return m_pMedia.get(); }

    // --- the connection's reports -------------------------------------------------
    // 1 (connect failed) and 2 (closed): a red line (not in room mode 300)
    // and the automatic close of 10 seconds; 0 nothing.
    void OnConnectionState(int code) override;
    // The game area's id, 0 without a game area.
    void GetClientVersion(int* out) override;
    // The launch record's login value, area id, account number and at most
    // 32 characters of the login name.
    void GetLoginInfo(LoginInfo* out) override;
    // Not 0: the box "登录游戏服务器失败" ("提示"), then leave and quit.
    void OnLoginResult(uint8_t result) override;
    // "OnPrintErrorInfo(): <text>" in yellow to the chat view.
    void OnPrintErrorInfo(const char* format, ...) override;
    // A chat record from a user of the room: "<nickname>说:" (public) or
    // "<nickname>对你说:" (private) before the text; any other kind, and a
    // sender who is not in the room, show nothing.
    void OnChatMessage(const ChatRecord& record) override;
    // The props, popup and notice commands: each decodes its payload (a
    // record that does not decode drops the packet) and applies it; the
    // face-frame reply goes to the user's video panel unless the game area
    // takes it (OnBeforeMediaMessage). Without an item view the props
    // replies change nothing (the props request stays open); the props data
    // and a done use of the own user go into the store, then the item view
    // is refreshed from it.
    void OnPacketPopupMsgBox(const void* payload, int length) override;
    void OnPacketRespVipKickUser(const void* payload, int length) override;
    void OnPacketRespPlayerPropsData(const void* payload, int length) override;
    void OnPacketRespUseProps(const void* payload, int length) override;
    void OnPacketRptAttUpdate(const void* payload, int length) override;
    void OnPacketOtherTimeProps(const void* payload, int length) override;
    void OnPacketHintUseProps(const void* payload, int length) override;
    void OnPacketRspPlayerFaceFrame(const void* payload, int length) override;

protected:
    // Room information of framework message 2: two ints and three 16-bit
    // values, the second of which is the room mode.
    struct RoomInfo {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::uint16_t third = 0;
        std::uint16_t mode = 0;
        std::uint16_t fifth = 0;
    };
    struct Countdown {
        int seconds = 0;
        int active = 0;
    };

    void OnCountdownTimer();
    void OnAutoCloseTimer();
    void OnReconnectTimer();
    void Reconnect();
    // The framework's own events: the video panels' tooltip, a chosen item,
    // quick phrase or face.
    void ShowButtonHint(GUI* button, int index);
    void OnFaceChosen(int index);
    // The quick-phrase dialog's table for the own player, before it shows.
    void ChooseQuickPhraseTable();
    // The process-wide flag behind GetRestrictedRoomFlag.
    static void SetRestrictedRoomFlag(int on);
    // Framework messages with more to do than a call into the game.
    void OnRoomInfo(const RoomInfoMsg& m);
    void OnUserRecord(const std::uint8_t* received);
    void OnMediaServer(const MediaServerMsg& m);
    void OnMediaId(std::uint32_t accountNumber, std::uint32_t areaId, std::int32_t mediaUserId);
    // Framework message 12 or 13 about users a and b; 0 when either is not
    // in the room.
    int SendPairNotice(std::uint16_t id, std::uint32_t accountNumberA, std::uint32_t areaIdA,
                       std::uint32_t accountNumberB, std::uint32_t areaIdB, int first, int second);
    // The steps of the framework messages that reach the user list and the
    // video panels; they do nothing while the layout has neither.
    void SetUserListColumns(const std::uint8_t* ids, const std::int32_t* widths, int count);
    void UpdateUserListRow(std::uint32_t accountNumber, std::uint32_t areaId, Player* player);
    void ClearUserListRows();
    void CreateVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId);
    void RemoveVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId);
    void LayoutVideoPanels();
    void RequestFaceFrames(std::uint32_t areaId, std::uint32_t accountNumber);
    // Chat sending's first steps: a restricted room refuses the line with a
    // system line, the game may refuse it; 1 when it may go.
    int RefuseChatOrAskGame(int colour, const char* text);
    // The private-chat target's player when he is in the room and is not
    // own; null otherwise (the line is public).
    Player* GetChatTargetPlayer(const Player* own);
    // The title bar's SetMaximized, when the layout has a title bar.
    void SetTitleBarMaximized(int on);
    // The media client's messages 3024 to 3033, before the kernel's routing.
    void OnMediaMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);

    LaunchRecord m_launchRecord;
    SharedDataReader m_sharedData;
    PlayerMap m_players;
    std::map<int, Countdown> m_countdowns;
    int m_autoCloseSeconds = 0;
    int m_readySeconds = 0;
    int m_roomFlag = 0;
    RoomInfo m_roomInfo;
    // The game area the host made for this framework: the control tree owns
    // it while a panel holds it, this framework otherwise.
    GameViewBase* m_pGameArea = nullptr;
    FrameworkPanel* m_lpFWPanel = nullptr; // observes: children of the framework
    GUI* m_pFacePanel = nullptr; // made through FrameworkPopups.h
    uiEmoteDlg* m_pEmoteDlg = nullptr;
    int m_switchPending = 0;
    int m_switchGroupId = 0;
    uiItemList* m_pItemList = nullptr;
    uiTextHint* m_pTextHint = nullptr;
    int m_propsRequested = 0;
    Timeout m_propsTimeout;
    int m_reconnectLeft = 0;
    int m_reconnectIntervalMs = 0;
    MediaServer m_media;
    UserPropsTable m_userProps;
    WordFilter m_wordFilter;
    std::unique_ptr<FrameworkMedia> m_pMedia; // the panels' map and the devices
    UserId m_chatTarget;
    char m_szDesktopPath[kDesktopPathChars] = {};
};
