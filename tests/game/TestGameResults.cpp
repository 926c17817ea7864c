// The server's messages outside the deal, turns and plays, delivered to the
// game area as the framework hands them on, with the own user at chair 2:
// the result (its kinds, the panel, sounds, scores, the award certificate,
// the trust warning, the panel closing 19 s later), the snapshot of a
// running table in phases 1 and 2, the settings, the addresses with their
// placeholders (only web pages go anywhere), requests to see cards, the
// start countdown and permission, the scoreboard and the notice text.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/uiButton.h"
#include "framework/social/WebBrowserHost.h"
#include "framework/social/uiHtmlView.h"
#include "platform/browser/Browser.h"
#include "game/AwardDialog.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameDialogs.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"
#include "platform/Window.h"

namespace {

using areatest::EnvScope;
using areatest::GameAreaBench;
using gametest::TakePlayedEffects;

constexpr int kW = 805, kH = 560;
constexpr int kOwnChair = 2;
constexpr int kRed = static_cast<int>(0xFFFF0000);

// The game area's kit with the sounds of the result and the chick.
const gametest::GameResourceKit& ResultsKit()
{
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddClock().AddPanels().AddTable();
        for (const char* sound : {"snd_lost", "snd_m_3_win", "snd_chick", "snd_Enter"}) k.AddEffect(sound);
        return k;
    }();
    return kit;
}

// Chair -> view with the own user at chair 2.
constexpr int kViewOf[4] = {3, 0, 1, 2};

std::string Text(const uiTextCtrl* text) { return text && text->GetText() ? text->GetText() : ""; }

class ResultsTest : public ::testing::Test {
protected:
    ResultsTest() : bench(1024, 768, &ResultsKit()) { Make(); }
    ~ResultsTest() override { SetGameArea(nullptr); }
    void Make(int status = 0)
    {
        own = bench.SeatOwn(kOwnChair, status);
        bench.Seat(2003, 3, 0, "right");
        bench.Seat(2000, 0, 0, "top");
        bench.Seat(2001, 1, 0, "left");
        area = bench.Attach(kW, kH);
        ASSERT_NE(area, nullptr);
        SetGameArea(area); // the players' sex codes are the game's to read
        for (std::uint32_t account : {1002u, 2003u, 2000u, 2001u}) area->OnUserInfo(account, 7, 0);
        bench.harness.Frames(1);
        TakePlayedEffects();
        bench.fw->TakeCalls();
    }

    template <typename Msg>
    int Deliver(const Msg& msg)
    {
        return areatest::Deliver(area, msg);
    }
    int DeliverBytes(std::uint16_t id, const std::vector<std::uint8_t>& bytes)
    {
        return area->DispatchGameMessage(id, bytes.data(), static_cast<int>(bytes.size()));
    }
    const GameChildren& C() const { return area->Children(); }
    GameTableState& S() { return area->State(); }
    std::vector<std::string> Lines(int colour) { return areatest::TakeLines(*bench.fw, colour); }
    int Countdown(int id) const { return areatest::Countdown(*bench.fw, id); }

    GameAreaBench bench;
    Player* own = nullptr;
    GameUI* area = nullptr;
};

GameResultMsg Result(int kind)
{
    GameResultMsg m{};
    m.kind = static_cast<std::uint8_t>(kind);
    m.multiple = 8;
    m.won[kOwnChair] = 1;
    m.won[0] = 1;
    const std::int64_t scores[4] = {40, -40, 40, -40};
    for (int i = 0; i < 4; ++i) m.scores[i] = scores[i];
    // Chair 1 kept three cards, chair 3 one.
    m.cards[1][0] = 3;
    m.cards[1][1] = 40;
    m.cards[1][2] = 13;
    m.cards[3][5] = 54; // not packed on the wire
    return m;
}

// [SECTION] the result -----------------------------------------------------------------

