// The framework's events in the game area, with the own user at chair 2 and
// the recording framework ticking the named countdowns: the close, setup,
// help, shop, pay and talk buttons; the chat limit, also across the tick
// count's wrap; the countdowns 1, 5, 7, 9, 10 and 11; a user's record,
// state, leave and readiness; the video panels' places in a large and a
// small window; props between seats and at one; charm gains and quick
// phrases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/VideoPlacement.h"
#include "framework/shell/uiButton.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameDialogs.h"
#include "game/HistoryPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

using areatest::BottomLeft;
using areatest::Bytes;
using areatest::GameAreaBench;
using gametest::TakePlayedEffects;

constexpr int kOwnChair = 2;
// Kept as int because Lines takes the colour as one. The casts are needed since both values lie
// above the largest int.
constexpr int kRed = static_cast<int>(0xFFFF0000);
constexpr int kWhite = static_cast<int>(0xFFFFFFFF);
constexpr std::uint32_t kArea = 7;
constexpr std::uint32_t kOwn = 1002, kRight = 2003, kTop = 2000, kLeft = 2001;

// Built by the lambda on the first call and then shared by the tests. The fixture hands its
// address to the bench, so it has to outlive each bench, which the static local does.
const gametest::GameResourceKit& EventsKit()
{
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddClock().AddPanels().AddTable().AddEffect("snd_Enter");
        return k;
    }();
    return kit;
}

// A missing control or a null text becomes an empty string: the comparison then fails normally,
// where building a std::string from null would be undefined.
std::string Text(const uiTextCtrl* text) { return text && text->GetText() ? text->GetText() : ""; }

// Builds a new state record from zeros and keeps only the player's area and account, at offsets 0
// and 4. Other fields of the record therefore go back to 0. The values are copied bytewise, so
// their place in the byte array needs no alignment.
void SetGameState(Player* player, int state)
{
    std::uint8_t record[Player::kStateRecordSize] = {};
    const std::uint32_t area = player->GetAreaId(), account = player->GetAccountId();
    std::memcpy(record, &area, 4);
    std::memcpy(record + 4, &account, 4);
    const std::int16_t s = static_cast<std::int16_t>(state);
    std::memcpy(record + Player::kGameState, &s, 2);
    player->SetStateRecord(record);
}

// Starts from a copy of the current user record, unlike SetGameState, so that the other fields,
// such as the sex code, survive the change.
void SetMember(Player* player, std::int32_t member)
{
    std::uint8_t record[Player::kUserRecordSize];
    std::memcpy(record, player->UserRecord(), sizeof record);
    std::memcpy(record + Player::kMember, &member, 4);
    player->SetUserRecord(record);
}

