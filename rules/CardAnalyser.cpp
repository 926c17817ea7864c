// Card encoding, rank values, sorting and the joker helpers; the comparison
// of two hands and the play check.
#include "rules/CardAnalyser.h"

#include <utility>

namespace {

int ClampLength(int n)
{
    // A negative count becomes 0 and a count above 27 becomes 27, so the loops below stay inside a
    // hand array whatever length they are given.
    return n < 0 ? 0 : (n > CardAnalyser::kHandCards ? CardAnalyser::kHandCards : n);
}

} // namespace

CardAnalyser::CardAnalyser() = default;

// The lists are members in declaration order, so the last is released first.
CardAnalyser::~CardAnalyser() = default;

// -- Card encoding ------------------------------------------------------------

namespace {

// The tests run in order. Both jokers must come before the modulo tests, since 53 % 13 is 1 and 54
// % 13 is 2, which would make them an ace and a 2.
constexpr int ComputeRankValue(int card)
{
    if (card == CardAnalyser::kSmallJoker)
        return 118;
    if (card == CardAnalyser::kBigJoker)
        return 120;
    if (card == 0)
        return 0;
    // Bytes 56 to 255 rank above the big joker, so a descending sort puts them in front of every
    // real card.
    if (card > CardAnalyser::kHiddenCard)
        return 200;
    // The hidden card falls through to (55 - 1) % 13 + 101 = 103, a 3.
    if (card % 13 == 1)
        return 114;
    if (card % 13 == 2)
        return 116;
    // Each suit takes 13 consecutive bytes, so card 16 gives 15 % 13 + 101 = 103, a 3, and card 13
    // gives 113, a king.
    return (card - 1) % 13 + 101;
}

// Sorting and every shape test look values up byte by byte.
struct RankValueTable {
    // One entry per possible byte, so a lookup needs no range check.
    uint8_t value[256];
    constexpr RankValueTable() : value()
    {
        for (int b = 0; b < 256; ++b)
            value[b] = static_cast<uint8_t>(ComputeRankValue(b));
    }
};

constexpr RankValueTable kRankValues;

} // namespace

int CardAnalyser::CardRankValue(uint8_t card)
{
    return kRankValues.value[card];
}

void CardAnalyser::SortByRank(uint8_t* cards, int n, bool ascending)
{
    n = ClampLength(n);
    for (int p = 0; p + 1 < n; ++p) {
        for (int i = p + 1; i < n; ++i) {
            // Without this skip an ascending sort would pull empty slots, value 0, to the front,
            // and callers that read the first n cards would miss real ones.
            if (cards[i] == 0)
                continue;
            // Both values are looked up again on each pass because a swap may have changed the
            // card at p.
            const int vp = CardRankValue(cards[p]);
            const int vi = CardRankValue(cards[i]);
            const bool swap = ascending ? (vp > vi || (vp == vi && cards[p] > cards[i]))
                                        : (vp < vi || (vp == vi && cards[p] < cards[i]));
            if (swap)
                std::swap(cards[p], cards[i]);
        }
    }
}

// The hidden card counts as a card, while 0 and bytes above 55 do not. The result serves as a
// length only if the cards are packed at the front.
int CardAnalyser::CountCards(const uint8_t* cards, int n)
{
    n = ClampLength(n);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (cards[i] >= 1 && cards[i] <= kHiddenCard)
            ++count;
    return count;
}

bool CardAnalyser::IsJoker(uint8_t card)
{
    return card == kSmallJoker || card == kBigJoker;
}

bool CardAnalyser::AllJokers(const uint8_t* cards, int n)
{
    n = ClampLength(n);
    for (int i = 0; i < n; ++i)
        if (!IsJoker(cards[i]))
            return false;
    return true;
}

int CardAnalyser::CollectJokers(const uint8_t* cards, int n, JokerMap* map)
{
    n = ClampLength(n);
    int found = 0;
    // The limit of four keeps the highest map position written at 6.
    for (int i = 0; i < n && found < 4; ++i) {
        if (!IsJoker(cards[i]))
            continue;
        // Only even positions are written; the odd ones keep what the caller left there.
        if (map)
            map->bytes[2 * found] = cards[i];
        ++found;
    }
    return found;
}

