// GameServer: the local game server. It listens on loopback, speaks the
// server's side of the frames, the cipher and the handshake with each
// client, keeps the link alive, and seats the users at one Table: the one
// person at his chair, three computers at the others (or four computers
// and nobody), anybody else as an onlooker. The room is told through
// framework messages (users, states, room information) and the games
// through the table's game messages; chat lines, quick phrases and prop
// uses are relayed, requests to see a player's cards passed on and
// answered, and a person who comes back in the middle of a game is shown
// the table as it stands.
//
// With hostile settings it turns on the first client that reaches the
// settings' step (HostileActs.h) and reports what the client did after.
//
// One thread runs everything: Poll waits for the clients and for what the
// table has next due. Only Stop may be called from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TcpSockets.h"
#include "tools/server/HostileActs.h"
#include "tools/server/ServerSettings.h"
#include "tools/server/Table.h"

struct WireFrame;
namespace fwmsg {
struct UserRecord;
}

// What the client did once the server had turned on it.
struct HostileReport
{
    bool acted = false;         // the act came at its step
    bool probed = false;        // the probe went out
    bool probeAnswered = false; // the client answered it
    bool stallEnded = false;
    bool linkEnded = false;     // the link is gone
    uint64_t linkEndedMs = 0;   // when, on the server's clock (Now)
    bool endedByServer = false; // the server ended it (not the client)
    int refused = 0;            // connections refused after the link ended
    std::vector<uint16_t> commands;      // what the client sent after the act, in order
    std::vector<int> keepAliveMinutes;   // the minutes of its keep-alives after the act
};

class GameServer : private TableObserver
{
public:
    explicit GameServer(const ServerSettings& settings);
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens on 127.0.0.1 at the settings' port; false when it cannot.
    [[nodiscard]] bool Listen();
    uint16_t Port() const;

    // One pass: waits at most maxWaitMs for a client or for the table's
    // next due time, then handles whatever came and whatever is due.
    void Poll(int maxWaitMs);
    // Polls until Stop, or until the computers alone have played the games
    // the settings ask for.
    void Run();
    void Stop() { m_stop = true; }
    bool Done() const;
    // Milliseconds since the server was made; from any thread.
    uint64_t Now() const;

    // The table and the clients, for tests (the server's thread only, or
    // once Run has returned).
    Table& GetTable() { return m_table; }
    size_t Links() const { return m_links.size(); }
    const HostileReport& GetHostileReport() const { return m_hostileReport; }
    // Where the hostile act and what follows it are written, a line each
    // ("hostile garbage at login", "probe answered", "link ended", ...);
    // null for nowhere. Set before the first Poll.
    void SetLog(std::ostream* log) { m_log = log; }

private:
    struct Link;
    struct User;
    struct SeeRequest
    {
        int32_t value;
        User* onlooker;
        int chair;
    };

    // [links] Accepting, reading, the handshake, dropping.
    void Accept();
    void Receive(Link& link);
    void HandleFrame(Link& link, const WireFrame& frame);
    void Send(Link& link, uint16_t command, const std::vector<uint8_t>& payload);
    // Bytes to the link as they are: held while it stalls, queued while it
    // trickles.
    void Write(Link& link, const std::vector<uint8_t>& bytes);
    void SendGame(Link& link, uint16_t id, const uint8_t* data, int length);
    template <typename Msg> void SendGame(Link& link, const Msg& msg);
    void SendFramework(Link& link, uint16_t id, const std::vector<uint8_t>& data);
    void ToEveryLink(uint16_t id, const std::vector<uint8_t>& data, const Link* except = nullptr);
    void Drop(Link& link);
    void RemoveClosed();

    // [hostile] The act at its step, the modes it leaves, the probe.
    void StepReached(Link& link, HostileStep step);
    // True when the hostile link's frame is dealt with here.
    bool HostileFrame(Link& link, const WireFrame& frame);
    void Probe(Link& link);
    void EndHostileLink(Link& link, const char* why);
    void ServeHostile();
    void Note(const std::string& line);

    // [room] Users, their records and states.
    void LogIn(Link& link, const std::vector<uint8_t>& payload);
    void Introduce(Link& link);
    void Announce(const User& user, const Link* except);
    void ShowTable(User& user);
    void OfferStart(User& user);
    void RemoveUser(User* user);
    User* PersonAt(int chair);
    User* SeatedAt(int chair);
    void SayPhrase(const User& computer, int index);

    // [game] What a logged-in client sends.
    void HandleChat(User& user, const std::vector<uint8_t>& payload);
    void HandleToServer(User& user, const std::vector<uint8_t>& payload);
    void HandleFrameworkMessage(User& user, uint16_t id, const uint8_t* data, int length);
    void HandleGameMessage(User& user, uint16_t id, const uint8_t* data, int length);
    void HandleUseProps(User& user, const std::vector<uint8_t>& payload);
    void AnswerSeeCards(User& onlooker, bool allowed);

    // [table] TableObserver.
    void Broadcast(uint16_t id, const uint8_t* data, int length) override;
    void ToChair(int chair, uint16_t id, const uint8_t* data, int length) override;
    void OnReady(int chair) override;
    void OnGameStarted() override;
    void OnGameOver(const GameResultMsg& result) override;

    ServerSettings m_settings;
    Table m_table;
    plat::TcpHandle m_listener = -1;
    std::vector<std::unique_ptr<Link>> m_links;
    std::vector<std::unique_ptr<User>> m_users;
    // What one pass waits on: the listener, then the links looked at.
    std::vector<plat::TcpHandle> m_pollSockets;
    std::vector<Link*> m_pollLinks;
    std::unique_ptr<bool[]> m_pollReadable;
    size_t m_pollReadableSize = 0;
    std::vector<SeeRequest> m_seeRequests;
    int32_t m_nextRequest = 1;
    std::atomic<bool> m_stop{false};
    Link* m_hostileLink = nullptr; // the link acted on, while it lasts
    bool m_hostileDone = false;
    bool m_refusing = false;
    bool m_trickling = false;
    bool m_stalling = false;
    bool m_probePending = false;   // the probe waits for the login
    uint64_t m_stallUntil = 0;
    std::vector<uint8_t> m_held;   // bytes to the hostile link not yet written
    size_t m_heldSent = 0;
    HostileReport m_hostileReport;
    std::ostream* m_log = nullptr;
    int64_t m_start = 0; // the process counter when the server was made
};
