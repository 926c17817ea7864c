// The card rules: classification of a set of cards into a hand type,
// comparison of two hands, the play check, hand analysis and hint search,
// and the display arrangement of a hand. A plain object with no files,
// threads or calls outside itself; one caller at a time.
//
// Card arrays are 27 bytes (the most a player holds with two decks among
// four), cards packed at the front. Every operation that takes a length
// clamps it to 0..27, so no count from a message reaches past 27 bytes.
// The operations that classify sort the bytes they are given in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/BombRunCandidate.h"
#include "rules/CardGroup.h"
#include "rules/HandInfo.h"
#include "rules/HandType.h"
#include "rules/JokerCandidate.h"
#include "rules/JokerMap.h"

class CardAnalyser {
public:
    static constexpr int kHandCards = 27;
    static constexpr uint8_t kSmallJoker = 53;
    static constexpr uint8_t kBigJoker = 54;
    static constexpr uint8_t kHiddenCard = 55;

    CardAnalyser();
    ~CardAnalyser();

    // -- Card encoding ------------------------------------------------------

    // The one order of cards: 3..K are 103..113, A 114, 2 116, small joker
    // 118, big joker 120, the hidden card 103, no card 0, invalid bytes 200.
    static int CardRankValue(uint8_t card);
    // Exchange sort of the first n bytes by rank value, ties by byte; an
    // empty slot never moves when ascending and sinks when descending.
    static void SortByRank(uint8_t* cards, int n, bool ascending);
    // Number of bytes 1..55 among the first n (at most 27).
    static int CountCards(const uint8_t* cards, int n);
    static bool IsJoker(uint8_t card);
    // Every one of the first n bytes is a joker; true for n <= 0.
    static bool AllJokers(const uint8_t* cards, int n);
    // Counts the jokers among the first n bytes, at most four; writes the
    // k-th at map position 2k when a map is given.
    static int CollectJokers(const uint8_t* cards, int n, JokerMap* map);

    // -- Classification -----------------------------------------------------

    // Reads the first len bytes (exactly the play's cards) as one play and
    // sorts them ascending. wanted picks the reading of a joker run (0 the
    // best, else the last play's type). The joker search's map is written
    // to map when the search ran and map is given.
    static void ClassifyHand(HandInfo& out, uint8_t* cards, int len, HandType wanted,
                             JokerMap* map);
    // The joker substitution search: the reading as a pair run or triple
    // run that jokers complete, chosen as the full enumeration of
    // substitutes 1..13 per joker (first joker outermost) would choose it.
    static JokerCandidate ClassifyWithJokers(const uint8_t* cards, int len, int jokerCount,
                                             const JokerMap& jokers, HandType wanted);

    // Shape tests on the first len bytes; none sorts.
    static bool IsSameRankWithJokers(uint8_t& key, const uint8_t* cards, int len);
    static bool IsBomb(uint8_t& key, const uint8_t* cards, int len);
    static bool Is510K(uint8_t& suit, const uint8_t* cards, int len);
    static bool IsSevenOfAKind(const uint8_t* cards, int len);
    static bool IsEightOfAKind(const uint8_t* cards, int len);
    static bool IsPairRun(const uint8_t* cards, int len);
    static bool IsTripleRun(const uint8_t* cards, int len);
    static bool IsBombRun(uint8_t& key, uint8_t& width, const uint8_t* cards, int len);

    // -- Comparison and play check -------------------------------------------

    // Whether next may be played on last.
    static bool CompareHands(HandInfo last, HandInfo next);
    // Whether the selection newCards may follow lastCards, declared as
    // lastType. Both 27-byte arrays come back sorted. outType receives the
    // selection's type on success and 0 on refusal; map what the
    // selection's jokers stand for when its reading needed them.
    static bool CheckPlay(uint8_t* lastCards, uint8_t* newCards, HandType lastType,
                          HandType& outType, bool freeLead, JokerMap* map);

    // -- Hand analysis and hints ----------------------------------------------

    // Fills the ten group lists from a 27-byte hand.
    void AnalyseHand(const uint8_t* hand);
    // One suggestion for a free lead; false with out empty for an empty hand.
    bool FindLeadPlay(CardGroupList& out) const;
    // Every play of the analysed hand that may follow lastCards (27 bytes,
    // sorted in place) declared as lastType, in order of preference; no two
    // hints hold the same cards. False when there is none.
    bool FindHints(uint8_t* lastCards, HandType lastType, CardGroupList& out) const;

    void FindSingles(uint8_t minKey, CardGroupList& out) const;
    void FindPairs(uint8_t minKey, CardGroupList& out) const;
    void FindTriples(uint8_t minKey, CardGroupList& out) const;
    // Five-ten-kings whose suit byte is above minSuit (-1 admits all).
    void Find510K(int minSuit, CardGroupList& out) const;
    // Each group with all the jokers, as bombs beating (minKey, minSize).
    void FindJokerBombs(uint8_t minKey, int minSize, CardGroupList& out) const;
    // Stable reorder: records with 0 jokers first, then 1, 2, 3, 4.
    static void OrderByJokerCount(CardGroupList& list);

    // Runs of lastCount / 2 pairs (lastCount / 3 triples) whose top rank
    // beats minKey, jokers standing in for missing cards.
    void FindPairRuns(uint8_t minKey, int lastCount, CardGroupList& out) const;
    void FindTripleRuns(uint8_t minKey, int lastCount, CardGroupList& out) const;
    // Every bomb run the hand's groups of 4 to 8 cards can form.
    void FindBombRuns(std::vector<BombRunCandidate>& out) const;
    // Number of ranks, width and key rank number of a played bomb run
    // (27 bytes, left as they are); all 0 when the cards are no bomb run.
    static void GetBombRunShape(const uint8_t* cards, int& ranks, int& width, int& keyRank);

    // -- Display -------------------------------------------------------------

    // Rewrites the 27 bytes as jokers, then the largest groups, highest rank
    // first; bytes it does not arrange (hidden, invalid) follow them.
    // Nothing happens when len < 2 or len > 27.
    static void ArrangeByGroups(uint8_t* cards, int len);

    // The analysed hand: m_groups[k] the ranks held exactly k + 1 times, in
    // ascending rank value; one single-card group per 5, 10 and K (5s, then
    // 10s, then Ks); one single-card group per joker (small ones first).
    CardGroupList m_groups[8];
    CardGroupList m_fiveTenKings;
    CardGroupList m_jokers;

private:
    void Collect510K(int minSuit, size_t limit, CardGroupList& out) const;
    void FindRuns(int per, uint8_t minKey, int lastCount, CardGroupList& out) const;
    void AppendBombsAndUp(CardGroupList& out) const;
    void AppendSevens(int minValue, CardGroupList& out) const;
    void AppendEights(int minValue, CardGroupList& out) const;
    void AppendFourJokers(CardGroupList& out) const;
    int JokerCount() const { return static_cast<int>(m_jokers.size()); }
};
