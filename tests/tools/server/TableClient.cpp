// The test client of the game server.
#include "tools/server/TableClient.h"

#include <algorithm>
#include <cstring>

#include "rules/CardAnalyser.h"

TableClient::TableClient(uint32_t account, int32_t loginValue, const char* name, Mode m) : mode(m)
{
    login.loginValue = loginValue;
    // This area id and the account number are the pair that PacketFromServer matches user records
    // against and that SendReady sends.
    login.areaId = 1;
    login.accountNumber = account;
    std::strncpy(login.name, name, sizeof login.name);
}

size_t TableClient::Count(uint16_t id) const
{
    return static_cast<size_t>(
        std::count_if(games.begin(), games.end(), [&](const GameMessage& m) { return m.id == id; }));
}

std::vector<uint16_t> TableClient::Ids() const
{
    std::vector<uint16_t> out;
    for (const GameMessage& m : games)
        out.push_back(m.id);
    return out;
}

int TableClient::SendReady()
{
    const std::vector<uint8_t> data =
        fwmsg::Encode(fwmsg::UserValue{static_cast<int32_t>(login.areaId), static_cast<int32_t>(login.accountNumber), 0});
    return SendGameToServer(fwmsg::kUserReady, data.data(), static_cast<int>(data.size()));
}

// The base class handles each packet first. Then only user records and game ids from 1024 up
// change this client's own view of the table.
void TableClient::PacketFromServer(uint16_t id, const void* data, uint16_t size)
{
    TestConnection::PacketFromServer(id, data, size);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (id == fwmsg::kUser)
    {
        fwmsg::UserRecord r;
        // Records of the other users come under the same id, so both ids must match; otherwise
        // chair would become that of whoever was told last.
        if (fwmsg::Decode(p, size, r) && static_cast<uint32_t>(r.accountNumber) == login.accountNumber &&
            static_cast<uint32_t>(r.areaId) == login.areaId)
        {
            chair = r.chair;
            // An onlooker has the chair number of the player he watches, so only this flag tells
            // the two apart.
            onlooker = r.status == fwmsg::kLookerOnStatus;
        }
        return;
    }
    if (id >= 1024)
        OnGame(id, p, size);
}

