// GameViewBase: the game area as the framework sees it. The framework knows
// the game only through these operations: it holds one game area (made by
// GameHost::CreateGameArea), places it in its root panel as the control of
// kind 9 "GameArea" and calls the operations below on it. In the other
// direction the game reaches the framework only through FrameworkServices.
//
// A GUI control with thirty further operations, in slot order after the 54
// of GUI. Seventeen are pure: every game area provides them. The others have
// harmless defaults, stated at each. GameViewBase adds no fields.
//
// Threads: every operation is called on the user-interface thread, from the
// framework's packet handlers, timers and control events, between the game
// area's GUI::OnInitialize (which runs before the connection is opened, so
// the first game message and the handshake's GetGameId find it ready) and
// its destruction with the control tree.
//
// Users: a user is the pair (account number, area id), account number first,
// in every operation here; only OnPropUsed and OnCharmChange take each
// user's area id first (as the wire records hold them). Chairs are the
// server's seats 0 to 3.
//
// Pointers: texts and data are valid during the call only and never null
// unless said; Player* is the framework's record, valid during the call (the
// game keeps no Player pointers across framework messages).
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/shell/ControlKey.h"

class Player;
struct VideoPlacement;

class GameViewBase : public GUI {
    KV_RUNTIME_CLASS(GameViewBase)
public:
    GameViewBase();
    ~GameViewBase() override;

    // GUI's own reserved slots stay visible beside the game area's.
    using GUI::Reserved1;
    using GUI::Reserved2;

    // --- game-area operations, in slot order ----------------------------------

    // 1. A sub-message of the game-to-client command whose id is 0 or 1024
    // and above; data holds length bytes (may be null when length is 0).
    // The answer is ignored.
    virtual int OnGameMessage(std::uint16_t id, const void* data, std::uint16_t length) = 0;

    // 2. Never called; answers 0.
    virtual int Reserved1(int a, int b, int c, int d) = 0;

    // 3. Every notification of the framework's own controls (528 button
    // click, 514 Enter in an edit), before the framework handles it; key is
    // the game's own copy. Non-zero: handled, the framework does nothing
    // more (for the close button this is the refusal).
    virtual int OnControlNotify(int code, int wparam, int lparam, ControlKey key) = 0;

    // 4. Before a chat line is sent (after the room-mode check); negative:
    // the line is not sent.
    virtual int OnBeforeSendChat(int colour, const char* text) = 0;

    // 5. Before a system or chat line is shown; non-zero: it is not shown.
    virtual int FilterChatLine(int colour, const char* text) = 0;

    // 6. FrameworkServices::FindMatchingPlayer asks once per player of the
    // room until one matches; 0: this player matches, anything else: not.
    virtual int MatchPlayer(int kind, int chair, int extra, Player* player) = 0;

    // 7. Framework messages 4 and 5: a user's record arrived or changed;
    // the framework has stored the Player already. third is 0. Ignored.
    virtual int OnUserInfo(std::uint32_t accountNumber, std::uint32_t areaId, int third) = 0;

    // 8. Framework message 6: a user's state changed, after the framework
    // laid out its video panels. Ignored.
    virtual int OnUserState(std::uint32_t accountNumber, std::uint32_t areaId, int state) = 0;

    // 9. Framework message 7 and the removal of all players; the Player
    // still exists during the call. Ignored.
    virtual int OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int third) = 0;

    // 10. Framework message 8, the values as received. Ignored.
    virtual int OnUserReady(std::uint32_t accountNumber, std::uint32_t areaId, int third) = 0;

    // 11. Framework message 9, the values as received. Ignored.
    virtual int OnUserUpdate(std::uint32_t accountNumber, std::uint32_t areaId, int third, int fourth) = 0;

    // 12. Once a second for every active named countdown (timer 400), with
    // its remaining seconds: first the value set, then one less each second
    // down to 0 (n + 1 calls for n seconds). Non-zero: the framework stops
    // that countdown at once.
    virtual int OnCountdown(int id, int secondsLeft) = 0;

    // 13. Never called; answers 0.
    virtual int Reserved2(int a, int b, int c) = 0;

    // 14. Once per video panel when the framework lays them out; out is
    // zero-filled by the caller and never null. The answer is ignored; the
    // record is used (size mode 0: the framework chooses).
    virtual int GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out) = 0;

    // 15. A video panel's button 1..6 was pressed for this user; non-zero:
    // the button's action is not carried out.
    virtual int OnBeforePropUse(int button, std::uint32_t accountNumber, std::uint32_t areaId) = 0;

    // 16. Before a face-frame reply is applied to a video panel; non-zero:
    // the framework ignores the reply. Default 0.
    virtual int OnBeforeMediaMessage();

    // 17. The game's id, sent as the client version in the handshake. out is
    // never null; non-zero with the id written: the id is used.
    virtual int GetGameId(int* out) = 0;

    // 18. After the root panel was rebuilt for another layout group.
    virtual void OnViewSwitched() = 0;

    // 19, 20. Framework messages 12 and 13 about users a and b: a's pair,
    // b's pair (account number first), then the message's two values (the
    // wire holds b's ids first). Ignored. Default 0.
    virtual int OnServerNotice12(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3,
                                 std::uint32_t v4, std::uint32_t v5);
    virtual int OnServerNotice13(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3,
                                 std::uint32_t v4, std::uint32_t v5);

    // 21. Never called. Default opaque red 0xFFFF0000.
    virtual std::uint32_t GetNameColour();

    // 22. A prop was used between two users (area id first for each). text
    // may be null. Ignored. Default 0.
    virtual int OnPropUsed(std::uint32_t giverAreaId, std::uint32_t giverAccountNumber, std::uint32_t receiverAreaId,
                           std::uint32_t receiverAccountNumber, int propId, int value, const char* text);

    // 23. Never called (area id first). Default 0.
    virtual int OnCharmChange(std::uint32_t areaId, std::uint32_t accountNumber, int charmGain, int contributionGain,
                              int fifth, int sixth);

    // 24. The private-chat target changed; label is never null. Non-zero
    // with *label written: the framework shows the game's label instead of
    // its own. Default 0 (label untouched).
    virtual int GetChatTargetLabel(std::uint32_t accountNumber, std::uint32_t areaId, std::string* label);

    // 25, 26. What a user record's sex code means (Player::IsMale,
    // Player::IsFemale). Defaults: '1' male, '0' female; any other code is
    // neither.
    virtual bool IsMaleSexCode(char code);
    virtual bool IsFemaleSexCode(char code);

    // 27. A user's video or audio opened or closed. Ignored. Default 0.
    virtual int OnMediaState(std::uint32_t accountNumber, std::uint32_t areaId, std::uint8_t cameraOn,
                             int cameraClosed);

    // 28, 29. Around the framework window's layout of its panels after a
    // size change. Defaults do nothing.
    virtual void OnBeforeLayout();
    virtual void OnAfterLayout();

    // 30. The user picked a quick phrase (table 0..3, index). Ignored.
    // Default 0.
    virtual int OnQuickPhrase(int group, int index);
};