TEST_F(ResultsTest, a_result_ends_the_game_hides_the_turn_and_counts_the_scores_in)
{
    S().phase = 2;
    S().turn = 2;
    S().totalScores[0] = 100;
    for (uiButton* b : {C().play, C().pass, C().hint}) b->Show(1);
    C().clock->Show(1);
    bench.fw->SetCountdown(COUNTDOWN_CLOCK, 5);
    bench.fw->SetCountdown(COUNTDOWN_HIDE_CLOCK, 6);

    ASSERT_EQ(Deliver(Result(1)), 1);
    EXPECT_EQ(S().phase, 0);
    EXPECT_EQ(S().turn, 0);
    for (uiButton* b : {C().play, C().pass, C().hint, C().roar, C().noRoar}) EXPECT_EQ(b->IsVisible(), 0);
    EXPECT_EQ(C().clock->IsVisible(), 0);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), -1);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), -1);
    EXPECT_EQ(Countdown(COUNTDOWN_RESULT), 20);
    EXPECT_EQ(S().lastScores[0], 40);
    EXPECT_EQ(S().totalScores[0], 140);
    EXPECT_EQ(S().totalScores[1], -40);
    // Other seats' hands give way to the cards they kept, highest first.
    EXPECT_EQ(C().shownHand[kViewOf[1]]->GetChildCount(), 3);
    EXPECT_EQ(C().shownHand[kViewOf[3]]->GetChildCount(), 1);
    EXPECT_EQ(C().shownHand[1]->GetChildCount(), 0) << "the own view keeps its hand";
    const HistoryEntries& history = C().history->GetTable()->GetEntries();
    EXPECT_EQ(history.totals[0], 140);
    EXPECT_EQ(history.count, 4);
}

TEST_F(ResultsTest, the_result_kinds_choose_the_panel_and_the_sound)
{
    struct Case {
        const char* name;
        int kind;
        bool ownWon;
        bool panel;
        const char* header;
        const char* sound;
    };
    const Case cases[] = {
        {"kind 1: a called-card game, won", 1, true, true, "找朋友×1 ", "game.snd_m_3_win"},
        {"kind 2: a roared game, lost", 2, false, true, "硬牌×4 ", "game.snd_lost"},
        {"kind 3: no kind text", 3, true, true, "", "game.snd_m_3_win"},
        {"kind 4: no panel, no sound", 4, true, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C().result->Show(0);
        GameResultMsg m = Result(c.kind);
        m.won[kOwnChair] = c.ownWon ? 1 : 0;
        const std::int64_t before = S().totalScores[kOwnChair];
        ASSERT_EQ(Deliver(m), 1);
        bench.harness.Frames(10);
        EXPECT_EQ(TakePlayedEffects(), c.sound);
        EXPECT_EQ(C().result->IsVisible(), c.panel ? 1 : 0);
        if (c.panel) {
            EXPECT_EQ(Text(C().result->GetHeader()), c.header);
            EXPECT_EQ(Text(C().result->GetTotalMultiple()), "8");
            EXPECT_EQ(Text(C().result->GetRow(kOwnChair).name), "me");
            EXPECT_EQ(C().result->GetWinSign()->IsVisible(), c.ownWon ? 1 : 0);
        }
        EXPECT_EQ(S().totalScores[kOwnChair], before + 40) << "the scores count whatever the kind";
    }
}

TEST_F(ResultsTest, the_result_panel_closes_19_seconds_later)
{
    ASSERT_EQ(Deliver(Result(1)), 1);
    bench.harness.Frames(10);
    ASSERT_EQ(C().result->IsVisible(), 1);
    for (int second = 0; second < 19; ++second) {
        bench.fw->TickCountdowns();
        EXPECT_FALSE(C().result->IsTransitionActive() && !C().result->IsShowing()) << "second " << second;
    }
    bench.fw->TickCountdowns(); // 19 s after the result: 1 second left
    EXPECT_TRUE(C().result->IsTransitionActive());
    EXPECT_FALSE(C().result->IsShowing()) << "sliding up and out";
    bench.harness.Frames(10);
    EXPECT_EQ(C().result->IsVisible(), 0);
}

TEST_F(ResultsTest, scores_that_would_overflow_stay_at_the_64_bit_ends)
{
    GameResultMsg m = Result(4);
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    S().totalScores[0] = max - 5;
    S().totalScores[1] = min + 5;
    m.scores[0] = max;
    m.scores[1] = min;
    m.scores[2] = -7;
    S().totalScores[2] = max;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().totalScores[0], max);
    EXPECT_EQ(S().totalScores[1], min);
    EXPECT_EQ(S().totalScores[2], max - 7);

    // A snapshot's totals then a result: summed the same way.
    TableSnapshotMsg snap{};
    snap.totalScores[3] = std::numeric_limits<std::int32_t>::max();
    ASSERT_EQ(Deliver(snap), 1);
    m = Result(4);
    m.scores[3] = max;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().totalScores[3], max);
}

