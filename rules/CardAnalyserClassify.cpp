// Hand classification: the shape tests, ClassifyHand and the joker
// substitution search.
#include "rules/CardAnalyser.h"
#include "rules/CardInfo.h"

#include <algorithm>

namespace {

constexpr int kRunRanks = 12;       // 3, 4, ..., K, A
constexpr int kLowRunValue = 103;   // rank value of a 3
constexpr int kHighRunValue = 114;  // rank value of an A
constexpr uint8_t kLowestRank = 3;  // key card of a play made of jokers only

int ClampLength(int n)
{
    return n < 0 ? 0 : (n > CardAnalyser::kHandCards ? CardAnalyser::kHandCards : n);
}

int Value(uint8_t card)
{
    return CardAnalyser::CardRankValue(card);
}

// Run rank index 0..11 of a rank value, -1 when the value is no run rank.
int RunIndex(int value)
{
    return value >= kLowRunValue && value <= kHighRunValue ? value - kLowRunValue : -1;
}

// Rank number (suit-1 card byte) of a run rank index.
uint8_t RunRankNumber(int index)
{
    return index == kRunRanks - 1 ? 1 : static_cast<uint8_t>(index + 3);
}

// The run-rank groups of the first len bytes: card count and the
// representative (first) byte of each rank.
struct RunGroups {
    int count[kRunRanks] = {};
    uint8_t first[kRunRanks] = {};

    RunGroups(const uint8_t* cards, int len)
    {
        for (int i = 0; i < len; ++i) {
            const int r = RunIndex(Value(cards[i]));
            if (r < 0)
                continue;
            if (count[r]++ == 0)
                first[r] = cards[i];
        }
    }
};

// Pair and triple runs: every card in a run-rank group of exactly size
// cards, the groups of consecutive ranks.
bool IsRunOfGroups(const uint8_t* cards, int len, int size)
{
    const RunGroups groups(cards, len);
    int total = 0, ranks = 0, low = 0, high = 0;
    for (int r = 0; r < kRunRanks; ++r) {
        if (groups.count[r] != size)
            continue;
        const int v = Value(groups.first[r]);
        if (ranks == 0 || v < low)
            low = v;
        if (ranks == 0 || v > high)
            high = v;
        total += size;
        ++ranks;
    }
    return ranks > 0 && total == len && low + ranks - 1 == high;
}

// Every one of the first n cards has the first card's rank value.
bool AllOfOneValue(const uint8_t* cards, int n)
{
    for (int i = 1; i < n; ++i)
        if (Value(cards[i]) != Value(cards[0]))
            return false;
    return true;
}

} // namespace

// -- Shape tests -----------------------------------------------------------------

bool CardAnalyser::IsSameRankWithJokers(uint8_t& key, const uint8_t* cards, int len)
{
    key = 0;
    if (len <= 0 || len > kHandCards)
        return false;
    int last = len - 1;
    while (last >= 0 && IsJoker(cards[last]))
        --last;
    if (last < 0 || cards[last] == 0)
        return false;
    const int value = Value(cards[last]);
    for (int i = 0; i < len; ++i)
        if (!IsJoker(cards[i]) && Value(cards[i]) != value)
            return false;
    key = cards[last];
    return true;
}

bool CardAnalyser::IsBomb(uint8_t& key, const uint8_t* cards, int len)
{
    key = 0;
    if (len < 4 || len > 12)
        return false;
    return IsSameRankWithJokers(key, cards, len);
}

bool CardAnalyser::Is510K(uint8_t& suit, const uint8_t* cards, int len)
{
    suit = 0;
    if (len != 3)
        return false;
    int jokers = 0, fives = 0, tens = 0, kings = 0;
    for (int i = 0; i < 3; ++i) {
        const int v = Value(cards[i]);
        if (IsJoker(cards[i]))
            ++jokers;
        else if (v == 105)
            ++fives;
        else if (v == 110)
            ++tens;
        else if (v == 113)
            ++kings;
    }
    if (jokers >= 2 || fives >= 2 || tens >= 2 || kings >= 2)
        return false;
    if (fives + tens + kings != 3 - jokers)
        return false;

    CardInfo info[3];
    for (int i = 0; i < 3; ++i)
        info[i].DecodeCard(cards[i]);
    uint8_t common = 0;
    for (const CardInfo& c : info) {
        if (c.suit == 0)
            continue;
        if (common == 0) {
            common = c.suit;
        } else if (c.suit != common) {
            common = 0;
            break;
        }
    }
    suit = common;
    return true;
}

