// GameUI: the game area, the control that shows the card table and talks to
// the framework on the game's behalf. The framework reaches it only as a
// GameViewBase; it reaches the framework only through FrameworkServices.
//
// Its sources, by what they hold:
//   GameUI.cpp            construction, the children, the frame update,
//                         game messages in
//   GameUILayout.cpp      the layout for a size: seats, children, play areas,
//                         the clock
//   GameUISettings.cpp    the settings in "Config.ini", top-most window and
//                         the own turn's alert
//   GameUIDispatch.cpp    game messages to their handlers, chairs and views,
//                         the players at the chairs
//   GameUIDeal.cpp        the deal, turns and plays
//   GameEffects.cpp       the effects and voices of plays
//   GameUIResults.cpp     the result and the other server messages outside
//                         the deal, turns and plays
//   GameUIEvents.cpp      the framework's events: users, countdowns, the
//                         title bar, chat, video placement, props
//   GameUIActions.cpp     what the player does: buttons, the selection, the
//                         dialogs' results
//
// Screen views: 0 left, 1 bottom (the own seat), 2 right, 3 top; 4 the
// centre, or none. Arrays per view are indexed by view, arrays per chair by
// the server's chair 0 to 3.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell/FrameworkServices.h"
#include "framework/shell/GameViewBase.h"
#include "game/DeferredMessageQueue.h"
#include "game/GameMessages.h"
#include "game/ShellExtension.h"
#include "rules/CardAnalyser.h"

class AwardDialog;
class CardStrip;
class ConfirmDialog;
class ExitDialog;
class GameInfoPanel;
class HistoryPanel;
class NoticeDialog;
class ResultPanel;
class SatelliteLink;
class SeatPanel;
class SettingsDialog;
class TurnClock;
class uiButton;
class uiHtmlView;
class uiPlayCards;
class uiTextCtrl;

inline constexpr int kViewCount = 4;
inline constexpr int kNoView = 4;       // the centre, or no view
inline constexpr int kOnlookerStatus = 5;
inline constexpr int GAME_ID = 120090702;

// Countdown ids of the game (FrameworkServices::SetCountdown).
enum : int {
    COUNTDOWN_CLOCK = 1,       // the clock's digits and the start warning
    COUNTDOWN_HIDE_CLOCK = 5,  // hides the clock
    COUNTDOWN_LEAVE = 7,       // automatic leave
    COUNTDOWN_LAST_ROUND = 8,  // end of the last-round view
    COUNTDOWN_AUTO_PASS = 9,   // automatic pass
    COUNTDOWN_RESULT = 10,     // closes the result panel
    COUNTDOWN_RECENTRE = 11,   // re-centres the other hands
};

// The game's settings ("Config.ini", section "GAME"), in the settings
// dialog's bits where they have one.
struct GameSettings {
    int sound = 0;       // "SND": GUI::EnableSound (bit 1)
    int animations = 0;  // "ANI": read and written back only (bit 2)
    int onTop = 0;       // "WNDTOP": the window stays top-most (bit 4)
    int flash = 0;       // "WNDFLASH": flash on the own turn when not in front (bit 8)
    int screen = 0;      // "SCREEN": the window starts maximised
};

// One hint of the own turn: the cards of a play the hand can make.
struct HintCandidate {
    std::uint8_t count = 0;
    std::uint8_t cards[kCardArraySize] = {};
};