TEST_F(ResultsTest, the_award_certificate_names_the_own_special_hands_only_with_the_award_flag)
{
    TableSettingsMsg settings{};
    settings.awardFlag = 1;
    std::strcpy(settings.awardLink, "http://award.example/claim");
    std::strcpy(settings.hotline, "400-123");
    ASSERT_EQ(Deliver(settings), 1);

    struct Case {
        const char* name;
        int jokerHolder; // chair + 1
        int sevens, eights;
        const char* text; // null: no certificate
    };
    const Case cases[] = {
        {"all three", kOwnChair + 1, 1, 2, "【  四个王、八喜、七喜  】"},
        {"seven of a kind alone", 0, 1, 0, "【  七喜  】"},
        {"eight of a kind and the jokers", kOwnChair + 1, 0, 1, "【  四个王、八喜  】"},
        {"another chair's jokers", 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C().award->Show(0);
        GameResultMsg m = Result(4);
        m.jokerHolderPlusOne = static_cast<std::uint8_t>(c.jokerHolder);
        m.sevens[kOwnChair] = static_cast<std::uint8_t>(c.sevens);
        m.eights[kOwnChair] = static_cast<std::uint8_t>(c.eights);
        ASSERT_EQ(Deliver(m), 1);
        bench.harness.Frames(12);
        EXPECT_EQ(C().award->IsVisible(), c.text ? 1 : 0);
        if (!c.text) continue;
        EXPECT_EQ(Text(C().award->GetHandType()->GetTextCtrl()), c.text);
        EXPECT_EQ(Text(C().award->GetName()), "me");
        EXPECT_NE(Text(C().award->GetTelephone()).find("咨询电话：400-123"), std::string::npos);
    }

    settings.awardFlag = 0;
    ASSERT_EQ(Deliver(settings), 1);
    C().award->Show(0);
    GameResultMsg m = Result(1);
    m.sevens[kOwnChair] = 1;
    ASSERT_EQ(Deliver(m), 1);
    bench.harness.Frames(12);
    EXPECT_EQ(C().award->IsVisible(), 0) << "without the award flag";
}

TEST_F(ResultsTest, a_result_under_trust_warns_of_the_automatic_close)
{
    S().trusted[1] = 1;
    ASSERT_EQ(Deliver(Result(1)), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_LEAVE), 10);
    EXPECT_EQ(Lines(kRed), std::vector<std::string>{
                               "【关闭提示】游戏结束时您仍处在托管状态，10秒内没有点击开始按钮，游戏将关闭！"});
    // The buttons of the end of a game.
    for (uiButton* b : {C().arrange, C().lastRound, C().sort, C().trust, C().untrust}) EXPECT_EQ(b->IsEnabled(), 0);

    // Countdown 7 at 0 leaves.
    for (int i = 0; i <= 10; ++i) bench.fw->TickCountdowns();
    EXPECT_EQ(bench.fw->closes, std::vector<int>{0});
}

TEST_F(ResultsTest, a_result_without_trust_warns_nobody)
{
    ASSERT_EQ(Deliver(Result(1)), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_LEAVE), -1);
    EXPECT_TRUE(Lines(kRed).empty());
}

TEST_F(ResultsTest, a_restricted_room_hides_the_trust_signs_and_warns_nobody)
{
    bench.fw->SetRoomMode(200);
    S().trusted[1] = 1;
    C().ownTrustSign->Show(1);
    for (SeatPanel* seat : C().seat) seat->ShowTrust(1);
    ASSERT_EQ(Deliver(Result(1)), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_LEAVE), -1);
    EXPECT_EQ(C().ownTrustSign->IsVisible(), 0);
    for (SeatPanel* seat : C().seat) EXPECT_EQ(seat->GetTrustSign()->IsVisible(), 0);
    bench.harness.Frames(1);
    EXPECT_EQ(C().result->IsVisible(), 1) << "shown at once in room mode 200";
}

// [SECTION] the snapshot ----------------------------------------------------------------

