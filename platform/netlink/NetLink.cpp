// The network-link library: TCP client sockets over POSIX, one worker thread
// that connects, reads and flushes with poll(), and an event queue that the
// program drains on its user-interface thread.
//
// [SECTION] Library state
// [SECTION] Socket object
// [SECTION] Worker thread
// [SECTION] Event dispatch
// [SECTION] Exports
//
// Every field shared with the worker is guarded by the library mutex. Sinks
// are only ever called from VNLDispatchEvents, with the mutex released, so a
// sink may call back into its socket.
#include "platform/netlink/NetLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define NETLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A closed connection still sends what was queued before it ends, for at
// most this long.
constexpr int64_t kLingerMs = 3000;
// Receive events raised for one socket in one dispatch before the rest is
// left for the next one, so a fast peer cannot starve the message loop.
constexpr int kReceiveEventsPerDispatch = 64;
// Bytes read from the kernel per wake-up and per socket.
constexpr size_t kReadChunk = 64 * 1024;
// Received bytes held for a sink that has not read them yet; beyond this
// the worker stops reading and TCP holds the peer back.
constexpr size_t kMaxUnread = 1024 * 1024;
// Bytes held for a peer that does not take them. A send that would queue
// more fails, and the connection is given up as lost (with its closed
// event): a peer that never reads cannot make the client's memory grow.
// The client's own frames are at most 16 KB, so this is hundreds of them.
constexpr size_t kMaxQueued = 8 * 1024 * 1024;

// Milliseconds of the monotonic clock.
int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class Socket;

// Empties a buffer and gives its memory back.
void GiveBack(std::vector<uint8_t>& bytes) { std::vector<uint8_t>().swap(bytes); }

// [SECTION] Library state

enum class EventKind
{
    Connected,
    Data,
    Closed,
};

struct Event
{
    uint64_t socketId;
    uint32_t generation;
    EventKind kind;
    int error;
};

// A connection that was closed locally: flushed, shut down, drained, closed.
struct Closing
{
    int fd;
    std::vector<uint8_t> out;
    size_t outOffset;
    bool shutDown;
    int64_t deadline;
};

struct Library
{
    std::mutex mutex;
    std::map<uint64_t, Socket*> sockets;
    uint64_t nextId = 1;
    std::deque<Event> events;
    std::vector<Closing> closing;
    VNLNotifyFn notify = nullptr;
    void* notifyContext = nullptr;
    bool notifyPending = false;
    bool dispatching = false;
    int wake[2] = {-1, -1};
    std::thread worker;
    bool running = false;
    bool stopping = false;
    bool abandon = false; // unloading: drop lingering closes at once
    int startups = 0;
};

Library& Lib()
{
    static Library* lib = new Library; // lives until the process ends
    return *lib;
}

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void WakeWorker(Library& lib)
{
    if (lib.wake[1] >= 0)
    {
        const char c = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t n = write(lib.wake[1], &c, 1);
    }
}

// Called with the mutex held; the notify itself runs after it is released.
bool QueueEvent(Library& lib, const Event& e)
{
    lib.events.push_back(e);
    if (lib.notifyPending || lib.notify == nullptr)
        return false;
    lib.notifyPending = true;
    return true;
}

void Notify(Library& lib, bool due)
{
    if (!due)
        return;
    VNLNotifyFn fn;
    void* ctx;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        fn = lib.notify;
        ctx = lib.notifyContext;
    }
    if (fn)
        fn(ctx);
}

void StartWorker(Library& lib);

// [SECTION] Socket object

enum class State
{
    Idle,
    Resolving,  // waiting for the worker to resolve and connect
    Connecting, // non-blocking connect under way
    Connected,
    Ended, // the peer or the network closed it; events still to be read
};

class Socket final : public NetSocket
{
public:
    Socket(uint64_t id, NetSocketSink* sink) : m_id(id), m_sink(sink) {}

    void Release() override;
    void Attach(NetSocketSink* sink) override { m_sink = sink; }
    int Connect(int port, const char* host) override;
    void Close() override;
    int Send(const void* data, int length, int flags) override;
    int Receive(void* buffer, int size, int flags) override;

    // The rest is shared with the worker, under the library mutex.
    void CloseLocked(Library& lib);
    int SendLocked(Library& lib, const void* data, int length, bool* notify);