// The table as the game area knows it. The handlers of the server's
// messages and the player's actions read and change it.
struct GameTableState {
    int phase = 0;                      // 0 no game, 1 roar decisions, 2 play
    std::uint8_t turn = 0;              // chair + 1 whose turn it is; 0 none
    std::uint8_t lastPlayView = kNoView; // view of the round's last play; 4 a free lead
    int lastDeclaredType = 0;           // declared HandType of the last play
    std::uint8_t host = 0;              // chair + 1 of the host
    std::uint8_t calledCard = 0;        // 0 none
    std::uint8_t hands[kViewCount][kCardArraySize] = {};
    std::uint8_t cardsLeft[kViewCount] = {};
    std::uint8_t currentPlays[kViewCount][kCardArraySize] = {};
    std::uint8_t previousPlays[kViewCount][kCardArraySize] = {};
    int trusted[kViewCount] = {};
    char nicknames[kChairCount][32] = {};
    std::int64_t lastScores[kChairCount] = {};
    std::int64_t totalScores[kChairCount] = {};
    int trustAllowance = 0;
    int trustsLeft = 99;
    int turnSeconds = 0;
    int dealing = 0;
    std::uint8_t startCountdownRunning = 0;
    std::uint8_t snapshotReceived = 0;
    std::uint8_t historyShown = 0;
    std::uint8_t lastRoundShown = 0;
    std::uint8_t showCardsGranted = 0;
    int handsSettled = 0;
    std::uint8_t centredHandShown[kViewCount] = {};
    std::uint8_t awardFlag = 0;
    std::uint8_t historyModeFlag = 0;
    std::string awardLink; // at most 127 bytes
    std::string hotline;   // "咨询电话：%s", at most 63 bytes
    std::string date;      // "%d-%d-%d", at most 63 bytes
    std::string addresses[5]; // help, pay, shop, right-bar advert, bottom advert
    GameSettings settings;
    int roomMode = 0;      // VF_ENVAR_ROOMMODE
    std::deque<HintCandidate> hints;
    std::uint8_t hintIndex = 0;
    std::deque<plat::POINT> shakeSteps; // one applied per frame
    int sortKind = 0;                   // the last sort of the sort button: 0 none, 1 groups, 2 rank
};

// The game area's children (observers: the tree owns them). The client
// title, the information text and the prop animations live outside the
// game area's own subtree (its parent, the top of the window's tree).
struct GameChildren {
    GUI* background = nullptr;
    GUI* clientTitle = nullptr;
    uiTextCtrl* infoText = nullptr;
    SeatPanel* seat[kViewCount] = {};
    GUI* startSign[kViewCount] = {};
    uiPlayCards* hand[kViewCount] = {};
    uiPlayCards* dealStack[kViewCount] = {};
    uiPlayCards* playArea[kViewCount] = {};
    uiPlayCards* previousArea[kViewCount] = {};
    GUI* passSign[kViewCount] = {};
    GUI* passSign2[kViewCount] = {}; // at the same place; the last-round view's
    CardStrip* shownHand[kViewCount] = {};
    GUI* prop[kViewCount][4] = {};   // rose, diamond, brick, egg
    uiPlayCards* floating = nullptr;
    GameInfoPanel* info = nullptr;
    HistoryPanel* history = nullptr;
    uiButton* start = nullptr;
    uiButton* play = nullptr;
    uiButton* hint = nullptr;
    uiButton* roar = nullptr;
    uiButton* noRoar = nullptr;
    uiButton* pass = nullptr;
    uiButton* arrange = nullptr;
    uiButton* lastRound = nullptr;
    uiButton* sort = nullptr;
    uiButton* trust = nullptr;
    uiButton* untrust = nullptr;
    uiButton* seeCards = nullptr;
    uiButton* historyDown = nullptr;
    uiButton* historyUp = nullptr;
    GUI* ownTrustSign = nullptr;
    ExitDialog* exitDialog = nullptr;
    ResultPanel* result = nullptr;
    TurnClock* clock = nullptr;
    NoticeDialog* refusalNotice = nullptr;
    NoticeDialog* onlookerNotice = nullptr;
    SettingsDialog* settings = nullptr;
    AwardDialog* award = nullptr;
    // airplane, rocket, "jiefeng", swing, chick, five-ten-king, pair run,
    // "hema", bomb, bomb follow-up
    GUI* effects[10] = {};
    GUI* bombRunImage = nullptr;
    GUI* shuffle = nullptr;
    uiHtmlView* bottomAdvert = nullptr;
};

