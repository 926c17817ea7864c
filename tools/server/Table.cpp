// The games at one table: deal, roar round, rounds of plays, result.
//
// [SECTION] Seating and actions
// [SECTION] Time
// [SECTION] A game
// [SECTION] What the table is
#include "tools/server/Table.h"

#include <algorithm>
#include <cstring>

#include "rules/CardAnalyser.h"
#include "rules/JokerMap.h"
#include "tools/server/ComputerPlayer.h"

using tablerules::CardArray;
using tablerules::kChairs;
using tablerules::kHandSize;

namespace {

// Play copies this with sizeof, closing zero included, so the text with its zero must fit
// NoticeTextMsg's text field.
constexpr char kRefusedPlay[] = "出牌不符合规则，请重新出牌";

// Messages number chairs from 1 and keep 0 for nobody: -1 becomes 0, chair 3 becomes 4.
int PlusOne(int chair) { return chair < 0 ? 0 : chair + 1; }

} // namespace

// The settings are copied, but the observer is kept by reference and must outlive the table. One
// generator, seeded here, serves the deals of all games.
Table::Table(const TableSettings& settings, TableObserver& observer)
    : m_settings(settings), m_observer(observer), m_rng(settings.seed)
{
    // Computers are ready as soon as time starts.
    m_readyDue.fill(0);
}

// Encodes into a stack buffer of the message's fixed length, so the observer's data pointer is
// good only during the call.
template <typename Msg> void Table::Broadcast(const Msg& msg)
{
    uint8_t data[Msg::kLength];
    EncodeGameMessage(msg, data);
    m_observer.Broadcast(Msg::kId, data, Msg::kLength);
}

template <typename Msg> void Table::ToChair(int chair, const Msg& msg)
{
    uint8_t data[Msg::kLength];
    EncodeGameMessage(msg, data);
    m_observer.ToChair(chair, Msg::kId, data, Msg::kLength);
}

// [SECTION] Seating and actions

void Table::SetChairKind(int chair, ChairKind kind)
{
    Chair& c = At(chair);
    c.kind = kind;
    c.seated = kind == ChairKind::Computer;
    c.ready = false;
    // Due at m_now means the next Advance makes a computer ready, even with an unchanged time.
    // During a game no time is set: EndGame gives each computer its next one.
    m_readyDue[static_cast<size_t>(chair)] = kind == ChairKind::Computer && !InGame() ? m_now : UINT64_MAX;
}

void Table::SetSeated(int chair, bool seated)
{
    Chair& c = At(chair);
    if (c.kind != ChairKind::Person)
        return;
    c.seated = seated;
    if (!seated)
        c.ready = false;
}

void Table::SetOffline(int chair, bool offline)
{
    Chair& c = At(chair);
    if (!InGame() || c.offline == offline)
    {
        // Between games this clears the flag whatever was asked; during a game it is reached only
        // when nothing changes. Neither case sends a message.
        c.offline = offline && InGame();
        return;
    }
    c.offline = offline;
    Broadcast(OfflineStateMsg{static_cast<uint8_t>(chair), static_cast<uint8_t>(offline ? 1 : 0)});
    // The due time depends on who plays the chair, so it is worked out again when that changes in
    // the middle of its turn.
    if (m_turn == chair)
        ScheduleTurn();
}

bool Table::Ready(int chair)
{
    Chair& c = At(chair);
    if (InGame() || c.ready || !c.seated)
        return false;
    c.ready = true;
    m_observer.OnReady(chair);
    // The last chair to become ready starts the game inside this call, so its hands and first turn
    // are already sent when Ready returns.
    if (std::all_of(m_chairs.begin(), m_chairs.end(), [](const Chair& x) { return x.ready; }))
        StartGame();
    return true;
}