TableSnapshotMsg Snapshot(int phase)
{
    TableSnapshotMsg m{};
    m.phase = phase;
    m.hostPlusOne = 1;   // chair 0
    m.secondsLeft = 12;
    m.turnPlusOne = 4;   // chair 3: view 2
    m.lastPlayerPlusOne = 2; // chair 1
    m.trustUsed = 1;
    m.calledCard = 27;
    m.revealedPlusOne = 2; // chair 1
    m.passed[0] = 1;
    m.offline[3] = 1;
    m.trusted[kOwnChair] = 1;
    m.previousPlays[1][0] = 5;
    m.previousPlays[1][2] = 18; // not packed on the wire
    m.currentPlays[1][0] = 40; // A of spades
    m.currentPlays[1][1] = 5;  // 5 of diamonds
    m.currentPlays[1][3] = 16; // 3 of clubs, not packed on the wire
    m.declinedRoar[0] = 1;
    for (int i = 0; i < 4; ++i) {
        m.lastScores[i] = 10 * (i + 1);
        m.totalScores[i] = 100 * (i + 1);
    }
    m.roundPoints = 25;
    m.lastHandType = 3;
    return m;
}

TEST_F(ResultsTest, a_snapshot_in_the_play_phase_restores_the_table)
{
    TableSettingsMsg settings{};
    settings.trustAllowance = 3;
    ASSERT_EQ(Deliver(settings), 1);
    ASSERT_EQ(Deliver(Snapshot(2)), 1);

    EXPECT_EQ(S().phase, 2);
    EXPECT_EQ(S().turn, 4);
    EXPECT_EQ(S().host, 1);
    EXPECT_EQ(S().lastDeclaredType, 3);
    EXPECT_EQ(S().lastPlayView, kViewOf[1]);
    EXPECT_EQ(S().snapshotReceived, 1);
    EXPECT_EQ(S().trustsLeft, 2);
    EXPECT_EQ(S().totalScores[3], 400);
    EXPECT_EQ(S().lastScores[2], 30);
    // The clock at the turn's seat with its seconds.
    EXPECT_EQ(C().clock->IsVisible(), 1);
    EXPECT_EQ(C().clock->GetSeat(), kViewOf[3]);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 11);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), 12);
    // Signs.
    EXPECT_EQ(C().seat[kViewOf[1]]->GetChickSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[kViewOf[0]]->GetHostSign()->IsVisible(), 1);
    EXPECT_EQ(C().passSign[kViewOf[0]]->IsVisible(), 1);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetOfflineSign()->IsVisible(), 1);
    EXPECT_EQ(Lines(kRed), std::vector<std::string>{"right正在断线等待重连中，请稍后。"});
    EXPECT_EQ(C().seat[kViewOf[0]]->GetRoarSign()->IsVisible(), 0) << "declined roars show only in phase 1";
    // The own seat under trust.
    EXPECT_EQ(S().trusted[1], 1);
    EXPECT_EQ(C().ownTrustSign->IsVisible(), 1);
    EXPECT_EQ(C().untrust->IsVisible(), 1);
    EXPECT_EQ(C().trust->IsVisible(), 0);
    // The previous round packed; the current plays shown, lowest first.
    EXPECT_EQ(S().previousPlays[kViewOf[1]][0], 5);
    EXPECT_EQ(S().previousPlays[kViewOf[1]][1], 18);
    std::uint8_t shown[27] = {};
    ASSERT_EQ(C().playArea[kViewOf[1]]->GetCards(shown, 27), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(S().currentPlays[kViewOf[1]], S().currentPlays[kViewOf[1]] + 4),
              (std::vector<std::uint8_t>{16, 5, 40, 0}))
        << "lowest rank first";
    // The called card and the round's points.
    EXPECT_EQ(S().calledCard, 27);
    EXPECT_EQ(C().info->GetCalledCaption()->IsVisible(), 1);
    EXPECT_EQ(Text(C().info->GetRoundPoints()), "25");
}

TEST_F(ResultsTest, a_snapshot_in_the_roar_phase_restores_no_current_plays_and_shows_declined_roars)
{
    ASSERT_EQ(Deliver(Snapshot(1)), 1);
    EXPECT_EQ(S().phase, 1);
    std::uint8_t shown[27] = {};
    EXPECT_EQ(C().playArea[kViewOf[1]]->GetCards(shown, 27), 0);
    EXPECT_EQ(S().currentPlays[kViewOf[1]][0], 0);
    EXPECT_EQ(C().seat[kViewOf[0]]->GetRoarSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[kViewOf[0]]->GetHostSign()->IsVisible(), 0) << "the host shows in the play phase";
}

