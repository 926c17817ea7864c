// The effects and voices of plays through the server's 1036 and 1052 as the
// game area receives them, with the own user at chair 2 among a man at
// chair 0, a woman at chair 1 and a woman at chair 3: every hand type's
// effect and voice by key and count, free lead or following (the C
// library's generator seeded), no player at the chair, the special voices,
// the bomb and its follow-up, the bomb run with the swing and the screen
// shake, the flights of the airplane, the rocket and "jiefeng".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/shell/GameArea.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameEffects.h"
#include "game/GameMessages.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "platform/Threads.h"

namespace {

using areatest::GameAreaBench;
using gametest::TakePlayedEffects;

constexpr int kW = 805, kH = 560;
constexpr int kOwnChair = 2;
// A move of 50 even steps queues them, one for the remainder of the
// distance and the end mark; one a frame.
constexpr int kQueuedFor50 = 52;

// Every word a voice can say.
const std::vector<std::string>& VoiceWords()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (const char* kind : {"one_", "two_", "three_"})
            for (int r = 1; r <= 13; ++r) w.push_back(kind + std::to_string(r));
        for (const char* word :
             {"twostr_678", "twostr_789", "twostr_910", "twostr_10j", "twostr_qk", "twostr_ka", "twostr_normal",
              "threestr_1", "threestr_2", "bomb_fangk105", "bomb_meik105", "bomb_hongk105", "bomb_heik105",
              "bomb_k105", "bomb_normal", "bomb_str", "bomb_7xi", "bomb_8xi", "bomb_kingbomb", "ya", "pass", "hou",
              "nohou", "bomb_king_beep", "bomb_8xi_beep", "bomb_7xi_beep", "jiefeng", "chadi"})
            w.push_back(word);
        return w;
    }();
    return words;
}

// The game area's kit with the effects' sounds and the voices of the four
// seats as they sit here: a man at chair 0, women at chairs 1 and 3, a man
// (the own user) at chair 2.
const gametest::GameResourceKit& EffectsKit()
{
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddClock().AddPanels().AddTable();
        for (const char* sound : {"snd_plane", "snd_rocket", "snd_jiefeng", "snd_chick", "snd_510k", "snd_dao",
                                  "snd_bomb1", "snd_hema", "snd_lianzha", "snd_out", "snd_start"})
            k.AddEffect(sound);
        for (const std::string& word : VoiceWords()) k.AddEffect("snd_m_1_" + word);
        // The other seats say only what the tests have them say.
        for (const char* prefix : {"snd_g_2_", "snd_m_3_", "snd_g_4_"})
            for (const char* word : {"one_1", "pass", "nohou", "bomb_8xi_beep", "bomb_7xi_beep", "chadi"})
                k.AddEffect(std::string(prefix) + word);
        return k;
    }();
    return kit;
}

PlayMsg Play(std::uint8_t chair, const std::vector<std::uint8_t>& cards, int declared)
{
    PlayMsg m{};
    m.chair = chair;
    m.count = static_cast<std::uint8_t>(cards.size());
    m.handType = declared;
    for (std::size_t i = 0; i < cards.size(); ++i) m.cards[i] = cards[i];
    return m;
}

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest()
    {
        Reseat(true);
        area = bench.Attach(kW, kH);
        EXPECT_NE(area, nullptr);
        SetGameArea(area); // the players ask the game area what their sex code means
        bench.harness.Frames(1);
        TakePlayedEffects();
    }
    ~EffectsTest() override { SetGameArea(nullptr); }

    // Seats the table again: chair 0 a man, 1 a woman, 2 the own man, 3 a
    // woman; withChair0 false leaves chair 0 empty.
    void Reseat(bool withChair0)
    {
        bench.fw->ClearPlayers();
        bench.players.clear();
        if (withChair0) SeatOne(2000, 0, '1');
        SeatOne(2001, 1, '0');
        bench.players.push_back(areatest::MakePlayer(1000 + kOwnChair, 7, kOwnChair, 0, "me", '1'));
        bench.fw->AddPlayer({1000 + kOwnChair, 7, kOwnChair, false, bench.players.back().get()});
        bench.fw->SetOwnUser(1000 + kOwnChair, 7);
        SeatOne(2003, 3, '0');
    }
    void SeatOne(std::uint32_t account, int chair, char sex)
    {
        bench.players.push_back(areatest::MakePlayer(account, 7, chair, 0, "player", sex));
        bench.fw->AddPlayer({account, 7, chair, false, bench.players.back().get()});
    }

    template <typename Msg>
    int Send(const Msg& msg)
    {
        return areatest::Deliver(area, msg);
    }
    // A play of chair 0 on a free lead (following: after a play of the top
    // seat that the cards need not beat).
    std::string PlayOf(const std::vector<std::uint8_t>& cards, int declared, bool freeLead = true,
                       std::uint8_t chair = 0)
    {
        area->State().lastPlayView = freeLead ? kNoView : 3;
        TakePlayedEffects();
        EXPECT_EQ(Send(Play(chair, cards, declared)), 1);
        return TakePlayedEffects();
    }
    const GameChildren& C() const { return area->Children(); }
    // Frames until the control is hidden (at most limit); the frames run.
    int FramesUntilHidden(const GUI* control, int limit = 200)
    {
        for (int i = 1; i <= limit; ++i) {
            bench.harness.Frames(1);
            if (!control->IsVisible()) return i;
        }
        return -1;
    }

    GameAreaBench bench{1024, 768, &EffectsKit()};
    GameUI* area = nullptr;
};