// One chair's answer in the roar round. The first roar ends the round at once; otherwise the
// question goes round from the dealer until all four have declined.
bool Table::Roar(int chair, bool roared)
{
    if (m_phase != TablePhase::Roar || m_turn != chair)
        return false;
    m_actDue = UINT64_MAX;
    Broadcast(RoarMsg{static_cast<uint8_t>(chair), static_cast<uint8_t>(roared ? 1 : 0)});
    if (roared)
    {
        m_roarer = m_host = chair;
        // A roarer plays against the other three: without a partner, Lone() holds for the whole
        // game.
        m_partner = -1;
        BeginPlay();
        return true;
    }
    At(chair).declinedRoar = true;
    const int next = (chair + 1) % kChairs;
    // Coming back to the dealer means all four were asked: with dealer 2 the order is 2, 3, 0, 1,
    // and the next would be 2 again.
    if (next != m_dealer)
    {
        StartTurn(next, 1);
        return true;
    }
    // Nobody roared: the dealer is the host and calls a card.
    m_host = m_dealer;
    m_calledCard = tablerules::ChooseCalledCard(At(m_host).hand);
    m_partner = -1;
    // The holder of the called card becomes the host's hidden partner. With no card called (0), or
    // none of the others holding it, m_partner stays -1 and the host stands alone.
    for (int c = 0; c < kChairs && m_calledCard; ++c)
        if (c != m_host && tablerules::Holds(At(c).hand, &m_calledCard, 1))
            m_partner = c;
    BeginPlay();
    return true;
}

// Checks everything first and changes the table only once the play is known to be good. An
// accepted play either ends the game or goes on through AfterAction to the next turn or round.
Table::PlayOutcome Table::Play(int chair, const uint8_t* cards, int count)
{
    if (m_phase != TablePhase::Play || m_turn != chair || count < 0 || count > kHandSize ||
        (count > 0 && cards == nullptr))
        return PlayOutcome::NotAllowed;
    Chair& c = At(chair);
    const bool freeLead = m_lastPlayer < 0;
    // A refusal goes to this chair alone and leaves m_actDue as it is, so wrong plays win no extra
    // time. The turn is sent again with the seconds really left, but at least 1.
    auto refuse = [&] {
        NoticeTextMsg notice{};
        std::memcpy(notice.text, kRefusedPlay, sizeof kRefusedPlay);
        ToChair(chair, notice);
        ToChair(chair, TurnMsg{static_cast<uint8_t>(chair + 1), std::max(1, SecondsLeft()), 2});
        return PlayOutcome::Refused;
    };
    if (count == 0)
    {
        // On a free lead there is no play to pass on, so the leader must play something.
        // AfterAction relies on this: m_lastPlayer is always a real chair there.
        if (freeLead)
            return refuse();
        m_actDue = UINT64_MAX;
        c.passed = true;
        c.currentPlay = {};
        ++m_passes;
        PlayMsg pass{};
        pass.chair = static_cast<uint8_t>(chair);
        Broadcast(pass);
        AfterAction(chair);
        return PlayOutcome::Accepted;
    }
    // The cards must be in the hand before anything else is looked at; the count was bounded by
    // kHandSize above.
    if (!tablerules::Holds(c.hand, cards, count))
        return refuse();
    // Working copies: the table's own last play stays untouched if CheckPlay refuses.
    CardArray last = m_lastCards;
    CardArray next = tablerules::ToArray(cards, count);
    HandType type = HT_NONE;
    JokerMap map{};
    if (!CardAnalyser::CheckPlay(last.data(), next.data(), freeLead ? HT_NONE : m_lastType, type, freeLead, &map))
        return refuse();

    // Stops the clock of the turn just taken; StartTurn sets the next one, and EndGame leaves it
    // stopped.
    m_actDue = UINT64_MAX;
    tablerules::Remove(c.hand, next.data(), count);
    m_played.insert(m_played.end(), next.begin(), next.begin() + count);
    c.currentPlay = next;
    c.passed = false;
    m_lastCards = next;
    m_lastType = type;
    m_lastPlayer = chair;
    // A new play must be passed on afresh, so earlier passes no longer count towards the end of
    // the round.
    m_passes = 0;
    m_roundPoints += tablerules::CardPoints(next.data(), count);
    c.sevens += type == HT_7XI;
    c.eights += type == HT_8XI;
    m_kingBombs += type == HT_KINGBOMB;

    PlayMsg play{};
    play.chair = static_cast<uint8_t>(chair);
    play.count = static_cast<uint8_t>(count);
    play.handType = type;
    std::copy(next.begin(), next.end(), play.cards);
    std::memcpy(play.jokerMap, map.bytes, sizeof play.jokerMap);
    Broadcast(play);
    // The partner becomes known to the table when he plays the called card, and only once per
    // game. With no partner, m_partner is -1 and matches no chair.
    if (chair == m_partner && !m_revealed && std::count(next.begin(), next.begin() + count, m_calledCard) > 0)
    {
        m_revealed = true;
        Broadcast(CalledCardRevealedMsg{2, 0, static_cast<uint8_t>(chair)});
    }
    const uint8_t voice = type == HT_KINGBOMB ? 1 : type == HT_8XI ? 2 : type == HT_7XI ? 3 : 0;
    if (voice)
        Broadcast(SpecialVoiceMsg{voice, static_cast<uint8_t>(chair)});
    Broadcast(RoundPointsMsg{m_roundPoints});
    BroadcastCardsLeft();
    if (c.hand.empty())
    {
        // Places count up from 1 in the order the hands run out. The place must be set before
        // GameDecided, which reads nothing else of a chair.
        c.place = ++m_places;
        Broadcast(Places());
        std::array<bool, kChairs> winners{};
        if (GameDecided(winners))
        {
            EndGame(winners);
            return PlayOutcome::Accepted;
        }
    }
    AfterAction(chair);
    return PlayOutcome::Accepted;
}

