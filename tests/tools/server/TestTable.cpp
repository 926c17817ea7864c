// The table on its own: seeded games of four computers to their results,
// and a person's chair with its turns, refusals, clock, trust and snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "rules/CardAnalyser.h"
#include "tools/server/ComputerPlayer.h"
#include "tools/server/Table.h"
#include "tools/server/TableRecorder.h"

namespace {

using tablerules::Hand;

TableSettings Instant(uint32_t seed)
{
    TableSettings s;
    s.thinkMs = 0;
    s.nextGameMs = 0;
    s.seed = seed;
    return s;
}

// Runs the table until it has played games results or the time ran out.
void PlayGames(Table& table, int games, uint64_t& now)
{
    for (int step = 0; step < 100000 && table.GamesPlayed() < games; ++step)
        table.Advance(now++);
}

// Card bytes of one rank in each suit: rank 1 (A) to 13 (K).
uint8_t Card(int rank, int suit) { return static_cast<uint8_t>((suit - 1) * 13 + rank); }

} // namespace

TEST(Table, seeded_games_of_four_computers_end_with_results_and_every_play_checked)
{
    int roared = 0, called = 0, lone = 0;
    for (uint32_t seed : {1u, 2u, 3u, 7u, 42u, 1234u, 99999u, 20240601u})
    {
        TableRecorder rec;
        Table table(Instant(seed), rec);
        rec.Watch(&table);
        uint64_t now = 0;
        PlayGames(table, 6, now);
        ASSERT_EQ(table.GamesPlayed(), 6) << "seed " << seed;
        EXPECT_TRUE(rec.faults.empty()) << "seed " << seed << ": " << rec.faults.front();
        EXPECT_EQ(rec.All<GameResultMsg>().size(), 6u);
        EXPECT_EQ(rec.All<GameStartMsg>().size(), 6u);
        EXPECT_GT(rec.plays, 6 * 8);
        EXPECT_GT(rec.checks, rec.plays);
        for (const GameResultMsg& r : rec.All<GameResultMsg>())
        {
            roared += r.kind == 2;
            called += r.kind == 1;
            lone += r.kind == 3;
            EXPECT_GE(r.multiple, 1);
        }
        // Every deal went to its own chair only, 27 cards each.
        for (int c = 0; c < 4; ++c)
        {
            const std::vector<HandCardsMsg> deals = rec.All<HandCardsMsg>(c);
            ASSERT_EQ(deals.size(), 6u);
            for (const HandCardsMsg& d : deals)
            {
                EXPECT_EQ(d.kind, 2);
                EXPECT_EQ(d.chair, c);
                EXPECT_EQ(d.count, 27);
            }
        }
        EXPECT_TRUE(rec.All<HandCardsMsg>(-1).empty());
    }
    EXPECT_GT(called, 0);
    (void)roared;
    (void)lone;
}