// [SECTION] choices --------------------------------------------------------------------

struct VoiceCase {
    const char* name;
    std::vector<std::uint8_t> cards; // diamonds 1..13 (A..K), clubs 14..26, hearts 27..39, spades 40..52
    int declared;
    const char* effects; // played on a free lead by the man at chair 0
};

const VoiceCase kVoiceCases[] = {
    {"single_ace", {1}, HT_ONE, "game.snd_m_1_one_1"},
    {"single_7", {7}, HT_ONE, "game.snd_m_1_one_7"},
    {"single_king", {52}, HT_ONE, "game.snd_m_1_one_13"},
    {"single_small_joker_says_3", {53}, HT_ONE, "game.snd_m_1_one_3"},
    {"pair_of_5s", {5, 18}, HT_TWO, "game.snd_m_1_two_5"},
    {"pair_of_2s", {2, 15}, HT_TWO, "game.snd_m_1_two_2"},
    {"triple_queens", {12, 25, 38}, HT_THREE, "game.snd_m_1_three_12"},
    {"pairs_9_10_no_effect", {9, 22, 10, 23}, HT_TWOSTR, "game.snd_m_1_twostr_910"},
    {"pairs_10_j_no_effect", {10, 23, 11, 24}, HT_TWOSTR, "game.snd_m_1_twostr_10j"},
    {"pairs_j_q_with_the_pair_run", {11, 24, 12, 25}, HT_TWOSTR, "game.snd_dao, game.snd_m_1_twostr_normal"},
    {"pairs_q_k_no_effect", {12, 25, 13, 26}, HT_TWOSTR, "game.snd_m_1_twostr_qk"},
    {"pairs_k_a_no_effect", {13, 26, 1, 14}, HT_TWOSTR, "game.snd_m_1_twostr_ka"},
    {"pairs_6_7_8_no_effect", {6, 19, 7, 20, 8, 21}, HT_TWOSTR, "game.snd_m_1_twostr_678"},
    {"pairs_7_8_9_no_effect", {7, 20, 8, 21, 9, 22}, HT_TWOSTR, "game.snd_m_1_twostr_789"},
    {"pairs_3_4_5_with_the_pair_run", {3, 16, 4, 17, 5, 18}, HT_TWOSTR, "game.snd_dao, game.snd_m_1_twostr_normal"},
    {"triples_3_4_hema", {3, 16, 29, 4, 17, 30}, HT_THREESTR, "game.snd_hema, game.snd_m_1_threestr_1"},
    {"triples_3_4_declared_pairs", {3, 16, 29, 4, 17, 30}, HT_TWOSTR, "game.snd_dao, game.snd_m_1_twostr_normal"},
    {"triples_3_4_5_airplane", {3, 16, 29, 4, 17, 30, 5, 18, 31}, HT_THREESTR,
     "game.snd_plane, game.snd_m_1_threestr_2"},
    {"five_ten_king_of_diamonds", {5, 10, 13}, HT_K105, "game.snd_510k, game.snd_m_1_bomb_fangk105"},
    {"five_ten_king_of_clubs", {18, 23, 26}, HT_K105, "game.snd_510k, game.snd_m_1_bomb_meik105"},
    {"five_ten_king_of_hearts", {31, 36, 39}, HT_K105, "game.snd_510k, game.snd_m_1_bomb_hongk105"},
    {"five_ten_king_of_spades", {44, 49, 52}, HT_K105, "game.snd_510k, game.snd_m_1_bomb_heik105"},
    {"five_ten_king_of_mixed_suits", {5, 23, 52}, HT_K105, "game.snd_510k, game.snd_m_1_bomb_k105"},
    {"bomb_of_4_only_its_voice", {4, 17, 30, 43}, HT_BOMB, "game.snd_m_1_bomb_normal"},
    {"bomb_of_5_with_the_bomb", {4, 17, 30, 43, 4}, HT_BOMB, "game.snd_bomb1, game.snd_m_1_bomb_normal"},
    {"bomb_run_silent_image_then_voice", {3, 16, 29, 42, 4, 17, 30, 43}, HT_BOMBSTR, "game.snd_m_1_bomb_str"},
    {"seven_of_a_kind", {8, 21, 34, 47, 8, 21, 34}, HT_7XI, "game.snd_m_1_bomb_7xi"},
    {"eight_of_a_kind", {8, 21, 34, 47, 8, 21, 34, 47}, HT_8XI, "game.snd_m_1_bomb_8xi"},
    {"four_jokers_rocket", {53, 53, 54, 54}, HT_KINGBOMB, "game.snd_rocket, game.snd_m_1_bomb_kingbomb"},
};

