// MediaServer: the project's media server for the chat SDK stand-in. It
// listens on loopback, logs clients in under ids of its own, keeps rooms,
// tells each room's members who comes and goes and whose camera or
// microphone changed, and relays each member's raw video frames and audio
// blocks to the members that asked for them (platform/anychat/MediaWire.h).
//
// Start runs an accepting thread and one reading thread per client; every
// call may come from any thread. The relay sends in the sender's reading
// thread, so a slow receiver holds back only the one who sends to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/TcpSockets.h"
#include "platform/Threads.h"

class MediaServer {
public:
    struct Options {
        uint16_t port = 0;     // 0: any free port
        int roomCapacity = 0;  // members a room takes; 0: any number
        // Accounts that may log in (name to password); empty: anyone.
        std::map<std::string, std::string> accounts;
    };

    explicit MediaServer(Options options);
    MediaServer() : MediaServer(Options{}) {}
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // Listens and starts accepting; false when the port cannot be had.
    bool Start();
    uint16_t Port() const;
    // Closes every connection and joins the threads.
    void Stop();

    // Clients logged in right now.
    int LoggedIn() const;
    // Messages relayed so far (video frames and audio blocks, per receiver).
    long Relayed() const { return m_relayed.load(); }

private:
    struct Client;
    using ClientPtr = std::shared_ptr<Client>;

    void AcceptLoop();
    void ReadLoop(ClientPtr client);
    void Handle(const ClientPtr& client, uint16_t type, const uint8_t* body, size_t size);
    void LeaveRoom(const ClientPtr& client);
    // The members of client's room other than client (state lock held).
    std::vector<ClientPtr> OthersLocked(const Client& client) const;
    static bool Send(const ClientPtr& client, const std::vector<uint8_t>& message);

    Options m_options;
    plat::TcpHandle m_listener = -1;
    std::thread m_acceptor;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_relayed{0};

    mutable plat::CriticalSection m_lock; // clients, ids, rooms
    std::vector<ClientPtr> m_clients;
    std::vector<std::thread> m_readers;
    int32_t m_nextId = 1;
};