TEST(Table, a_game_says_its_messages_in_the_order_the_client_expects)
{
    TableRecorder rec;
    Table table(Instant(5), rec);
    rec.Watch(&table);
    uint64_t now = 0;
    PlayGames(table, 1, now);
    const std::vector<uint16_t> ids = rec.Ids();
    ASSERT_GE(ids.size(), 12u);
    // Start, the four deals, cards left, then the roar round's first turn.
    EXPECT_EQ((std::vector<uint16_t>(ids.begin(), ids.begin() + 7)),
              (std::vector<uint16_t>{GM_GAME_START, GM_HAND_CARDS, GM_HAND_CARDS, GM_HAND_CARDS, GM_HAND_CARDS,
                                     GM_CARDS_LEFT, GM_TURN}));
    const auto first = [&](uint16_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(first(GM_ROAR), first(GM_ROAR_OUTCOME));
    EXPECT_LT(first(GM_ROAR_OUTCOME), first(GM_PLAY));
    EXPECT_LT(first(GM_PLAY), first(GM_NEW_ROUND));
    EXPECT_LT(first(GM_NEW_ROUND), first(GM_FINISH_ORDER));
    EXPECT_EQ(ids.back(), GM_GAME_RESULT);
    // The roar turns name phase 1, the play turns phase 2.
    const std::vector<TurnMsg> turns = rec.All<TurnMsg>();
    EXPECT_EQ(turns.front().phase, 1);
    EXPECT_EQ(turns.back().phase, 2);
    // The first play is the host's lead.
    const RoarOutcomeMsg outcome = rec.All<RoarOutcomeMsg>().front();
    EXPECT_EQ(rec.All<PlayMsg>().front().chair + 1, outcome.hostPlusOne);
    EXPECT_GT(rec.All<PlayMsg>().front().count, 0);
}

TEST(Table, the_hands_still_held_at_the_end_are_shown_to_the_other_players_only)
{
    int shownHands = 0;
    for (uint32_t seed : {1u, 2u, 3u, 7u, 42u})
    {
        TableRecorder rec;
        Table table(Instant(seed), rec);
        rec.Watch(&table);
        uint64_t now = 0;
        PlayGames(table, 3, now);
        ASSERT_EQ(table.GamesPlayed(), 3) << "seed " << seed;
        EXPECT_TRUE(rec.All<ShowHandMsg>(-1).empty()) << "seed " << seed;
        std::map<int, std::vector<int>> seenBy; // shown chair -> the chairs it went to
        for (const TableMessage& m : rec.messages)
        {
            ShowHandMsg shown;
            if (m.id != ShowHandMsg::kId ||
                !DecodeGameMessage(m.data.data(), static_cast<int>(m.data.size()), shown))
                continue;
            ++shownHands;
            EXPECT_NE(m.chair, static_cast<int>(shown.chair)) << "seed " << seed;
            EXPECT_GT(shown.count, 0);
            seenBy[shown.chair].push_back(m.chair);
        }
        for (const auto& [chair, to] : seenBy)
            EXPECT_EQ(to.size() % 3, 0u) << "seed " << seed << ", chair " << chair;
    }
    EXPECT_GT(shownHands, 0);
}

TEST(Table, the_same_seed_deals_the_same_hands_and_another_seed_others)
{
    std::mt19937 a(77), b(77), c(78);
    const auto da = tablerules::Deal(a), db = tablerules::Deal(b), dc = tablerules::Deal(c);
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    std::map<uint8_t, int> counts;
    for (const Hand& h : da)
    {
        ASSERT_EQ(h.size(), 27u);
        for (uint8_t card : h)
            ++counts[card];
        for (size_t i = 1; i < h.size(); ++i)
            EXPECT_GE(CardAnalyser::CardRankValue(h[i - 1]), CardAnalyser::CardRankValue(h[i]));
    }
    ASSERT_EQ(counts.size(), 54u);
    for (const auto& [card, n] : counts)
        EXPECT_EQ(n, 2) << int(card);
}

TEST(Table, card_points_and_the_called_card_follow_the_tables_rules)
{
    struct Case
    {
        const char* name;
        uint8_t card;
        int points;
    };
    const Case cases[] = {
        {"a five", Card(5, 3), 5}, {"a ten", Card(10, 1), 10}, {"a king", Card(13, 4), 10},
        {"a queen", Card(12, 2), 0}, {"an ace", Card(1, 1), 0}, {"a joker", 54, 0}, {"no card", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tablerules::CardPoints(c.card), c.points) << c.name;

    // Two aces of spades and one of hearts: the single ace of hearts is
    // the highest card held once.
    EXPECT_EQ(tablerules::ChooseCalledCard({Card(1, 4), Card(1, 4), Card(1, 3), Card(13, 2), 54}), Card(1, 3));
    // Of two cards of one rank held once each, the higher byte.
    EXPECT_EQ(tablerules::ChooseCalledCard({Card(7, 1), Card(7, 4), Card(3, 2)}), Card(7, 4));
    // Every card twice, or only jokers: nothing to call.
    EXPECT_EQ(tablerules::ChooseCalledCard({Card(9, 1), Card(9, 1), 53}), 0);
}

TEST(Table, the_computer_leads_the_lead_hint_follows_with_a_beating_hint_or_passes)
{
    // Lead: the lowest single, pair or triple.
    EXPECT_EQ(computer::ChoosePlay({Card(9, 1), Card(9, 2), Card(4, 1), Card(4, 3)}, nullptr, 0, HT_NONE),
              (std::vector<uint8_t>{Card(4, 1), Card(4, 3)}));
    // Follow a single 10 with the lowest higher single.
    const uint8_t ten[27] = {Card(10, 1)};
    EXPECT_EQ(computer::ChoosePlay({Card(3, 1), Card(12, 2), Card(2, 1)}, ten, 1, HT_ONE),
              (std::vector<uint8_t>{Card(12, 2)}));
    // Nothing beats a pair of 2s in 3, 4, 5: pass.
    const uint8_t twos[27] = {Card(2, 1), Card(2, 2)};
    EXPECT_TRUE(computer::ChoosePlay({Card(3, 1), Card(4, 2), Card(5, 3)}, twos, 2, HT_TWO).empty());
    // Roaring needs a very strong hand.
    EXPECT_TRUE(computer::ChooseRoar({53, 53, 54, 54, Card(3, 1), Card(3, 2), Card(3, 3), Card(3, 4), Card(3, 1)}));
    EXPECT_FALSE(computer::ChooseRoar({53, Card(3, 1), Card(5, 2), Card(9, 3)}));
}

namespace {

// A deal in which chair 1 holds the four jokers and three bombs of six: it
// roars in the first game.
std::array<Hand, 4> StrongDeal(std::mt19937& rng)
{
    std::array<Hand, 4> hands = tablerules::Deal(rng);
    Hand all;
    for (const Hand& h : hands)
        all.insert(all.end(), h.begin(), h.end());
    Hand strong = {53, 53, 54, 54};
    for (int rank : {3, 4, 5})
        for (int i = 0; i < 6; ++i)
            strong.push_back(Card(rank, i % 4 + 1));
    for (uint8_t card : {Card(8, 1), Card(8, 2), Card(8, 3), Card(8, 4), Card(9, 1)})
        strong.push_back(card);
    for (uint8_t card : strong)
        all.erase(std::find(all.begin(), all.end(), card));
    hands[1] = strong;
    for (int c : {0, 2, 3})
    {
        const size_t k = static_cast<size_t>(c == 0 ? 0 : c - 1);
        hands[static_cast<size_t>(c)].assign(all.begin() + static_cast<long>(27 * k),
                                             all.begin() + static_cast<long>(27 * (k + 1)));
    }
    return hands;
}

} // namespace

TEST(Table, a_roaring_computer_plays_alone_and_the_result_says_so)
{
    TableRecorder rec;
    Table table(Instant(3), rec);
    rec.Watch(&table);
    table.SetDealHook(StrongDeal);
    uint64_t now = 0;
    PlayGames(table, 1, now);
    ASSERT_EQ(table.GamesPlayed(), 1);
    EXPECT_TRUE(rec.faults.empty()) << rec.faults.front();
    // Chair 0 deals and declines; chair 1 roars.
    const std::vector<RoarMsg> roars = rec.All<RoarMsg>();
    ASSERT_EQ(roars.size(), 2u);
    EXPECT_EQ(roars[0].roared, 0);
    EXPECT_EQ(roars[1].chair, 1);
    EXPECT_EQ(roars[1].roared, 1);
    const RoarOutcomeMsg outcome = rec.All<RoarOutcomeMsg>().front();
    EXPECT_EQ(outcome.roarerPlusOne, 2);
    EXPECT_EQ(outcome.hostPlusOne, 2);
    EXPECT_EQ(outcome.calledCard, 0);
    const GameResultMsg r = rec.results.front();
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.jokerHolderPlusOne, 2);
    // One against three: the roarer's score is three times each other's.
    EXPECT_EQ(r.scores[1], -3 * r.scores[0]);
    EXPECT_EQ(r.scores[0], r.scores[2]);
    EXPECT_EQ(r.scores[0], r.scores[3]);
    EXPECT_EQ(r.won[1], r.scores[1] > 0);
}

namespace {

// A table whose chair 2 is a person; computers think thinkMs.
class PersonTable : public ::testing::Test
{
protected:
    void SetUp() override { Make(0); }
    void Make(int thinkMs)
    {
        TableSettings s = Instant(11);
        s.thinkMs = thinkMs;
        s.turnSeconds = 20;
        s.roarSeconds = 10;
        s.trustAllowance = 1;
        rec = TableRecorder();
        tablePtr = std::make_unique<Table>(s, rec);
        rec.Watch(tablePtr.get());
        tablePtr->SetChairKind(2, Table::ChairKind::Person);
        tablePtr->SetSeated(2, true);
    }
    // Advances until the person's turn comes.
    bool UntilPersonTurn()
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (table().Turn() == 2)
                return true;
            table().Advance(now);
        }
        return false;
    }
    Table& table() { return *tablePtr; }

    TableRecorder rec;
    std::unique_ptr<Table> tablePtr;
    uint64_t now = 0;
};

} // namespace