TEST_F(EffectsTest, a_free_lead_plays_the_types_effect_then_the_voice_of_key_and_count)
{
    for (const VoiceCase& c : kVoiceCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayOf(c.cards, c.declared), c.effects);
    }
}

TEST(PlayVoiceChoice, the_plain_words_are_those_of_a_2_5_10_j_q_k_and_a)
{
    struct Case {
        std::uint8_t key;
        bool plain;
    };
    const Case cases[] = {{1, true},  {2, true},  {3, false},  {4, false},  {5, true},   {6, false}, {7, false},
                          {8, false}, {9, false}, {10, true},  {11, true},  {12, true},  {13, true}, {53, false},
                          {54, false}, {27, true}, {33, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        for (HandType type : {HT_ONE, HT_TWO, HT_THREE}) EXPECT_EQ(ChoosePlayVoice(type, 1, c.key).plain, c.plain);
    }
    // Runs and bombs are always said.
    EXPECT_TRUE(ChoosePlayVoice(HT_TWOSTR, 4, 7).plain);
    EXPECT_TRUE(ChoosePlayVoice(HT_BOMB, 4, 7).plain);
}

TEST(PlayVoiceChoice, a_key_that_is_neither_a_card_nor_a_joker_and_the_other_types_say_nothing)
{
    for (std::uint8_t key : {0, 55, 56, 200, 255}) EXPECT_EQ(ChoosePlayVoice(HT_ONE, 1, key).word, "") << int(key);
    for (int type : {-1, 0, 12, 1000}) EXPECT_EQ(ChoosePlayVoice(static_cast<HandType>(type), 1, 7).word, "");
    EXPECT_EQ(ChoosePlayEffect(static_cast<HandType>(99), 9, 7), PlayEffect::None);
    EXPECT_EQ(VoiceRank(55), -1) << "the back shares a 3's rank value but is no card";
    EXPECT_EQ(VoiceRank(53), 0);
    EXPECT_EQ(VoiceRank(40), 1);
}

// [SECTION] following ------------------------------------------------------------------

TEST_F(EffectsTest, a_single_7_that_follows_says_ya_one_time_in_eight_and_is_otherwise_just_put_down)
{
    int ya = 0, out = 0;
    for (unsigned seed = 1; seed <= 64; ++seed) {
        std::srand(seed);
        const bool saysYa = std::rand() % 8 == 0;
        std::srand(seed);
        const std::string played = PlayOf({7}, HT_ONE, false);
        EXPECT_EQ(played, saysYa ? "game.snd_m_1_ya" : "game.snd_out") << "seed " << seed;
        (saysYa ? ya : out) += 1;
    }
    EXPECT_GT(ya, 0);
    EXPECT_GT(out, ya);
    // On a free lead the same single always says its name.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        EXPECT_EQ(PlayOf({7}, HT_ONE, true), "game.snd_m_1_one_7");
    }
    // A plain card says its name when it follows too.
    EXPECT_EQ(PlayOf({1}, HT_ONE, false), "game.snd_m_1_one_1");
}

TEST_F(EffectsTest, the_voice_is_the_gender_and_seat_of_the_chair_and_the_no_voice_flag_silences_only_it)
{
    EXPECT_EQ(PlayOf({1}, HT_ONE, true, 1), "game.snd_g_2_one_1");
    EXPECT_EQ(PlayOf({1}, HT_ONE, true, 2), "game.snd_m_3_one_1");
    EXPECT_EQ(PlayOf({1}, HT_ONE, true, 3), "game.snd_g_4_one_1");
    PlayMsg quiet = Play(0, {53, 53, 54, 54}, HT_KINGBOMB);
    quiet.noVoice = 1;
    area->State().lastPlayView = kNoView;
    TakePlayedEffects();
    EXPECT_EQ(Send(quiet), 1);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_rocket");
    // A pass says "pass".
    EXPECT_EQ(PlayOf({}, 0, false, 1), "game.snd_g_2_pass");
}