enum : int {
    EFFECT_AIRPLANE = 0,
    EFFECT_ROCKET,
    EFFECT_JIEFENG,
    EFFECT_SWING,
    EFFECT_CHICK,
    EFFECT_K105,
    EFFECT_PAIR_RUN,
    EFFECT_HEMA,
    EFFECT_BOMB,
    EFFECT_BOMB2,
    EFFECT_COUNT,
};

enum : int { PROP_ROSE = 0, PROP_DIAMOND, PROP_BRICK, PROP_EGG, PROP_COUNT };

class GameUI : public GameViewBase, public DeferredMessageQueue {
    KV_RUNTIME_CLASS(GameUI)
public:
    // The shell extension is the host's (GameModuleHost); the area calls it
    // only in room mode 300. Creates the game's fonts when they are not
    // made yet.
    explicit GameUI(ShellExtension shellExtension = {});
    // Saves the settings, releases the fonts, the sprite pools, the
    // released images, the floating texts and the prompts' pool, and in
    // room mode 300 calls ShellExtUninitialize. The children outside its
    // subtree go with it when it is deleted while attached; when its tree
    // goes as a whole they go with their own parents.
    ~GameUI() override;

    using GUI::Reserved1;
    using GUI::Reserved2;

    // --- GUI ------------------------------------------------------------------
    // The framework services, the room mode (and the shell extension in
    // 300), card faces from files, the keyboard role, the children, the
    // settings. 0 without framework services or when a child cannot be
    // made (the ones made so far stay).
    int OnInitialize(int w, int h) override;
    // One deferred message, one step of the screen shake, then the base.
    int Update(float dt) override;
    void OnSized(int w, int h) override;
    // Presses on the bare game area notify nobody.
    void OnLButton(int x, int y, int state) override;
    // A press clears the own selection (and checks the play button).
    void OnRButton(int x, int y, int state) override;
    // A dragged child keeps at least a quarter of itself inside the area.
    void OnChildDragMove(GUI* child, plat::POINT* position) override;
    // The children's notifications: buttons, the own hand, the dialogs.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // --- GameViewBase ---------------------------------------------------------------
    // Dispatched at once (or queued while deferred). Answers 0.
    int OnGameMessage(std::uint16_t id, const void* data, std::uint16_t length) override;
    int Reserved1(int a, int b, int c, int d) override;
    int OnControlNotify(int code, int wparam, int lparam, ControlKey key) override;
    int OnBeforeSendChat(int colour, const char* text) override;
    int FilterChatLine(int colour, const char* text) override;
    // 0 (a match) when kind is 0 and the player sits at chair and is no
    // onlooker; -1 otherwise.
    int MatchPlayer(int kind, int chair, int extra, Player* player) override;
    int OnUserInfo(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserState(std::uint32_t accountNumber, std::uint32_t areaId, int state) override;
    int OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserReady(std::uint32_t accountNumber, std::uint32_t areaId, int third) override;
    int OnUserUpdate(std::uint32_t accountNumber, std::uint32_t areaId, int third, int fourth) override;
    // The named countdowns; never stops one early (0).
    int OnCountdown(int id, int secondsLeft) override;
    int Reserved2(int a, int b, int c) override;
    int GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out) override;
    int OnBeforePropUse(int button, std::uint32_t accountNumber, std::uint32_t areaId) override;
    // GAME_ID; 1.
    int GetGameId(int* out) override;
    void OnViewSwitched() override;
    std::uint32_t GetNameColour() override;
    int OnPropUsed(std::uint32_t giverAreaId, std::uint32_t giverAccountNumber, std::uint32_t receiverAreaId,
                   std::uint32_t receiverAccountNumber, int propId, int value, const char* text) override;
    int OnCharmChange(std::uint32_t areaId, std::uint32_t accountNumber, int charmGain, int contributionGain, int fifth,
                      int sixth) override;
    // Sends the phrase as 1025 (SendQuickPhrase); 0.
    int OnQuickPhrase(int group, int index) override;

    // --- MessageSink ----------------------------------------------------------------
    int HandleMessage(std::uint16_t id, const void* data, std::uint16_t length) override;

