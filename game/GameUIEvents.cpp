// The game's answers to the framework's events (GameViewBase): the title
// bar's and the chat panel's buttons, the chat limit, the room's users, the
// named countdowns, the video panels' places, props between seats, charm
// gains and quick phrases.
//
// [SECTION] Title bar and chat
// [SECTION] The room's users
// [SECTION] Named countdowns
// [SECTION] Video placement
// [SECTION] Props, charm and quick phrases
#include "game/GameUI.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/shell/VideoPlacement.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiButton.h"
#include "game/GameDialogs.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr int kGameStateNotReady = 1;
constexpr int kGameStateReady = 2;
// Indexes into m_state.addresses, passed through OpenTitleBarPage.
constexpr int kAddressHelp = 0, kAddressPay = 1, kAddressShop = 2;

// The prop ids the table animates, by prop kind.
int PropKind(int propId)
{
    switch (propId) {
    case 50: return PROP_ROSE;
    case 51: return PROP_DIAMOND;
    case 70: return PROP_EGG;
    case 71: return PROP_BRICK;
    // OnPropUsed ignores a prop with a negative kind; the other values index the prop controls of
    // a view.
    default: return -1;
    }
}

} // namespace

int GameUI::Reserved1(int, int, int, int) { return 0; }

int GameUI::Reserved2(int, int, int) { return 0; }

// [SECTION] Title bar and chat -------------------------------------------------------------

int GameUI::OpenTitleBarPage(int kind)
{
    // The kind is used as an index without a check, so callers must pass one of the kAddress
    // constants. With an empty address nothing opens, but the click still counts as handled.
    const std::string& address = m_state.addresses[kind];
    // The shell gets at most 255 characters, and only a web page.
    if (!address.empty()) (void)OpenWebAddress(address.substr(0, 255)); // a refused address is logged
    return 1;
}

// Answers 1 for a click dealt with here and 0 for anything else, including a close click that may
// go ahead.
int GameUI::OnControlNotify(int code, int, int, ControlKey key)
{
    if (code != EV_BUTTON_CLICK) return 0;
    GameChildren& c = m_children;
    const std::string& kw = key.keyword;
    if (kw == "KW_TITLE_BAR_BTN_CLOSE") {
        // In phases 1 and 2 a seated player gets the refusal dialog instead of leaving; an
        // onlooker may close at any time.
        if ((m_state.phase == 1 || m_state.phase == 2) && !IsOnlooker()) {
            (void)c.exitDialog->CenterOn(this, 0, 0);
            (void)c.exitDialog->SetStyle(2);
            c.exitDialog->Ask("游戏还没有结束，\n不允许退出游戏！");
            return 1;
        }
        return 0;
    }
    if (kw == "TitleBarBtnSetup") {
        SettingsDialog* settings = c.settings;
        // A second click while the dialog is open or still in transition must not reopen it, as
        // Open would load the stored settings again over what the user has changed.
        if (!settings->IsVisible() && !settings->IsTransitionActive()) {
            (void)settings->SetStyle(std::rand() % 2 == 0 ? 2 : 1);
            const GameSettings& s = m_state.settings;
            settings->Open(s.sound, s.animations, s.onTop, s.flash);
            (void)settings->BringToFront();
        }
        return 1;
    }
    if (kw == "TitleBarBtnHelp") return OpenTitleBarPage(kAddressHelp);
    if (kw == "TitleBarBtnShop") return OpenTitleBarPage(kAddressShop);
    if (kw == "TitleBarBtnPay") return OpenTitleBarPage(kAddressPay);
    if (kw == "KW_CHAT_PANEL_BTN_TALK") return 1;
    return 0;
}

int GameUI::OnBeforeSendChat(int, const char*)
{
    // One line per second of the tick count. Seconds only move on, so a
    // second other than the last allowed one is a later one, also after the
    // 32-bit tick count wrapped to 0.
    const std::uint32_t now = plat::GetTickCount() / 1000;
    // The limit goes by whole seconds, not by the gap between lines: after a line at 5100 ms one
    // at 5900 ms is refused (both second 5), while one at 6000 ms passes. A refused line leaves
    // the stored second alone, so repeated tries do not lengthen the wait.
    if (now != m_lastChatSecond) {
        m_lastChatSecond = now;
        return 1;
    }
    if (m_pServices)
        (void)m_pServices->ShowSystemMessage(static_cast<int>(kRed), "你发言太快，喝口茶歇息下再说吧。"); // may be filtered
    return -1;
}

