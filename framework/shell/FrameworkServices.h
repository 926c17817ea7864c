// FrameworkServices: the framework as the game sees it. The game calls the
// framework only through these operations, on the pointer that
// GetFrameworkServices answers once its game area exists. The Framework root
// control is the only implementation; tests use a recording double
// (tests/framework/shell/RecordingFrameworkServices.h).
//
// A GUI control with 35 further operations, in slot order after the 54 of
// GUI, all pure here. The same interface carries the framework's own control
// notifications (OnControlNotify), which the game may also raise.
//
// Threads: every operation runs on the user-interface thread (the game calls
// them from its event and message handlers); none may be called from
// another thread.
//
// Users: a user is the pair (account number, area id), account number first,
// in every operation here (the wire records and the launch record hold the
// area id first); UseProps is the one operation that takes the area id
// first. An out pair is std::uint32_t[2] = {account number, area id}.
//
// Pointers: texts are GBK, valid during the call, and may be null only where
// said. Every Player*, GUI* and uiVideoPanel* answered belongs to the
// framework and observes: never free it; a Player lives until framework
// message 7 removes it (keep no Player pointer across framework messages),
// a control until its panel is rebuilt. Out pointers are never null unless
// said.
//
// Answers: operations that need a player, a control or a layout node answer
// 0 or null when it is missing and change nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/shell/ControlKey.h"

class Player;
class uiVideoPanel;

// Room modes (framework message 2): in 3, 200 and 300 chat and props are
// refused, the chat edit is read-only and other users appear under neutral
// names; in 300 the automatic close never starts either.
inline constexpr bool RoomModeForbidsChat(int mode) { return mode == 3 || mode == 200 || mode == 300; }
inline constexpr int kRoomModeNoAutoClose = 300;

// The largest game message the framework sends (command 11201's data).
inline constexpr int kMaxGameMessageSize = 3072;

class FrameworkServices : public GUI {
    KV_RUNTIME_CLASS(FrameworkServices)
public:
    FrameworkServices();
    ~FrameworkServices() override;

    // --- framework operations, in slot order ----------------------------------

    // 1. Sends a game message to the server (command 11201). Refused with 0,
    // sending nothing, when the id is 1024 or less (framework ids), data is
    // null or size is outside 1 to 3,072 (checked whole, never cut to 16
    // bits); else the send's result.
    // Senders never check the answer.
    virtual int SendGameMessage(std::uint16_t id, const void* data, int size) = 0;

    // 2. A control notification (528 button click, 514 Enter in an edit),
    // offered to the game first (GameViewBase::OnControlNotify), then
    // handled by the framework. 0 when the game handled it, else 1.
    virtual int OnControlNotify(int code, int wparam, int lparam, ControlKey key) = 0;

    // 3, 4. A chat line to the room: through framework message 1 (filtered)
    // or command 107. 1 sent or nothing to send, 0 refused (room mode, the
    // game's OnBeforeSendChat).
    virtual int SendFilteredChat(int colour, const char* text) = 0;
    virtual int SendChat(int colour, const char* text) = 0;

    // 5. A line in the chat view in the colour, unless the game's
    // FilterChatLine suppresses it. 1 shown, 0 suppressed.
    virtual int ShowSystemMessage(int colour, const char* text) = 0;

    // 6. The prefix in its colour, then the text in its colour; the same
    // filter on (colour, text). 1 shown, 0 suppressed.
    virtual int ShowChatMessage(int colour, const char* text, int prefixColour, const char* prefix) = 0;

    // 7. The first player, in the players map's order, that the game's
    // MatchPlayer accepts (every player when there is no game area). 1 found,
    // 0 none (out null).
    virtual int FindMatchingPlayer(int kind, int chair, int extra, Player** out) = 0;

    // 8. The player of the pair. 1 found, 0 none (out null).
    virtual int GetPlayer(std::uint32_t accountNumber, std::uint32_t areaId, Player** out) = 0;

    // 9. The own user's player. 1 found, 0 none (out null).
    virtual int GetOwnPlayer(Player** out) = 0;

    // 10. The first player sitting on the chair who is not a looker-on
    // (status 5). 1 found, 0 none (out null).
    virtual int GetPlayerByChair(int chair, Player** out) = 0;

    // 11. out = the own user's pair from the launch record; 1 when either
    // value is non-zero.
    virtual int GetOwnUserId(std::uint32_t out[2]) = 0;