// Only turning trust on uses up the allowance: with 3, the fourth turning on in a game is refused,
// while turning off is always possible during a game.
bool Table::Trust(int chair, bool on)
{
    Chair& c = At(chair);
    if (!InGame() || c.trusted == on || (on && c.trustsUsed >= m_settings.trustAllowance))
        return false;
    c.trusted = on;
    if (on)
        ++c.trustsUsed;
    Broadcast(TrustMsg{static_cast<uint8_t>(chair), static_cast<uint8_t>(on ? 1 : 2)});
    if (m_turn == chair)
        ScheduleTurn();
    return true;
}

// [SECTION] Time

bool Table::IsAutomatic(int chair) const
{
    const Chair& c = ChairAt(chair);
    return c.kind == ChairKind::Computer || c.trusted || c.offline || !c.seated;
}

// Works through everything due, one step at a time. Each automatic move schedules the next turn,
// so with a think time of 0 a table of computers plays a whole game in one call.
void Table::Advance(uint64_t nowMs)
{
    m_now = std::max(m_now, nowMs);
    // At most one game ends per call, so a caller with no pauses at all
    // still gets the control back between games.
    const int finished = m_gamesFinished;
    while (m_gamesFinished == finished)
    {
        if (m_turn >= 0 && m_actDue <= m_now)
        {
            ActAutomatically();
            continue;
        }
        bool readied = false;
        for (int c = 0; c < kChairs && !InGame(); ++c)
        {
            if (m_readyDue[static_cast<size_t>(c)] > m_now)
                continue;
            // Cleared so that each ready time fires once.
            m_readyDue[static_cast<size_t>(c)] = UINT64_MAX;
            Chair& chair = At(c);
            if (chair.kind == ChairKind::Computer && !chair.ready)
            {
                readied = true;
                chair.ready = true;
                m_observer.OnReady(c);
            }
        }
        if (!InGame() && std::all_of(m_chairs.begin(), m_chairs.end(), [](const Chair& x) { return x.ready; }))
        {
            StartGame();
            continue;
        }
        if (!readied)
            break;
    }
}

// Ready times count only between games, the turn's clock only while a chair has the turn. A caller
// can sleep until this time and then call Advance.
uint64_t Table::NextDue() const
{
    uint64_t due = m_turn >= 0 ? m_actDue : UINT64_MAX;
    if (!InGame())
        for (uint64_t ready : m_readyDue)
            due = std::min(due, ready);
    return due;
}

int Table::SecondsLeft() const
{
    if (m_turn < 0)
        return 0;
    // Elapsed time is cut to whole seconds, so the rest is rounded up: 1500 ms into a turn of 20
    // seconds, 19 are left.
    const uint64_t elapsed = (m_now - m_turnStarted) / 1000;
    return elapsed >= static_cast<uint64_t>(m_turnSeconds) ? 0 : m_turnSeconds - static_cast<int>(elapsed);
}