    // --- message dispatch, chairs and views --------------------------------------
    // The handler of the id with (data, length): 1 taken, 0 a wrong length
    // or an id without a handler (1047, 1048 and ids outside 1025..1053).
    int DispatchGameMessage(std::uint16_t id, const void* data, int length);
    // The own player's chair (0 while the framework has none) and status
    // (5 an onlooker; 0 without an own player).
    int MyChair() const;
    int MyStatus() const;
    bool IsOnlooker() const { return MyStatus() == kOnlookerStatus; }
    bool IsOwnTurn() const { return m_state.turn == MyChair() + 1; }
    // ((chair - own + 4) mod 4 + 1) mod 4; a chair above 3 gives view 0.
    int ChairToView(int chair) const;
    // The same of a chair byte reduced modulo 4.
    int ChairToViewOf(std::uint8_t chair) const;
    // (view + 3 + own) mod 4; a view above 3 gives chair 0.
    int ViewToChair(int view) const;
    // The first player at the chair who is no onlooker; null when none.
    Player* UserAtChair(int chair) const;
    Player* UserAtView(int view) const;

    // --- layout --------------------------------------------------------------------
    void LayoutChildren(int w, int h);
    void LayoutSeats(int w, int h);
    void LayoutSeatPanels();
    void LayoutPlayArea(int w, int h, int view);
    // The seat rectangle of a view 0 to 3 (false for other views, nothing
    // written).
    bool GetSeatGeometry(int view, int* x, int* y, int* w, int* h) const;
    // The y of view 0's or 2's hand of handW x handH laid out at (x, y):
    // moved up to end above its seat's counter when it would meet it.
    int SideHandY(int view, int x, int y, int handW, int handH) const;
    // The y of view 3's play or previous-round area of areaW x areaH laid
    // out at (x, y): moved down to begin below its seat's counter when it
    // would meet it.
    int TopPlayY(int x, int y, int areaW, int areaH) const;
    // Whether w x h at (x, y) meets a view's
    // seat counter, or ends within the gap above it; the counter's top and
    // bottom in the area's coordinates written.
    bool MeetsSeatCounter(int view, int x, int y, int w, int h, int* top, int* bottom) const;
    // Where a prop animation rests on a view's seat, in the coordinates of
    // the animation's parent: its bottom-left on the seat's (false, nothing
    // written, without a seat).
    bool PropOnSeat(int view, const GUI* prop, int* x, int* y) const;
    void PlaceClock(int view);

    // --- settings ---------------------------------------------------------------
    void LoadSettings();
    void SaveSettings() const;
    // The framework window top-most (on 1) or not, neither moved nor sized.
    void SetTopMost(int on);
    // At the start of the own turn: a flash (WNDFLASH) and the window to the
    // front (WNDTOP), each only while it is not the foreground window.
    void AlertOwnTurn();

    // --- actions -------------------------------------------------------------------
    // The own selection checked against the last play: cards (27 bytes)
    // receive the selection (sorted), count its size, map what its jokers
    // stand for and declared the type it plays as. Whether it may be
    // played.
    bool CheckSelection(std::uint8_t cards[kCardArraySize], int* count, JokerMap* map, int lastDeclaredType,
                        int* declared);
    void OnStartButton();
    void OnPlayButton();
    void OnHintButton();
    void OnPassButton();
    void OnRoarButton();
    void OnNoRoarButton();
    void OnArrangeButton();
    void OnSortButton();
    void OnShowCardsButton();
    void OnTrustButton();
    void OnUntrustButton();
    void OnLastRoundButton();
    void ToggleHistory();
    // The start of a new game at the table: the start button, the result
    // panel and the award certificate go, the table is emptied.
    void ClearTable();
    // Button sets of the turns (status: the own status).
    void UpdateStatusButtons(int status);
    void EnableTableButtons(int on);
    void UpdateTurnButtons(int trusted);
    // The yes/no prompt of a request to see the own cards: from the pool,
    // keeping requestValue, centred 30 px right, in front with "玩家%s\n
    // 申请看你的牌,是否允许". Null when it cannot be made.
    ConfirmDialog* OpenShowCardsPrompt(int requestValue, const char* nickname);
    // The last-round view ends (countdown 8 at 0).
    void EndLastRound();
    // The history panel's record: every chair's scores and the nicknames
    // of the players at the chairs other than excludedChair (4: none
    // excluded) who are no onlookers.
    void RefreshHistory(int excludedChair);
    // The view's hand sorted by rank, highest first, and set again.
    void ReanalyseHand(int view);
    // Opens an address with the platform shell's "open" verb, owned by the
    // framework window; only a web address (http:// or https://, any case)
    // is handed on. Whether it was.
    bool OpenWebAddress(const std::string& address);