class EventsTest : public ::testing::Test {
protected:
    // With the own chair at 2, chair 1 shows at view 0, chair 2 at view 1, chair 3 at view 2 and
    // chair 0 at view 3. Children such as seats and start signs are indexed by view, while scores
    // and nicknames in the state are indexed by chair, so the tests below use both numbers for one
    // player.
    explicit EventsTest(int windowW = 1024, int windowH = 768, int areaW = 805, int areaH = 560, int ownStatus = 0)
        : bench(windowW, windowH, &EventsKit())
    {
        own = bench.SeatOwn(kOwnChair, ownStatus);
        right = bench.Seat(kRight, 3, 0, "right");
        top = bench.Seat(kTop, 0, 0, "top");
        left = bench.Seat(kLeft, 1, 0, "left", false);
        area = bench.Attach(areaW, areaH);
        EXPECT_NE(area, nullptr);
        // A fatal assertion cannot be used in a constructor, so a failed attach is reported by the
        // EXPECT and the rest of the setup is left out by hand.
        if (!area) return;
        SetGameArea(area);
        // Announces the four players and then runs a frame. Sounds, calls and shown lines that
        // this causes are thrown away below, so a test sees only what it triggers itself.
        for (std::uint32_t account : {kOwn, kRight, kTop, kLeft}) area->OnUserInfo(account, kArea, 0);
        bench.harness.Frames(1);
        TakePlayedEffects();
        bench.fw->TakeCalls();
        bench.fw->shown.clear();
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is cleared
    // while the bench still exists.
    ~EventsTest() override { SetGameArea(nullptr); }

    const GameChildren& C() const { return area->Children(); }
    GameTableState& S() { return area->State(); }
    std::vector<std::string> Lines(int colour) { return areatest::TakeLines(*bench.fw, colour); }
    // Sends notification code 528 straight to the area. The key's number is 0, so a button has to
    // be recognised by its keyword. The answer is the area's own: 1 for handled, 0 for not.
    int Click(const char* keyword) { return area->OnControlNotify(528, 0, 0, ControlKey{"Button", 0, keyword}); }
    // The message starts zeroed, so an address shorter than 256 bytes is terminated by what
    // follows it. One of 256 bytes fills the field and has no terminator; longer ones are cut.
    void Address(int kind, const std::string& address)
    {
        AdvertAddressMsg m{};
        m.kind = kind;
        std::memcpy(m.address, address.data(), address.size() < 256 ? address.size() : 256);
        ASSERT_EQ(areatest::Deliver(area, m), 1);
    }
    // A countdown set to n reports n on the first tick and reaches 0 on tick n + 1. Set to 3, it
    // reports 3, 2, 1, 0 over four ticks, which is why the tests below tick once more than the
    // value they set.
    void Tick(int n)
    {
        for (int i = 0; i < n; ++i) bench.fw->TickCountdowns();
    }
    std::vector<std::string> Sent() { return areatest::TakeSent(*bench.fw); }

    GameAreaBench bench;
    Player* own = nullptr;
    Player* right = nullptr;
    Player* top = nullptr;
    Player* left = nullptr;
    GameUI* area = nullptr;
};

// [SECTION] title bar and chat panel -----------------------------------------------------

TEST_F(EventsTest, the_close_button_during_a_game_shows_the_exit_dialog_and_the_window_stays)
{
    // Phases 1 and 2 both count as a game in progress, phase 0 does not. The dialog is hidden at
    // the start of each pass, so that showing it is the work of that pass.
    for (int phase : {1, 2}) {
        SCOPED_TRACE(phase);
        C().exitDialog->Show(0);
        S().phase = phase;
        // Goes through the framework's entry point rather than Click, to cover the way from there
        // to the area. The two zeros in this test differ: here it means that the framework did not
        // close, while from Click further down it means that the area did not handle the button.
        EXPECT_EQ(bench.fw->OnControlNotify(528, 0, 0, ControlKey{"Button", 1, "KW_TITLE_BAR_BTN_CLOSE"}), 0)
            << "the game handled it: the framework does not close";
        bench.harness.Frames(25);
        EXPECT_EQ(C().exitDialog->IsVisible(), 1);
        EXPECT_EQ(C().exitDialog->GetStyle(), 2);
        EXPECT_EQ(Text(C().exitDialog->GetMessage()), "游戏还没有结束，\n不允许退出游戏！");
    }
    S().phase = 0;
    EXPECT_EQ(Click("KW_TITLE_BAR_BTN_CLOSE"), 0) << "no game: the framework closes";
}

class OnlookerEventsTest : public EventsTest {
protected:
    // The first four arguments repeat the defaults, because the own status comes last and cannot
    // be given without them.
    OnlookerEventsTest() : EventsTest(1024, 768, 805, 560, 5) {}
};

TEST_F(OnlookerEventsTest, an_onlooker_closes_during_a_game)
{
    S().phase = 2;
    EXPECT_EQ(Click("KW_TITLE_BAR_BTN_CLOSE"), 0);
    bench.harness.Frames(5);
    EXPECT_EQ(C().exitDialog->IsVisible(), 0);
}

TEST_F(EventsTest, help_shop_and_pay_open_their_own_web_pages)
{
    // Kinds 0, 1 and 2 are the help, pay and shop pages, an order that differs from the table
    // below. Three distinct addresses make a mix-up between buttons visible.
    Address(0, "http://help.example/");
    Address(1, "http://pay.example/");
    Address(2, "https://shop.example/");
    const struct {
        const char* keyword;
        const char* page;
    } cases[] = {
        {"TitleBarBtnHelp", "http://help.example/"},
        {"TitleBarBtnShop", "https://shop.example/"},
        {"TitleBarBtnPay", "http://pay.example/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Click(c.keyword), 1) << c.keyword;
        EXPECT_EQ(plat::GetShellRequests().back(), c.page);
    }

    // 256 bytes stored; the shell gets 255.
    const std::string full = "http://help.example/" + std::string(236, 'h');
    ASSERT_EQ(full.size(), 256u);
    Address(0, full);
    EXPECT_EQ(Click("TitleBarBtnHelp"), 1);
    EXPECT_EQ(plat::GetShellRequests().back(), full.substr(0, 255));
}

TEST_F(EventsTest, an_empty_page_address_opens_nothing_and_is_still_handled)
{
    // The number of requests is compared with its own earlier value rather than with 0, so
    // requests recorded before this test do not matter.
    const std::size_t before = plat::GetShellRequests().size();
    for (const char* keyword : {"TitleBarBtnHelp", "TitleBarBtnShop", "TitleBarBtnPay"}) EXPECT_EQ(Click(keyword), 1);
    EXPECT_EQ(plat::GetShellRequests().size(), before);
}

TEST_F(EventsTest, the_setup_button_opens_the_settings_in_a_style_of_the_runtimes_generator)
{
    for (unsigned int seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // Predicts the style from the first number after seeding: even gives 2, odd gives 1. The
        // generator is seeded again just before the click so that the handler draws this same
        // number; another draw in between would break the prediction.
        const int expected = std::rand() % 2 == 0 ? 2 : 1;
        C().settings->Show(0);
        // The previous pass left the panel open, and an open panel ignores the click. Hiding it
        // and ending the transition at once gives each seed a closed panel to start from.
        C().settings->StopTransition();
        std::srand(seed);
        EXPECT_EQ(Click("TitleBarBtnSetup"), 1);
        EXPECT_EQ(C().settings->GetStyle(), expected);
        bench.harness.Frames(25);
        EXPECT_EQ(C().settings->IsVisible(), 1);
        // Open already: a second click changes nothing.
        const int style = C().settings->GetStyle();
        // Seeds differently for the second click, so that a panel opened anew would have the
        // chance to come up in the other style.
        std::srand(seed + 1);
        EXPECT_EQ(Click("TitleBarBtnSetup"), 1);
        EXPECT_EQ(C().settings->GetStyle(), style);
    }
}

TEST_F(EventsTest, talk_is_handled_and_other_keywords_and_codes_are_not)
{
    EXPECT_EQ(Click("KW_CHAT_PANEL_BTN_TALK"), 1);
    EXPECT_EQ(Click("KW_SOMETHING_ELSE"), 0);
    // The keyword is one that Click gets handled; only the code differs, which shows that both are
    // checked.
    EXPECT_EQ(area->OnControlNotify(514, 0, 0, ControlKey{"Button", 0, "TitleBarBtnHelp"}), 0);
}

TEST_F(EventsTest, one_chat_line_per_second_of_the_tick_count)
{
    EXPECT_EQ(area->OnBeforeSendChat(0, "a"), 1);
    bench.harness.Wait(10);
    EXPECT_EQ(area->OnBeforeSendChat(0, "b"), -1);
    // The refused line leaves a red notice for the sender. Reading the notices also empties them,
    // so the later check for none covers the accepted line only.
    EXPECT_EQ(Lines(kRed), std::vector<std::string>{"你发言太快，喝口茶歇息下再说吧。"});
    bench.harness.Wait(1000);
    EXPECT_EQ(area->OnBeforeSendChat(0, "c"), 1);
    EXPECT_TRUE(Lines(kRed).empty());
}

TEST_F(EventsTest, the_chat_limit_holds_across_the_tick_counts_wrap)
{
    // The clock starts at 4294967045, in second 4294967. After 200 ms it is still in that second,
    // and the line is refused. After 600 more it has wrapped to 549, in second 0, and a line is
    // accepted though only 800 ms have passed since the last accepted one. The limit therefore
    // goes by the number of the second, not by the time elapsed.
    plat::UseTestClock(0xFFFFFFFFu - 250); // in the last second before the wrap
    EXPECT_EQ(area->OnBeforeSendChat(0, "before"), 1);
    bench.harness.Wait(200);
    EXPECT_EQ(area->OnBeforeSendChat(0, "same second"), -1);
    bench.harness.Wait(600); // the tick count wrapped to 549: second 0
    ASSERT_LT(plat::GetTickCount(), 1000u);
    EXPECT_EQ(area->OnBeforeSendChat(0, "after the wrap"), 1);
    EXPECT_EQ(area->OnBeforeSendChat(0, "same second again"), -1);
    bench.harness.Wait(1000);
    EXPECT_EQ(area->OnBeforeSendChat(0, "a second later"), 1);
    EXPECT_EQ(Lines(kRed).size(), 2u);
}

// [SECTION] countdowns -----------------------------------------------------------------

void StartCountdown(GameUI* area, int seconds)
{
    // The message's 15 seconds show as 14 on the first tick, so this countdown reaches 10 on the
    // fifth tick and 0 on the fifteenth.
    StartCountdownMsg m{};
    m.flag = 1;
    m.seconds = seconds;
    ASSERT_EQ(areatest::Deliver(area, m), 1);
}

TEST_F(EventsTest, a_start_countdown_warns_at_10_and_leaves_at_0_while_the_own_seat_is_not_ready)
{
    // Game state 1 is a seated player who is not ready, 2 one who is; the warning and the leave
    // depend on it.
    SetGameState(own, 1);
    StartCountdown(area, 15);
    Tick(4); // 14, 13, 12, 11
    EXPECT_TRUE(Lines(kRed).empty());
    EXPECT_EQ(C().clock->IsVisible(), 1);
    Tick(1); // 10
    EXPECT_EQ(Lines(kRed), std::vector<std::string>{"【系统提示】如果10秒钟内没点击开始按钮，将自动退出。"});
    Tick(9); // 9 .. 1
    EXPECT_TRUE(bench.fw->closes.empty());
    Tick(1); // 0
    // The recorded value is the delay passed with the close: 0 here, against 3 for the onlooker
    // whose player has left.
    EXPECT_EQ(bench.fw->closes, std::vector<int>{0});
    EXPECT_EQ(S().startCountdownRunning, 0);
}

TEST_F(EventsTest, a_ready_seat_is_neither_warned_nor_closed_by_the_start_countdown)
{
    SetGameState(own, 1);
    StartCountdown(area, 15);
    Tick(2);
    // The seat becomes ready only after two ticks, so the state has to be read when 10 and 0 come
    // up and not when the countdown starts. The 16 ticks that follow take it past both points, and
    // it still ends by itself.
    SetGameState(own, 2);
    Tick(16);
    EXPECT_TRUE(Lines(kRed).empty());
    EXPECT_TRUE(bench.fw->closes.empty());
    EXPECT_EQ(S().startCountdownRunning, 0);
}

TEST_F(EventsTest, the_clock_counts_down_and_hides_itself)
{
    // The two arguments feed two separate countdowns. The first reaches 0 on the third tick and
    // leaves the clock showing; the second reaches 0 on the fourth and hides it.
    area->StartClock(2, 3);
    EXPECT_EQ(bench.fw->countdowns[COUNTDOWN_CLOCK], 2);
    EXPECT_EQ(bench.fw->countdowns[COUNTDOWN_HIDE_CLOCK], 3);
    Tick(3);
    EXPECT_EQ(C().clock->IsVisible(), 1);
    Tick(1); // countdown 5 at 0
    EXPECT_EQ(C().clock->IsVisible(), 0);
    EXPECT_TRUE(bench.fw->closes.empty()) << "no start countdown: nobody leaves";
}

TEST_F(EventsTest, the_automatic_pass_needs_the_pass_button_visible_and_enabled)
{
    const struct {
        int visible, enabled;
        bool passes;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    // The pass goes out only in the first case; a button that is hidden or disabled, either one
    // alone, is enough to stop it.
    for (const auto& c : cases) {
        C().pass->Show(c.visible);
        C().pass->Enable(c.enabled);
        bench.fw->SetCountdown(COUNTDOWN_AUTO_PASS, 3);
        Tick(4);
        std::vector<std::string> expected;
        if (c.passes) {
            // The expected text is the message id followed by its payload bytes in decimal: a 2
            // and 41 zeros, 42 bytes in all.
            std::string pass = "1036: 2";
            for (int i = 0; i < 41; ++i) pass += " 0";
            expected.push_back(pass);
        }
        EXPECT_EQ(Sent(), expected) << c.visible << c.enabled;
    }
}

TEST_F(EventsTest, the_automatic_leave_closes_at_0)
{
    bench.fw->SetCountdown(COUNTDOWN_LEAVE, 3);
    Tick(3);
    EXPECT_TRUE(bench.fw->closes.empty());
    Tick(1);
    EXPECT_EQ(bench.fw->closes, std::vector<int>{0});
}

TEST_F(EventsTest, countdown_11_recentres_the_other_hands_that_hold_cards)
{
    const std::uint8_t backs[5] = {55, 55, 55, 55, 55};
    // Views 0 and 3 get cards, view 2 is left empty and the own hand at view 1 is filled below.
    // That gives the countdown hands it must move, one it must skip for lack of cards and one it
    // must skip although it has some.
    for (int view : {0, 3}) {
        (void)C().hand[view]->SetCards(backs, 5, 1, 0);
        C().hand[view]->ArrangeNow();
    }
    const std::uint8_t own[3] = {3, 4, 5};
    (void)C().hand[1]->SetCards(own, 3, 0, 0);
    C().hand[1]->ArrangeNow();
    bench.fw->SetCountdown(COUNTDOWN_RECENTRE, 1);
    Tick(1);
    EXPECT_EQ(S().centredHandShown[0], 0);
    Tick(1);
    EXPECT_EQ(S().centredHandShown[0], 1);
    EXPECT_EQ(S().centredHandShown[3], 1);
    EXPECT_EQ(S().centredHandShown[2], 0) << "an empty hand stays";
    EXPECT_EQ(S().centredHandShown[1], 0) << "the own hand is never recentred";
    // The flags are set on the tick itself, but the cards take some frames to reach their places,
    // so the positions are read only after these.
    bench.harness.Frames(20);
    for (int view : {0, 3}) {
        int w = 0, h = 0;
        C().hand[view]->GetExtent(&w, &h, 5);
        const GUI* card = C().hand[view]->GetChild(0);
        const int lift = C().hand[view]->GetLift();
        // View 0 is centred across its width and has the lift as its y. View 3 is centred down its
        // height, with the lift added to the centred y and x at 0.
        if (view == 0) {
            EXPECT_EQ(card->GetX(), (w - 70) / 2);
            EXPECT_EQ(card->GetY(), lift);
        } else {
            EXPECT_EQ(card->GetX(), 0);
            EXPECT_EQ(card->GetY(), (h - 90) / 2 + lift);
        }
    }
}

// [SECTION] the room's users ------------------------------------------------------------

TEST_F(EventsTest, a_users_record_shows_the_seat_and_keeps_the_nickname_within_32_bytes)
{
    // Twenty double-byte characters: 40 bytes; a single byte then twenty.
    const std::string wide = "一二三四五六七八九十一二三四五六七八九十";
    // Guards the premise of two bytes a character. Saved in an encoding with three bytes for each
    // of these, the text would be 60 bytes long and the cuts expected below would be wrong.
    ASSERT_EQ(wide.size(), 40u);
    Player* long1 = bench.Seat(3001, 1, 0, wide.c_str());
    area->OnUserInfo(3001, kArea, 0);
    // The 32-byte field holds 31 bytes and a terminator. Fifteen characters make 30 bytes and the
    // sixteenth would need 32, so it is dropped whole. With the single byte in front, further
    // down, 1 + 30 fills the 31 exactly. Chair 1 of the nicknames and view 0 of the seats are the
    // same place.
    EXPECT_EQ(std::string(S().nicknames[1]), wide.substr(0, 30)) << "whole characters, terminated";
    EXPECT_EQ(C().seat[0]->IsVisible(), 1);
    EXPECT_EQ(C().startSign[0]->IsVisible(), 0);

    Player* long2 = bench.Seat(3002, 1, 0, ("a" + wide).c_str());
    SetGameState(long2, 2);
    area->OnUserInfo(3002, kArea, 0);
    EXPECT_EQ(std::string(S().nicknames[1]), "a" + wide.substr(0, 30));
    EXPECT_EQ(C().startSign[0]->IsVisible(), 1) << "ready";
    (void)long1;

    // An onlooker and an unknown user change nothing.
    bench.Seat(3003, 0, 5, "looker");
    // This onlooker has chair 0, where the player named top sits, so storing his record would
    // overwrite that nickname.
    area->OnUserInfo(3003, kArea, 0);
    EXPECT_EQ(std::string(S().nicknames[0]), "top");
    area->OnUserInfo(9999, kArea, 0);

    char field[32];
    GameUI::StoreNickname(field, "abc");
    EXPECT_STREQ(field, "abc");
    GameUI::StoreNickname(field, std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(field), std::string(31, 'x'));
}

TEST_F(EventsTest, a_state_change_outside_a_game_clears_the_scores_and_greets_the_own_seat)
{
    S().totalScores[kOwnChair] = 50;
    S().lastScores[kOwnChair] = 5;
    S().totalScores[3] = 70;
    // The change of another player clears his own chair's scores without a sound; the same event
    // for the own account clears and also plays the entry sound.
    area->OnUserState(kRight, kArea, 0);
    EXPECT_EQ(S().totalScores[3], 0);
    EXPECT_EQ(TakePlayedEffects(), "") << "the sound is the own seat's";
    area->OnUserState(kOwn, kArea, 0);
    EXPECT_EQ(S().totalScores[kOwnChair], 0);
    EXPECT_EQ(S().lastScores[kOwnChair], 0);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_Enter");
    // The own status's buttons.
    EXPECT_EQ(C().trust->IsVisible(), 1);
    EXPECT_EQ(C().seeCards->IsVisible(), 0);

    S().phase = 2;
    S().totalScores[3] = 70;
    area->OnUserState(kRight, kArea, 0);
    EXPECT_EQ(S().totalScores[3], 70) << "during a game the scores stay";
}

TEST_F(EventsTest, the_own_state_in_a_restricted_room_disables_the_emote_and_face_buttons)
{
    GUI emote, face;
    ASSERT_EQ(emote.Create("emote", 10, 10, nullptr, 0), 1);
    ASSERT_EQ(face.Create("face", 10, 10, nullptr, 0), 1);
    // The area does not hold these two buttons itself; they are registered under their keys so
    // that it can find them through the framework.
    bench.fw->AddControl({"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"}, &emote);
    bench.fw->AddControl({"Button", 545, "KW_CHAT_PANEL_BTN_FACE"}, &face);
    area->OnUserState(kOwn, kArea, 0);
    EXPECT_EQ(emote.IsEnabled(), 1);
    // Both buttons are enabled again before each mode, so that one left disabled by the previous
    // mode cannot pass for a result of this one.
    for (int mode : {200, 3, 300}) {
        emote.Enable(1);
        face.Enable(1);
        bench.fw->SetRoomMode(mode);
        area->OnUserState(kOwn, kArea, 0);
        EXPECT_EQ(emote.IsEnabled(), 0) << mode;
        EXPECT_EQ(face.IsEnabled(), 0) << mode;
    }
}

TEST_F(OnlookerEventsTest, an_own_onlooker_gets_the_see_cards_button_and_no_result_ok)
{
    area->OnUserState(kOwn, kArea, 0);
    EXPECT_EQ(C().seeCards->IsVisible(), 1);
    EXPECT_EQ(C().seeCards->IsEnabled(), 1);
    EXPECT_EQ(C().result->GetOkButton()->IsVisible(), 0);
    EXPECT_EQ(C().trust->IsVisible(), 0);
}

TEST_F(EventsTest, a_leaving_player_empties_his_seat_and_stops_the_start_countdown)
{
    StartCountdown(area, 15);
    S().totalScores[3] = 90;
    S().lastScores[3] = 9;
    C().startSign[2]->Show(1);
    area->OnUserLeave(kRight, kArea, 0);
    EXPECT_EQ(S().startCountdownRunning, 0);
    EXPECT_EQ(C().clock->IsVisible(), 0);
    // The countdown's entry has to be gone altogether. One that went on running would still reach
    // 0 and close the window of a seat that is not ready.
    EXPECT_EQ(bench.fw->countdowns.count(COUNTDOWN_CLOCK), 0u);
    EXPECT_EQ(C().seat[2]->IsVisible(), 0);
    EXPECT_EQ(C().startSign[2]->IsVisible(), 0);
    EXPECT_EQ(S().totalScores[3], 0);
    EXPECT_EQ(S().lastScores[3], 0);
    // The leaver is still seated in the bench when the event arrives, so the table has to leave
    // him out by itself: four players less one makes three rows.
    EXPECT_EQ(C().history->GetTable()->GetEntries().count, 3) << "the leaver is left out";
    EXPECT_TRUE(bench.fw->closes.empty());
}

TEST_F(OnlookerEventsTest, an_onlooker_whose_watched_player_leaves_is_closed_3_seconds_later)
{
    // The onlooker at chair 2 watches the player at chair 2.
    const std::string longName(100, 'w');
    // The own user and this player share chair 2, one with status 5 and the other with 0. The name
    // of 100 bytes shows that the notice carries it in full, without the 32-byte limit of the
    // stored nicknames.
    Player* watched = bench.Seat(4002, kOwnChair, 0, longName.c_str());
    area->OnUserLeave(kRight, kArea, 0);
    EXPECT_TRUE(bench.fw->closes.empty()) << "another player";
    area->OnUserLeave(4002, kArea, 0);
    EXPECT_EQ(bench.fw->closes, std::vector<int>{3});
    EXPECT_EQ(Lines(kRed), std::vector<std::string>{"【关闭提示】3秒后自动结束旁观！"});
    EXPECT_EQ(C().onlookerNotice->IsVisible(), 1);
    EXPECT_EQ(Text(C().onlookerNotice->GetMessage()), "玩家" + longName + "已经退出游戏");
    // The last child is the one in front, so this checks that the notice is not covered by other
    // children of the area.
    EXPECT_EQ(area->GetChild(area->GetChildCount() - 1), C().onlookerNotice);
    (void)watched;
}

TEST_F(EventsTest, a_ready_user_shows_his_start_sign_below_a_showing_result_panel)
{
    C().start->Show(1);
    SetGameState(own, 2);
    // The state has to be set before the event, because the handler decides by it: the player at
    // the top, still at state 1, gets no sign from the same call.
    area->OnUserReady(kOwn, kArea, 0);
    EXPECT_EQ(C().start->IsVisible(), 0);
    EXPECT_EQ(C().startSign[1]->IsVisible(), 1);
    EXPECT_EQ(area->GetChild(area->GetChildCount() - 1), C().startSign[1]) << "in front";

    C().result->Show(1);
    (void)C().result->BringToFront();
    SetGameState(right, 2);
    area->OnUserReady(kRight, kArea, 0);
    EXPECT_EQ(C().startSign[2]->IsVisible(), 1);
    // An index one lower than the panel's is directly behind it, so the sign stays above the table
    // but does not cover the result.
    EXPECT_EQ(area->GetChildIndex(C().startSign[2]) + 1, area->GetChildIndex(C().result));
    EXPECT_EQ(C().startSign[2]->GetEventReceiver(), area);

    SetGameState(top, 1);
    area->OnUserReady(kTop, kArea, 0);
    EXPECT_EQ(C().startSign[3]->IsVisible(), 0) << "not ready";
}

// [SECTION] video placement --------------------------------------------------------------

struct Placement {
    std::uint32_t account;
    int view;
    int x, y;
    int logo;
};

// Checks each user's placement through both channels: position, size mode and visibility come back
// in the struct, while the logo is set by a separate call. Recorded calls are dropped before each
// request, so the comparison sees those of this user alone. The answer is 0 throughout and carries
// no information.
void ExpectPlacements(EventsTest* test, GameUI* area, seamtest::RecordingFrameworkServices* fw, int mode,
                      const std::vector<Placement>& cases)
{
    (void)test;
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.view);
        VideoPlacement out{};
        fw->TakeCalls();
        EXPECT_EQ(area->GetVideoPlacement(c.account, kArea, &out), 0);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.sizeMode, mode);
        EXPECT_EQ(out.visible, 1);
        EXPECT_EQ(out.videoVisible, 1);
        EXPECT_EQ(fw->TakeCalls("SetVideoPanelLogo"),
                  std::vector<std::string>{"SetVideoPanelLogo(" + std::to_string(c.account) +
                                           ", 7, \"Video.VideoLogo\", " + std::to_string(c.logo) + ")"});
    }
}