    const uint64_t m_id;
    NetSocketSink* m_sink; // user-interface thread only
    State m_state = State::Idle;
    uint32_t m_generation = 0;
    int m_fd = -1;
    bool m_resolveStarted = false;
    std::string m_host;
    int m_port = 0;
    std::vector<uint8_t> m_out;
    size_t m_outOffset = 0;
    std::vector<uint8_t> m_in;
    size_t m_inOffset = 0;
    bool m_dataQueued = false;
    size_t m_readDuringEvent = 0;
};

void Socket::CloseLocked(Library& lib)
{
    ++m_generation;
    if (m_fd >= 0)
    {
        if (m_state == State::Connected)
        {
            // What was queued still goes out: the last command of a session
            // is sent just before the close.
            lib.closing.push_back(Closing{m_fd, std::vector<uint8_t>(m_out.begin() + static_cast<long>(m_outOffset), m_out.end()),
                                          0, false, NowMs() + kLingerMs});
            WakeWorker(lib);
        }
        else
        {
            ::close(m_fd);
        }
    }
    m_fd = -1;
    m_state = State::Idle;
    m_resolveStarted = false;
    GiveBack(m_out);
    m_outOffset = 0;
    GiveBack(m_in);
    m_inOffset = 0;
    m_dataQueued = false;
}

void Socket::Close()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    CloseLocked(lib);
}

void Socket::Release()
{
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        CloseLocked(lib);
        lib.sockets.erase(m_id);
    }
    delete this;
}

int Socket::Connect(int port, const char* host)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    CloseLocked(lib);
    m_host = host ? host : "";
    m_port = port;
    m_state = State::Resolving;
    WakeWorker(lib);
    return 0;
}

int Socket::Send(const void* data, int length, int)
{
    if (length < 0 || (length > 0 && data == nullptr))
        return -1;
    Library& lib = Lib();
    bool notify = false;
    int answer = -1;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        answer = SendLocked(lib, data, length, &notify);
    }
    Notify(lib, notify);
    return answer;
}

int Socket::SendLocked(Library& lib, const void* data, int length, bool* notify)
{
    if (m_state != State::Connected || m_fd < 0)
        return -1;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = static_cast<size_t>(length);
    if (m_outOffset == m_out.size())
    {
        m_out.clear();
        m_outOffset = 0;
        while (left > 0)
        {
            const ssize_t n = ::send(m_fd, p, left, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
            {
                p += n;
                left -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Full kernel buffer or a failure: the worker finds out which
            // and reports a lost connection as the closed event.
            break;
        }
    }
    if (left > 0)
    {
        if (m_out.size() - m_outOffset + left > kMaxQueued)
        {
            // The peer has stopped reading: the connection is lost to us.
            ::close(m_fd);
            m_fd = -1;
            m_state = State::Ended;
            GiveBack(m_out);
            m_outOffset = 0;
            *notify |= QueueEvent(lib, {m_id, m_generation, EventKind::Closed, ENOBUFS});
            return -1;
        }
        m_out.insert(m_out.end(), p, p + left);
        WakeWorker(lib);
    }
    return length;
}

int Socket::Receive(void* buffer, int size, int)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    const size_t avail = m_in.size() - m_inOffset;
    const size_t n = avail < static_cast<size_t>(size) ? avail : static_cast<size_t>(size);
    if (n == 0)
        return 0;
    std::memcpy(buffer, m_in.data() + m_inOffset, n);
    m_inOffset += n;
    m_readDuringEvent += n;
    if (m_inOffset == m_in.size())
    {
        m_in.clear();
        m_inOffset = 0;
    }
    else if (m_inOffset >= kMaxUnread / 2)
    {
        // Keep the buffer from only ever growing at its front.
        m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(m_inOffset));
        m_inOffset = 0;
    }
    if (avail >= kMaxUnread && avail - n < kMaxUnread)
        WakeWorker(lib); // reading may go on
    return static_cast<int>(n);
}

// [SECTION] Worker thread

struct ConnectJob
{
    uint64_t id;
    uint32_t generation;
    std::string host;
    int port;
};