TEST_F(PersonTable, no_game_starts_until_the_person_is_ready)
{
    table().Advance(now += 5000);
    EXPECT_FALSE(table().InGame());
    EXPECT_EQ(rec.ready, (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(table().Ready(1)) << "a ready computer is not made ready again";
    ASSERT_TRUE(table().Ready(2));
    EXPECT_TRUE(table().InGame());
    EXPECT_EQ(table().Phase(), TablePhase::Roar);
    // The person's own deal went to him alone.
    ASSERT_EQ(rec.All<HandCardsMsg>(2).size(), 1u);
    const HandCardsMsg deal = rec.All<HandCardsMsg>(2).front();
    EXPECT_EQ(Hand(deal.cards, deal.cards + 27), table().ChairAt(2).hand);
}

TEST_F(PersonTable, plays_out_of_turn_are_ignored_and_bad_plays_answered_with_the_turn_again)
{
    table().Advance(now);
    ASSERT_TRUE(table().Ready(2));
    ASSERT_TRUE(UntilPersonTurn());
    ASSERT_EQ(table().Phase(), TablePhase::Roar);
    EXPECT_FALSE(table().Roar(1, true)) << "not chair 1's turn";
    ASSERT_TRUE(table().Roar(2, false));
    ASSERT_TRUE(UntilPersonTurn());
    ASSERT_EQ(table().Phase(), TablePhase::Play);

    const Hand hand = table().ChairAt(2).hand;
    rec.Clear();
    // A card the chair does not hold, a pass on a free lead (when it leads),
    // and two cards that are no hand.
    uint8_t notHeld = 0;
    for (uint8_t card = 1; card <= 54 && !notHeld; ++card)
        if (std::count(hand.begin(), hand.end(), card) == 0)
            notHeld = card;
    EXPECT_EQ(table().Play(2, &notHeld, 1), Table::PlayOutcome::Refused);
    const std::vector<TurnMsg> again = rec.All<TurnMsg>(2);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].chairPlusOne, 3);
    EXPECT_EQ(again[0].phase, 2);
    EXPECT_GE(again[0].seconds, 1);
    EXPECT_EQ(rec.All<NoticeTextMsg>(2).size(), 1u);
    EXPECT_TRUE(rec.All<PlayMsg>(-1).empty());
    EXPECT_EQ(table().ChairAt(2).hand, hand);
    EXPECT_EQ(table().Play(1, &hand[0], 1), Table::PlayOutcome::NotAllowed);

    if (table().LastPlayer() < 0)
    {
        EXPECT_EQ(table().Play(2, nullptr, 0), Table::PlayOutcome::Refused);
    }
    // The computer's own choice is accepted and goes to everybody.
    const int lastCount = table().LastPlayer() < 0 ? 0 : tablerules::CountOf(table().LastPlay());
    const std::vector<uint8_t> choice =
        computer::ChoosePlay(hand, table().LastPlay().data(), lastCount, table().LastType());
    EXPECT_EQ(table().Play(2, choice.data(), static_cast<int>(choice.size())), Table::PlayOutcome::Accepted);
    ASSERT_EQ(rec.All<PlayMsg>(-1).size(), 1u);
    EXPECT_EQ(rec.All<PlayMsg>(-1)[0].chair, 2);
    EXPECT_EQ(table().ChairAt(2).hand.size(), hand.size() - choice.size());
    EXPECT_TRUE(rec.faults.empty()) << rec.faults.front();
}