int GameUI::FilterChatLine(int, const char*) { return 0; }

// [SECTION] The room's users -----------------------------------------------------------------

int GameUI::MatchPlayer(int kind, int chair, int, Player* player)
{
    // 0 means a match and -1 none, so the result must not be read as a truth value. Onlookers are
    // left out because they can carry the same chair number as the player they watch.
    if (kind != 0 || !player) return -1;
    return player->GetChair() == chair && player->GetStatus() != kOnlookerStatus ? 0 : -1;
}

namespace {

// The user's player, or null.
Player* FindPlayer(FrameworkServices* services, std::uint32_t accountNumber, std::uint32_t areaId)
{
    // A player returned here also proves that services is not null, which is why callers use
    // m_pServices without a check once they have one.
    Player* player = nullptr;
    if (!services || !services->GetPlayer(accountNumber, areaId, &player)) return nullptr;
    return player;
}

// Needed before a chair indexes the per-chair arrays, and before ChairToView, which turns a bad
// chair into view 0 instead of reporting it.
bool IsChair(int chair) { return chair >= 0 && chair < kChairCount; }

} // namespace

void GameUI::ShowStartSign(int view)
{
    GUI* sign = m_children.startSign[view];
    ResultPanel* result = m_children.result;
    sign->Show(1);
    if (!result->IsVisible()) {
        (void)sign->BringToFront();
        return;
    }
    // Just below the result panel, so the panel stays readable.
    const int x = sign->GetX(), y = sign->GetY();
    // The sign has to leave the child list before it can go back in at the result panel's place,
    // so its position is read beforehand. The event receiver is set again once the sign is back
    // in.
    if (RemoveChild(sign, 0) && InsertChild(sign, x, y, result, 0)) sign->SetEventReceiver(this);
    LayoutSeats(GetWidth(), GetHeight());
}

int GameUI::OnUserInfo(std::uint32_t accountNumber, std::uint32_t areaId, int)
{
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    // An onlooker is skipped here, or their nickname would replace that of the seated player whose
    // chair number they share.
    if (!player || player->GetStatus() == kOnlookerStatus || !IsChair(player->GetChair())) return 0;
    const int chair = player->GetChair();
    StoreNickname(m_state.nicknames[chair], player->GetNickname());
    const int view = ChairToView(chair);
    m_children.seat[view]->Show(1);
    if (player->GetGameState() == kGameStateReady) m_children.startSign[view]->Show(1);
    return 0;
}

int GameUI::OnUserState(std::uint32_t accountNumber, std::uint32_t areaId, int)
{
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    if (!player) return 0;
    GameChildren& c = m_children;
    const int chair = player->GetChair();
    // A seated player's arrival clears the chair's scores only outside phases 1 and 2, so someone
    // coming back into a running game keeps theirs.
    if (player->GetStatus() != kOnlookerStatus && m_state.phase != 1 && m_state.phase != 2 && IsChair(chair)) {
        // View 1 is the own chair, or the watched one for an onlooker, so arrivals at the other
        // seats are silent.
        if (ChairToView(chair) == 1) PlaySound("game.snd_Enter");
        m_state.lastScores[chair] = 0;
        m_state.totalScores[chair] = 0;
        RefreshHistory(kChairCount);
    }
    // From here on the event concerns this client's own status only. The comparison is by pointer,
    // so it relies on the services giving the same object for the same user.
    if (player != OwnPlayer()) return 0;
    const int mode = RoomMode();
    if (mode == 200 || mode == 3 || mode == 300) {
        const ControlKey keys[] = {{"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"}, {"Button", 545, "KW_CHAT_PANEL_BTN_FACE"}};
        // A control that is not found is skipped, so the order in which the chat panel is built
        // does not matter here.
        for (const ControlKey& key : keys)
            if (GUI* button = m_pServices->FindControl(key)) button->Enable(0);
    }
    // An onlooker gets the button for asking to see cards, which the layout puts in the same place
    // as the trust button, and loses the result panel's OK button if there is one.
    if (player->GetStatus() == kOnlookerStatus) {
        c.seeCards->Show(1);
        c.seeCards->Enable(1);
        if (c.result->GetOkButton()) c.result->GetOkButton()->Show(0);
    }
    UpdateStatusButtons(player->GetStatus());
    return 0;
}