bool CardAnalyser::IsSevenOfAKind(const uint8_t* cards, int len)
{
    return len == 7 && AllOfOneValue(cards, 7);
}

bool CardAnalyser::IsEightOfAKind(const uint8_t* cards, int len)
{
    return len == 8 && AllOfOneValue(cards, 8);
}

bool CardAnalyser::IsPairRun(const uint8_t* cards, int len)
{
    if (len % 2 != 0 || len < 4 || len > 24)
        return false;
    return IsRunOfGroups(cards, len, 2);
}

bool CardAnalyser::IsTripleRun(const uint8_t* cards, int len)
{
    if (len % 3 != 0 || len < 6 || len > kHandCards)
        return false;
    return IsRunOfGroups(cards, len, 3);
}

bool CardAnalyser::IsBombRun(uint8_t& key, uint8_t& width, const uint8_t* cards, int len)
{
    if (len < 8 || len > kHandCards)
        return false;
    key = 0;
    width = 0;
    const RunGroups groups(cards, len);
    int total = 0, ranks = 0, low = 0, high = 0, widest = 0, keyIndex = -1;
    for (int r = 0; r < kRunRanks && ranks < 6; ++r) {
        if (groups.count[r] < 4)
            continue;
        const int v = Value(groups.first[r]);
        if (ranks == 0 || v < low)
            low = v;
        if (ranks == 0 || v > high)
            high = v;
        // Ranks rise with r, so a later group of the same width is higher.
        if (groups.count[r] >= widest) {
            widest = groups.count[r];
            keyIndex = r;
        }
        total += groups.count[r];
        ++ranks;
    }
    if (ranks == 0 || total != len || low + ranks - 1 != high)
        return false;
    width = static_cast<uint8_t>(widest);
    key = groups.first[keyIndex];
    return true;
}

// -- ClassifyHand ------------------------------------------------------------------

void CardAnalyser::ClassifyHand(HandInfo& out, uint8_t* cards, int len, HandType wanted,
                                JokerMap* map)
{
    len = ClampLength(len);
    SortByRank(cards, len, true);
    const int count = CountCards(cards, len);
    // An empty play has no highest card: its key card is 0.
    uint8_t keyCard = count > 0 ? cards[count - 1] : 0;
    HandType type = HT_INVALID;
    uint32_t key = 0;
    bool searchJokers = false;
    uint8_t k = 0, width = 0;

    const int jokers = CollectJokers(cards, len, nullptr);
    if (count == 0) {
        type = HT_NONE;
    } else if (count == 1) {
        type = HT_ONE;
        if (IsJoker(cards[0]))
            keyCard = kLowestRank; // a lone joker beats no single
    } else if (count == 2) {
        const bool j0 = IsJoker(cards[0]), j1 = IsJoker(cards[1]);
        if (!j0 && !j1) {
            if (Value(cards[0]) == Value(cards[1]))
                type = HT_TWO; // keyed by the higher byte, the last
        } else if (j0 && j1) {
            type = HT_TWO;
            keyCard = kLowestRank;
        } else {
            type = HT_TWO;
            keyCard = j0 ? cards[1] : cards[0];
        }
    } else if (count == 3) {
        uint8_t suit = 0;
        if (Is510K(suit, cards, len)) {
            type = HT_K105;
            key = HandInfo::MakeKey(keyCard, suit);
        } else if (jokers == 0) {
            if (Value(cards[0]) == Value(cards[1]) && Value(cards[1]) == Value(cards[2]))
                type = HT_THREE;
        } else if (AllJokers(cards, 3)) {
            type = HT_THREE;
            keyCard = kLowestRank;
        } else if (IsSameRankWithJokers(k, cards, len)) {
            type = HT_THREE;
            keyCard = k;
        }
    } else if (count == 4) {
        if (len == 4 && AllJokers(cards, 4)) {
            type = HT_KINGBOMB;
        } else if (IsBomb(k, cards, len)) {
            type = HT_BOMB;
            keyCard = k;
        } else if (IsPairRun(cards, len)) {
            type = HT_TWOSTR;
        } else if (jokers > 0) {
            searchJokers = true;
        }
    } else if (count <= 7) {
        if (IsSevenOfAKind(cards, len)) {
            type = HT_7XI;
        } else if (IsBomb(k, cards, len)) {
            type = HT_BOMB;
            keyCard = k;
        } else if (jokers > 0) {
            searchJokers = true;
        } else if (IsPairRun(cards, len)) {
            type = HT_TWOSTR;
        } else if (IsTripleRun(cards, len)) {
            type = HT_THREESTR;
        }
    } else {
        if (IsEightOfAKind(cards, len)) {
            type = HT_8XI;
        } else if (IsBomb(k, cards, len)) {
            type = HT_BOMB;
            keyCard = k;
        } else if (IsBombRun(k, width, cards, len)) {
            type = HT_BOMBSTR;
            keyCard = k;
            key = HandInfo::MakeKey(k, 0, width);
        } else if (jokers > 0) {
            searchJokers = true;
        } else if (IsPairRun(cards, len)) {
            type = HT_TWOSTR;
        } else if (IsTripleRun(cards, len)) {
            type = HT_THREESTR;
        }
    }

    if (searchJokers) {
        JokerMap found{};
        CollectJokers(cards, len, &found);
        const JokerCandidate best = ClassifyWithJokers(cards, len, jokers, found, wanted);
        type = best.type;
        keyCard = best.keyCard;
        if (map)
            *map = best.map;
    }

    out.type = type;
    out.count = count;
    if (type == HT_K105 || type == HT_BOMBSTR)
        out.key = key;
    else
        out.key = HandInfo::MakeKey(keyCard);
}

