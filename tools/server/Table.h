// Table: one table of four chairs and the games played at it, as the game
// server runs them. It deals, runs the roar round, checks every play with
// the card rules, keeps the rounds, points, finishing order and scores, and
// says everything through game messages to an observer: to every client at
// the table, or to the player of one chair. Computer chairs, and the chairs
// of persons under trust, offline or out of time, are played by the
// computer's decisions.
//
// No network and no clock of its own: the caller hands every action in and
// calls Advance with the time in milliseconds, so a test can run whole
// games at once with a think time of 0. One thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "game/GameMessages.h"
#include "rules/HandType.h"
#include "tools/server/TableRules.h"

// Where the table's messages go.
class TableObserver
{
public:
    virtual ~TableObserver() = default;
    // A game message for every client at the table, onlookers included.
    virtual void Broadcast(uint16_t id, const uint8_t* data, int length) = 0;
    // A game message for the player of one chair only (his hand, an answer
    // to his own refused play).
    virtual void ToChair(int chair, uint16_t id, const uint8_t* data, int length) = 0;
    // A chair became ready, a game started, a game ended with its result.
    virtual void OnReady(int chair) { (void)chair; }
    virtual void OnGameStarted() {}
    virtual void OnGameOver(const GameResultMsg& result) { (void)result; }
};

struct TableSettings
{
    int thinkMs = 1000;     // a computer's pause before it acts
    int turnSeconds = 20;   // a person's time for a play
    int roarSeconds = 10;   // a person's time for the roar decision
    int baseScore = 10;
    int trustAllowance = 3; // times a person may turn trust on in one game
    int nextGameMs = 3000;  // a computer's pause after a result before it is ready
    uint32_t seed = 1;
};

enum class TablePhase
{
    Waiting, // between games: chairs become ready
    Roar,
    Play,
};

class Table
{
public:
    enum class ChairKind
    {
        Computer,
        Person, // played by a client; empty while nobody sits there
    };
    enum class PlayOutcome
    {
        Accepted,
        Refused,    // answered to the chair with its turn again
        NotAllowed, // not its turn, or no game: ignored
    };

    struct Chair
    {
        ChairKind kind = ChairKind::Computer;
        bool seated = true; // a person sits there (computers always do)
        bool ready = false;
        bool offline = false;
        bool trusted = false;
        int trustsUsed = 0;
        tablerules::Hand hand;
        int place = 0; // 1 to 4 once out
        int points = 0;
        bool passed = false;
        bool declinedRoar = false;
        tablerules::CardArray currentPlay{};
        tablerules::CardArray previousPlay{};
        int sevens = 0;
        int eights = 0;
        int64_t lastScore = 0;
        int64_t totalScore = 0;
    };

    Table(const TableSettings& settings, TableObserver& observer);

    // -- Seating ------------------------------------------------------------

    // Every chair starts as a computer. A person chair without a person is
    // never ready, so no game starts without him.
    void SetChairKind(int chair, ChairKind kind);
    void SetSeated(int chair, bool seated);
    // A person's link went away (or came back) during a game: the server
    // plays for him meanwhile; 1049 tells the table.
    void SetOffline(int chair, bool offline);

    // -- What a person does (checked; wrong ones change nothing) -------------

    bool Ready(int chair);
    bool Roar(int chair, bool roared);
    // count 0 is a pass; the declared type is the table's own reading.
    PlayOutcome Play(int chair, const uint8_t* cards, int count);
    // Trust on (1) or off (2) during a game; on is refused past the
    // allowance.
    bool Trust(int chair, bool on);

    // -- Time ---------------------------------------------------------------

    // Runs everything due by now: computer moves, clocks that ran out,
    // computers becoming ready. Times never go backwards.
    void Advance(uint64_t nowMs);
    // When something is next due; UINT64_MAX when nothing waits.
    uint64_t NextDue() const;

    // -- What the table is ----------------------------------------------------

    TablePhase Phase() const { return m_phase; }
    bool InGame() const { return m_phase != TablePhase::Waiting; }
    int Turn() const { return m_turn; }
    // Games that ended with a result.
    int GamesPlayed() const { return m_gamesFinished; }
    const Chair& ChairAt(int chair) const { return m_chairs[static_cast<size_t>(chair)]; }
    // Every card played in the current game, in order.
    const std::vector<uint8_t>& Played() const { return m_played; }
    const tablerules::CardArray& LastPlay() const { return m_lastCards; }
    HandType LastType() const { return m_lastType; }
    int LastPlayer() const { return m_lastPlayer; }
    int Host() const { return m_host; }
    int Partner() const { return m_partner; }
    int Roarer() const { return m_roarer; }
    uint8_t CalledCard() const { return m_calledCard; }
    // The table as one chair's client must be shown it when it comes back
    // in the middle of a game (1039).
    TableSnapshotMsg Snapshot(int chair) const;
    // What the settings message says (1026).
    TableSettingsMsg Settings() const;
    // The cards each chair holds now, the points captured, the places.
    CardsLeftMsg CardsLeft() const;
    PointsCapturedMsg Points() const;
    FinishOrderMsg Places() const;
    // Seconds left on the turn's clock (0 when no clock runs).
    int SecondsLeft() const;

    // Tests hand in their own deals (a strong hand for a roar).
    using DealHook = std::function<std::array<tablerules::Hand, tablerules::kChairs>(std::mt19937&)>;
    void SetDealHook(DealHook hook) { m_dealHook = std::move(hook); }

private:
    Chair& At(int chair) { return m_chairs[static_cast<size_t>(chair)]; }
    bool IsAutomatic(int chair) const;
    bool Active(int chair) const { return ChairAt(chair).place == 0 && !ChairAt(chair).hand.empty(); }
    int NextActive(int after) const;
    int ActiveCount() const;
    // The chairs that play on one side with chair.
    bool SameSide(int a, int b) const;
    bool Lone() const { return m_partner < 0; }

    void StartGame();
    void StartTurn(int chair, int phase);
    void ScheduleTurn();
    void ActAutomatically();
    void BeginPlay();
    void AfterAction(int chair);
    void EndRound();
    bool GameDecided(std::array<bool, tablerules::kChairs>& winners) const;
    void EndGame(const std::array<bool, tablerules::kChairs>& winners);

    template <typename Msg> void Broadcast(const Msg& msg);
    template <typename Msg> void ToChair(int chair, const Msg& msg);
    void BroadcastCardsLeft();

    TableSettings m_settings;
    TableObserver& m_observer;
    std::mt19937 m_rng;
    DealHook m_dealHook;
    std::array<Chair, tablerules::kChairs> m_chairs;
    TablePhase m_phase = TablePhase::Waiting;
    uint64_t m_now = 0;
    int m_gamesStarted = 0;
    int m_gamesFinished = 0;
    int m_dealer = 0;
    int m_turn = -1;
    uint64_t m_turnStarted = 0;
    int m_turnSeconds = 0;
    uint64_t m_actDue = UINT64_MAX;
    std::array<uint64_t, tablerules::kChairs> m_readyDue{};
    int m_roarer = -1;
    int m_host = -1;
    int m_partner = -1;
    uint8_t m_calledCard = 0;
    bool m_revealed = false;
    int m_jokerHolder = -1;
    int m_lastPlayer = -1;
    HandType m_lastType = HT_NONE;
    tablerules::CardArray m_lastCards{};
    int m_roundPoints = 0;
    int m_passes = 0; // passes in a row on the last play
    int m_kingBombs = 0;
    int m_places = 0;
    std::vector<uint8_t> m_played;
};