    // 12. out = the pair of the player on the chair; 0 when nobody (or only
    // a looker-on) sits there, else 1 when either value is non-zero.
    virtual int GetUserIdByChair(int chair, std::uint32_t out[2]) = 0;

    // 13. Tells the server the own user is ready (framework message 8). 1.
    virtual int SendReady() = 0;

    // 14. Named countdowns: seconds > 0 creates or re-arms countdown id;
    // 0 stops it. 1, or 0 when stopping an id that does not exist. The
    // framework then offers it to GameViewBase::OnCountdown each second.
    virtual int SetCountdown(int id, int seconds) = 0;

    // 15. 1 when countdown id exists and is active, with its remaining
    // seconds written to seconds (which may be null); else 0.
    virtual int GetCountdown(int id, int* seconds) = 0;

    // 16. 0: leave the server and quit now; otherwise start the automatic
    // close with that many seconds. 1.
    virtual int Close(int seconds) = 0;

    // 17. Uses a prop on a user: AREA ID FIRST. text may be null. 1 when
    // the request was sent; 0 without an item view, or in a restricted room
    // (a system line says so). Prop id 1024 asks the user to leave. Without
    // a text "areaid=<area id>;numid=<account number>;" is sent; a text is
    // cut to the 501 bytes its frame holds, between characters.
    virtual int UseProps(int propId, int value, std::uint32_t areaId, std::uint32_t accountNumber,
                         const char* text) = 0;

    // 18. The current layout group's id.
    virtual int GetConfigGroupId() = 0;

    // 19. Switches to layout group id on the next frame. 0 refused (the
    // current id, no root panel), 1 accepted.
    virtual int SwitchConfigGroup(int id) = 0;

    // 20. The configured control named by key (kind, id and keyword; then
    // kind and keyword alone), or null.
    virtual GUI* FindControl(ControlKey key) = 0;

    // 21. Points the HtmlView node {id, keyword} of the current group at url
    // and navigates its control there. 1 done, 0 not found.
    virtual int NavigateHtmlView(int id, const std::string& keyword, const std::string& url) = 0;

    // 22. The user's video panel, or null.
    virtual uiVideoPanel* GetVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) = 0;

    // 23, 24. The name (in a colour) or the logo resource of the user's
    // video panel. 1/0.
    virtual int SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& name,
                                  int colour) = 0;
    virtual int SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& resource,
                                  int value) = 0;

    // 25. Acts as the user's video-panel button 1..6 (after the game's
    // OnBeforePropUse). 1/0.
    virtual int OnVideoPanelButton(int button, std::uint32_t accountNumber, std::uint32_t areaId) = 0;

    // 26, 27. Framework messages 12 and 13 about users a and b. 1 sent, 0
    // when either user is not in the room.
    virtual int SendNotice12(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                             std::uint32_t areaIdB, int first, int second) = 0;
    virtual int SendNotice13(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                             std::uint32_t areaIdB, int first, int second) = 0;

    // 28. Framework message 14. 1.
    virtual int SendNotice14(int first, int second) = 0;

    // 29. The private-chat target. 1.
    virtual int SetChatTarget(std::uint32_t accountNumber, std::uint32_t areaId) = 0;

    // 30. The title bar's maximised flag; 0 without a title bar.
    virtual int IsMaximized() = 0;

    // 31. The room flag (set by framework message 10, cleared by 11).
    virtual int GetRoomFlag() = 0;

    // 32. Lays the video panels out again (asking GetVideoPlacement).
    virtual void RelayoutVideoPanels() = 0;

    // 33. Plays quick phrase (table, index) of the user and writes it to the
    // chat view as "<nickname>说:" and the text. The ShowChatMessage answer;
    // 0 without the phrase dialog or the player.
    virtual int ShowQuickPhrase(std::uint32_t accountNumber, std::uint32_t areaId, int table, int index) = 0;

    // 34. The room mode of framework message 2 (RoomModeForbidsChat above).
    virtual int GetRoomMode() = 0;

    // 35. Hides the seven buttons of every video panel.
    virtual void HideVideoPanelButtons() = 0;
};

// Writes the framework object to out (null when there is none). Answers 0
// when there is a framework object and non-zero when there is none; there is
// one only between the framework window's InitFramework and its destruction.
// out is never null.
int GetFrameworkServices(FrameworkServices** out);

// Makes services (null: none) what GetFrameworkServices answers; answers the
// previous one. The framework sets its Framework when it is created and
// clears it when it goes; a test sets its double (the recording double does
// so itself for its lifetime).
FrameworkServices* SetFrameworkServices(FrameworkServices* services);
