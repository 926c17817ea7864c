// Plain blocking TCP over loopback for the project's own tools (the
// scripted server peer, the local game server, the media server and its
// test peers): listen, accept, connect, send and receive with time-outs,
// and one wait over many sockets.
// The client itself talks through the network-link library instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// -1 stands for no socket in every call.
using TcpHandle = int;

// Listens on 127.0.0.1; port 0 picks a free one. -1 on failure.
TcpHandle TcpListenLoopback(uint16_t port);
// The local port of a socket, 0 on failure.
uint16_t TcpLocalPort(TcpHandle socket);
// Waits up to ms for a connection; -1 on time-out or failure.
TcpHandle TcpAccept(TcpHandle listener, int ms);
// Connects to 127.0.0.1:port, waiting up to ms; -1 on failure.
TcpHandle TcpConnectLoopback(uint16_t port, int ms);
// Sends everything (blocking); false when the connection failed.
bool TcpSendAll(TcpHandle socket, const void* data, size_t size);
// Waits up to ms for bytes: the count read, 0 when the peer closed, -1 on
// time-out or failure.
long TcpReceive(TcpHandle socket, void* buffer, size_t size, int ms);
// Waits up to ms (0: only looks) until at least one of the sockets has
// bytes to read, a connection to accept, or has been closed; readable[i]
// tells which. The number of such sockets, 0 on time-out, -1 on failure.
// Sockets of -1 are skipped.
int TcpWaitAny(const TcpHandle* sockets, size_t count, int ms, bool* readable);
// Sends a reset in place of a graceful end.
void TcpAbort(TcpHandle socket);
void TcpClose(TcpHandle socket);

} // namespace plat