    // --- the deal, turns and plays (GameUIDeal.cpp) ------------------------------
    // The clock at the view (4: centred) showing seconds; countdown 1 runs
    // seconds - 1 and countdown 5 seconds.
    void StartClock(int view, int seconds);
    // The clock hidden; countdowns 1 and 5 stopped.
    void StopClock();
    // Start signs and clock hidden; per view the play area, hand and shown
    // hand emptied, the pass sign hidden, the seat reset; the information
    // panel's values cleared.
    void ResetTableView();
    // Trusts left back to the allowance, the result panel away, the trust
    // buttons of a new game.
    void PrepareNewGame();
    // Orders a play of n cards for display: by rank, highest first; with
    // jokers that the map names (as many as the cards hold), each joker
    // where the card it stands for belongs. n below 2 or above 27: nothing.
    static void ShowPlayWithJokers(std::uint8_t* cards, int n, const JokerMap& map);
    // The deal: the view's deal stack centred and filled with its kept
    // cards, then taken over card by card by the view's hand.
    void DealToView(int view);
    void FillHandFromDealStack(int view);
    // The shuffle animation ended: every view is dealt.
    void DealAfterShuffle();
    // The end of the deal, once a deal: the clock at the turn's view, the
    // turn's and the table's buttons, the dealing flag cleared.
    void EndDeal();
    // Whether the deal's hands have settled while no turn of the roar or the
    // play has come yet (the first such turn ends the deal).
    bool DealWaitsForTurn() const { return m_dealWaitsForTurn; }

    // --- effects and voices (GameEffects.cpp) --------------------------------------
    // Prefix + word of the player at the chair ("game.snd_m_%d_" for a man,
    // "game.snd_g_%d_" otherwise, chair + 1); nothing without a player.
    void PlayVoice(const char* word, int chair);
    // The voice of a play of the type with count cards and key; a word that
    // is not plain is said only on a free lead, otherwise one time in eight
    // (the C library's generator) "ya", else "game.snd_out".
    void PlayPlayVoice(int type, int count, std::uint32_t key, int chair, int freeLead);
    // The effect chosen by a play's shown type, count and key.
    void PlayPlayEffect(HandType type, int count, std::uint32_t key);
    void PlayAirplaneEffect();
    void PlayRocketEffect();
    void PlayJiefengEffect();
    void PlayBombRunEffect();
    void PlayChickEffect();
    void Play510KEffect();
    void PlayPairRunEffect();
    void PlayBombEffect();
    void PlayHemaEffect();
    // Ten shake points at the end of the list: five random places (x and y
    // each -10 to 10, RandomInt) each followed by the present place of the
    // area's grandparent. Update applies one per frame.
    void StartScreenShake();

private:
    // The prefix of the chair's voices into out; false without a player.
    bool VoicePrefix(int chair, char* out, int size) const;
    bool IsPropAnimation(const GUI* control) const;
    // Ends of animations and moves of the effects, the shuffle and the
    // props; 1 when the event was one of them.
    int OnEffectEnded(GUI* sender, int code);
    // A hand's report that all its cards landed; a deal stack's move end.
    int OnHandSettled(GUI* sender);
    int OnDealStackMoved(GUI* sender);
    // The own turn of the play: the hints rebuilt from the own hand.
    void RebuildHints();
    // The own hand holds the called card (rules byte) and nobody roared: a
    // rising hint over the table.
    void ShowCalledCardHint();
    // Releases the font of the called-card hint with the area.
    struct OwnedFontHandle {
        int handle = 0;
        ~OwnedFontHandle();
    };
    OwnedFontHandle m_hintFont;
    bool m_dealWaitsForTurn = false;

public:

    // --- results, the table's other messages and the framework's events ------
    // With the own seat under trust at the end of a game: countdown 7 (3 s
    // in room modes 200 and 3, else 10 s) and the red closing line.
    void WarnTrustClose();
    // A player left the view's seat: its signs and scores go, the history
    // and the layout follow.
    void ClearSeat(int view);
    // The buttons and signs of the end of a game.
    void ResetButtons();
    // 1025 with the own chair and the own user id.
    void SendQuickPhrase(int group, int index);
    // Whether a server-named address may be handed to the shell or a
    // browser: http:// or https:// (any case) followed by something.
    static bool IsWebAddress(const std::string& address);
    // The right-bar advert's address with "{AREAID}" and "{AREATYPEID}"
    // replaced (the latter removed when the type id is "0"), cut at 255
    // bytes.
    static std::string SubstituteAreaIds(const std::string& address, const std::string& areaId,
                                         const std::string& areaTypeId);
    // Cards left as a server field gives them, kept to what a hand holds.
    static std::uint8_t ClampCardsLeft(std::int32_t n);
    // total + score, held at the 64-bit ends instead of overflowing.
    static std::int64_t AddScore(std::int64_t total, std::int64_t score);
    // A nickname copied into a 32-byte field: at most 31 bytes, never half
    // a double-byte character, always terminated.
    static void StoreNickname(char (&field)[32], const char* nickname);

    // --- for the handlers and tests -------------------------------------------
    GameTableState& State() { return m_state; }
    const GameTableState& State() const { return m_state; }
    const GameChildren& Children() const { return m_children; }
    CardAnalyser& Analyser() { return m_analyser; }
    FrameworkServices* Services() const { return m_pServices; }
    const ShellExtension& GetShellExtension() const { return m_shellExtension; }
    // The views whose prop animation is flying to which receiver view (4:
    // none).
    int GetPropTarget(int view, int kind) const { return m_propTarget[view & 3][kind & 3]; }
    void SetPropTarget(int view, int kind, int target) { m_propTarget[view & 3][kind & 3] = target; }
    // The state of a table without a game: every hand 55s, no cards left,
    // phase 0, no turn, a free lead, no plays, no trust, no snapshot, not
    // dealing, no settled hands.
    void ResetState();

private:
    // [children]
    int MakeChildren();
    int MakeViewChildren(int view, GUI* top);
    int MakeButtons();
    int MakeDialogs();
    int MakeEffects();
    void ReplaceCardFaces();
    // The children outside the subtree: taken along when the area is
    // deleted while attached, else only their links to it cut.
    void ReleaseSatellites();
    // The framework's own player (own user id, then the player), or null.
    Player* OwnPlayer() const;
    // [actions]
    int OnButtonClick(GUI* sender);
    int OnDialogResult(GUI* sender, int value);
    int OnConfirmResult(GUI* sender, int answer);
    void OnSelectionChanged();
    void OnCardRightClick();
    // Phase 2, the play button visible, the own turn, no onlooker.
    bool MayPlayNow() const;
    void CheckPlayButton();
    void SendPlay(const std::uint8_t* cards, int count, int declared, const JokerMap& map);
    void AnswerRoar(int roared);
    void RequestTrust(int state);
    // A game message to the server (FrameworkServices::SendGameMessage);
    // senders never check the answer.
    template <typename Msg>
    void Send(const Msg& msg)
    {
        std::uint8_t bytes[Msg::kLength];
        const int length = EncodeGameMessage(msg, bytes);
        if (m_pServices) (void)m_pServices->SendGameMessage(Msg::kId, bytes, length);
    }
    // An effect at volume 100, pan 0, rate 1, once.
    void PlaySound(const char* name);
    // Every view's play area and hand emptied, pass sign hidden, shown hand
    // emptied, seat reset; the information panel's values cleared.
    void EmptyTableViews();
    plat::HWND FrameworkWindow() const;
    // [handlers]
    int HandleQuickPhrase(const QuickPhraseMsg& msg);
    int HandleTableSettings(const TableSettingsMsg& msg);
    int HandleAdvertUrls(const AdvertAddressMsg& msg);
    int HandleHandCards(const HandCardsMsg& msg);
    int HandleShowCardsRequest(const SeeCardsRequestMsg& msg);
    int HandleShowCardsRefused(const SeeCardsAnswerMsg& msg);
    int HandleWatchedHand(const WatchedHandMsg& msg);
    int HandleTrustState(const TrustMsg& msg);
    int HandleCountdownStart(const StartCountdownMsg& msg);
    int HandleGameStart(const GameStartMsg& msg);
    int HandleTurn(const TurnMsg& msg);
    int HandlePlay(const PlayMsg& msg);
    int HandleRoar(const RoarMsg& msg);
    int HandleCalledCard(const RoarOutcomeMsg& msg);
    int HandleTableSnapshot(const TableSnapshotMsg& msg);
    int HandleNewDeal(const NewRoundMsg& msg);
    int HandleShownHand(const ShowHandMsg& msg);
    int HandleScores(const PointsCapturedMsg& msg);
    int HandleCardsLeft(const CardsLeftMsg& msg);
    int HandleInfoValue(const RoundPointsMsg& msg);
    int HandleFinishOrder(const FinishOrderMsg& msg);
    int HandleGameResult(const GameResultMsg& msg);
    int HandleOffline(const OfflineStateMsg& msg);
    int HandleNotice(const NoticeTextMsg& msg);
    int HandleChickShown(const CalledCardRevealedMsg& msg);
    int HandleSpecialVoice(const SpecialVoiceMsg& msg);
    int HandleStartButton(const StartPermissionMsg& msg);