TEST_F(EffectsTest, a_roar_decision_says_hou_or_nohou_in_the_chairs_voice)
{
    EXPECT_EQ(Send(RoarMsg{0, 1}), 1);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_m_1_hou");
    EXPECT_EQ(Send(RoarMsg{3, 0}), 1);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_g_4_nohou");
}

TEST_F(EffectsTest, without_a_player_at_the_chair_no_voice_plays_but_the_effect_does)
{
    Reseat(false);
    EXPECT_EQ(PlayOf({4, 17, 30, 43, 4}, HT_BOMB), "game.snd_bomb1");
    EXPECT_EQ(PlayOf({7}, HT_ONE), "");
    EXPECT_EQ(PlayOf({}, 0, false), "");
}

// [SECTION] special voices ----------------------------------------------------------------

TEST_F(EffectsTest, special_voices_of_1052_by_kind_with_jiefengs_flight_and_chadis_alarm)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t chair;
        const char* effects;
    };
    const Case cases[] = {
        {1, 0, "game.snd_m_1_bomb_king_beep"},
        {2, 1, "game.snd_g_2_bomb_8xi_beep"},
        {3, 3, "game.snd_g_4_bomb_7xi_beep"},
        {4, 0, "game.snd_m_1_jiefeng, game.snd_jiefeng"},
        {5, 1, "game.snd_g_2_chadi"},
        {0, 0, ""},
        {6, 0, ""},
        {255, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(Send(SpecialVoiceMsg{c.kind, c.chair}), 1);
        EXPECT_EQ(TakePlayedEffects(), c.effects);
    }
    // "chadi" lit the alarm of chair 1, the left seat for the own chair 2.
    EXPECT_EQ(C().seat[0]->GetAlarm()->IsVisible(), 1);
    for (int view : {1, 2, 3}) EXPECT_EQ(C().seat[view]->GetAlarm()->IsVisible(), 0) << view;
    // "jiefeng" flew in from the left edge.
    GUI* jiefeng = C().effects[EFFECT_JIEFENG];
    EXPECT_EQ(jiefeng->IsVisible(), 1);
    plat::POINT target{};
    EXPECT_EQ(jiefeng->GetMoveTarget(&target), kQueuedFor50);
    EXPECT_EQ(target.x, kW + 20);
    EXPECT_EQ(target.y, (kH - jiefeng->GetHeight()) / 2);
    EXPECT_EQ(FramesUntilHidden(jiefeng), kQueuedFor50) << "hidden when its move ends";
}

// [SECTION] the effects on screen -----------------------------------------------------------

TEST_F(EffectsTest, the_airplane_and_the_rocket_fly_across_in_50_steps_and_go_when_they_arrive)
{
    PlayOf({3, 16, 29, 4, 17, 30, 5, 18, 31}, HT_THREESTR);
    GUI* plane = C().effects[EFFECT_AIRPLANE];
    EXPECT_EQ(plane->IsVisible(), 1);
    EXPECT_EQ(plane->GetX(), kW);
    EXPECT_EQ(plane->GetY(), (kH - plane->GetHeight()) / 2);
    plat::POINT target{};
    EXPECT_EQ(plane->GetMoveTarget(&target), kQueuedFor50);
    EXPECT_EQ(target.x, -plane->GetWidth() - 20);

    PlayOf({53, 53, 54, 54}, HT_KINGBOMB);
    GUI* rocket = C().effects[EFFECT_ROCKET];
    EXPECT_EQ(rocket->IsVisible(), 1);
    EXPECT_EQ(rocket->GetX(), (kW - rocket->GetWidth()) / 2);
    EXPECT_EQ(rocket->GetY(), kH);
    EXPECT_EQ(rocket->GetMoveTarget(&target), kQueuedFor50);
    EXPECT_EQ(target.y, -rocket->GetHeight() - 20);
    EXPECT_EQ(FramesUntilHidden(plane), kQueuedFor50);
    EXPECT_EQ(rocket->IsVisible(), 0) << "started in the same frame, it arrived too";
}