// -- Joker substitution search ---------------------------------------------------------
//
// The rules define the search as a full enumeration: each joker in turn
// (first joker outermost) tries the rank numbers 1..13 ascending, and a
// trial whose completed hand is a pair run or triple run is a candidate.
// A completed hand is a run exactly when all natural cards lie in a window
// of consecutive run ranks, each rank holding no more than the group size,
// and the substitutes are the window's missing cards. So every candidate
// of one window is the same hand: the first of them in the enumeration is
// the one whose substitutes ascend by rank number, and its key card is the
// highest card of the window's top rank. The windows are weighed directly
// instead of the up to 13^4 trials; the choice is the one the enumeration
// makes.

JokerCandidate CardAnalyser::ClassifyWithJokers(const uint8_t* cards, int len, int jokerCount,
                                                const JokerMap& jokers, HandType wanted)
{
    JokerCandidate none;
    len = ClampLength(len);
    none.count = len;
    if (jokerCount < 1 || jokerCount > 4)
        return none;

    int have[kRunRanks] = {};
    uint8_t highest[kRunRanks] = {};
    int seen = 0;
    for (int i = 0; i < len; ++i) {
        if (IsJoker(cards[i])) {
            ++seen;
            continue;
        }
        const int r = RunIndex(Value(cards[i]));
        if (r < 0)
            return none; // a 2, an empty slot or an invalid byte completes no run
        ++have[r];
        highest[r] = std::max(highest[r], cards[i]);
    }
    // Every joker must take one free slot; more jokers than substitutes
    // (or fewer) leave the hand incomplete.
    if (seen != jokerCount)
        return none;

    // Top rank index of the best window for a group size, -1 when none.
    auto bestWindow = [&](int size) {
        const int n = len / size;
        if (len % size != 0 || n < 2 || n > kRunRanks)
            return -1;
        if (size == 2 && len > 24)
            return -1;
        for (int top = kRunRanks - 1; top >= n - 1; --top) {
            const int low = top - n + 1;
            bool fits = true;
            for (int r = 0; r < kRunRanks && fits; ++r)
                fits = (r >= low && r <= top) ? have[r] <= size : have[r] == 0;
            if (fits)
                return top;
        }
        return -1;
    };

    const int pairTop = bestWindow(2);
    const int tripleTop = bestWindow(3);
    int size, top;
    if (wanted == HT_TWOSTR) {
        size = 2;
        top = pairTop;
    } else if (wanted == HT_THREESTR) {
        size = 3;
        top = tripleTop;
    } else if (tripleTop >= 0) {
        size = 3;
        top = tripleTop;
    } else {
        size = 2;
        top = pairTop;
    }
    if (top < 0)
        return none;

    JokerCandidate best;
    best.type = size == 2 ? HT_TWOSTR : HT_THREESTR;
    best.count = len;
    best.keyCard = have[top] > 0 ? highest[top] : RunRankNumber(top);
    const int low = top - len / size + 1;
    // Substitutes in ascending rank number: A (1) first, then 3..K.
    int k = 0;
    auto fill = [&](int r) {
        if (r < low || r > top)
            return;
        for (int missing = size - have[r]; missing > 0; --missing, ++k) {
            best.map.bytes[2 * k] = jokers.bytes[2 * k];
            best.map.bytes[2 * k + 1] = RunRankNumber(r);
        }
    };
    fill(kRunRanks - 1);
    for (int r = 0; r < kRunRanks - 1; ++r)
        fill(r);
    return best;
}
