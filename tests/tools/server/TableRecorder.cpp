// The table observer of the tests and its checks at every step.
#include "tools/server/TableRecorder.h"

#include <array>
#include <cstring>

#include "rules/CardAnalyser.h"

void TableRecorder::Broadcast(uint16_t id, const uint8_t* data, int length)
{
    messages.push_back({-1, id, std::vector<uint8_t>(data, data + length)});
    Check(-1, id, data, length);
}

void TableRecorder::ToChair(int chair, uint16_t id, const uint8_t* data, int length)
{
    messages.push_back({chair, id, std::vector<uint8_t>(data, data + length)});
    Check(chair, id, data, length);
}

std::vector<uint16_t> TableRecorder::Ids(int chair) const
{
    std::vector<uint16_t> out;
    // -2 takes everything, -1 only what went to every client, and 0 to 3 what went to that chair
    // alone.
    for (const TableMessage& m : messages)
        if (chair == -2 || m.chair == chair)
            out.push_back(m.id);
    return out;
}

void TableRecorder::Fault(const std::string& what)
{
    // The card check runs at every message, so one lasting error would otherwise be added again
    // and again.
    if (faults.size() < 20)
        faults.push_back(what);
}

void TableRecorder::CheckCards()
{
    if (!m_table)
        return;
    std::array<int, 55> seen{};
    int total = 0;
    const auto count = [&](uint8_t card) {
        // A value outside 1 to 54 would index past or misuse seen, but it still counts in the
        // total. A 0 in place of a card gives 108 in all, with that card there once.
        if (card >= 1 && card <= 54)
            ++seen[card];
        ++total;
    };
    for (int c = 0; c < 4; ++c)
        for (uint8_t card : m_table->ChairAt(c).hand)
            count(card);
    for (uint8_t card : m_table->Played())
        count(card);
    if (total == 0)
        return; // before the first deal
    ++checks;
    if (total != 108)
        Fault("cards held and played: " + std::to_string(total));
    // The total alone does not show a swap: a card 4 in place of a card 3 still makes 108, but
    // gives three of one and one of the other.
    for (int card = 1; card <= 54; ++card)
        if (seen[card] != 2)
            Fault("card " + std::to_string(card) + " is there " + std::to_string(seen[card]) + " times");
}

void TableRecorder::Check(int chair, uint16_t id, const uint8_t* data, int length)
{
    // Runs for answers to one chair too, so the table must have finished moving cards from a hand
    // to the played ones before it sends anything.
    CheckCards();
    if (chair >= 0)
        return; // answers to one chair say nothing new about the table
    switch (id)
    {
    case GM_TURN:
    {
        TurnMsg m;
        if (!DecodeGameMessage(data, length, m))
            Fault("a turn that does not decode");
        m_turn = m.chairPlusOne - 1;
        break;
    }
    case GM_ROAR_OUTCOME:
    case GM_NEW_ROUND:
    case GM_GAME_START:
        m_freeLead = true;
        m_lastType = 0;
        std::memset(m_last, 0, sizeof m_last);
        break;
    case GM_PLAY:
    {
        PlayMsg m;
        if (!DecodeGameMessage(data, length, m))
        {
            Fault("a play that does not decode");
            break;
        }
        // Tested before the count, so a pass out of turn is a fault as well. After a result m_turn
        // is -1, and a move before the next GM_TURN is one too.
        if (m.chair != m_turn)
            Fault("chair " + std::to_string(m.chair) + " moved on the turn of " + std::to_string(m_turn));
        if (m.count == 0)
        {
            ++passes;
            if (m_freeLead)
                Fault("a pass on a free lead");
            // The play to beat stays, so the next chair is checked against the same cards.
            break;
        }
        ++plays;
        uint8_t last[27], next[27] = {};
        std::memcpy(last, m_last, sizeof last);
        std::memcpy(next, m.cards, m.count);
        HandType type = HT_NONE;
        if (!CardAnalyser::CheckPlay(last, next, m_freeLead ? HT_NONE : static_cast<HandType>(m_lastType), type,
                                     m_freeLead, nullptr))
            Fault("a play the card rules refuse, by chair " + std::to_string(m.chair));
        else if (type != m.handType)
            Fault("a play declared " + std::to_string(m.handType) + " that the rules read as " +
                  std::to_string(type));
        // Done even when the play was refused above: the recorder follows what the table
        // announced, so later plays are judged against that.
        std::memset(m_last, 0, sizeof m_last);
        std::memcpy(m_last, m.cards, m.count);
        m_lastType = m.handType;
        m_freeLead = false;
        break;
    }
    case GM_GAME_RESULT:
    {
        GameResultMsg m;
        if (!DecodeGameMessage(data, length, m))
        {
            Fault("a result that does not decode");
            break;
        }
        int64_t sum = 0;
        int won = 0;
        for (int c = 0; c < 4; ++c)
        {
            sum += m.scores[c];
            won += m.won[c];
        }
        if (sum != 0)
            Fault("a result that is not zero-sum");
        // The flags are added up over the four chairs, so a sum of 0 means nobody won and 4 that
        // nobody lost.
        if (won == 0 || won == 4)
            Fault("a result without a winning side");
        m_turn = -1;
        break;
    }
    default:
        break;
    }
}
