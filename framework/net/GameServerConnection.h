// GameServerConnection: the client's end of the game-server protocol. It
// owns the network-link socket and the packet cipher, cuts received bytes
// into frames, queues them in pooled buffers, deciphers and dispatches them
// by command, runs its side of the handshake, and builds, enciphers and
// sends the outgoing frames. The framework's root control derives from it
// and implements the operations through which it reports.
//
// Everything runs on the user-interface thread (socket events, the frame
// update's keep-alive, every sender); only the two lists carry locks, taken
// queue first, then pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "framework/net/AesCfbCipher.h"
#include "framework/net/CommandRecords.h"
#include "platform/Threads.h"
#include "platform/netlink/NetLink.h"

// The receive accumulator: it only grows, in whole kilobytes.
struct GrowBuffer
{
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t used = 0;

    ~GrowBuffer();
    // False (and nothing appended) when it cannot grow.
    bool Append(const void* bytes, size_t n);
    // Drops n bytes from the front; the rest moves up.
    void Consume(size_t n);
};

// One received frame: command first, then length, then the payload.
struct PacketBuffer
{
    uint16_t command;
    uint16_t length;
    uint8_t payload[kMaxReceivedPayload];
};

class GameServerConnection : public NetSocketSink
{
public:
    // The handshake states.
    enum : int
    {
        kStateIdle = 0,
        kStateEncryptSent = 1,
        kStateKeyRequested = 2,
        kStateVersionSent = 3,
        kStateLoginSent = 4,
        kStateLoggedIn = 5,
        kStateLeft = 6,
    };
    // The codes given to OnConnectionState.
    enum : int
    {
        kConnected = 0,
        kConnectFailed = 1,
        kConnectionClosed = 2,
    };
    static constexpr size_t kSendBufferSize = 16384;
    static constexpr int kReceiveChunk = 1024;

    GameServerConnection();
    virtual ~GameServerConnection();
    GameServerConnection(const GameServerConnection&) = delete;
    GameServerConnection& operator=(const GameServerConnection&) = delete;

    // Asks the loaded network-link library for a socket; 0 without one.
    int CreateSocket();
    // Attach, Close and Connect on the socket; answers 1.
    int Connect(int port, const char* host);

    // Senders: each answers what the socket's Send answered, 0 when nothing
    // was sent (no socket, or a record too large for its frame).
    int SendEncryptVer(int32_t version);
    int SendCheckAct(uint16_t minutes);
    int SendRequestKey();
    int SendCheckClientVer(int32_t version);
    int SendVipKickUser(uint32_t areaId, uint32_t accountNumber);
    int SendRequestPropsData();
    int SendUseProps(int32_t propId, int32_t value, const char* text);
    int SendLogin(const LoginInfo& info);
    int SendLeave();
    // Refuses (0) data longer than 3,072 bytes, a negative length, and a
    // null buffer with a length.
    int SendGameToServer(uint16_t subId, const void* data, int length);
    int SendFaceFrameRequest(uint32_t areaId, uint32_t accountNumber, int32_t sizeCode);
    int SendChatMessage(uint8_t publicFlag, uint32_t colour, uint32_t targetAreaId, uint32_t targetAccountNumber,
                        const char* text);

    // Called on every frame update: the keep-alive, once a minute while
    // logged in (the first on the first call after the login), with the
    // whole minutes since the login cut to 16 bits.
    void KeepAlive();
    // Sends the leave command; state 6.
    void Leave();

    int GetState() const { return m_state; }
    // Bytes waiting in the receive buffer for the rest of their frame.
    size_t BufferedBytes() const { return m_recv.used; }
    size_t FreePacketBuffers();

    // [sink] The socket's events.
    void OnSocketReceive(NetSocket* socket, int error) override;
    void OnSocketReserved1(NetSocket* socket, int error) override;
    void OnSocketReserved2(NetSocket* socket, int error) override;
    void OnSocketConnect(NetSocket* socket, int error) override;
    void OnSocketClose(NetSocket* socket, int error) override;

    // [interface] What the connection reports; the framework overrides them.
    virtual void OnConnectionState(int code);
    virtual void GetEncryptVersion(int* out);
    virtual void GetClientVersion(int* out);
    virtual void GetLoginInfo(LoginInfo* out);
    virtual void OnLoginResult(uint8_t result);
    virtual void OnPrintErrorInfo(const char* format, ...);
    virtual void OnChatMessage(const ChatRecord& record);
    virtual void PacketFromServer(uint16_t id, const void* data, uint16_t size);
    virtual void OnPacketTrace(const char* name, uint16_t command, const void* payload, int length);
    // Handlers of the props, popup and face-frame commands: they decode the
    // deciphered payload themselves; a codec exception drops the packet.
    virtual void OnPacketPopupMsgBox(const void* payload, int length) = 0;
    virtual void OnPacketRespVipKickUser(const void* payload, int length) = 0;
    virtual void OnPacketRespPlayerPropsData(const void* payload, int length) = 0;
    virtual void OnPacketRespUseProps(const void* payload, int length) = 0;
    virtual void OnPacketRptAttUpdate(const void* payload, int length) = 0;
    virtual void OnPacketOtherTimeProps(const void* payload, int length) = 0;
    virtual void OnPacketHintUseProps(const void* payload, int length) = 0;
    virtual void OnPacketRspPlayerFaceFrame(const void* payload, int length) = 0;

protected:
    // The keep-alive's clock: the tick count in milliseconds, extended to 64
    // bits by adding each 32-bit step since the last reading, so its times
    // and minutes stay right across the tick count's wrap (49.7 days).
    uint64_t KeepAliveClock();
    static constexpr uint64_t kKeepAliveIntervalMs = 60000;
    // Takes a socket made elsewhere in place of the library's (an
    // in-memory socket in benchmarks); it is released with the connection.
    void AdoptSocket(NetSocket* socket);

private:
    void SplitPackets();
    PacketBuffer* TakePacketBuffer();
    void DrainPackets();
    void DispatchPacket(uint16_t command, uint8_t* payload, int length);
    void RecyclePackets();
    // Receive buffer emptied, queued packets recycled, default key, socket
    // closed, state 0.
    void ResetConnection();

    void OnPacketEncryptVer(PacketStream& ps);
    void OnPacketRespKey(PacketStream& ps);
    void OnPacketRespCheckClientVer(PacketStream& ps);
    void OnPacketRespPlayerConnect(PacketStream& ps);
    void OnPacketChatMsg(PacketStream& ps);
    void OnPacketGameToClient(PacketStream& ps);

    template <typename Write> int SendPacket(uint16_t command, Write&& write);

    plat::CriticalSection m_poolLock;  // m_freePackets; taken after m_queueLock
    plat::CriticalSection m_queueLock; // m_receivedPackets, held while they are dispatched
    std::deque<PacketBuffer*> m_freePackets;
    std::deque<PacketBuffer*> m_receivedPackets;
    NetSocket* m_socket = nullptr;
    AesCfbCipher m_cipher;
    uint8_t m_iv[AesCfbCipher::kBlockSize];
    uint8_t m_sendBuffer[kSendBufferSize];
    GrowBuffer m_recv;
    int m_state = kStateIdle;
    // Kept across reconnects: a new login sends at once only when the last
    // keep-alive is a minute old.
    bool m_keepAliveSent = false;
    uint64_t m_lastKeepAlive = 0;
    uint64_t m_loginTime = 0;
    uint32_t m_lastTick = 0;
    uint64_t m_clock = 0;
};