// Resolves and starts a non-blocking connect; answers the descriptor, or -1
// with the error in *error.
int StartConnect(const ConnectJob& job, int* error)
{
    *error = 0;
    if (job.port <= 0 || job.port > 65535)
    {
        *error = EINVAL;
        return -1;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(job.port);
    const int rc = getaddrinfo(job.host.empty() ? "127.0.0.1" : job.host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0 || list == nullptr)
    {
        *error = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = list; a != nullptr; a = a->ai_next)
    {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
        {
            *error = errno;
            continue;
        }
        SetNonBlocking(fd);
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS)
        {
            *error = 0;
            break;
        }
        *error = errno;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(list);
    return fd;
}

// Reads what the kernel has; answers true when the connection ended.
bool ReadAvailable(Library& lib, Socket& s, bool* notify)
{
    uint8_t chunk[16384];
    size_t total = 0;
    bool ended = false;
    int error = 0;
    while (total < kReadChunk)
    {
        const ssize_t n = ::recv(s.m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
        {
            s.m_in.insert(s.m_in.end(), chunk, chunk + n);
            total += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
        {
            ended = true;
        }
        else if (errno == EINTR)
        {
            continue;
        }
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            ended = true;
            error = errno;
        }
        break;
    }
    if (total > 0 && !s.m_dataQueued)
    {
        s.m_dataQueued = true;
        *notify |= QueueEvent(lib, {s.m_id, s.m_generation, EventKind::Data, 0});
    }
    if (ended)
    {
        ::close(s.m_fd);
        s.m_fd = -1;
        s.m_state = State::Ended;
        GiveBack(s.m_out);
        s.m_outOffset = 0;
        *notify |= QueueEvent(lib, {s.m_id, s.m_generation, EventKind::Closed, error});
    }
    return ended;
}

// Sends from the queue; answers false when the connection failed.
bool Flush(int fd, std::vector<uint8_t>& out, size_t& offset, int* error)
{
    while (offset < out.size())
    {
        const ssize_t n = ::send(fd, out.data() + offset, out.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
        {
            offset += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        *error = n < 0 ? errno : EPIPE;
        return false;
    }
    out.clear();
    offset = 0;
    return true;
}

void WorkerLoop()
{
    Library& lib = Lib();
    std::vector<pollfd> fds;
    std::vector<uint64_t> owners; // socket id per entry; 0 wake pipe; ~0 closing
    while (true)
    {
        std::vector<ConnectJob> jobs;
        int timeoutMs = 1000;
        {
            std::lock_guard<std::mutex> lock(lib.mutex);
            if (lib.stopping && (lib.closing.empty() || lib.abandon))
            {
                for (const Closing& c : lib.closing)
                    ::close(c.fd);
                lib.closing.clear();
                break;
            }
            fds.clear();
            owners.clear();
            fds.push_back({lib.wake[0], POLLIN, 0});
            owners.push_back(0);
            for (auto& [id, s] : lib.sockets)
            {
                if (s->m_state == State::Resolving && !s->m_resolveStarted)
                {
                    s->m_resolveStarted = true;
                    jobs.push_back({id, s->m_generation, s->m_host, s->m_port});
                }
                if (s->m_fd < 0)
                    continue;
                short events = 0;
                if (s->m_state == State::Connecting)
                    events = POLLOUT;
                else if (s->m_state == State::Connected)
                    events = static_cast<short>((s->m_in.size() - s->m_inOffset < kMaxUnread ? POLLIN : 0) |
                                                (s->m_outOffset < s->m_out.size() ? POLLOUT : 0));
                if (events)
                {
                    fds.push_back({s->m_fd, events, 0});
                    owners.push_back(id);
                }
            }
            const int64_t now = NowMs();
            for (const Closing& c : lib.closing)
            {
                fds.push_back({c.fd, static_cast<short>(POLLIN | (c.outOffset < c.out.size() ? POLLOUT : 0)), 0});
                owners.push_back(~uint64_t{0});
                const int64_t left = c.deadline - now;
                if (left < timeoutMs)
                    timeoutMs = left < 0 ? 0 : static_cast<int>(left) + 1;
            }
        }

        // Resolving may block: it runs without the mutex.
        bool notify = false;
        for (const ConnectJob& job : jobs)
        {
            int error = 0;
            const int fd = StartConnect(job, &error);
            std::lock_guard<std::mutex> lock(lib.mutex);
            auto it = lib.sockets.find(job.id);
            if (it == lib.sockets.end() || it->second->m_generation != job.generation)
            {
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            Socket& s = *it->second;
            if (fd < 0)
            {
                s.m_state = State::Idle;
                notify |= QueueEvent(lib, {s.m_id, s.m_generation, EventKind::Connected, error ? error : ECONNREFUSED});
                continue;
            }
            s.m_fd = fd;
            s.m_state = State::Connecting;
        }
        Notify(lib, notify);
        if (!jobs.empty())
            continue; // poll the new descriptors at once

        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR)
            usleep(1000);

        notify = false;
        {
            std::lock_guard<std::mutex> lock(lib.mutex);
            if (fds[0].revents & POLLIN)
            {
                char buf[256];
                while (read(lib.wake[0], buf, sizeof buf) > 0)
                {
                }
            }
            for (size_t i = 1; i < fds.size(); ++i)
            {
                if (owners[i] == ~uint64_t{0} || fds[i].revents == 0)
                    continue;
                auto it = lib.sockets.find(owners[i]);
                if (it == lib.sockets.end() || it->second->m_fd != fds[i].fd)
                    continue; // closed meanwhile
                Socket& s = *it->second;
                if (s.m_state == State::Connecting)
                {
                    int error = 0;
                    socklen_t len = sizeof error;
                    getsockopt(s.m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
                    if (error == 0 && (fds[i].revents & (POLLERR | POLLHUP)))
                        error = ECONNREFUSED;
                    if (error == 0)
                    {
                        s.m_state = State::Connected;
                    }
                    else
                    {
                        ::close(s.m_fd);
                        s.m_fd = -1;
                        s.m_state = State::Idle;
                    }
                    notify |= QueueEvent(lib, {s.m_id, s.m_generation, EventKind::Connected, error});
                    continue;
                }
                if (s.m_state != State::Connected)
                    continue;
                if (fds[i].revents & POLLOUT)
                {
                    int error = 0;
                    if (!Flush(s.m_fd, s.m_out, s.m_outOffset, &error))
                    {
                        // Bytes from the peer may still be waiting; read them
                        // first so the closed event comes after them.
                        if (!ReadAvailable(lib, s, &notify))
                        {
                            ::close(s.m_fd);
                            s.m_fd = -1;
                            s.m_state = State::Ended;
                            GiveBack(s.m_out);
                            s.m_outOffset = 0;
                            notify |= QueueEvent(lib, {s.m_id, s.m_generation, EventKind::Closed, error});
                        }
                        continue;
                    }
                }
                if (fds[i].revents & (POLLIN | POLLERR | POLLHUP))
                    ReadAvailable(lib, s, &notify);
            }

            // Local closes: flush, shut down the sending side, wait for the
            // peer's end (or the deadline), then release the descriptor.
            const int64_t now = NowMs();
            for (size_t i = 0; i < lib.closing.size();)
            {
                Closing& c = lib.closing[i];
                bool done = now >= c.deadline;
                if (!done)
                {
                    int error = 0;
                    if (!Flush(c.fd, c.out, c.outOffset, &error))
                        done = true;
                    else if (c.out.empty() && !c.shutDown)
                    {
                        ::shutdown(c.fd, SHUT_WR);
                        c.shutDown = true;
                    }
                    if (c.shutDown && !done)
                    {
                        uint8_t sink[4096];
                        while (true)
                        {
                            const ssize_t n = ::recv(c.fd, sink, sizeof sink, MSG_DONTWAIT);
                            if (n > 0)
                                continue;
                            if (n < 0 && errno == EINTR)
                                continue;
                            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                                done = true;
                            break;
                        }
                    }
                }
                if (done)
                {
                    ::close(c.fd);
                    lib.closing[i] = std::move(lib.closing.back());
                    lib.closing.pop_back();
                }
                else
                {
                    ++i;
                }
            }
        }
        Notify(lib, notify);
    }
}

void StartWorker(Library& lib)
{
    if (lib.running)
        return;
    if (lib.wake[0] < 0)
    {
        if (pipe(lib.wake) != 0)
            return;
        SetNonBlocking(lib.wake[0]);
        SetNonBlocking(lib.wake[1]);
    }
    lib.stopping = false;
    lib.abandon = false;
    lib.running = true;
    lib.worker = std::thread(WorkerLoop);
}

// [SECTION] Event dispatch

int DispatchEvents()
{
    Library& lib = Lib();
    std::deque<Event> batch;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        // A sink that pumps messages from inside an event must not see the
        // events after it first: the outer dispatch goes on with them.
        if (lib.dispatching)
            return 0;
        lib.dispatching = true;
        lib.notifyPending = false;
        batch.swap(lib.events);
    }
    int raised = 0;
    for (size_t index = 0; index < batch.size(); ++index)
    {
        const Event& e = batch[index];
        NetSocketSink* sink = nullptr;
        Socket* s = nullptr;
        {
            std::lock_guard<std::mutex> lock(lib.mutex);
            auto it = lib.sockets.find(e.socketId);
            if (it == lib.sockets.end() || it->second->m_generation != e.generation)
                continue; // closed or released since: its events are gone
            s = it->second;
            sink = s->m_sink;
            if (e.kind == EventKind::Data)
                s->m_dataQueued = false;
        }
        if (sink == nullptr)
            continue;
        switch (e.kind)
        {
        case EventKind::Connected:
            sink->OnSocketConnect(s, e.error);
            ++raised;
            break;
        case EventKind::Closed:
            sink->OnSocketClose(s, e.error);
            ++raised;
            break;
        case EventKind::Data:
            for (int n = 0;; ++n)
            {
                {
                    std::lock_guard<std::mutex> lock(lib.mutex);
                    auto it = lib.sockets.find(e.socketId);
                    if (it == lib.sockets.end() || it->second->m_generation != e.generation)
                        break;
                    if (s->m_inOffset == s->m_in.size())
                        break;
                    if (n == kReceiveEventsPerDispatch)
                    {
                        // The rest of the bytes and every later event wait
                        // for the next dispatch, still in their order.
                        s->m_dataQueued = true;
                        lib.events.insert(lib.events.begin(), batch.begin() + static_cast<long>(index), batch.end());
                        batch.resize(index + 1);
                        break;
                    }
                    s->m_readDuringEvent = 0;
                }
                sink->OnSocketReceive(s, 0);
                ++raised;
                std::lock_guard<std::mutex> lock(lib.mutex);
                auto it = lib.sockets.find(e.socketId);
                if (it == lib.sockets.end() || it->second->m_generation != e.generation ||
                    s->m_readDuringEvent == 0)
                    break; // a sink that reads nothing is not asked again
            }
            break;
        }
    }
    bool notify = false;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        lib.dispatching = false;
        if (!lib.events.empty() && lib.notify && !lib.notifyPending)
        {
            lib.notifyPending = true;
            notify = true;
        }
    }
    Notify(lib, notify);
    return raised;
}

} // namespace

// [SECTION] Exports

NETLINK_EXPORT int VNLStartup()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    ++lib.startups;
    StartWorker(lib);
    return 0;
}

NETLINK_EXPORT int VNLCleanup()
{
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        if (lib.startups > 0)
            --lib.startups;
        if (lib.startups > 0 || !lib.running)
            return 0;
        // Queued data of closed connections still goes out (bounded by the
        // linger time) before the worker ends.
        lib.stopping = true;
        WakeWorker(lib);
    }
    lib.worker.join();
    std::lock_guard<std::mutex> lock(lib.mutex);
    lib.running = false;
    lib.events.clear();
    lib.notifyPending = false;
    return 0;
}