    // [results and framework events]
    int RoomMode() const; // the framework's room mode (0 without one)
    // The result panel, visible and not already going, slides up and out.
    void CloseResultPanel();
    // The result panel leaves: at once in room modes 200 and 3, else as
    // CloseResultPanel.
    void PutAwayResult();
    // The cards 1 to 54 of a 27-byte array packed into out, the rest of out
    // zeros; their number.
    static int PackCards(const std::uint8_t* cards, std::uint8_t out[kCardArraySize]);
    // The start sign of a ready player: below the result panel while it
    // shows, else in front.
    void ShowStartSign(int view);
    // The titles' pages: help, shop and pay addresses opened (web only).
    int OpenTitleBarPage(int kind);

    template <typename Msg, int (GameUI::*Handler)(const Msg&)>
    friend int DispatchDecoded(GameUI& area, const void* data, int length);

    // A child made outside the area's subtree; control is null once it
    // went with its own parent.
    struct Satellite {
        GUI* control;
        SatelliteLink* link;
    };
    // Attaches made (a control that tells its link when it goes) to parent
    // and keeps it in slot; null on failure.
    template <typename Made, typename Control>
    Control* AttachSatellite(GUI* parent, std::unique_ptr<Made> made, Control** slot, int x, int y);

    ShellExtension m_shellExtension;
    FrameworkServices* m_pServices = nullptr; // observer: the framework
    GameTableState m_state;
    GameChildren m_children;
    CardAnalyser m_analyser;
    std::vector<Satellite> m_satellites;
    std::vector<ConfirmDialog*> m_prompts; // open prompts, children of the area
    int m_propTarget[kViewCount][PROP_COUNT];
    int m_bSettingsLoaded = 0; // LoadSettings ran: the destructor writes them back
    // The tick-count second of the last chat line let through (one area per
    // process, so this is the process's limit).
    std::uint32_t m_lastChatSecond = 0;
};