TEST_F(PersonTable, a_clock_that_runs_out_is_played_for_the_person_and_the_game_goes_on)
{
    table().Advance(now);
    ASSERT_TRUE(table().Ready(2));
    ASSERT_TRUE(UntilPersonTurn());
    // The roar clock: 10 seconds, then no roar for him.
    table().Advance(now += 9999);
    EXPECT_EQ(table().Turn(), 2);
    table().Advance(now += 1);
    const std::vector<RoarMsg> roars = rec.All<RoarMsg>();
    const auto his = std::find_if(roars.begin(), roars.end(), [](const RoarMsg& r) { return r.chair == 2; });
    ASSERT_NE(his, roars.end());
    EXPECT_EQ(his->roared, 0);
    // Every turn of his is left to the clock: the whole game still ends.
    for (int i = 0; i < 5000 && table().GamesPlayed() == 0; ++i)
        table().Advance(now += 1000);
    EXPECT_EQ(table().GamesPlayed(), 1);
    EXPECT_TRUE(rec.faults.empty()) << rec.faults.front();
    EXPECT_FALSE(table().ChairAt(2).trusted) << "the clock plays one turn, it does not turn trust on";
}

TEST_F(PersonTable, trust_plays_for_the_person_within_the_allowance)
{
    EXPECT_FALSE(table().Trust(2, true)) << "no trust outside a game";
    table().Advance(now);
    ASSERT_TRUE(table().Ready(2));
    ASSERT_TRUE(table().Trust(2, true));
    EXPECT_FALSE(table().Trust(2, true));
    const std::vector<TrustMsg> on = rec.All<TrustMsg>();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].chair, 2);
    EXPECT_EQ(on[0].state, 1);
    // Under trust his turns go at the computers' pace: no time passes here
    // and still the game reaches its result.
    for (int i = 0; i < 100 && table().GamesPlayed() == 0; ++i)
        table().Advance(now);
    EXPECT_EQ(table().GamesPlayed(), 1);
    const std::vector<PlayMsg> plays = rec.All<PlayMsg>();
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const PlayMsg& p) { return p.chair == 2; }));
    EXPECT_TRUE(rec.faults.empty()) << rec.faults.front();
}

