// A test client of the game server made of the project's own connection and
// codecs: it logs in over the network-link library on loopback, keeps what
// the server says (framework and game messages), tracks its own hand from
// the deal and its plays, and, when asked to, plays its own seat the way the
// game area's hint and play buttons do: the lead hint on a free lead, else
// the first hint the card rules accept, else a pass, with the type the rules
// give the play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/NetTestHarness.h"
#include "game/GameMessages.h"
#include "tools/peer/FrameworkMessages.h"

class TableClient : public TestConnection
{
public:
    enum class Mode
    {
        Play,  // ready at each start permission, roars never, plays its hints
        Ready, // only gets ready; leaves the turns to the server
        Watch, // does nothing of itself
    };

    TableClient(uint32_t account, int32_t loginValue, const char* name, Mode mode);

    // Game messages received, decoded (ids at or above 1024).
    template <typename Msg> std::vector<Msg> All() const
    {
        std::vector<Msg> out;
        for (const GameMessage& m : games)
        {
            Msg msg;
            if (m.id == Msg::kId && DecodeGameMessage(m.data.data(), static_cast<int>(m.data.size()), msg))
                out.push_back(msg);
        }
        return out;
    }
    // Framework messages of one id received, decoded.
    template <typename Record> std::vector<Record> Framework(uint16_t id) const
    {
        std::vector<Record> out;
        for (const GameMessage& m : games)
        {
            Record r;
            if (m.id == id && fwmsg::Decode(m.data.data(), m.data.size(), r))
                out.push_back(r);
        }
        return out;
    }
    size_t Count(uint16_t id) const;
    // Ids in the order they came.
    std::vector<uint16_t> Ids() const;

    // Sends a game message, or a framework message (id below 1024).
    template <typename Msg> int SendGame(const Msg& msg)
    {
        uint8_t data[Msg::kLength];
        EncodeGameMessage(msg, data);
        return SendGameToServer(Msg::kId, data, Msg::kLength);
    }
    int SendReady();

    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override;

    Mode mode;
    int chair = -1;          // from the own user record
    bool onlooker = false;
    std::vector<uint8_t> hand; // the own (or watched) hand as the client knows it
    int results = 0;
    int ownPlays = 0;
    std::vector<std::string> faults;

private:
    void OnGame(uint16_t id, const uint8_t* data, int length);
    void PlayTurn();

    uint8_t m_last[27] = {};
    int m_lastCount = 0;
    int32_t m_lastType = 0;
    bool m_dealt = false; // the hand is known since the last game start
};