TEST_F(ResultsTest, a_snapshot_with_a_roarer_hides_the_called_card_and_signs_the_roarer)
{
    TableSnapshotMsg m = Snapshot(2);
    m.roarerPlusOne = 4; // chair 3
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(C().seat[kViewOf[0]]->GetHostSign()->IsVisible(), 0);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetHostSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetRoarSign()->IsVisible(), 1);
    EXPECT_EQ(C().info->GetCalledCaption()->IsVisible(), 0);
}

TEST_F(ResultsTest, a_snapshot_on_the_own_turn_starts_no_clock)
{
    TableSnapshotMsg m = Snapshot(2);
    m.turnPlusOne = kOwnChair + 1;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(C().clock->IsVisible(), 0);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), -1);
}

// [SECTION] settings and addresses ------------------------------------------------------------

TEST_F(ResultsTest, table_settings_reach_the_panels)
{
    TableSettingsMsg m{};
    m.historyMode = 1;
    m.baseScore = 50;
    m.trustAllowance = 4;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().trustAllowance, 4);
    EXPECT_EQ(Text(C().info->GetBaseScore()), "50");
    EXPECT_EQ(C().history->GetTable()->IsMoney(), 1);
    ASSERT_NE(C().info->GetBackground()->GetPlayer(), nullptr);
    EXPECT_EQ(C().info->GetBackground()->GetPlayer()->GetIndex(), 1) << "the turn sign";
    EXPECT_EQ(S().hotline, "咨询电话：");
    EXPECT_FALSE(S().date.empty());
}

AdvertAddressMsg Address(int kind, const std::string& address)
{
    AdvertAddressMsg m{};
    m.kind = kind;
    std::memcpy(m.address, address.data(), std::min<std::size_t>(address.size(), 256));
    return m;
}

TEST_F(ResultsTest, the_right_bar_placeholders_take_the_area_ids_once)
{
    struct Case {
        const char* name;
        const char* areaId;     // null: unset
        const char* areaTypeId; // null: unset
        const char* url;
    };
    const Case cases[] = {
        {"both unset", nullptr, nullptr, "http://ad.example/r?a=0&t="},
        {"both set", "12", "5", "http://ad.example/r?a=12&t=5"},
        {"type id 0 removed", "12", "0", "http://ad.example/r?a=12&t="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope area1("VF_ENVAR_AREAID", c.areaId);
        EnvScope area2("VF_ENVAR_AREATYPEID", c.areaTypeId);
        bench.fw->TakeCalls();
        ASSERT_EQ(Deliver(Address(3, "http://ad.example/r?a={AREAID}&t={AREATYPEID}")), 1);
        EXPECT_EQ(bench.fw->TakeCalls("NavigateHtmlView"),
                  std::vector<std::string>{std::string("NavigateHtmlView(2, RightBarAd, \"") + c.url + "\")"});
        EXPECT_EQ(S().addresses[3], c.url);
    }
    // The stored address has no placeholders left: a later 1027 of any kind
    // navigates it as it is.
    EnvScope area1("VF_ENVAR_AREAID", "99");
    ASSERT_EQ(Deliver(Address(7, "http://other.example/")), 1);
    EXPECT_EQ(bench.fw->TakeCalls("NavigateHtmlView"),
              std::vector<std::string>{"NavigateHtmlView(2, RightBarAd, \"http://ad.example/r?a=12&t=\")"});
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(S().addresses[kind], "") << "kind 7 stores nothing";
}

TEST_F(ResultsTest, a_substituted_address_is_cut_at_255_bytes)
{
    const std::string longId(200, '7');
    EnvScope area1("VF_ENVAR_AREAID", longId.c_str());
    const std::string address = "http://ad.example/" + std::string(200, 'p') + "?a={AREAID}";
    ASSERT_LE(address.size(), 255u);
    ASSERT_EQ(Deliver(Address(3, address)), 1);
    EXPECT_EQ(S().addresses[3].size(), 255u);
    EXPECT_EQ(S().addresses[3].substr(0, 20), address.substr(0, 20));

    EXPECT_EQ(GameUI::SubstituteAreaIds("{AREAID}{AREAID}", "1", "0"), "11");
    EXPECT_EQ(GameUI::SubstituteAreaIds("x{AREATYPEID}y", "1", "0"), "xy");
    EXPECT_EQ(GameUI::SubstituteAreaIds("x{AREATYPEID}y", "1", "{AREATYPEID}"), "x{AREATYPEID}y")
        << "a replacement is not replaced again";
}

TEST_F(ResultsTest, addresses_that_are_no_web_pages_are_stored_and_never_used)
{
    const std::size_t shellBefore = plat::GetShellRequests().size();
    const char* refused[] = {"file:///etc/passwd", "C:\\Windows\\system32\\calc.exe", "javascript:alert(1)", "http://",
                             "ftp://host/x"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        bench.fw->TakeCalls();
        ASSERT_EQ(Deliver(Address(3, address)), 1);
        ASSERT_EQ(Deliver(Address(0, address)), 1);
        EXPECT_EQ(S().addresses[0], address) << "stored";
        EXPECT_TRUE(bench.fw->TakeCalls("NavigateHtmlView").empty());
        ControlKey help{"Button", 0, "TitleBarBtnHelp"};
        EXPECT_EQ(area->OnControlNotify(528, 0, 0, help), 1);
    }
    EXPECT_EQ(plat::GetShellRequests().size(), shellBefore) << "nothing reached the shell";

    ASSERT_EQ(Deliver(Address(0, "HTTPS://help.example/")), 1);
    EXPECT_EQ(area->OnControlNotify(528, 0, 0, ControlKey{"Button", 0, "TitleBarBtnHelp"}), 1);
    ASSERT_EQ(plat::GetShellRequests().size(), shellBefore + 1);
    EXPECT_EQ(plat::GetShellRequests().back(), "HTTPS://help.example/");
}

TEST_F(ResultsTest, the_bottom_advert_shows_only_a_web_page)
{
    const WebBrowserHost* host = C().bottomAdvert->GetBrowserHost();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetBrowser(), nullptr);
    ASSERT_EQ(Deliver(Address(4, "file:///etc/passwd")), 1);
    EXPECT_EQ(S().addresses[4], "file:///etc/passwd") << "stored";
    EXPECT_EQ(host->GetBrowser()->Url(), "");
    ASSERT_EQ(Deliver(Address(4, "http://ads.example/bottom")), 1);
    EXPECT_EQ(host->GetBrowser()->Url(), "http://ads.example/bottom");
    // Whatever the kind, the stored advert is shown again.
    ASSERT_EQ(Deliver(Address(9, "ignored")), 1);
    EXPECT_EQ(host->GetBrowser()->Url(), "http://ads.example/bottom");
}