void TableClient::OnGame(uint16_t id, const uint8_t* data, int length)
{
    switch (id)
    {
    case GM_START_PERMISSION:
        if (mode != Mode::Watch)
            SendReady();
        break;
    case GM_HAND_CARDS:
    {
        HandCardsMsg m;
        if (DecodeGameMessage(data, length, m) && m.chair == chair && (m.kind == 2 || m.kind == 3))
        {
            hand.assign(m.cards, m.cards + m.count);
            // Set only here, not for a watched hand, so GM_CARDS_LEFT is compared only with a hand
            // the client was dealt.
            m_dealt = true;
        }
        break;
    }
    case GM_WATCHED_HAND:
    {
        WatchedHandMsg m;
        if (DecodeGameMessage(data, length, m))
            hand.assign(m.cards, m.cards + m.count);
        break;
    }
    case GM_GAME_START:
        // Until the new deal comes, hand is still that of the game before, and comparing it with
        // the new counts would record false faults.
        m_dealt = false;
        break;
    case GM_ROAR_OUTCOME:
    case GM_NEW_ROUND:
        // A count of 0 is what PlayTurn reads as a free lead.
        m_lastCount = 0;
        m_lastType = 0;
        break;
    case GM_TABLE_SNAPSHOT:
    {
        TableSnapshotMsg m;
        if (!DecodeGameMessage(data, length, m))
            break;
        m_lastCount = 0;
        m_lastType = m.lastHandType;
        // The value is a chair plus one, so 3 reads currentPlays[2]. Outside 1 to 4 there is no
        // play to beat, and the count stays 0.
        if (m.lastPlayerPlusOne >= 1 && m.lastPlayerPlusOne <= 4)
        {
            const uint8_t* cards = m.currentPlays[m.lastPlayerPlusOne - 1];
            std::memcpy(m_last, cards, 27);
            m_lastCount = CardAnalyser::CountCards(cards, 27);
        }
        break;
    }
    case GM_PLAY:
    {
        PlayMsg m;
        // A pass has count 0 and must leave both the hand and the play to beat as they are.
        if (!DecodeGameMessage(data, length, m) || m.count == 0)
            break;
        if (m.chair == chair)
        {
            // Cards are erased one by one because the two decks hold each card twice: playing one
            // copy must leave the other.
            for (int i = 0; i < m.count; ++i)
            {
                auto it = std::find(hand.begin(), hand.end(), m.cards[i]);
                if (it == hand.end())
                    it = std::find(hand.begin(), hand.end(), uint8_t{55}); // a hidden watched hand
                if (it == hand.end())
                    faults.push_back("played a card the hand does not hold");
                else
                    hand.erase(it);
            }
        }
        // Cleared first, since a pair after a five-card play would otherwise keep three of the old
        // cards behind it.
        std::memset(m_last, 0, sizeof m_last);
        std::memcpy(m_last, m.cards, m.count);
        m_lastCount = m.count;
        m_lastType = m.handType;
        break;
    }
    case GM_TURN:
    {
        TurnMsg m;
        // Chair 2 is on turn when chairPlusOne is 3. The onlooker test is needed because he shares
        // the player's chair number and would answer for him.
        if (!DecodeGameMessage(data, length, m) || m.chairPlusOne != chair + 1 || onlooker || mode != Mode::Play)
            break;
        if (m.phase == 1)
            SendGame(RoarMsg{static_cast<uint8_t>(chair), 0});
        else if (m.phase == 2)
            PlayTurn();
        break;
    }
    case GM_CARDS_LEFT:
    {
        CardsLeftMsg m;
        if (DecodeGameMessage(data, length, m) && m_dealt && chair >= 0 && chair < 4 &&
            m.counts[chair] != static_cast<int32_t>(hand.size()))
            faults.push_back("cards left " + std::to_string(m.counts[chair]) + ", hand " + std::to_string(hand.size()));
        break;
    }
    case GM_GAME_RESULT:
        ++results;
        break;
    default:
        break;
    }
}

// Takes the analyser's hints for the hand, checks each one against the card rules and sends the
// first they accept. If none passes, count is still 0 and the message is a pass.
void TableClient::PlayTurn()
{
    CardAnalyser analyser;
    uint8_t own[27] = {};
    // Unused slots stay 0, and the copy stops at 27 cards, the size of the array.
    std::copy(hand.begin(), hand.begin() + static_cast<long>(std::min<size_t>(hand.size(), 27)), own);
    analyser.AnalyseHand(own);
    const bool freeLead = m_lastCount == 0;
    CardGroupList hints;
    if (freeLead)
        analyser.FindLeadPlay(hints);
    else
    {
        uint8_t last[27];
        std::memcpy(last, m_last, sizeof last);
        analyser.FindHints(last, static_cast<HandType>(m_lastType), hints);
    }
    PlayMsg play{};
    play.chair = static_cast<uint8_t>(chair);
    for (const CardGroup& hint : hints)
    {
        // Fresh copies for each hint, so no check can change m_last or leave cards behind for the
        // next one.
        uint8_t last[27], next[27] = {};
        std::memcpy(last, m_last, sizeof last);
        std::copy(hint.cards.begin(), hint.cards.end(), next);
        HandType type = HT_NONE;
        JokerMap map{};
        if (hint.cards.empty() ||
            !CardAnalyser::CheckPlay(last, next, freeLead ? HT_NONE : static_cast<HandType>(m_lastType), type,
                                     freeLead, &map))
            continue;
        // Filled in only after the rules accept the hint, so a refused one leaves nothing in the
        // message.
        play.count = static_cast<uint8_t>(hint.cards.size());
        play.handType = type;
        std::copy(hint.cards.begin(), hint.cards.end(), play.cards);
        std::memcpy(play.jokerMap, map.bytes, sizeof play.jokerMap);
        break;
    }
    if (play.count > 0)
        ++ownPlays;
    SendGame(play);
}