NETLINK_EXPORT NetSocket* VNLInterface(NetSocketSink* sink, uint32_t version, uint32_t)
{
    if (sink == nullptr || version != kNetLinkInterfaceVersion)
        return nullptr;
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    StartWorker(lib); // a caller that skipped VNLStartup still gets a working socket
    if (!lib.running)
        return nullptr;
    Socket* s = new Socket(lib.nextId++, sink);
    lib.sockets[s->m_id] = s;
    return s;
}

NETLINK_EXPORT void VNLSetEventNotify(VNLNotifyFn notify, void* context)
{
    Library& lib = Lib();
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        lib.notify = notify;
        lib.notifyContext = context;
        lib.notifyPending = false;
        if (notify && !lib.events.empty())
        {
            lib.notifyPending = true;
            due = true;
        }
    }
    Notify(lib, due);
}

NETLINK_EXPORT int VNLDispatchEvents() { return DispatchEvents(); }

// Unloading the library without VNLCleanup must not leave its thread
// running code that is about to disappear.
__attribute__((destructor)) static void NetLinkUnload()
{
    Library& lib = Lib();
    bool join = false;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        if (lib.running)
        {
            lib.stopping = true;
            lib.abandon = true;
            WakeWorker(lib);
            join = true;
        }
    }
    if (join)
    {
        lib.worker.join();
        lib.running = false;
    }
    // The library's state goes with its code: a process that loads and
    // unloads it again keeps nothing of the earlier load.
    for (int fd : lib.wake)
        if (fd >= 0)
            close(fd);
    delete &lib;
}