TEST_F(ResultsTest, the_bottom_advert_shows_no_blank_strip_before_its_page_and_keeps_its_page_shown)
{
    const plat::HWND advert = C().bottomAdvert->GetNativeWindow();
    ASSERT_NE(advert, nullptr);
    auto windowShown = [&] { return plat::IsWindowVisible(advert) != 0; };
    EXPECT_EQ(C().bottomAdvert->IsVisible(), 1) << "the view itself is laid out and shown";
    EXPECT_FALSE(windowShown()) << "no page: no browser window under the own hand";
    area->OnSized(kW, kH);
    EXPECT_FALSE(windowShown()) << "a new layout keeps it hidden";
    ASSERT_EQ(Deliver(Address(4, "file:///etc/passwd")), 1);
    EXPECT_FALSE(windowShown()) << "a refused address is no page";
    ASSERT_EQ(Deliver(Address(2, "http://shop.example/")), 1);
    EXPECT_FALSE(windowShown()) << "another kind's page is not the advert's";
    ASSERT_EQ(Deliver(Address(4, "http://ads.example/bottom")), 1);
    EXPECT_TRUE(windowShown()) << "the advert's page shows";
    area->OnSized(kW, kH);
    EXPECT_TRUE(windowShown()) << "and stays through a new layout";
}

TEST_F(ResultsTest, the_web_address_check)
{
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"http://a", true},   {"https://a", true}, {"HtTp://a", true}, {"http://", false}, {"https://", false},
        {"httpx://a", false}, {"file://a", false}, {" http://a", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GameUI::IsWebAddress(c.address), c.web) << c.address;
}

TEST_F(ResultsTest, a_quick_phrase_plays_only_for_a_seated_chair)
{
    QuickPhraseMsg m{};
    m.group = 1;
    m.index = 4;
    m.chair = 3;
    m.accountNumber = 2003;
    m.areaId = 7;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(bench.fw->TakeCalls("ShowQuickPhrase"), std::vector<std::string>{"ShowQuickPhrase(2003, 7, 1, 4)"});
    bench.fw->RemovePlayer(2003, 7);
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_TRUE(bench.fw->TakeCalls("ShowQuickPhrase").empty());
}

