// The network-link library ("Netlink.dll") as its callers see it: the
// exports looked up by name after loading, the socket object's table and the
// sink that the socket reports to. The library is a shared object of this
// project over POSIX TCP sockets; this header is the whole contract between
// it and the program.
//
// Events are never raised from inside one of the socket's own calls. The
// library queues them and announces them through the notify function that
// the program installs with VNLSetEventNotify (called on any thread); the
// program then calls VNLDispatchEvents on its user-interface thread, which
// raises the queued events on that thread, in order.
#pragma once

#include <cstdint>

class NetSocket;

// The sink's first five operations, in this order, are the events.
class NetSocketSink
{
public:
    // Bytes are waiting; raised again after the call while bytes remain.
    virtual void OnSocketReceive(NetSocket* socket, int error) = 0;
    virtual void OnSocketReserved1(NetSocket* socket, int error) = 0;
    virtual void OnSocketReserved2(NetSocket* socket, int error) = 0;
    // error 0: connected (before any data); otherwise the connect failed.
    virtual void OnSocketConnect(NetSocket* socket, int error) = 0;
    // The peer or the network ended the connection; never after Close.
    virtual void OnSocketClose(NetSocket* socket, int error) = 0;

protected:
    ~NetSocketSink() = default;
};

class NetSocket
{
public:
    // Closes and destroys the object; no event reaches the sink afterwards.
    virtual void Release() = 0;
    virtual void Attach(NetSocketSink* sink) = 0;
    // Starts a connect; the connected event tells how it ended. Answers 0.
    virtual int Connect(int port, const char* host) = 0;
    // Ends any connection after sending what is still queued; raises no
    // closed event.
    virtual void Close() = 0;
    // Takes one whole frame: what the kernel does not take now is queued and
    // sent in order. Answers length, or -1 when not connected or for a
    // negative length or a null buffer. A frame that would queue more than
    // 8 MiB (the peer has stopped reading) answers -1 and ends the
    // connection as a lost one: the closed event follows (error ENOBUFS) and
    // the queue's memory is given back.
    virtual int Send(const void* data, int length, int flags) = 0;
    // Copies up to size received bytes; answers the count, 0 when none.
    virtual int Receive(void* buffer, int size, int flags) = 0;

protected:
    ~NetSocket() = default;
};

// The word the client passes to VNLInterface.
inline constexpr uint32_t kNetLinkInterfaceVersion = 0x10001;

extern "C" {
using VNLStartupFn = int (*)();
using VNLCleanupFn = int (*)();
using VNLInterfaceFn = NetSocket* (*)(NetSocketSink* sink, uint32_t version, uint32_t reserved);
// Announces that events are queued; called from the library's own thread.
using VNLNotifyFn = void (*)(void* context);
using VNLSetEventNotifyFn = void (*)(VNLNotifyFn notify, void* context);
// Raises the queued events on the calling thread; answers how many.
using VNLDispatchEventsFn = int (*)();
}