TEST_F(EffectsTest, a_bomb_of_5_plays_once_and_its_end_brings_the_centred_follow_up)
{
    C().result->Show(1);
    PlayOf({4, 17, 30, 43, 4}, HT_BOMB);
    GUI* bomb = C().effects[EFFECT_BOMB];
    GUI* follow = C().effects[EFFECT_BOMB2];
    EXPECT_EQ(bomb->IsVisible(), 1);
    EXPECT_EQ(follow->IsVisible(), 0);
    const int frames = FramesUntilHidden(bomb);
    EXPECT_GT(frames, 0) << "hidden when its animation ends";
    EXPECT_EQ(C().result->IsVisible(), 0) << "an effect's end also hides the result panel";
    EXPECT_EQ(follow->IsVisible(), 1);
    EXPECT_EQ(follow->GetX(), (kW - follow->GetWidth()) / 2);
    EXPECT_EQ(follow->GetY(), (kH - follow->GetHeight()) / 2);
    EXPECT_GT(FramesUntilHidden(follow), 0) << "the follow-up goes when it ends too";
    // A bomb of 4 shows nothing.
    PlayOf({4, 17, 30, 43}, HT_BOMB);
    EXPECT_EQ(bomb->IsVisible(), 0);
}

TEST_F(EffectsTest, a_five_ten_king_and_a_pair_run_play_once_centred_the_run_100_px_right)
{
    PlayOf({5, 10, 13}, HT_K105);
    GUI* k105 = C().effects[EFFECT_K105];
    EXPECT_EQ(k105->IsVisible(), 1);
    EXPECT_EQ(k105->GetX(), (kW - k105->GetWidth()) / 2);
    PlayOf({3, 16, 4, 17, 5, 18}, HT_TWOSTR);
    GUI* run = C().effects[EFFECT_PAIR_RUN];
    EXPECT_EQ(run->IsVisible(), 1);
    EXPECT_EQ(run->GetX(), (kW - run->GetWidth()) / 2 + 100);
    EXPECT_EQ(area->GetChild(area->GetChildCount() - 1), run) << "in front";
    EXPECT_GT(FramesUntilHidden(k105), 0);
    EXPECT_EQ(run->IsVisible(), 0);
}

TEST_F(EffectsTest, a_bomb_run_falls_then_swings_with_lianzha_and_the_screen_shakes_ten_steps_back_to_where_it_began)
{
    GUI* image = C().bombRunImage;
    GUI* swing = C().effects[EFFECT_SWING];
    GUI* shaken = area->GetParent()->GetParent();
    const int homeX = shaken->GetX(), homeY = shaken->GetY();
    SetRandomSeed(12345);
    EXPECT_EQ(PlayOf({3, 16, 29, 42, 4, 17, 30, 43}, HT_BOMBSTR), "game.snd_m_1_bomb_str");
    EXPECT_EQ(image->IsVisible(), 1);
    EXPECT_EQ(image->GetX(), (kW - image->GetWidth()) / 2);
    EXPECT_EQ(image->GetY(), -image->GetHeight());
    plat::POINT target{};
    EXPECT_EQ(image->GetMoveTarget(&target), 31) << "30 steps and the end mark";
    EXPECT_EQ(target.y, 2 * kH / 3 - image->GetHeight());

    // The shake's points: each random point, then home; from the seed.
    SetRandomSeed(12345);
    std::vector<plat::POINT> expected;
    for (int i = 0; i < 5; ++i) {
        const int x = RandomInt(-10, 10);
        const int y = RandomInt(-10, 10);
        expected.push_back({x, y});
        expected.push_back({homeX, homeY});
    }
    SetRandomSeed(12345);
    EXPECT_EQ(FramesUntilHidden(image), 31) << "hidden when the fall ends";
    EXPECT_EQ(swing->IsVisible(), 1);
    EXPECT_EQ(swing->GetX(), (kW - swing->GetWidth()) / 2);
    EXPECT_EQ(swing->GetY(), 2 * kH / 3 - swing->GetHeight() / 2);
    EXPECT_EQ(TakePlayedEffects(), "game.snd_lianzha");
    ASSERT_EQ(area->State().shakeSteps.size(), 10u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(area->State().shakeSteps[i].x, expected[i].x);
        EXPECT_EQ(area->State().shakeSteps[i].y, expected[i].y);
    }
    // One point a frame, each after a 10 ms wait on the test clock.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const plat::DWORD before = plat::GetTickCount();
        bench.harness.Frames(1);
        EXPECT_GE(plat::GetTickCount() - before, 10u);
        EXPECT_EQ(shaken->GetX(), expected[i].x) << i;
        EXPECT_EQ(shaken->GetY(), expected[i].y) << i;
    }
    EXPECT_TRUE(area->State().shakeSteps.empty());
    EXPECT_EQ(shaken->GetX(), homeX);
    EXPECT_EQ(shaken->GetY(), homeY);
}

} // namespace