// [SECTION] requests to see cards ------------------------------------------------------------

TEST_F(ResultsTest, a_request_to_see_cards_asks_the_player_unless_the_nickname_is_empty)
{
    SeeCardsRequestMsg m{};
    m.requestValue = 77;
    ASSERT_EQ(Deliver(m), 1);
    const int children = area->GetChildCount();
    std::strcpy(m.nickname, "watcher");
    ASSERT_EQ(Deliver(m), 1);
    ASSERT_EQ(area->GetChildCount(), children + 1) << "one prompt, none for the empty nickname";
    auto* prompt = dynamic_cast<ConfirmDialog*>(area->GetChild(area->GetChildCount() - 1));
    ASSERT_NE(prompt, nullptr) << "in front";
    EXPECT_EQ(Text(prompt->GetMessage()), "玩家watcher\n申请看你的牌,是否允许");
    EXPECT_EQ(prompt->GetUserData(), 77);
}

TEST_F(ResultsTest, the_answer_to_an_onlookers_request_grants_or_shows_the_refusal)
{
    SeeCardsAnswerMsg m{};
    m.answer = 1;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().showCardsGranted, 1);
    EXPECT_EQ(C().refusalNotice->IsVisible(), 0);
    m.answer = 0;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().showCardsGranted, 0);
    EXPECT_EQ(C().refusalNotice->IsVisible(), 1);
    EXPECT_EQ(Text(C().refusalNotice->GetMessage()), "玩家me\n拒绝您的请求");
    EXPECT_EQ(area->GetChild(area->GetChildCount() - 1), C().refusalNotice);
}

// [SECTION] start countdown and permission ---------------------------------------------------

TEST_F(ResultsTest, a_start_countdown_of_the_lowest_seconds_starts_the_clock_without_overflow)
{
    StartCountdownMsg m{};
    m.flag = 1;
    m.seconds = std::numeric_limits<std::int32_t>::min();
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(C().clock->IsVisible(), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), m.seconds);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), m.seconds);
}

TEST_F(ResultsTest, the_start_countdown_runs_the_centred_clock_outside_restricted_rooms)
{
    StartCountdownMsg m{};
    m.flag = 0;
    m.seconds = 15;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(C().clock->IsVisible(), 0);
    m.flag = 1;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(C().clock->IsVisible(), 1);
    EXPECT_EQ(C().clock->GetSeat(), kNoView);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 14);
    EXPECT_EQ(S().startCountdownRunning, 1);

    area->StopClock();
    S().startCountdownRunning = 0;
    for (int mode : {300, 200, 3}) {
        bench.fw->SetRoomMode(mode);
        ASSERT_EQ(Deliver(m), 1);
        EXPECT_EQ(C().clock->IsVisible(), 0) << mode;
        EXPECT_EQ(S().startCountdownRunning, 0) << mode;
    }
}

StartPermissionMsg Permission(int a, int b)
{
    StartPermissionMsg m{};
    m.flagsA = a;
    m.flagsB = b;
    return m;
}

TEST_F(ResultsTest, the_start_permission_needs_bit_0_of_both_flags)
{
    const struct {
        int a, b, shown;
    } cases[] = {{1, 1, 1}, {3, 5, 1}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}};
    for (const auto& c : cases) {
        C().start->Show(0);
        ASSERT_EQ(Deliver(Permission(c.a, c.b)), 1);
        EXPECT_EQ(C().start->IsVisible(), c.shown) << c.a << " " << c.b;
    }
}

TEST(ResultsRoomMode, room_mode_300_never_shows_the_start_button)
{
    EnvScope mode("VF_ENVAR_ROOMMODE", "300");
    GameAreaBench bench;
    bench.SeatOwn(kOwnChair);
    GameUI* area = bench.Attach(kW, kH);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(areatest::Deliver(area, Permission(1, 1)), 1);
    EXPECT_EQ(area->Children().start->IsVisible(), 0);
}

// [SECTION] scoreboard and signs ---------------------------------------------------------------