TEST_F(PersonTable, trust_turns_off_and_is_refused_past_the_allowance)
{
    Make(1000);
    table().Advance(now);
    ASSERT_TRUE(table().Ready(2));
    ASSERT_TRUE(table().Trust(2, true));
    ASSERT_TRUE(table().Trust(2, false));
    EXPECT_EQ(rec.All<TrustMsg>().back().state, 2);
    EXPECT_FALSE(table().Trust(2, false)) << "off already";
    EXPECT_FALSE(table().Trust(2, true)) << "an allowance of one is used up";
    EXPECT_EQ(table().ChairAt(2).trustsUsed, 1);
    EXPECT_EQ(rec.All<TrustMsg>().size(), 2u);
}

TEST_F(PersonTable, the_snapshot_shows_the_table_as_it_stands)
{
    Make(1000);
    table().Advance(now);
    ASSERT_TRUE(table().Ready(2));
    ASSERT_TRUE(table().Trust(2, true));
    // Play until a few plays stand in the current round.
    for (int i = 0; i < 10000 && rec.plays < 5; ++i)
        table().Advance(now += 1000);
    ASSERT_TRUE(table().InGame());
    table().SetOffline(1, true);
    const TableSnapshotMsg s = table().Snapshot(2);
    EXPECT_EQ(s.phase, 2);
    EXPECT_EQ(s.hostPlusOne, table().Host() + 1);
    EXPECT_EQ(s.turnPlusOne, table().Turn() + 1);
    EXPECT_EQ(s.lastPlayerPlusOne, table().LastPlayer() + 1);
    EXPECT_EQ(s.trustUsed, 1);
    EXPECT_EQ(s.trusted[2], 1);
    EXPECT_EQ(s.offline[1], 1);
    EXPECT_EQ(s.calledCard, table().Roarer() < 0 ? table().CalledCard() : 0);
    EXPECT_EQ(s.lastHandType, table().LastType());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(0, std::memcmp(s.currentPlays[c], table().ChairAt(c).currentPlay.data(), 27)) << c;
    ASSERT_FALSE(rec.All<OfflineStateMsg>().empty());
    EXPECT_EQ(rec.All<OfflineStateMsg>().back().chair, 1);
    EXPECT_EQ(rec.All<OfflineStateMsg>().back().offline, 1);
}
