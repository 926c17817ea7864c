// The media server: logins, rooms, state notices and the relay.
#include "tools/mediaserver/MediaServer.h"

#include <algorithm>

#include "platform/anychat/MediaWire.h"

// Accepts loopback connections and gives each a reader thread, which cuts the byte stream into
// messages and hands them to Handle. Handle keeps the login, room and subscription state and
// passes notices and media on to the other members of the sender's room. That state is shared by
// all threads under m_lock, while each client's socket writes are guarded by its own sendLock.
// Receivers are gathered under m_lock and sent to after it is released, so a slow receiver does
// not block the whole server's state. Shared pointers keep a client alive for a sender that still
// holds it after its removal.
struct MediaServer::Client {
    plat::TcpHandle socket = -1;
    // Several reader threads may send to the same client; the lock keeps their messages from
    // mixing on the socket.
    plat::CriticalSection sendLock;
    bool dead = false; // under sendLock
    // Under the server's lock.
    int32_t id = 0; // 0: not logged in
    std::string name;
    int32_t room = 0;
    uint8_t camera = 1;
    uint8_t mic = 0;
    // Ids of users whose video this client wants. The relay consults the receiver's set, not the
    // sender's.
    std::set<int32_t> watching;
    std::set<int32_t> listening;
};

MediaServer::MediaServer(Options options) : m_options(std::move(options)) {}

MediaServer::~MediaServer() { Stop(); }

