// Blocking loopback TCP for tools, over POSIX sockets.
#include "platform/TcpSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plat {

namespace {

bool WaitReadable(int fd, int ms)
{
    pollfd p = {fd, POLLIN, 0};
    while (true)
    {
        const int rc = ::poll(&p, 1, ms);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0;
    }
}

} // namespace

TcpHandle TcpListenLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t TcpLocalPort(TcpHandle socket)
{
    sockaddr_in addr = {};
    socklen_t len = sizeof addr;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

TcpHandle TcpAccept(TcpHandle listener, int ms)
{
    if (listener < 0 || !WaitReadable(listener, ms))
        return -1;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
    {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

TcpHandle TcpConnectLoopback(uint16_t port, int ms)
{
    // Non-blocking at first, since a blocking connect could not be held to ms.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS)
    {
        pollfd p = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        while ((rc = ::poll(&p, 1, ms)) < 0 && errno == EINTR)
        {
        }
        // A failed connect makes the socket writable too, so SO_ERROR has to tell the two apart.
        // On a time-out poll gives 0, which becomes -1 here.
        rc = (rc > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) ? 0 : -1;
    }
    if (rc != 0)
    {
        ::close(fd);
        return -1;
    }
    // Blocking from here on, as every other call here expects.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool TcpSendAll(TcpHandle socket, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
        const ssize_t n = ::send(socket, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads once and may give fewer bytes than size, so a caller that needs a whole message has to
// call again.
long TcpReceive(TcpHandle socket, void* buffer, size_t size, int ms)
{
    if (socket < 0 || !WaitReadable(socket, ms))
        return -1;
    while (true)
    {
        const ssize_t n = ::recv(socket, buffer, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

int TcpWaitAny(const TcpHandle* sockets, size_t count, int ms, bool* readable)
{
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i)
    {
        // poll passes over negative descriptors, so entries of -1 keep their index.
        fds[i] = {sockets[i], POLLIN, 0};
        readable[i] = false;
    }
    int rc;
    do
        rc = ::poll(fds.data(), fds.size(), ms);
    while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return rc < 0 ? -1 : 0;
    // Hang-up and error count as readable, so that the caller's next receive learns of the end.
    for (size_t i = 0; i < count; ++i)
        readable[i] = sockets[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return rc;
}

void TcpAbort(TcpHandle socket)
{
    if (socket < 0)
        return;
    // Lingering for zero seconds makes close drop unsent data and send the reset.
    linger l = {1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(socket);
}

void TcpClose(TcpHandle socket)
{
    if (socket >= 0)
        ::close(socket);
}

} // namespace plat