TEST_F(EventsTest, video_panels_in_a_window_1024_wide_sit_by_the_seats)
{
    // The area at (14, 30) of the window, 805 x 560; panels 141 x 179,
    // margin 22. Chair 0 (view 3) female, the others male.
    std::uint8_t record[Player::kUserRecordSize];
    std::memcpy(record, top->UserRecord(), sizeof record);
    record[Player::kSexCode] = '0';
    top->SetUserRecord(record);
    SetMember(right, 1);
    // The top panel is centred on x 432: half of its width of 141 is 70 in whole numbers, and 432
    // - 70 gives 362. The left and right panels mirror each other, 14 + 12 = 26 and 14 + 805 - 12
    // - 141 = 666.
    ExpectPlacements(this, area, bench.fw, 2,
                     {
                         {kLeft, 0, 26, 216, 1},
                         {kOwn, 1, 26, 406, 2},
                         {kRight, 2, 666, 216, 3},
                         {kTop, 3, 362, 42, 4},
                     });
    EXPECT_EQ(Text(C().seat[2]->GetNamePlate()->GetText()), "right");
    EXPECT_EQ(C().seat[2]->GetNamePlate()->GetText()->GetTextColor(), 0xFFFF0000u) << "a member";
    EXPECT_EQ(C().seat[0]->GetNamePlate()->GetText()->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(bench.fw->GetWidth(), bench.panel->GetWidth());
    EXPECT_EQ(bench.fw->GetHeight(), bench.panel->GetHeight());

    VideoPlacement out{};
    // The answer is 0 for an unknown user too, so the caller has to tell the cases apart by the
    // size mode.
    EXPECT_EQ(area->GetVideoPlacement(9999, kArea, &out), 0);
    EXPECT_EQ(out.sizeMode, 0) << "an unknown user: the framework's own placement";
}

class SmallWindowEventsTest : public EventsTest {
protected:
    // At this width the size mode is 3 and one logo serves the four views. The top panel's centre
    // scales with the area's width: 770 * 432 / 805 is 413 in whole numbers, and less 28, half of
    // the panel's 57, it gives x 385.
    SmallWindowEventsTest() : EventsTest(800, 600, 770, 540) {}
};

TEST_F(SmallWindowEventsTest, video_panels_in_a_window_800_wide_are_small)
{
    // 57 x 111, margin 59, logo 8.
    ExpectPlacements(this, area, bench.fw, 3,
                     {
                         {kLeft, 0, 63, 240, 8},
                         {kOwn, 1, 63, 454, 8},
                         {kRight, 2, 678, 240, 8},
                         {kTop, 3, 770 * 432 / 805 - 28, 79, 8},
                     });
}

// [SECTION] props, charm and quick phrases ---------------------------------------------

TEST_F(EventsTest, a_prop_between_seats_flies_from_the_giver_to_the_receiver)
{
    const struct {
        int propId, kind;
    } cases[] = {{50, PROP_ROSE}, {51, PROP_DIAMOND}, {70, PROP_EGG}, {71, PROP_BRICK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.propId);
        // From the left seat (view 0) to the right one (view 2).
        EXPECT_EQ(area->OnPropUsed(kArea, kLeft, kArea, kRight, c.propId, 1, nullptr), 0);
        // Each view has its own animation for each kind, and the giver's view chooses the one that
        // flies. The receiver's view is only remembered as the target, so his own animation stays
        // hidden.
        GUI* prop = C().prop[0][c.kind];
        EXPECT_EQ(prop->IsVisible(), 1);
        EXPECT_EQ(BottomLeft(prop), BottomLeft(C().seat[0])) << "on the giver's seat, in the window";
        EXPECT_EQ(area->GetPropTarget(0, c.kind), 2);
        plat::POINT target{};
        EXPECT_GT(prop->GetMoveTarget(&target), 0) << "moving";
        EXPECT_EQ(BottomLeft(prop, target), BottomLeft(C().seat[2])) << "to the receiver's seat";
        EXPECT_EQ(prop->GetParent()->GetChild(prop->GetParent()->GetChildCount() - 1), prop) << "in front";
        EXPECT_EQ(C().prop[2][c.kind]->IsVisible(), 0);
    }
}

TEST_F(EventsTest, a_prop_from_outside_the_table_or_at_one_seat_plays_at_the_receiver)
{
    bench.Seat(5000, 1, 5, "looker");
    const struct {
        const char* name;
        std::uint32_t giver;
    } cases[] = {{"an onlooker", 5000}, {"nobody known", 9999}, {"the receiver himself", kRight}};
    // The three givers lead to the same animation at view 2, which is why it is hidden before each
    // pass. The onlooker does have chair 1, but his status keeps him from counting as a seat to
    // throw from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GUI* prop = C().prop[2][PROP_ROSE];
        prop->Show(0);
        EXPECT_EQ(area->OnPropUsed(kArea, c.giver, kArea, kRight, 50, 1, "x"), 0);
        EXPECT_EQ(prop->IsVisible(), 1);
        EXPECT_EQ(BottomLeft(prop), BottomLeft(C().seat[2]));
        EXPECT_EQ(prop->IsMoving(), 0);
        ASSERT_NE(prop->GetPlayer(), nullptr);
        EXPECT_EQ(prop->GetPlayer()->IsStopped(), 0) << "playing";
        EXPECT_EQ(area->GetPropTarget(2, PROP_ROSE), 2);
    }
}

