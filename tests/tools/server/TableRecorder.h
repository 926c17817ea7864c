// A table observer for tests: it keeps every message the table said and
// checks, as each one goes out, what must hold at every step of a game:
// the 108 cards are all in the hands or among the cards played, every play
// is one the card rules accept on the play before it (with the type they
// give it), nobody moves out of turn, a pass is never a lead, and every
// result is zero-sum with one side winning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameMessages.h"
#include "tools/server/Table.h"

struct TableMessage
{
    int chair; // -1: to every client
    uint16_t id;
    std::vector<uint8_t> data;
};

class TableRecorder : public TableObserver
{
public:
    void Watch(const Table* table) { m_table = table; }

    void Broadcast(uint16_t id, const uint8_t* data, int length) override;
    void ToChair(int chair, uint16_t id, const uint8_t* data, int length) override;
    void OnReady(int chair) override { ready.push_back(chair); }
    void OnGameOver(const GameResultMsg& result) override { results.push_back(result); }

    // Messages with this id (to everybody and to chairs), decoded.
    template <typename Msg> std::vector<Msg> All(int chair = -2) const
    {
        std::vector<Msg> out;
        for (const TableMessage& m : messages)
        {
            Msg msg;
            if (m.id == Msg::kId && (chair == -2 || m.chair == chair) &&
                DecodeGameMessage(m.data.data(), static_cast<int>(m.data.size()), msg))
                out.push_back(msg);
        }
        return out;
    }
    std::vector<uint16_t> Ids(int chair = -2) const;
    void Clear() { messages.clear(); }

    std::vector<TableMessage> messages;
    std::vector<GameResultMsg> results;
    std::vector<int> ready;
    std::vector<std::string> faults;
    int plays = 0;
    int passes = 0;
    int checks = 0;

private:
    void Check(int chair, uint16_t id, const uint8_t* data, int length);
    void CheckCards();
    void Fault(const std::string& what);

    const Table* m_table = nullptr;
    int m_turn = -1;
    bool m_freeLead = true;
    uint8_t m_last[27] = {};
    int32_t m_lastType = 0;
};
