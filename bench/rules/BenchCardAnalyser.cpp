// Classification of full hands with four jokers, and hand analysis plus
// hint search on the heaviest hands against every type of last play.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "rules/CardAnalyser.h"

namespace {

using Array27 = std::array<uint8_t, CardAnalyser::kHandCards>;

constexpr uint8_t A = 1, J = 11, Q = 12, K = 13, SJ = 53, BJ = 54;

constexpr uint8_t C(uint8_t rank, int suit)
{
    return static_cast<uint8_t>((suit - 1) * 13 + rank);
}

struct Cards {
    std::vector<uint8_t> v;
    Cards& Of(uint8_t rank, int n)
    {
        for (int i = 0; i < n; ++i)
            v.push_back(C(rank, i % 4 + 1));
        return *this;
    }
    Cards& Add(std::initializer_list<uint8_t> bytes)
    {
        v.insert(v.end(), bytes);
        return *this;
    }
    Array27 Array() const
    {
        Array27 a{};
        for (size_t i = 0; i < v.size() && i < a.size(); ++i)
            a[i] = v[i];
        return a;
    }
};

// 27 cards with four jokers, each taking the joker search.
const std::vector<Array27>& FourJokerHands()
{
    static const std::vector<Array27> hands = {
        // A triple run 3..J with four of its cards played by jokers.
        Cards().Of(3, 3).Of(4, 3).Of(5, 2).Of(6, 3).Of(7, 2).Of(8, 3).Of(9, 2).Of(10, 3).Of(J, 2)
            .Add({SJ, SJ, BJ, BJ}).Array(),
        // A pair run of 12 pairs can not hold 27: every window is tried and fails.
        Cards().Of(3, 2).Of(4, 2).Of(5, 2).Of(6, 2).Of(7, 2).Of(8, 2).Of(9, 2).Of(10, 2).Of(J, 2)
            .Of(Q, 2).Of(K, 1).Of(A, 2).Add({SJ, SJ, BJ, BJ}).Array(),
        // A deal with no run reading at all.
        Cards().Of(3, 3).Of(5, 4).Of(7, 2).Of(9, 3).Of(J, 1).Of(K, 4).Of(2, 3).Of(A, 3)
            .Add({SJ, SJ, BJ, BJ}).Array(),
    };
    return hands;
}

void BM_ClassifyHand27FourJokers(benchmark::State& state)
{
    const Array27 hand = FourJokerHands().at(static_cast<size_t>(state.range(0)));
    HandInfo info;
    JokerMap map{};
    for (auto _ : state) {
        Array27 cards = hand;
        CardAnalyser::ClassifyHand(info, cards.data(), 27, HT_NONE, &map);
        benchmark::DoNotOptimize(info);
        benchmark::DoNotOptimize(map);
    }
    state.SetLabel(info.type == HT_THREESTR ? "triple run" : "invalid");
}
BENCHMARK(BM_ClassifyHand27FourJokers)->DenseRange(0, 2);

// Four jokers, a stretch of three bombs, two more bombs of the five-ten-king
// ranks and stray singles: bombs, bomb runs, joker bombs, joker runs and
// five-ten-kings all at once.
Array27 HeavyHand()
{
    return Cards().Add({SJ, SJ, BJ, BJ}).Of(5, 4).Of(6, 4).Of(7, 4).Of(10, 4).Of(K, 4)
        .Add({C(3, 1), C(J, 2), C(Q, 3)}).Array();
}

// Eight 5s, eight 10s, seven Ks and four jokers: hundreds of five-ten-kings
// for every plain type and the five-ten-king itself.
Array27 FiveTenKingHand()
{
    return Cards().Of(5, 8).Of(10, 8).Of(K, 7).Add({SJ, SJ, BJ, BJ}).Array();
}

// The heaviest hand for a last run of bombs: six bombs in one stretch.
Array27 BombRunHand()
{
    return Cards().Add({SJ, SJ, BJ}).Of(3, 4).Of(4, 4).Of(5, 4).Of(6, 4).Of(7, 4).Of(8, 4).Array();
}

// The heaviest hand against sevens and eights.
Array27 SevensHand()
{
    return Cards().Add({SJ, SJ, BJ, BJ}).Of(4, 7).Of(5, 8).Of(6, 8).Array();
}

struct LastPlay {
    HandType type;
    Array27 cards;
    Array27 hand;
};

// The lowest play of each type, so that the most hints beat it.
Array27 LowestPlay(HandType type)
{
    switch (type) {
    case HT_ONE:
        return Cards().Add({C(3, 2)}).Array();
    case HT_TWO:
        return Cards().Add({C(3, 2), C(3, 3)}).Array();
    case HT_THREE:
        return Cards().Add({C(3, 2), C(3, 3), C(3, 4)}).Array();
    case HT_TWOSTR:
        return Cards().Add({C(3, 2), C(3, 3), C(4, 2), C(4, 3)}).Array();
    case HT_THREESTR:
        return Cards().Add({C(3, 2), C(3, 3), C(3, 4), C(4, 2), C(4, 3), C(4, 4)}).Array();
    case HT_K105:
        return Cards().Add({C(5, 2), C(10, 1), C(K, 3)}).Array();
    case HT_BOMB:
        return Cards().Of(3, 4).Array();
    case HT_BOMBSTR:
        return Cards().Of(3, 4).Of(4, 4).Array();
    case HT_7XI:
        return Cards().Of(3, 7).Array();
    default:
        return Cards().Of(3, 8).Array();
    }
}

const std::vector<LastPlay>& LastPlays()
{
    static const std::vector<LastPlay> plays = [] {
        std::vector<LastPlay> v;
        for (int t = HT_ONE; t <= HT_K105; ++t) {
            v.push_back({HandType(t), LowestPlay(HandType(t)), HeavyHand()});
            v.push_back({HandType(t), LowestPlay(HandType(t)), FiveTenKingHand()});
        }
        v.push_back({HT_BOMB, LowestPlay(HT_BOMB), HeavyHand()});
        v.push_back({HT_BOMBSTR, LowestPlay(HT_BOMBSTR), BombRunHand()});
        v.push_back({HT_7XI, LowestPlay(HT_7XI), SevensHand()});
        v.push_back({HT_8XI, LowestPlay(HT_8XI), SevensHand()});
        return v;
    }();
    return plays;
}

void BM_AnalyseAndFindHints(benchmark::State& state)
{
    const LastPlay& play = LastPlays().at(static_cast<size_t>(state.range(0)));
    CardAnalyser analyser;
    CardGroupList hints;
    for (auto _ : state) {
        analyser.AnalyseHand(play.hand.data());
        Array27 last = play.cards;
        benchmark::DoNotOptimize(analyser.FindHints(last.data(), play.type, hints));
    }
    state.counters["hints"] = static_cast<double>(hints.size());
    state.SetLabel("last type " + std::to_string(play.type) + (play.hand == FiveTenKingHand() ? ", 510k hand" : ""));
}
BENCHMARK(BM_AnalyseAndFindHints)->DenseRange(0, static_cast<int>(LastPlays().size()) - 1);

void BM_AnalyseAndFindLeadPlay(benchmark::State& state)
{
    const Array27 hand = HeavyHand();
    CardAnalyser analyser;
    CardGroupList lead;
    for (auto _ : state) {
        analyser.AnalyseHand(hand.data());
        benchmark::DoNotOptimize(analyser.FindLeadPlay(lead));
    }
}
BENCHMARK(BM_AnalyseAndFindLeadPlay);

} // namespace
