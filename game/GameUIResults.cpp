// The server's messages outside the deal, turns and plays: the game's
// result, the snapshot of a running table, the table's settings and
// addresses, quick phrases, requests to see cards, the start countdown, the
// scoreboard, offline players, the notice text, the called card's reveal and
// the start permission. DispatchGameMessage has checked each message's exact
// length before its handler runs.
//
// [SECTION] Helpers
// [SECTION] Settings, addresses and phrases
// [SECTION] Requests to see cards
// [SECTION] Start countdown and permission
// [SECTION] Table snapshot
// [SECTION] Scoreboard and seat signs
// [SECTION] Game result
#include "game/GameUI.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiButton.h"
#include "framework/social/uiHtmlView.h"
#include "game/AwardDialog.h"
#include "game/GameDialogs.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/PanelParts.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr int kAddressHelp = 0, kAddressRightBar = 3, kAddressBottom = 4;
constexpr std::size_t kMaxAddress = 255;

// A card is a byte from 1 to 54. 0 stands for an empty slot, which is also what PackCards pads
// with, and 55 and up is rejected, so raw message bytes can be passed in.
bool IsCard(std::uint8_t b) { return b >= 1 && b <= 54; }

// An environment variable's text, or fallback when it is unset or does not
// fit.
std::string Environment(const char* name, const char* fallback)
{
    char text[260] = {};
    const plat::DWORD n = plat::GetEnvironmentVariableA(name, text, sizeof text);
    // The call returns 0 for an unset variable and also for an empty one. When the buffer is too
    // small it returns the size needed instead of the length, so a result of 260 or more means
    // text holds nothing usable.
    if (n == 0 || n >= sizeof text) return fallback;
    return text;
}

// from must not be empty: find would then match at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains from is
    // not replaced again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// In these rooms HandleCountdownStart ignores the countdown, and HandleGameResult takes the trust
// signs down instead of calling WarnTrustClose.
bool IsRestrictedRoom(int mode) { return mode == 300 || mode == 200 || mode == 3; }

} // namespace

// [SECTION] Helpers ---------------------------------------------------------------------