int GameUI::OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int)
{
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    if (!player) return 0;
    const int chair = player->GetChair();
    if (player->GetStatus() == kOnlookerStatus || !IsChair(chair)) return 0;
    // The start countdown needs the full table, so a seated player leaving ends it. The flag is
    // cleared as well, or later ticks of the shared clock countdown would still be taken for the
    // start countdown.
    if (m_state.startCountdownRunning) {
        m_state.startCountdownRunning = 0;
        StopClock();
    }
    ClearSeat(ChairToView(chair));

    // An onlooker's own chair is the watched player's, and ViewToChair(1) gives exactly that
    // chair: (1 + 3 + chair) % 4 = chair. Other players leaving does not end the watching.
    if (!IsOnlooker() || chair != ViewToChair(1)) return 0;
    // The watched player left: the onlooker's table ends.
    NoticeDialog* notice = m_children.onlookerNotice;
    // snprintf cuts a long nickname to fit, so the notice text cannot overrun the buffer.
    char text[128];
    std::snprintf(text, sizeof text, "玩家%s已经退出游戏", player->GetNickname());
    (void)notice->CenterOn(this, 0, 0);
    notice->ShowText(text);
    (void)notice->BringToFront();
    (void)m_pServices->ShowSystemMessage(static_cast<int>(kRed), "【关闭提示】3秒后自动结束旁观！"); // may be filtered
    (void)m_pServices->Close(3); // always 1
    return 0;
}

int GameUI::OnUserReady(std::uint32_t accountNumber, std::uint32_t areaId, int)
{
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    if (!player) return 0;
    // The own start button goes away whatever the game state says; the ready sign below needs the
    // state to be ready.
    if (player == OwnPlayer()) m_children.start->Show(0);
    if (player->GetGameState() == kGameStateReady && IsChair(player->GetChair()))
        ShowStartSign(ChairToView(player->GetChair()));
    return 0;
}

int GameUI::OnUserUpdate(std::uint32_t accountNumber, std::uint32_t areaId, int, int)
{
    (void)FindPlayer(m_pServices, accountNumber, areaId); // looked up, nothing changes
    return 0;
}

// [SECTION] Named countdowns ---------------------------------------------------------------

int GameUI::OnCountdown(int id, int secondsLeft)
{
    GameChildren& c = m_children;
    switch (id) {
    case COUNTDOWN_CLOCK: {
        // The clock serves more than the start countdown, so the seconds are shown first and the
        // rest runs only while startCountdownRunning is set.
        if (c.clock->IsVisible()) c.clock->SetSeconds(secondsLeft);
        if (!m_state.startCountdownRunning) break;
        // View 1 is the own seat, or the watched player's for an onlooker. With nobody there
        // notReady is false, so neither the warning nor the close happens.
        const Player* player = UserAtView(1);
        const bool notReady = player && player->GetGameState() == kGameStateNotReady;
        if (secondsLeft == 10 && notReady && m_pServices)
            (void)m_pServices->ShowSystemMessage(static_cast<int>(kRed),
                                                 "【系统提示】如果10秒钟内没点击开始按钮，将自动退出。"); // may be filtered
        // At 0 a player who has not pressed start is taken out of the game. The flag is dropped in
        // either case, so later clock countdowns do not close anything.
        if (secondsLeft == 0) {
            if (notReady && m_pServices) (void)m_pServices->Close(0); // always 1
            m_state.startCountdownRunning = 0;
        }
        break;
    }
    case COUNTDOWN_HIDE_CLOCK:
        if (secondsLeft == 0 && c.clock->IsVisible()) c.clock->Show(0);
        break;
    case COUNTDOWN_LEAVE:
        if (secondsLeft == 0 && m_pServices) (void)m_pServices->Close(0); // always 1
        break;
    case COUNTDOWN_LAST_ROUND:
        if (secondsLeft == 0) EndLastRound();
        break;
    case COUNTDOWN_AUTO_PASS:
        // The pass happens only if the button could be pressed at this moment, and it goes through
        // the same method as a click. If the player has already acted and the button is gone, the
        // late tick does nothing.
        if (secondsLeft == 0 && c.pass->IsVisible() && c.pass->IsEnabled()) OnPassButton();
        break;
    case COUNTDOWN_RESULT:
        // Acts at 1 second left, unlike the other countdowns here, which act at 0.
        if (secondsLeft == 1) CloseResultPanel();
        break;
    case COUNTDOWN_RECENTRE:
        if (secondsLeft != 0) break;
        // View 1, the own or watched hand, is left where it is.
        for (int view : {0, 2, 3}) {
            uiPlayCards* hand = c.hand[view];
            const int n = hand->CountCards();
            // An empty hand is skipped and its centredHandShown flag stays as it was.
            if (n == 0) continue;
            int w = 0, h = 0;
            // The extent is that of the n cards held, and the cards are shifted by half of what
            // remains after a fixed size: a side hand with w = 270 starts at (270 - 70) / 2 = 100.
            // View 3 does the same with the height and 90.
            hand->GetExtent(&w, &h, n);
            if (view == 3)
                hand->ArrangeAt(0, (h - 90) / 2, 0);
            else
                hand->ArrangeAt((w - 70) / 2, 0, 0);
            m_state.centredHandShown[view] = 1;
        }
        break;
    default:
        break;
    }
    return 0;
}

