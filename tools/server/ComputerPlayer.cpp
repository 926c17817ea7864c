// The computer players' decisions through CardAnalyser.
#include "tools/server/ComputerPlayer.h"

#include <algorithm>

#include "rules/CardAnalyser.h"

namespace computer {

namespace {

// CheckPlay sorts both arrays, so each check works on copies.
bool Accepted(tablerules::CardArray last, const std::vector<uint8_t>& cards, HandType lastType, bool freeLead)
{
    // last is a by-value parameter, so sorting it leaves the caller's array alone.
    tablerules::CardArray next = tablerules::ToArray(cards.data(), static_cast<int>(cards.size()));
    HandType type = HT_NONE;
    return CardAnalyser::CheckPlay(last.data(), next.data(), freeLead ? HT_NONE : lastType, type, freeLead, nullptr);
}

} // namespace

std::vector<uint8_t> ChoosePlay(const tablerules::Hand& hand, const uint8_t* lastCards, int lastCount,
                                HandType lastType)
{
    if (hand.empty())
        return {};
    CardAnalyser analyser;
    const tablerules::CardArray own = tablerules::ToArray(hand);
    // The lead and hint searches below work on the hand analysed here, so this comes first.
    analyser.AnalyseHand(own.data());
    const bool freeLead = lastCount <= 0;
    CardGroupList hints;
    if (freeLead)
    {
        if (analyser.FindLeadPlay(hints) && Accepted({}, hints.front().cards, HT_NONE, true))
            return hints.front().cards;
        // A single card is a lead that is never refused.
        return {*std::min_element(hand.begin(), hand.end(), [](uint8_t a, uint8_t b) {
            // Compares by rank value rather than by card number, so the weakest card is led.
            return CardAnalyser::CardRankValue(a) < CardAnalyser::CardRankValue(b);
        })};
    }
    const tablerules::CardArray last = tablerules::ToArray(lastCards, lastCount);
    // FindHints gets its own copy; last stays as it was for the checks below.
    tablerules::CardArray sorted = last;
    if (!analyser.FindHints(sorted.data(), lastType, hints))
        return {};
    // Hints are tried in the order found, and the first accepted one wins. If none passes, the
    // empty result means a pass.
    for (const CardGroup& hint : hints)
        if (!hint.cards.empty() && Accepted(last, hint.cards, lastType, false))
            return hint.cards;
    return {};
}

bool ChooseRoar(const tablerules::Hand& hand)
{
    // A joker counts one point and a rank held at least five times counts one: two jokers and
    // three such ranks reach 5 and roar.
    int strength = 0;
    for (uint8_t card : hand)
        if (CardAnalyser::IsJoker(card))
            ++strength;
    for (int rank = 1; rank <= 13; ++rank)
    {
        const auto held = std::count_if(hand.begin(), hand.end(), [&](uint8_t c) {
            // Cards 1, 14, 27 and 40 all give rank 1; the range test keeps out numbers beyond 52.
            return c >= 1 && c <= 52 && (c - 1) % 13 + 1 == rank;
        });
        if (held >= 5)
            ++strength;
    }
    return strength >= 5;
}

} // namespace computer