// An automatic chair acts after a think pause from now; a person's limit runs from the start of
// the turn. Switching trust on and off therefore never lengthens the turn: back in person's hands,
// the old limit applies, and if it has passed the next Advance acts for him.
void Table::ScheduleTurn()
{
    if (m_turn < 0)
        return;
    m_actDue = IsAutomatic(m_turn) ? m_now + static_cast<uint64_t>(std::max(0, m_settings.thinkMs))
                                   : m_turnStarted + static_cast<uint64_t>(m_turnSeconds) * 1000;
}

// Plays the turn that is due, for an automatic chair and equally for a person whose time ran out.
void Table::ActAutomatically()
{
    // Kept in a local because Roar and Play move m_turn on before they return.
    const int chair = m_turn;
    m_actDue = UINT64_MAX;
    const Chair& c = ChairAt(chair);
    if (m_phase == TablePhase::Roar)
    {
        // Only a computer of its own will roar; a seat played for a person
        // never takes that risk for him.
        (void)Roar(chair, c.kind == ChairKind::Computer && computer::ChooseRoar(c.hand));
        return;
    }
    // A count of 0 tells ChoosePlay that this is a free lead.
    const int lastCount = m_lastPlayer < 0 ? 0 : tablerules::CountOf(m_lastCards);
    const std::vector<uint8_t> cards = computer::ChoosePlay(c.hand, m_lastCards.data(), lastCount, m_lastType);
    if (Play(chair, cards.data(), static_cast<int>(cards.size())) == PlayOutcome::Accepted)
        return;
    // The choice is checked with the same rules, so this is never reached;
    // should it be, a pass (or on a free lead the first card) keeps the
    // game going.
    const uint8_t first = c.hand.front();
    (void)Play(chair, &first, lastCount ? 0 : 1);
}

// [SECTION] A game

void Table::StartGame()
{
    ++m_gamesStarted;
    // The deal goes round the table: chair 0 in the first game, chair 1 in the second, chair 0
    // again in the fifth.
    m_dealer = (m_gamesStarted - 1) % kChairs;
    m_roarer = m_host = m_partner = -1;
    m_calledCard = 0;
    m_revealed = false;
    m_lastPlayer = -1;
    m_lastType = HT_NONE;
    m_lastCards = {};
    m_roundPoints = 0;
    m_places = 0;
    m_passes = 0;
    m_kingBombs = 0;
    m_played.clear();
    m_readyDue.fill(UINT64_MAX);
    const std::array<tablerules::Hand, kChairs> hands = m_dealHook ? m_dealHook(m_rng) : tablerules::Deal(m_rng);
    m_jokerHolder = -1;
    for (int i = 0; i < kChairs; ++i)
    {
        Chair& c = At(i);
        c.ready = false;
        c.trusted = false;
        c.trustsUsed = 0;
        c.place = 0;
        c.points = 0;
        c.passed = false;
        c.declinedRoar = false;
        c.currentPlay = {};
        c.previousPlay = {};
        c.sevens = c.eights = 0;
        c.hand = hands[static_cast<size_t>(i)];
        // Only a hand with all four jokers names a holder; the result message reports it.
        if (std::count_if(c.hand.begin(), c.hand.end(), CardAnalyser::IsJoker) == 4)
            m_jokerHolder = i;
    }
    // Set before the first message, so an observer that asks already finds the game running. The
    // order after it is fixed: start, hands, card counts, first turn.
    m_phase = TablePhase::Roar;
    Broadcast(GameStartMsg{});
    m_observer.OnGameStarted();
    for (int i = 0; i < kChairs; ++i)
    {
        HandCardsMsg deal{};
        deal.kind = 2;
        deal.chair = static_cast<uint8_t>(i);
        deal.count = static_cast<uint8_t>(At(i).hand.size());
        std::copy(At(i).hand.begin(), At(i).hand.end(), deal.cards);
        // Each hand goes to its own chair only, never to the whole table.
        ToChair(i, deal);
    }
    BroadcastCardsLeft();
    StartTurn(m_dealer, 1);
}