bool GameUI::IsWebAddress(const std::string& address)
{
    // Just the address is lowered before comparing, so prefix has to be written in lower case.
    auto startsWith = [&address](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (address.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string GameUI::SubstituteAreaIds(const std::string& address, const std::string& areaId,
                                      const std::string& areaTypeId)
{
    std::string out = address;
    ReplaceAll(out, "{AREAID}", areaId);
    // An area type of "0" counts as none and leaves its place empty: "t={AREATYPEID}" becomes
    // "t=". An area id of "0" is written out as it is.
    ReplaceAll(out, "{AREATYPEID}", areaTypeId == "0" ? std::string() : areaTypeId);
    // The address field holds 255 bytes and its terminator.
    if (out.size() > kMaxAddress) out.resize(kMaxAddress);
    return out;
}

// Moves the valid cards to the front in their old order, fills the rest with 0 and returns their
// number: 5, 0, 60, 12 becomes 5, 12, 0, 0 and so on, with 2 returned. Both arrays must hold
// kCardArraySize bytes, as the whole length is read and written.
int GameUI::PackCards(const std::uint8_t* cards, std::uint8_t out[kCardArraySize])
{
    int n = 0;
    for (std::size_t i = 0; i < kCardArraySize; ++i)
        if (IsCard(cards[i])) out[n++] = cards[i];
    for (std::size_t i = static_cast<std::size_t>(n); i < kCardArraySize; ++i) out[i] = 0;
    return n;
}

// Brings a count from a message into the range of the card arrays: -3 gives 0 and 40 gives
// kCardArraySize. The test for negatives comes first, since the cast to a byte would turn -3 into
// 253.
std::uint8_t GameUI::ClampCardsLeft(std::int32_t n)
{
    if (n < 0) return 0;
    if (n > static_cast<std::int32_t>(kCardArraySize)) return static_cast<std::uint8_t>(kCardArraySize);
    return static_cast<std::uint8_t>(n);
}

// Adds without wrapping: a sum that does not fit stays at the nearest limit, so a very large total
// cannot flip its sign.
std::int64_t GameUI::AddScore(std::int64_t total, std::int64_t score)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(total, score, &sum)) return sum;
    // A sum can overflow just when both numbers have the same sign, so the sign of score alone
    // tells which limit was passed.
    return score > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Keeps at most 31 bytes; the field is zeroed first, so the terminator is there whatever is
// copied. A null nickname leaves the field empty.
void GameUI::StoreNickname(char (&field)[32], const char* nickname)
{
    std::memset(field, 0, sizeof field);
    if (!nickname) return;
    std::size_t n = 0;
    // Whole characters only: a lead byte takes its trail byte with it.
    while (nickname[n] != '\0') {
        // A lead byte directly before the terminator counts as one byte; with a width of 2 the
        // loop would step over the terminator and read on behind the text.
        const std::size_t width =
            plat::IsDBCSLeadByte(static_cast<plat::BYTE>(nickname[n])) && nickname[n + 1] != '\0' ? 2 : 1;
        // After 30 bytes a two-byte character would need 32, more than the 31 available, so it is
        // dropped whole and the name ends at 30.
        if (n + width > sizeof field - 1) break;
        n += width;
    }
    std::memcpy(field, nickname, n);
}

// Without services the mode is 0, which IsRestrictedRoom treats as an ordinary room.
int GameUI::RoomMode() const { return m_pServices ? m_pServices->GetRoomMode() : 0; }

void GameUI::CloseResultPanel()
{
    ResultPanel* result = m_children.result;
    // A transition that is active while the panel is not showing is the panel on its way out. It
    // is left to finish, because a new one would take its target, 20 above, from wherever the
    // panel is by then.
    const bool going = result->IsTransitionActive() && !result->IsShowing();
    if (result->IsVisible() && !going) (void)result->Transit(0, 1, 1, 0, result->GetX(), result->GetY() - 20, 8);
}

// Acts when the own seat, view 1, is still trusted at the end of a game: it starts the leave
// countdown and tells the player. HandleGameResult must call it while trusted[1] still holds the
// state of the game just ended.
void GameUI::WarnTrustClose()
{
    if (!m_state.trusted[1]) return;
    const int mode = RoomMode();
    // The countdown and the message share this value, so the seconds the player reads are the ones
    // that run. HandleGameResult calls in unrestricted rooms, where it is 10.
    const int seconds = mode == 200 || mode == 3 ? 3 : 10;
    if (!m_pServices) return;
    (void)m_pServices->SetCountdown(COUNTDOWN_LEAVE, seconds);
    char line[256];
    std::snprintf(line, sizeof line,
                  "【关闭提示】游戏结束时您仍处在托管状态，%d秒内没有点击开始按钮，游戏将关闭！", seconds);
    (void)m_pServices->ShowSystemMessage(static_cast<int>(kRed), line); // a filtered line is fine
}

// Empties one seat and its scores. Seats and signs are indexed by view but the scores by chair,
// hence the conversion; a view out of range is ignored before it can index anything.
void GameUI::ClearSeat(int view)
{
    if (view < 0 || view >= kViewCount) return;
    GameChildren& c = m_children;
    c.startSign[view]->Show(0);
    c.seat[view]->Reset();
    c.seat[view]->Show(0);
    c.clock->Show(0);
    const int chair = ViewToChair(view);
    m_state.totalScores[chair] = 0;
    m_state.lastScores[chair] = 0;
    // Comes after both scores are zeroed, so that the history is refreshed from the cleared
    // values.
    RefreshHistory(chair);
    LayoutChildren(GetWidth(), GetHeight());
}

// Brings the table's controls to their state between games. It touches the signs and buttons but
// not the trusted flags in m_state.
void GameUI::ResetButtons()
{
    GameChildren& c = m_children;
    for (SeatPanel* seat : c.seat) seat->ShowTrust(0);
    (void)c.hand[1]->ClearLinked(); // an empty floating hand is as good
    // An onlooker's buttons are left as they are; the three play buttons below are hidden for
    // everyone.
    if (!IsOnlooker())
        for (uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust, c.untrust}) b->Enable(0);
    for (uiButton* b : {c.play, c.hint, c.pass}) b->Show(0);
}

// [SECTION] Settings, addresses and phrases -------------------------------------------------

int GameUI::HandleQuickPhrase(const QuickPhraseMsg& msg)
{
    // A phrase from a chair where no user sits is dropped. The handlers return 1 for an ignored
    // message as well as for a handled one.
    if (!UserAtChair(msg.chair) || !m_pServices) return 1;
    (void)m_pServices->ShowQuickPhrase(msg.accountNumber, msg.areaId, msg.group, msg.index); // the line may be filtered
    return 1;
}

int GameUI::HandleTableSettings(const TableSettingsMsg& msg)
{
    GameTableState& s = m_state;
    GameChildren& c = m_children;
    // HandleTableSnapshot works out trustsLeft from this allowance, so the settings have to arrive
    // first; a later change here does not alter a count already worked out.
    s.trustAllowance = msg.trustAllowance;
    s.historyModeFlag = msg.historyMode;
    c.history->SetMode(msg.historyMode);
    c.info->SetTurnSign(msg.historyMode ? 1 : 0);
    c.info->SetBaseScore(msg.baseScore);
    s.awardLink = msg.awardLink;
    char text[64];
    // The text is cut at 63 bytes if the number is long. The hotline, the date and the award link
    // are just stored here and reach the player through the award dialog in HandleGameResult.
    std::snprintf(text, sizeof text, "咨询电话：%s", msg.hotline);
    s.hotline = text;
    plat::SYSTEMTIME now{};
    // The date is taken when the settings arrive, not when a game ends, so a table kept open past
    // midnight still shows the earlier day. Month and day have no leading zeros.
    plat::GetLocalTime(&now);
    std::snprintf(text, sizeof text, "%d-%d-%d", now.wYear, now.wMonth, now.wDay);
    s.date = text;
    s.awardFlag = msg.awardFlag;
    return 1;
}

int GameUI::HandleAdvertUrls(const AdvertAddressMsg& msg)
{
    GameTableState& s = m_state;
    // The kind is an index into addresses, so a value outside 0 to 4 must not be stored.
    if (msg.kind >= kAddressHelp && msg.kind <= kAddressBottom) s.addresses[msg.kind] = msg.address;

    // Whatever the kind, the adverts already stored are shown: only web
    // pages, as they come from the server.
    const std::string& bottom = s.addresses[kAddressBottom];
    if (!bottom.empty() && bottom.size() <= kMaxAddress) {
        if (IsWebAddress(bottom))
            (void)m_children.bottomAdvert->Navigate(bottom.c_str()); // its window shows with its first page
        else
            LogPrintf(LOG_INFO, "Not a web address: %s", bottom.c_str());
    }

    // A reference, not a copy: the address with its ids filled in replaces the stored one. When
    // the next message comes, of whatever kind, the placeholders are already gone and the same
    // page is opened again.
    std::string& right = s.addresses[kAddressRightBar];
    if (!right.empty() && right.size() <= kMaxAddress) {
        // Both ids come from the environment of the process and fall back to "0" when missing.
        const std::string areaId = Environment("VF_ENVAR_AREAID", "0");
        const std::string areaTypeId = Environment("VF_ENVAR_AREATYPEID", "0");
        right = SubstituteAreaIds(right, areaId, areaTypeId);
        // Tested after the substitution, since that is the text that gets opened.
        if (IsWebAddress(right)) {
            if (m_pServices) (void)m_pServices->NavigateHtmlView(2, "RightBarAd", right); // 0: no such view here
        } else {
            LogPrintf(LOG_INFO, "Not a web address: %s", right.c_str());
        }
        LogPrintf(LOG_INFO, "ADUrl=%s, AreaId=%s, AreaTypeId=%s", right.c_str(), areaId.c_str(), areaTypeId.c_str());
    }
    return 1;
}

// [SECTION] Requests to see cards -------------------------------------------------------

int GameUI::HandleShowCardsRequest(const SeeCardsRequestMsg& msg)
{
    // Without a nickname there is nobody to name in the prompt, so no dialog is opened.
    if (msg.nickname[0] == '\0') return 1;
    ConfirmDialog* prompt = OpenShowCardsPrompt(msg.requestValue, msg.nickname);
    if (prompt) (void)prompt->BringToFront();
    return 1;
}

int GameUI::HandleShowCardsRefused(const SeeCardsAnswerMsg& msg)
{
    // The message carries both answers: a nonzero one grants the request and needs no notice, and
    // zero goes on to the refusal below.
    if (msg.answer) {
        m_state.showCardsGranted = 1;
        return 1;
    }
    m_state.showCardsGranted = 0;
    // The refusal names the user at the chair this client is looking from, or nobody if that chair
    // is empty.
    const Player* watched = UserAtChair(MyChair());
    char text[128];
    std::snprintf(text, sizeof text, "玩家%s\n拒绝您的请求", watched ? watched->GetNickname() : "");
    NoticeDialog* notice = m_children.refusalNotice;
    (void)notice->CenterOn(this, 0, 0);
    notice->ShowText(text);
    (void)notice->BringToFront();
    return 1;
}

// [SECTION] Start countdown and permission ------------------------------------------------

int GameUI::HandleCountdownStart(const StartCountdownMsg& msg)
{
    if (IsRestrictedRoom(RoomMode())) return 1;
    if (!msg.flag) return 1;
    // The countdown belongs to the whole table, so the clock runs with kNoView instead of a seat's
    // view.
    StartClock(kNoView, msg.seconds);
    m_state.startCountdownRunning = 1;
    return 1;
}

int GameUI::HandleStartButton(const StartPermissionMsg& msg)
{
    if (m_state.roomMode == 300) return 1;
    // Just the lowest bit of both values counts, and it must be set in both: 3 and 1 show the
    // button, 2 and 1 do not. The button is not hidden here when permission is missing.
    if ((msg.flagsA & 1) && (msg.flagsB & 1)) m_children.start->Show(1);
    return 1;
}

// [SECTION] Table snapshot --------------------------------------------------------------

int GameUI::HandleTableSnapshot(const TableSnapshotMsg& msg)
{
    // Rebuilds the table for a client that joins or returns during a game. Fields ending in
    // PlusOne hold a chair plus one, so 3 means chair 2 and a value outside 1 to 4 means no chair;
    // they are tested before they index a seat. Message arrays go by chair, while seats, plays and
    // trusted flags go by view.
    GameTableState& s = m_state;
    GameChildren& c = m_children;
    const bool onlooker = IsOnlooker();

    s.phase = msg.phase;
    s.turn = msg.turnPlusOne;
    s.lastDeclaredType = msg.lastHandType;
    s.host = msg.hostPlusOne;
    if (msg.revealedPlusOne >= 1 && msg.revealedPlusOne <= 4) c.seat[ChairToView(msg.revealedPlusOne - 1)]->ShowChick(1);

    const int lastPlayer = msg.lastPlayerPlusOne;
    s.lastPlayView = static_cast<std::uint8_t>(lastPlayer >= 1 && lastPlayer <= 4 ? ChairToView(lastPlayer - 1) : kNoView);

    const bool playing = s.phase == 1 || s.phase == 2;
    if (msg.secondsLeft != 0 && playing && s.turn >= 1 && s.turn <= 4) {
        const int turnView = ChairToView(s.turn - 1);
        // The clock is started here for the other seats' turns; view 1, the own seat, is left out.
        if (turnView != 1) StartClock(turnView, msg.secondsLeft);
    }

    s.snapshotReceived = 1;
    c.start->Show(0);
    // An allowance of 3 with 3 used leaves 0, and from 0 down the loop below disables the untrust
    // button.
    s.trustsLeft = s.trustAllowance - msg.trustUsed;
    EnableTableButtons(1);
    for (auto& play : s.previousPlays) std::memset(play, 0, kCardArraySize);

    // A first host mark from the host field; if somebody has roared, the block after the loop
    // moves it to that seat.
    if (s.phase == 2 && s.host >= 1 && s.host <= 4) c.seat[ChairToView(s.host - 1)]->ShowHost(1);

    for (int chair = 0; chair < kChairCount; ++chair) {
        const int view = ChairToView(chair);
        SeatPanel* seat = c.seat[view];
        s.lastScores[chair] = msg.lastScores[chair];
        s.totalScores[chair] = msg.totalScores[chair];
        if (msg.offline[chair]) {
            char line[128];
            std::snprintf(line, sizeof line, "%s正在断线等待重连中，请稍后。", s.nicknames[chair]);
            if (m_pServices) (void)m_pServices->ShowSystemMessage(static_cast<int>(kRed), line); // may be filtered
            seat->ShowOffline(1);
        }
        (void)PackCards(msg.previousPlays[chair], s.previousPlays[view]);
        if (msg.trusted[chair]) {
            seat->ShowTrust(1);
            s.trusted[view] = 1;
        }
        if (msg.passed[chair]) c.passSign[view]->Show(1);
        // The trust buttons act for the own seat, so an onlooker, who merely watches from view 1,
        // gets none of these changes.
        if (view == 1 && !onlooker) {
            if (msg.trusted[chair]) {
                c.ownTrustSign->Show(1);
                c.trust->Show(0);
                c.untrust->Show(1);
                for (uiButton* b : {c.play, c.hint, c.pass, c.roar, c.noRoar}) b->Show(0);
                if (s.trustsLeft <= 0) {
                    c.untrust->Enable(0);
                    c.trust->Show(1);
                }
            } else {
                c.ownTrustSign->Show(0);
                c.trust->Show(1);
                c.untrust->Show(0);
                if (s.trustsLeft <= 0) c.untrust->Enable(0);
            }
        }
        // Clears the roar on every seat and shows a declined one just in phase 1. The roarer's own
        // sign must therefore be set after this loop, or it would be wiped again.
        seat->ShowRoar(0, s.phase == 1 && msg.declinedRoar[chair] ? 1 : 0);
    }

    const int roarer = msg.roarerPlusOne;
    if (roarer >= 1 && roarer <= 4) {
        // All host marks go first, so the roarer's seat is the single one left with a mark.
        for (SeatPanel* seat : c.seat) seat->ShowHost(0);
        SeatPanel* seat = c.seat[ChairToView(roarer - 1)];
        seat->ShowRoar(1, 1);
        seat->ShowHost(1);
    }

    if (IsCard(msg.calledCard)) {
        s.calledCard = msg.calledCard;
        c.info->ShowCalledCard(msg.calledCard);
    }

    // What follows, the called card's state, the round's points and the cards on the table, is
    // restored in phase 2 alone.
    if (s.phase != 2) return 1;
    if (roarer >= 1 && roarer <= 4) {
        c.info->HideCalledCard(1);
    } else {
        c.info->HideCalledCard(0);
        if (msg.roundPoints > 0) c.info->SetRoundPoints(msg.roundPoints);
    }
    for (int chair = 0; chair < kChairCount; ++chair) {
        const int view = ChairToView(chair);
        // play points into the table state, so packing and sorting change the stored cards
        // themselves, and the play area gets them in the same order.
        std::uint8_t* play = s.currentPlays[view];
        const int n = PackCards(msg.currentPlays[chair], play);
        CardAnalyser::SortByRank(play, n, true);
        (void)c.playArea[view]->SetCards(play, n, 0, 1); // every card is placed
        LayoutPlayArea(GetWidth(), GetHeight(), view);
    }
    return 1;
}

// [SECTION] Scoreboard and seat signs ------------------------------------------------------

int GameUI::HandleScores(const PointsCapturedMsg& msg)
{
    for (int chair = 0; chair < kChairCount; ++chair) m_children.seat[ChairToView(chair)]->SetScore(msg.points[chair]);
    return 1;
}

int GameUI::HandleCardsLeft(const CardsLeftMsg& msg)
{
    for (int chair = 0; chair < kChairCount; ++chair) {
        const int view = ChairToView(chair);
        SeatPanel* seat = m_children.seat[view];
        // The count indexes 27-card arrays later: only 0 to 27 is kept.
        const std::uint8_t n = ClampCardsLeft(msg.counts[chair]);
        seat->SetCardsLeft(n);
        m_state.cardsLeft[view] = n;
        // The alarm goes on when a seat reaches one card and off at none; other counts leave it as
        // it is. Asking whether it is already visible keeps a repeated count of 1 from starting it
        // again.
        const int alarmOn = seat->GetAlarm() && seat->GetAlarm()->IsVisible();
        if (n == 1 && !alarmOn) seat->ShowAlarm(1);
        if (n == 0 && alarmOn) seat->ShowAlarm(0);
    }
    return 1;
}

int GameUI::HandleInfoValue(const RoundPointsMsg& msg)
{
    m_children.info->SetRoundPoints(msg.points);
    return 1;
}

int GameUI::HandleFinishOrder(const FinishOrderMsg& msg)
{
    for (int chair = 0; chair < kChairCount; ++chair) {
        const int place = msg.places[chair];
        // A place outside 1 to 4 means the chair has not finished; its sign is left alone rather
        // than cleared.
        if (place >= 1 && place <= 4) m_children.seat[ChairToView(chair)]->SetFinishOrder(place, 1);
    }
    return 1;
}

int GameUI::HandleOffline(const OfflineStateMsg& msg)
{
    m_children.seat[ChairToViewOf(msg.chair)]->ShowOffline(msg.offline ? 1 : 0);
    return 1;
}

int GameUI::HandleNotice(const NoticeTextMsg& msg)
{
    if (m_children.infoText) (void)m_children.infoText->SetText(msg.text, 0); // an empty text empties it
    return 1;
}

int GameUI::HandleChickShown(const CalledCardRevealedMsg& msg)
{
    // Other kinds show neither the sign nor the effect.
    if (msg.kind != 2) return 1;
    m_children.seat[ChairToViewOf(msg.chair)]->ShowChick(1);
    PlayChickEffect();
    return 1;
}

// [SECTION] Game result --------------------------------------------------------------------

int GameUI::HandleGameResult(const GameResultMsg& msg)
{
    // Ends the game in a fixed order: stop play and clear the turn, add up the scores and show the
    // remaining cards, then the result and award, and last the buttons and layout. The history and
    // the result panel both rely on the loop over the chairs having run.
    GameTableState& s = m_state;
    GameChildren& c = m_children;
    const int own = MyChair();

    for (uiButton* b : {c.play, c.pass, c.hint, c.roar, c.noRoar}) b->Show(0);
    StopClock();
    s.turn = 0;
    s.snapshotReceived = 0;
    (void)c.hand[1]->EndDrag(); // nothing to end is as good
    s.phase = 0;

    ResultSummary summary;
    summary.totalMultiple = msg.multiple;
    summary.bind = msg.bind ? 1 : 0;
    summary.clear = msg.clear ? 1 : 0;
    summary.bald = msg.bald ? 1 : 0;
    // own is checked before it indexes the message, as this client need not have a valid chair;
    // without one the game counts as not won.
    const bool ownWon = own >= 0 && own < kChairCount && msg.won[own] == 1;
    summary.outcome = ownWon ? 1 : 0;
    // Spreads the single holder into one flag per chair, the form of the sevens and eights arrays:
    // a value of 3 sets jokers[2].
    std::uint8_t jokers[kChairCount] = {};
    if (msg.jokerHolderPlusOne >= 1 && msg.jokerHolderPlusOne <= 4) jokers[msg.jokerHolderPlusOne - 1] = 1;

    for (int chair = 0; chair < kChairCount; ++chair) {
        const int view = ChairToView(chair);
        c.seat[view]->ShowAlarm(0);
        s.lastScores[chair] = msg.scores[chair];
        // The total is kept on the client and grows with each result, until a snapshot overwrites
        // it with the server's figure.
        s.totalScores[chair] = AddScore(s.totalScores[chair], msg.scores[chair]);
        std::uint8_t left[kCardArraySize];
        const int n = PackCards(msg.cards[chair], left);
        CardAnalyser::SortByRank(left, n, false);
        // The other seats' hidden hands are replaced by the cards they had left, face up. The own
        // hand, view 1, keeps its cards.
        if (view != 1) {
            (void)c.hand[view]->Clear(0);
            (void)c.shownHand[view]->SetCards(left, n);
        }
    }

    if (msg.kind >= 1 && msg.kind <= 3) {
        // Kind 3 is passed to the panel as 0, and 1 and 2 stay as they are. For any other kind
        // there is neither a sound nor a result panel, but the rest of the handler still runs.
        summary.kind = msg.kind == 3 ? 0 : msg.kind;
        if (ownWon)
            PlayVoice("win", own);
        else
            PlaySound("game.snd_lost");
        c.result->Fill(summary, s.nicknames, msg.scores, msg.sevens, msg.eights, jokers);
    }

    const bool ownChair = own >= 0 && own < kChairCount;
    const bool ownJokers = ownChair && jokers[own];
    const bool ownEights = ownChair && msg.eights[own];
    const bool ownSevens = ownChair && msg.sevens[own];
    // The award is for the player at this client: one of the three hands must be at the own chair,
    // an onlooker gets none, and the table's settings must have switched awards on.
    if ((ownJokers || ownEights || ownSevens) && !IsOnlooker() && s.awardFlag) {
        std::string hand = "【  ";
        const char* parts[] = {ownJokers ? "四个王" : nullptr, ownEights ? "八喜" : nullptr,
                               ownSevens ? "七喜" : nullptr};
        bool first = true;
        // Joins the parts that apply, with a separator before each but the first: jokers and
        // sevens together give "【  四个王、七喜  】".
        for (const char* part : parts) {
            if (!part) continue;
            if (!first) hand += "、";
            hand += part;
            first = false;
        }
        hand += "  】";
        c.award->Fill(s.nicknames[own], hand.c_str(), s.awardLink.c_str(), s.hotline.c_str(), s.date.c_str());
    }

    if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_RESULT, 20);
    // Needs the totals from the loop above, so it cannot move before it.
    RefreshHistory(kChairCount);

    if (IsRestrictedRoom(RoomMode())) {
        c.ownTrustSign->Show(0);
        for (SeatPanel* seat : c.seat) seat->ShowTrust(0);
    } else {
        WarnTrustClose();
    }

    // Follows WarnTrustClose and takes down the trust signs on all seats, in ordinary rooms too.
    ResetButtons();
    LayoutSeatPanels();
    LayoutChildren(GetWidth(), GetHeight());
    // The turn is over, so the clock is placed for no seat.
    PlaceClock(kNoView);
    for (int view = 0; view < kViewCount; ++view) LayoutPlayArea(GetWidth(), GetHeight(), view);
    return 1;
}