TEST_F(EventsTest, a_prop_lies_over_its_seat_in_the_window_at_every_view)
{
    // The seat rectangle is the game area's, the animations hang from the
    // top of the window's tree: both meet in window coordinates.
    ASSERT_NE(area->GetAbsY(), C().prop[0][PROP_ROSE]->GetParent()->GetAbsY()) << "the area lies lower than the top";
    const struct {
        std::uint32_t receiver;
        int view;
    } cases[] = {{kLeft, 0}, {kOwn, 1}, {kRight, 2}, {kTop, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(area->OnPropUsed(kArea, 9999, kArea, c.receiver, 70, 1, nullptr), 0);
        const GUI* egg = C().prop[c.view][PROP_EGG];
        const GUI* seat = C().seat[c.view];
        EXPECT_EQ(BottomLeft(egg), BottomLeft(seat));
        // Together with the shared bottom left corner, these two limits keep the animation inside
        // the seat's rectangle.
        EXPECT_GE(egg->GetAbsY(), seat->GetAbsY()) << "no higher than the seat";
        EXPECT_LE(egg->GetAbsX() + egg->GetWidth(), seat->GetAbsX() + seat->GetWidth()) << "nor wider";
    }
    // Thrown from the top seat to the own one, the egg leaves the one and
    // comes down on the other.
    EXPECT_EQ(area->OnPropUsed(kArea, kTop, kArea, kOwn, 70, 1, nullptr), 0);
    GUI* egg = C().prop[3][PROP_EGG];
    EXPECT_EQ(BottomLeft(egg), BottomLeft(C().seat[3]));
    plat::POINT target{};
    ASSERT_GT(egg->GetMoveTarget(&target), 0);
    EXPECT_EQ(BottomLeft(egg, target), BottomLeft(C().seat[1]));
    // Runs only until the egg has landed, with 40 frames as the limit, so that a movement without
    // end fails the check below and does not hang the test.
    for (int i = 0; i < 40 && egg->IsMoving(); ++i) bench.harness.Frames(1);
    EXPECT_FALSE(egg->IsMoving());
    EXPECT_EQ(BottomLeft(egg), BottomLeft(C().seat[1])) << "where it lands";
}

TEST_F(EventsTest, prop_60_and_an_unknown_receiver_change_nothing)
{
    // The first call has a known giver and receiver and only the prop id differs; the second has a
    // valid prop and only the receiver is unknown. Each can thus fail for one reason alone.
    EXPECT_EQ(area->OnPropUsed(kArea, kLeft, kArea, kRight, 60, 1, nullptr), 0);
    EXPECT_EQ(area->OnPropUsed(kArea, kLeft, kArea, 9999, 50, 1, nullptr), 0);
    for (int view = 0; view < 4; ++view)
        for (int kind = 0; kind < PROP_COUNT; ++kind) EXPECT_EQ(C().prop[view][kind]->IsVisible(), 0);
}

TEST_F(EventsTest, charm_gains_are_written_in_white)
{
    // A part is written only when its amount is above 0, and the comma only when both are. A loss
    // is left out, so -2 and 4 give just the contribution, and without a gain there is no line.
    const struct {
        int charm, contribution;
        const char* line; // null: none
    } cases[] = {
        {3, 4, "right魅力增加3,贡献增加4"},
        {3, 0, "right魅力增加3"},
        {-2, 4, "right贡献增加4"},
        {0, 0, nullptr},
        {-1, -1, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(area->OnCharmChange(kArea, kRight, c.charm, c.contribution, 0, 0), 0);
        std::vector<std::string> expected;
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(Lines(kWhite), expected) << c.charm << " " << c.contribution;
    }
    EXPECT_EQ(area->OnCharmChange(kArea, 9999, 3, 4, 0, 0), 0);
    EXPECT_TRUE(Lines(kWhite).empty()) << "an unknown user";
}

TEST_F(EventsTest, a_picked_quick_phrase_goes_out_as_1025_with_the_own_seat_and_id)
{
    EXPECT_EQ(area->OnQuickPhrase(2, 5), 0);
    // group 2, index 5, chair 2, account 1002 (0x03EA), area 7.
    EXPECT_EQ(Sent(), std::vector<std::string>{"1025: 2 0 0 0 5 0 0 0 2 234 3 0 0 7 0 0 0"});
}

TEST_F(EventsTest, the_small_answers)
{
    EXPECT_EQ(area->FilterChatLine(0, "x"), 0);
    EXPECT_EQ(area->OnBeforePropUse(1, kRight, kArea), 0);
    EXPECT_EQ(area->OnUserUpdate(kRight, kArea, 0, 0), 0);
    EXPECT_EQ(area->GetNameColour(), 0xFF000000u);
    int id = 0;
    EXPECT_EQ(area->GetGameId(&id), 1);
    EXPECT_EQ(id, GAME_ID);
    // The player is at chair 3, so only the call with that chair and kind 0 accepts him; changing
    // either one gives -1.
    EXPECT_EQ(area->MatchPlayer(0, 3, 0, right), 0);
    EXPECT_EQ(area->MatchPlayer(0, 2, 0, right), -1);
    EXPECT_EQ(area->MatchPlayer(1, 3, 0, right), -1);
}

} // namespace