// Phase 1 is the roar round, 2 the play. The start time must be set before ScheduleTurn, which
// counts a person's limit from it.
void Table::StartTurn(int chair, int phase)
{
    m_turn = chair;
    m_turnSeconds = phase == 1 ? m_settings.roarSeconds : m_settings.turnSeconds;
    m_turnStarted = m_now;
    At(chair).passed = false;
    Broadcast(TurnMsg{static_cast<uint8_t>(chair + 1), m_turnSeconds, phase});
    ScheduleTurn();
}

void Table::BeginPlay()
{
    m_phase = TablePhase::Play;
    // The called card is told only when nobody roared, and the partner is not named. With chair 2
    // as host and no roar this sends 0, 3 and the card.
    Broadcast(RoarOutcomeMsg{static_cast<uint8_t>(PlusOne(m_roarer)), static_cast<uint8_t>(PlusOne(m_host)),
                             static_cast<uint8_t>(m_roarer < 0 ? m_calledCard : 0)});
    m_lastPlayer = -1;
    StartTurn(m_host, 2);
}

// Looks from the next chair round to the given one itself, so a chair that is the only one still
// playing finds itself. -1 when nobody holds cards.
int Table::NextActive(int after) const
{
    for (int i = 1; i <= kChairs; ++i)
        if (Active((after + i) % kChairs))
            return (after + i) % kChairs;
    return -1;
}

int Table::ActiveCount() const
{
    int n = 0;
    for (int c = 0; c < kChairs; ++c)
        n += Active(c);
    return n;
}

// The host and his partner form one side, all others the second; a partner of -1 adds nobody.
bool Table::SameSide(int a, int b) const
{
    const auto onHostSide = [&](int c) { return c == m_host || c == m_partner; };
    return onHostSide(a) == onHostSide(b);
}

void Table::AfterAction(int chair)
{
    // The round is over once every other chair still holding cards has
    // passed on the last play.
    const int others = ActiveCount() - (Active(m_lastPlayer) ? 1 : 0);
    // With three chairs still in and the last player among them, two passes end the round. If that
    // player has just gone out and three remain, all three must pass.
    if (m_passes >= others)
        EndRound();
    else
        StartTurn(NextActive(chair), 2);
}

// The last player takes the round's points even if he is already out, and the table is cleared for
// a free lead.
void Table::EndRound()
{
    const int winner = m_lastPlayer;
    At(winner).points += m_roundPoints;
    m_roundPoints = 0;
    Broadcast(Points());
    Broadcast(RoundPointsMsg{0});
    for (Chair& c : m_chairs)
    {
        // The plays just made are kept for Snapshot, which shows a returning client the previous
        // round too.
        c.previousPlay = c.currentPlay;
        c.currentPlay = {};
        c.passed = false;
    }
    int leader = winner;
    if (!Active(winner))
    {
        // Out already: the lead passes to the first partner still playing,
        // else to the next chair in turn.
        leader = -1;
        // If chair 1 won the round and is out, and chair 3 is its partner still in, chair 3 is
        // found at i = 2 and leads.
        for (int i = 1; i < kChairs && leader < 0; ++i)
        {
            const int c = (winner + i) % kChairs;
            if (Active(c) && SameSide(c, winner))
                leader = c;
        }
        if (leader >= 0)
            Broadcast(SpecialVoiceMsg{4, static_cast<uint8_t>(leader)});
        else
            leader = NextActive(winner);
    }
    m_lastPlayer = -1;
    m_lastType = HT_NONE;
    m_lastCards = {};
    m_passes = 0;
    Broadcast(NewRoundMsg{static_cast<uint8_t>(leader + 1)});
    StartTurn(leader, 2);
}