// [SECTION] Video placement --------------------------------------------------------------

int GameUI::GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out)
{
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    if (!player || !out) return 0;
    // A player without a valid chair is placed at view 0.
    const int view = IsChair(player->GetChair()) ? ChairToView(player->GetChair()) : 0;

    plat::RECT client{};
    const plat::HWND window = FrameworkWindow();
    const int windowW = window && plat::GetClientRect(window, &client) ? client.right - client.left : GetWidth();
    // The threshold, sizes and margins repeat those of GetSeatGeometry and must change together
    // with them, or the video leaves its seat.
    const bool large = windowW >= 1024;
    const int pw = large ? 141 : 57;
    const int ph = large ? 179 : 111;
    const int margin = large ? 22 : 59;
    const int mode = large ? 2 : 3;

    const int ax = GetAbsX(), ay = GetAbsY(), W = GetWidth(), H = GetHeight();
    int x = 0, y = 0;
    // Each case uses the seat's x and a y 37 pixels below the seat's top. In view 0 with large
    // seats, ay = 30 and H = 700, the video is at 15 + 350 - 89 + 10 = 286 and the seat at 15 +
    // 350 - 89 - 27 = 249. Divisions truncate term by term as in the seat layout, so merging terms
    // could shift the result by a pixel.
    switch (view) {
    case 0:
        x = ax + margin - 10;
        y = ay / 2 + H / 2 - ph / 2 + 10;
        break;
    case 1:
        x = ax + margin - 10;
        y = ay / 2 + H - ph + 10;
        break;
    case 2:
        x = ax + W - margin - pw + 10;
        y = ay / 2 + H / 2 - ph / 2 + 10;
        break;
    default:
        // Centred on the table's line at 432/805 of the width: W = 1610 with large seats gives 864
        // - 70 = 794. Multiplying before dividing keeps the fraction from truncating to 0.
        x = W * 432 / 805 - pw / 2;
        y = ay + margin - 10;
        break;
    }
    out->x = x;
    out->y = y;
    out->sizeMode = mode;
    out->visible = 1;
    out->videoVisible = 1;

    // Asking for the placement also refreshes the seat's name, in red for a member and white
    // otherwise.
    SeatPanel* seat = m_children.seat[view];
    seat->SetName(player->GetNickname());
    seat->SetNameColour(player->GetMember() ? kRed : kWhite);

    const int chair = player->GetChair();
    // Small seats share logo 8. Large ones use 0 to 3 by chair for male players and 4 to 7 for the
    // others, so chair 2 gives 2 or 6.
    const int logo = mode == 3 ? 8 : (player->IsMale() ? chair : chair + 4);
    (void)m_pServices->SetVideoPanelLogo(accountNumber, areaId, "Video.VideoLogo", logo); // 0: no panel yet

    if (GUI* parent = GetParent()) m_pServices->SetSize(parent->GetWidth(), parent->GetHeight());
    return 0;
}