bool MediaServer::Start()
{
    // A second Start while listening changes nothing and succeeds.
    if (m_listener >= 0) return true;
    m_listener = plat::TcpListenLoopback(m_options.port);
    if (m_listener < 0) return false;
    m_stop = false;
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

uint16_t MediaServer::Port() const { return plat::TcpLocalPort(m_listener); }

// The order matters: the acceptor is joined first, so no new reader can appear, then the readers,
// and only then are the listener and the client list let go. Both kinds of thread notice m_stop
// through their 100 ms time-outs.
void MediaServer::Stop()
{
    if (m_listener < 0) return;
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> readers;
    {
        plat::ScopedCriticalSection hold(m_lock);
        // The threads are taken out under the lock but joined without it, since a reader needs
        // m_lock to leave its room and the list before it ends.
        readers.swap(m_readers);
    }
    for (std::thread& t : readers) t.join();
    plat::TcpClose(m_listener);
    m_listener = -1;
    plat::ScopedCriticalSection hold(m_lock);
    m_clients.clear();
}

int MediaServer::LoggedIn() const
{
    plat::ScopedCriticalSection hold(m_lock);
    // Connections that have not logged in still have id 0 and are not counted.
    return static_cast<int>(std::count_if(m_clients.begin(), m_clients.end(), [](const ClientPtr& c) { return c->id != 0; }));
}

void MediaServer::AcceptLoop()
{
    while (!m_stop) {
        const plat::TcpHandle s = plat::TcpAccept(m_listener, 100);
        if (s < 0) continue;
        auto client = std::make_shared<Client>();
        client->socket = s;
        plat::ScopedCriticalSection hold(m_lock);
        m_clients.push_back(client);
        // The thread holds its own shared pointer, so the client outlives its removal from
        // m_clients.
        m_readers.emplace_back([this, client] { ReadLoop(client); });
    }
}

bool MediaServer::Send(const ClientPtr& client, const std::vector<uint8_t>& message)
{
    plat::ScopedCriticalSection hold(client->sendLock);
    if (client->dead) return false;
    // A failed send may have left part of a message on the stream, so nothing more is written to
    // this client. Its reader sees the flag and ends the connection.
    if (!plat::TcpSendAll(client->socket, message.data(), message.size())) client->dead = true;
    return !client->dead;
}

// Runs on the client's own thread from accept to close, so the requests of one client are handled
// strictly one after another.
void MediaServer::ReadLoop(ClientPtr client)
{
    std::vector<uint8_t> in;
    size_t offset = 0;
    bool ended = false;
    while (!m_stop && !ended) {
        uint8_t chunk[65536];
        const long n = plat::TcpReceive(client->socket, chunk, sizeof chunk, 100);
        if (n == 0) break;
        // A negative result is taken as nothing received yet; the loop goes round to look at
        // m_stop again.
        if (n < 0) continue;
        in.insert(in.end(), chunk, chunk + n);
        uint16_t type;
        const uint8_t* body;
        size_t size;
        bool bad = false;
        // One receive may hold several messages or only part of one. An incomplete rest stays in
        // the buffer for the next round.
        while (!ended && mediawire::NextMessage(in, &offset, &type, &body, &size, &bad)) {
            if (type == mediawire::LOGOUT)
                ended = true;
            else
                Handle(client, type, body, size);
        }
        ended = ended || bad;
        if (offset > 0) {
            // Erased once after the whole batch, because body points into this buffer while Handle
            // runs.
            in.erase(in.begin(), in.begin() + static_cast<long>(offset));
            offset = 0;
        }
        plat::ScopedCriticalSection hold(client->sendLock);
        ended = ended || client->dead;
    }
    // Leaving comes first, so the room is told while the client still has its id and room.
    LeaveRoom(client);
    {
        plat::ScopedCriticalSection hold(m_lock);
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    }
    plat::ScopedCriticalSection hold(client->sendLock);
    // Marked dead under sendLock before the close, so a thread still holding this client cannot
    // write to a closed or reused descriptor.
    client->dead = true;
    plat::TcpClose(client->socket);
}

// The caller must hold m_lock. A client outside a room has no others, so connections that are all
// in room 0 never count as roommates.
std::vector<MediaServer::ClientPtr> MediaServer::OthersLocked(const Client& client) const
{
    std::vector<ClientPtr> out;
    if (client.room == 0) return out;
    for (const ClientPtr& c : m_clients)
        if (c.get() != &client && c->id != 0 && c->room == client.room) out.push_back(c);
    return out;
}

void MediaServer::LeaveRoom(const ClientPtr& client)
{
    std::vector<ClientPtr> others;
    int32_t id;
    {
        plat::ScopedCriticalSection hold(m_lock);
        // Collected before room is set to 0; afterwards the list would be empty and nobody would
        // be told.
        others = OthersLocked(*client);
        id = client->id;
        client->room = 0;
        client->watching.clear();
        client->listening.clear();
        // Subscriptions end with the stay on both sides, so someone who comes back is not relayed
        // until watched or listened to again.
        for (const ClientPtr& c : others) {
            c->watching.erase(id);
            c->listening.erase(id);
        }
    }
    mediawire::Writer left(mediawire::USER_LEFT);
    left.I32(id);
    // Without a room the list is empty and no notice goes out, which makes a repeated leave
    // harmless.
    for (const ClientPtr& c : others) Send(c, left.Done());
}

void MediaServer::Handle(const ClientPtr& client, uint16_t type, const uint8_t* body, size_t size)
{
    mediawire::Reader r(body, size);
    switch (type) {
    case mediawire::LOGIN: {
        const std::string name = r.Text(), password = r.Text();
        int32_t id = 0, error = 0;
        {
            plat::ScopedCriticalSection hold(m_lock);
            auto account = m_options.accounts.find(name);
            // With no accounts configured any name and password are accepted. A damaged message or
            // a second login on the same connection is refused in either case. The end test stands
            // before account->second, which must not be read for an unknown name.
            if (r.Failed() || client->id != 0 ||
                (!m_options.accounts.empty() && (account == m_options.accounts.end() || account->second != password))) {
                error = BRAC_ERROR_LOGIN_REFUSED;
            } else {
                // Ids are handed out under the lock, so two logins at once cannot get the same
                // one.
                client->id = id = m_nextId++;
                client->name = name;
            }
        }
        mediawire::Writer w(mediawire::LOGIN_RESULT);
        w.I32(id).I32(error);
        Send(client, w.Done());
        break;
    }
    case mediawire::ENTER: {
        const int32_t room = r.I32();
        if (r.Failed()) return;
        int32_t error = 0;
        {
            plat::ScopedCriticalSection hold(m_lock);
            if (room == 0) {
                error = BRAC_ERROR_ARGUMENT; // 0 stands for no room
            } else if (client->id == 0) {
                error = BRAC_ERROR_NOT_LOGGED_IN;
            } else if (m_options.roomCapacity > 0) {
                const auto members = std::count_if(m_clients.begin(), m_clients.end(), [&](const ClientPtr& c) {
                    // The client itself is left out, so entering its present room again does not
                    // count it twice. With a capacity of 2, one other member lets it in and two
                    // refuse it.
                    return c != client && c->id != 0 && c->room == room;
                });
                if (members >= m_options.roomCapacity) error = BRAC_ERROR_ROOM_FULL;
            }
        }
        // Only an accepted entry gives up the old room; a refused client stays where it was.
        // LeaveRoom takes m_lock itself, so it is called between the two locked blocks.
        if (error == 0 && client->room != 0) LeaveRoom(client);
        std::vector<ClientPtr> others;
        mediawire::Writer users(mediawire::ROOM_USERS);
        mediawire::Writer entered(mediawire::USER_ENTERED);
        if (error == 0) {
            plat::ScopedCriticalSection hold(m_lock);
            client->room = room;
            // Camera and microphone states do not carry over from one room to the next.
            client->camera = 1;
            client->mic = 0;
            others = OthersLocked(*client);
            // The count includes the client, whose own entry comes first: with two others present
            // it is 3, followed by three entries.
            users.I32(room).U32(static_cast<uint32_t>(others.size() + 1));
            users.I32(client->id).Text(client->name).U8(client->camera);
            for (const ClientPtr& c : others) users.I32(c->id).Text(c->name).U8(c->camera);
            entered.I32(client->id).Text(client->name);
        }
        mediawire::Writer result(mediawire::ENTER_RESULT);
        result.I32(room).I32(error);
        // The result goes out before the user list, and a refused client gets the result alone.
        Send(client, result.Done());
        if (error != 0) break;
        Send(client, users.Done());
        for (const ClientPtr& c : others) Send(c, entered.Done());
        break;
    }
    case mediawire::LEAVE:
        LeaveRoom(client);
        break;
    case mediawire::CAMERA:
    case mediawire::MIC: {
        const uint8_t state = r.U8();
        std::vector<ClientPtr> others;
        int32_t id;
        {
            plat::ScopedCriticalSection hold(m_lock);
            // A damaged message or one sent before login is dropped without an answer.
            if (r.Failed() || client->id == 0) return;
            (type == mediawire::CAMERA ? client->camera : client->mic) = state;
            others = OthersLocked(*client);
            id = client->id;
        }
        mediawire::Writer w(type == mediawire::CAMERA ? mediawire::CAMERA_STATE : mediawire::MIC_STATE);
        w.I32(id).U8(state);
        // The sender gets no echo, and outside a room the state is stored without telling anyone.
        for (const ClientPtr& c : others) Send(c, w.Done());
        break;
    }
    case mediawire::WATCH:
    case mediawire::LISTEN: {
        const int32_t user = r.I32();
        const uint8_t on = r.U8();
        if (r.Failed()) return;
        plat::ScopedCriticalSection hold(m_lock);
        std::set<int32_t>& set = type == mediawire::WATCH ? client->watching : client->listening;
        // The user id is not checked against the room, so a subscription may be made before that
        // user enters. Repeating a request changes nothing.
        if (on)
            set.insert(user);
        else
            set.erase(user);
        break;
    }
    case mediawire::VIDEO:
    case mediawire::AUDIO: {
        std::vector<ClientPtr> receivers;
        int32_t id;
        {
            plat::ScopedCriticalSection hold(m_lock);
            // Media from a client that is not logged in is dropped.
            if (client->id == 0) return;
            id = client->id;
            for (const ClientPtr& c : OthersLocked(*client)) {
                const std::set<int32_t>& set = type == mediawire::VIDEO ? c->watching : c->listening;
                if (set.count(id)) receivers.push_back(c);
            }
        }
        if (receivers.empty()) return;
        mediawire::Writer w(type == mediawire::VIDEO ? mediawire::PEER_VIDEO : mediawire::PEER_AUDIO);
        // The sender's id is put before the body, which is passed on byte for byte without being
        // parsed.
        w.I32(id).Raw(body, size);
        const std::vector<uint8_t>& message = w.Done();
        for (const ClientPtr& c : receivers)
            if (Send(c, message)) ++m_relayed;
        break;
    }
    default:
        break;
    }
}