// Fills winners only when it returns true. It is asked after each chair that goes out, so the side
// that finishes first is seen before the other can.
bool Table::GameDecided(std::array<bool, kChairs>& winners) const
{
    const auto onHostSide = [&](int c) { return c == m_host || c == m_partner; };
    bool hostSideOut = true, otherSideOut = true, anyOtherOut = false;
    for (int c = 0; c < kChairs; ++c)
    {
        const bool out = ChairAt(c).place > 0;
        if (onHostSide(c))
            hostSideOut = hostSideOut && out;
        else
        {
            otherSideOut = otherSideOut && out;
            anyOtherOut = anyOtherOut || out;
        }
    }
    // One against three: the one must be out first.
    const bool hostWins = hostSideOut;
    // With a lone host, the first of the three to go out wins for all three; two against two, both
    // of a side must be out.
    const bool othersWin = Lone() ? anyOtherOut : otherSideOut;
    if (!hostWins && !othersWin)
        return false;
    // A chair wins when its side matches the outcome: if the host side lost, both values are false
    // for the others, and they win.
    for (int c = 0; c < kChairs; ++c)
        winners[static_cast<size_t>(c)] = onHostSide(c) == hostWins;
    return true;
}

void Table::EndGame(const std::array<bool, kChairs>& winners)
{
    m_actDue = UINT64_MAX;
    m_turn = -1;
    // The game stops in the middle of a round, without EndRound, so the points on the table go to
    // the chair that made the last play.
    if (m_lastPlayer >= 0 && m_roundPoints > 0)
    {
        At(m_lastPlayer).points += m_roundPoints;
        m_roundPoints = 0;
        Broadcast(Points());
    }
    // A hand still held is shown to the other three: its own client holds
    // it already, and has no place for its own shown hand on the table.
    for (int i = 0; i < kChairs; ++i)
    {
        const Chair& c = ChairAt(i);
        if (c.hand.empty())
            continue;
        ShowHandMsg shown{};
        shown.chair = static_cast<uint8_t>(i);
        shown.count = static_cast<uint8_t>(c.hand.size());
        std::copy(c.hand.begin(), c.hand.end(), shown.cards);
        for (int other = 0; other < kChairs; ++other)
            if (other != i)
                ToChair(other, shown);
    }

    GameResultMsg r{};
    // 2: somebody roared; 1: a host with a partner; 3: a host alone without a roar.
    r.kind = static_cast<uint8_t>(m_roarer >= 0 ? 2 : m_partner >= 0 ? 1 : 3);
    int loserPoints = 0, bombs = m_kingBombs;
    bool loserOut = false;
    for (int i = 0; i < kChairs; ++i)
    {
        const Chair& c = ChairAt(i);
        if (!winners[static_cast<size_t>(i)])
        {
            loserPoints += c.points;
            loserOut = loserOut || c.place > 0;
        }
        bombs += c.sevens + c.eights;
    }
    // Set when no loser got out, and only two against two.
    r.clear = !Lone() && !loserOut;
    r.bald = loserPoints == 0;
    r.jokerHolderPlusOne = static_cast<uint8_t>(PlusOne(m_jokerHolder));
    int multiple = r.kind == 1 ? 1 : 2;
    multiple *= r.clear ? 2 : 1;
    multiple *= r.bald ? 2 : 1;
    // Bombs of all four chairs count, the losers' too, and each doubles the stake; at most ten do.
    // A partnered game with clear set and one bomb gives 1 * 2 * 2 = 4, so a base score of 10
    // makes the unit 40.
    multiple <<= std::min(bombs, 10);
    r.multiple = multiple;
    const int64_t unit = static_cast<int64_t>(m_settings.baseScore) * multiple;
    for (int i = 0; i < kChairs; ++i)
    {
        Chair& c = At(i);
        const bool won = winners[static_cast<size_t>(i)];
        CardArray left = tablerules::ToArray(c.hand);
        // Sorts the copy for the result; the hand itself keeps its order.
        CardAnalyser::SortByRank(left.data(), kHandSize, false);
        std::copy(left.begin(), left.end(), r.cards[i]);
        r.won[i] = won;
        r.sevens[i] = static_cast<uint8_t>(c.sevens);
        r.eights[i] = static_cast<uint8_t>(c.eights);
        // One against three: the one wins or loses what the three do.
        const bool alone = Lone() && i == m_host;
        // The scores of a game add up to zero: with a unit of 40, a lone host wins 120 and the
        // others lose 40 each.
        r.scores[i] = (won ? unit : -unit) * (alone ? 3 : 1);
        c.lastScore = r.scores[i];
        c.totalScore += r.scores[i];
    }
    Broadcast(r);

    m_phase = TablePhase::Waiting;
    // This count is what ends the loop in Advance.
    ++m_gamesFinished;
    for (int i = 0; i < kChairs; ++i)
    {
        Chair& c = At(i);
        c.ready = false;
        c.trusted = false;
        // Only computers become ready by the clock; a person must call Ready again for the next
        // game.
        if (c.kind == ChairKind::Computer)
            m_readyDue[static_cast<size_t>(i)] = m_now + static_cast<uint64_t>(std::max(0, m_settings.nextGameMs));
    }
    // Comes last, so the observer finds the table already waiting, with scores and ready times
    // set.
    m_observer.OnGameOver(r);
}