int GameUI::OnBeforePropUse(int, std::uint32_t, std::uint32_t) { return 0; }

int GameUI::GetGameId(int* out)
{
    if (!out) return 0;
    *out = GAME_ID;
    return 1;
}

void GameUI::OnViewSwitched() {}

std::uint32_t GameUI::GetNameColour() { return 0xFF000000; }

// [SECTION] Props, charm and quick phrases -------------------------------------------------

int GameUI::OnPropUsed(std::uint32_t giverAreaId, std::uint32_t giverAccountNumber, std::uint32_t receiverAreaId,
                       std::uint32_t receiverAccountNumber, int propId, int, const char*)
{
    // The event gives the area id before the account number, while FindPlayer takes the account
    // number first.
    const Player* receiver = FindPlayer(m_pServices, receiverAccountNumber, receiverAreaId);
    const int kind = PropKind(propId);
    if (!receiver || kind < 0 || !IsChair(receiver->GetChair())) return 0;
    const int to = ChairToView(receiver->GetChair());
    const Player* giver = FindPlayer(m_pServices, giverAccountNumber, giverAreaId);
    const bool giverSeated = giver && giver->GetStatus() != kOnlookerStatus && IsChair(giver->GetChair());
    // A giver who is not seated, or not found, has no seat to throw from, so the prop starts at
    // the receiver and plays there without flying.
    const int from = giverSeated ? ChairToView(giver->GetChair()) : to;

    int x = 0, y = 0;
    // There is one control per starting view and kind, so a second prop of the same kind from the
    // same seat takes over one that may still be flying. Its old moves are cleared before it is
    // placed, or they would carry it on.
    GUI* prop = m_children.prop[from][kind];
    if (!PropOnSeat(from, prop, &x, &y)) return 0;
    prop->ClearMoves();
    prop->SetPosition(x, y);
    prop->Show(1);
    (void)prop->BringToFront();
    // Remembered for OnSized, which lands a prop still in flight at its receiver's seat when the
    // layout changes.
    SetPropTarget(from, kind, to);
    if (from == to) {
        (void)prop->PlayAnimationFromStart(1, 1, IsSoundMuted()); // a missing animation shows its frame
        return 0;
    }
    // Flies to the receiver and plays there when the move ends.
    (void)prop->SeekFrame(0, 1, 1);
    if (PropOnSeat(to, prop, &x, &y)) (void)prop->MoveTo(x, y, 10, 0);
    return 0;
}

int GameUI::OnCharmChange(std::uint32_t areaId, std::uint32_t accountNumber, int charmGain, int contributionGain, int,
                          int)
{
    // Losses and zeros are not announced; one positive gain is enough for a line.
    if (charmGain <= 0 && contributionGain <= 0) return 0;
    const Player* player = FindPlayer(m_pServices, accountNumber, areaId);
    if (!player) return 0;
    std::string line = player->GetNickname();
    // Large enough in UTF-8: four characters of 3 bytes, at most ten digits and the terminator
    // make 23 bytes.
    char part[32];
    if (charmGain > 0) {
        std::snprintf(part, sizeof part, "魅力增加%d", charmGain);
        line += part;
    }
    // The comma appears only between two parts: gains of 3 and 5 give the nickname followed by
    // "魅力增加3,贡献增加5".
    if (charmGain > 0 && contributionGain > 0) line += ",";
    if (contributionGain > 0) {
        std::snprintf(part, sizeof part, "贡献增加%d", contributionGain);
        line += part;
    }
    (void)m_pServices->ShowSystemMessage(static_cast<int>(kWhite), line.c_str()); // may be filtered
    return 0;
}

void GameUI::SendQuickPhrase(int group, int index)
{
    QuickPhraseMsg msg{};
    msg.group = group;
    msg.index = index;
    // Without an own player the chair is sent as 0, the fallback of MyChair.
    msg.chair = static_cast<std::uint8_t>(MyChair());
    std::uint32_t user[2] = {};
    if (m_pServices) (void)m_pServices->GetOwnUserId(user); // zeros without one
    msg.accountNumber = user[0];
    msg.areaId = user[1];
    Send(msg);
}

int GameUI::OnQuickPhrase(int group, int index)
{
    SendQuickPhrase(group, index);
    return 0;
}