TEST_F(ResultsTest, cards_left_are_kept_within_a_hand_and_light_the_alarm_once)
{
    CardsLeftMsg m{};
    m.counts[0] = 1;
    m.counts[1] = 200;
    m.counts[2] = -1;
    m.counts[3] = std::numeric_limits<std::int32_t>::min();
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(S().cardsLeft[kViewOf[0]], 1);
    EXPECT_EQ(S().cardsLeft[kViewOf[1]], 27);
    EXPECT_EQ(S().cardsLeft[kViewOf[2]], 0);
    EXPECT_EQ(S().cardsLeft[kViewOf[3]], 0);
    GUI* alarm = C().seat[kViewOf[0]]->GetAlarm();
    EXPECT_EQ(alarm->IsVisible(), 1);
    for (int chair : {1, 2, 3}) EXPECT_EQ(C().seat[kViewOf[chair]]->GetAlarm()->IsVisible(), 0);

    // Already lit: not started again (its animation goes on where it is).
    bench.harness.Frames(3);
    ASSERT_NE(alarm->GetPlayer(), nullptr);
    const int frame = alarm->GetPlayer()->GetIndex();
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(alarm->GetPlayer()->GetIndex(), frame);

    m.counts[0] = 0;
    ASSERT_EQ(Deliver(m), 1);
    EXPECT_EQ(alarm->IsVisible(), 0);
}

TEST_F(ResultsTest, points_finishing_order_offline_and_the_revealed_chick_reach_the_seats)
{
    PointsCapturedMsg points{{5, 0, 35, 10}};
    ASSERT_EQ(Deliver(points), 1);
    FinishOrderMsg order{{2, 0, 1, 9}};
    ASSERT_EQ(Deliver(order), 1);
    bench.harness.Frames(7); // fading in
    EXPECT_EQ(C().seat[kViewOf[0]]->GetFinishSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[kViewOf[1]]->GetFinishSign()->IsVisible(), 0);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetFinishSign()->IsVisible(), 0) << "9 shows nothing";

    ASSERT_EQ(Deliver(OfflineStateMsg{1, 1}), 1);
    EXPECT_EQ(C().seat[kViewOf[1]]->GetOfflineSign()->IsVisible(), 1);
    ASSERT_EQ(Deliver(OfflineStateMsg{1, 0}), 1);
    EXPECT_EQ(C().seat[kViewOf[1]]->GetOfflineSign()->IsVisible(), 0);

    ASSERT_EQ(Deliver(CalledCardRevealedMsg{1, 0, 3}), 1);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetChickSign()->IsVisible(), 0) << "kind 1 changes nothing";
    EXPECT_EQ(TakePlayedEffects(), "");
    ASSERT_EQ(Deliver(CalledCardRevealedMsg{2, 0, 3}), 1);
    EXPECT_EQ(C().seat[kViewOf[3]]->GetChickSign()->IsVisible(), 1);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_chick");
    EXPECT_EQ(C().effects[EFFECT_CHICK]->IsVisible(), 1);

    C().info->HideCalledCard(0); // the round's caption shows
    ASSERT_EQ(Deliver(RoundPointsMsg{45}), 1);
    EXPECT_EQ(Text(C().info->GetRoundPoints()), "45");
}

TEST_F(ResultsTest, a_notice_text_that_fills_its_field_shows_all_64_bytes)
{
    std::vector<std::uint8_t> text(64, 'n');
    ASSERT_EQ(DeliverBytes(GM_NOTICE_TEXT, text), 1);
    EXPECT_EQ(Text(C().infoText), std::string(64, 'n'));
    text[5] = 0;
    ASSERT_EQ(DeliverBytes(GM_NOTICE_TEXT, text), 1);
    EXPECT_EQ(Text(C().infoText), "nnnnn");
}

TEST_F(ResultsTest, every_handler_refuses_a_byte_more_or_less)
{
    const std::uint16_t ids[] = {1025, 1026, 1027, 1029, 1030, 1033, 1039, 1042, 1043, 1044, 1045, 1046, 1049, 1050,
                                 1051, 1053};
    for (std::uint16_t id : ids) {
        const int n = GameMessageLength(id);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) + 1, 1);
        EXPECT_EQ(area->DispatchGameMessage(id, bytes.data(), n - 1), 0) << id;
        EXPECT_EQ(area->DispatchGameMessage(id, bytes.data(), n + 1), 0) << id;
    }
    EXPECT_EQ(S().phase, 0);
    EXPECT_EQ(C().start->IsVisible(), 0);
}

} // namespace