// [SECTION] What the table is

void Table::BroadcastCardsLeft() { Broadcast(CardsLeft()); }

CardsLeftMsg Table::CardsLeft() const
{
    CardsLeftMsg m{};
    for (int c = 0; c < kChairs; ++c)
        m.counts[c] = static_cast<int32_t>(ChairAt(c).hand.size());
    return m;
}

PointsCapturedMsg Table::Points() const
{
    PointsCapturedMsg m{};
    // The message has one byte per chair: 300 points are sent as 255, while the chair keeps the
    // full number.
    for (int c = 0; c < kChairs; ++c)
        m.points[c] = static_cast<uint8_t>(std::min(ChairAt(c).points, 255));
    return m;
}

FinishOrderMsg Table::Places() const
{
    FinishOrderMsg m{};
    for (int c = 0; c < kChairs; ++c)
        m.places[c] = ChairAt(c).place;
    return m;
}

TableSettingsMsg Table::Settings() const
{
    TableSettingsMsg m{};
    m.historyMode = 1;
    // Limited before the cast, which would otherwise wrap: 300 would arrive as 44.
    m.trustAllowance = static_cast<uint8_t>(std::clamp(m_settings.trustAllowance, 0, 255));
    m.baseScore = m_settings.baseScore;
    return m;
}

// The chair matters only for trustUsed; a number outside 0 to 3 gets 0 there and the same table
// otherwise.
TableSnapshotMsg Table::Snapshot(int chair) const
{
    TableSnapshotMsg s{};
    s.phase = m_phase == TablePhase::Roar ? 1 : m_phase == TablePhase::Play ? 2 : 0;
    s.hostPlusOne = static_cast<uint8_t>(m_phase == TablePhase::Play ? PlusOne(m_host) : 0);
    s.secondsLeft = static_cast<uint8_t>(std::min(SecondsLeft(), 255));
    s.turnPlusOne = static_cast<uint8_t>(PlusOne(m_turn));
    s.lastPlayerPlusOne = static_cast<uint8_t>(PlusOne(m_lastPlayer));
    s.trustUsed = static_cast<uint8_t>(chair >= 0 && chair < kChairs ? ChairAt(chair).trustsUsed : 0);
    s.calledCard = m_phase == TablePhase::Play && m_roarer < 0 ? m_calledCard : 0;
    s.roarerPlusOne = static_cast<uint8_t>(PlusOne(m_roarer));
    // The partner is named only once the called card has been played, or a returning client would
    // learn the secret early.
    s.revealedPlusOne = static_cast<uint8_t>(m_revealed ? PlusOne(m_partner) : 0);
    // Scores are kept in 64 bits but sent in 32, so a running total beyond that range stops at its
    // limit.
    const auto clamp32 = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    for (int i = 0; i < kChairs; ++i)
    {
        const Chair& c = ChairAt(i);
        s.passed[i] = c.passed;
        s.offline[i] = c.offline;
        s.trusted[i] = c.trusted;
        std::copy(c.previousPlay.begin(), c.previousPlay.end(), s.previousPlays[i]);
        std::copy(c.currentPlay.begin(), c.currentPlay.end(), s.currentPlays[i]);
        s.declinedRoar[i] = c.declinedRoar;
        s.lastScores[i] = clamp32(c.lastScore);
        s.totalScores[i] = clamp32(c.totalScore);
    }
    s.roundPoints = m_roundPoints;
    s.lastHandType = m_lastType;
    return s;
}
