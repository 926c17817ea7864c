// QuietConnection: a game-server connection whose framework handlers do
// nothing, for driving the receive path alone (benchmarks, fuzzing). The
// socket is adopted from outside, e.g. a MemorySocket. QuietHandlers gives
// the same empty handlers to any class built on the connection.
#pragma once

#include "framework/net/GameServerConnection.h"

namespace kvtools {

template <typename Connection>
class QuietHandlers : public Connection
{
public:
    using Connection::Connection;

    void OnPacketPopupMsgBox(const void*, int) override {}
    void OnPacketRespVipKickUser(const void*, int) override {}
    void OnPacketRespPlayerPropsData(const void*, int) override {}
    void OnPacketRespUseProps(const void*, int) override {}
    void OnPacketRptAttUpdate(const void*, int) override {}
    void OnPacketOtherTimeProps(const void*, int) override {}
    void OnPacketHintUseProps(const void*, int) override {}
    void OnPacketRspPlayerFaceFrame(const void*, int) override {}
};

class QuietConnection : public QuietHandlers<GameServerConnection>
{
public:
    // Takes the socket and raises "connected", so packets are dispatched.
    explicit QuietConnection(NetSocket* socket)
    {
        AdoptSocket(socket);
        OnSocketConnect(socket, 0);
    }
};

} // namespace kvtools