// -- Comparison and play check --------------------------------------------------

bool CardAnalyser::CompareHands(HandInfo last, HandInfo next)
{
    // Testing last first means a king bomb cannot follow another king bomb.
    if (last.type == HT_KINGBOMB)
        return false;
    // This precedes the invalid check, so a king bomb is accepted even on a last hand of type
    // HT_INVALID.
    if (next.type == HT_KINGBOMB)
        return true;
    if (last.type == HT_INVALID || next.type == HT_INVALID || next.type == HT_NONE)
        return false;

    const int lastValue = CardRankValue(last.KeyCard());
    const int nextValue = CardRankValue(next.KeyCard());
    const bool sameTypeAndCount = next.type == last.type && next.count == last.count;

    // The range tests in these cases depend on the declaration order of HandType.
    switch (last.type) {
    case HT_NONE:
        return next.type >= HT_ONE && next.type <= HT_8XI;
    case HT_ONE:
    case HT_TWO:
    case HT_THREE:
    case HT_TWOSTR:
    case HT_THREESTR:
        if (next.type >= HT_K105 && next.type <= HT_8XI)
            return true;
        // Ordinary plays need the same type, the same card count and a strictly higher key; an
        // equal rank is refused.
        return sameTypeAndCount && nextValue > lastValue;
    case HT_K105:
        if (next.type >= HT_BOMB && next.type <= HT_8XI)
            return true;
        return next.type == HT_K105 && next.KeySuit() > last.KeySuit();
    case HT_BOMB:
        if (next.type == HT_BOMBSTR || next.type == HT_7XI || next.type == HT_8XI)
            return true;
        // Size outweighs rank: five 3s beat four aces, and rank decides only between bombs of
        // equal size.
        return next.type == HT_BOMB &&
               (next.count > last.count || (next.count == last.count && nextValue > lastValue));
    case HT_BOMBSTR:
        if (next.type == HT_8XI)
            return true;
        if (next.type != HT_BOMBSTR)
            return false;
        // Card count decides first, then width, and rank only when both are equal.
        if (next.count != last.count)
            return next.count > last.count;
        if (next.KeyWidth() != last.KeyWidth())
            return next.KeyWidth() > last.KeyWidth();
        return nextValue > lastValue;
    case HT_7XI:
        // A bomb run beats seven of a kind but not the reverse, as the HT_BOMBSTR case admits only
        // eight of a kind and longer, wider or higher runs.
        if (next.type == HT_8XI || next.type == HT_BOMBSTR)
            return true;
        return next.type == HT_7XI && nextValue > lastValue;
    case HT_8XI:
        return next.type == HT_8XI && nextValue > lastValue;
    default:
        return false;
    }
}

bool CardAnalyser::CheckPlay(uint8_t* lastCards, uint8_t* newCards, HandType lastType,
                             HandType& outType, bool freeLead, JokerMap* map)
{
    // Counting comes before classification, which needs the exact number of cards as its length.
    const int lastCount = CountCards(lastCards, kHandCards);
    const int newCount = CountCards(newCards, kHandCards);

    HandInfo last;
    ClassifyHand(last, lastCards, lastCount, HT_NONE, nullptr);
    HandInfo selection;
    // Passing lastType lets a joker run be read as the type it has to follow. The map may be
    // filled even if the play is then refused, so it has meaning only when the result is true.
    ClassifyHand(selection, newCards, newCount, lastType, map);

    outType = HT_NONE;
    bool accepted;
    if (freeLead) {
        // A free lead skips the comparison, so any recognised shape will do.
        accepted = selection.type != HT_INVALID && selection.type != HT_NONE;
    } else {
        // The declared type stands, so a joker run keeps the reading it was
        // played as; count and key are those of its best reading.
        accepted = CompareHands({lastType, last.count, last.key}, selection);
    }
    if (accepted)
        outType = selection.type;
    return accepted;
}
