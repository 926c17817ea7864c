// The game-server connection: receive path, dispatch, handshake replies,
// keep-alive and the send path.
//
// [SECTION] Buffers
// [SECTION] Life and connect
// [SECTION] Receive path
// [SECTION] Dispatch and handshake
// [SECTION] Send path
#include "framework/net/GameServerConnection.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "framework/net/NetLinkLibrary.h"
#include "framework/net/PacketKeySettings.h"
#include "platform/Threads.h"

// [SECTION] Buffers

GrowBuffer::~GrowBuffer() { std::free(data); }

// Grows by the shortfall rounded up to kilobytes. With capacity 1024, used 1000 and n 1024, 24
// bytes are free and 1000 are short, so 1024 are added. A shortfall of exactly 1024 adds 2048,
// because the division is followed by + 1.
bool GrowBuffer::Append(const void* bytes, size_t n)
{
    const size_t free = capacity - used;
    if (free < n)
    {
        const size_t grow = ((n - free) / 1024 + 1) * 1024;
        // The result goes into its own variable because a failed realloc returns null and leaves
        // the old block allocated; assigning it straight to data would lose that block.
        void* bigger = std::realloc(data, capacity + grow);
        if (bigger == nullptr)
            return false; // the new bytes are dropped, the buffered ones stay
        data = static_cast<uint8_t*>(bigger);
        capacity += grow;
    }
    // With nothing buffered yet, data may still be null, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (n != 0)
        std::memcpy(data + used, bytes, n);
    used += n;
    return true;
}

// Capacity is kept for the next receive. Dropping everything only resets the count, which also
// covers a buffer that never allocated.
void GrowBuffer::Consume(size_t n)
{
    if (n >= used)
    {
        used = 0;
        return;
    }
    std::memmove(data, data + n, used - n);
    used -= n;
}

// [SECTION] Life and connect

GameServerConnection::GameServerConnection() : m_lastTick(plat::GetTickCount())
{
    // The one starting vector is kept for the connection's life and handed to the cipher for each
    // packet, in both directions. m_lastTick starts at the present tick so that the keep-alive
    // clock counts from construction.
    std::memcpy(m_iv, GetPacketKeySettings().iv, sizeof m_iv);
}

GameServerConnection::~GameServerConnection()
{
    // Idle first: DispatchPacket ignores packets in this state.
    m_state = kStateIdle;
    m_cipher.Reset();
    if (m_socket)
    {
        m_socket->Close();
        m_socket->Release();
        m_socket = nullptr;
    }
    // Every packet buffer sits in one of the two lists between dispatches, so emptying both frees
    // them all.
    for (PacketBuffer* p : m_freePackets)
        delete p;
    for (PacketBuffer* p : m_receivedPackets)
        delete p;
}

// Keeps a socket that is already held, so repeated calls are harmless; the answer tells whether
// there is one now.
int GameServerConnection::CreateSocket()
{
    NetLinkLibrary* lib = NetLinkLibrary::Current();
    if (m_socket == nullptr && lib != nullptr)
        m_socket = lib->CreateSocket(this);
    return m_socket ? 1 : 0;
}

// The previous socket is closed and released here, and ownership of the new one passes to the
// connection. The sink is not attached until Connect.
void GameServerConnection::AdoptSocket(NetSocket* socket)
{
    if (m_socket)
    {
        m_socket->Close();
        m_socket->Release();
    }
    m_socket = socket;
}

// The answer is 1 even without a socket and says nothing about the link. The outcome arrives later
// through OnSocketConnect, which reports it to OnConnectionState.
int GameServerConnection::Connect(int port, const char* host)
{
    if (m_socket == nullptr)
        return 1;
    m_socket->Attach(this);
    m_socket->Close();
    // Bytes left over from an earlier link must not be cut into the new
    // link's frames.
    m_recv.used = 0;
    m_socket->Connect(port, host);
    return 1;
}

size_t GameServerConnection::FreePacketBuffers()
{
    plat::ScopedCriticalSection pool(m_poolLock);
    return m_freePackets.size();
}

// [SECTION] Receive path

void GameServerConnection::OnSocketReceive(NetSocket*, int error)
{
    if (error != 0 || m_socket == nullptr)
        return;
    uint8_t chunk[kReceiveChunk];
    // One read of at most 1024 bytes per event. A frame with 3000 payload bytes takes at least
    // three reads (1024, 1024, 956) and waits in m_recv until it is whole.
    const int n = m_socket->Receive(chunk, kReceiveChunk, 0);
    if (n <= 0)
        return;
    if (!m_recv.Append(chunk, static_cast<size_t>(n)))
        return;
    SplitPackets();
    DrainPackets();
}

// Cuts whole frames off the front of m_recv and queues them still enciphered. With 10 bytes
// buffered and a first frame of length 2, six bytes are taken; the remaining four are a header
// whose payload has not come, so they stay for the next receive.
void GameServerConnection::SplitPackets()
{
    // Frames are cut from a moving offset and the rest is moved to the
    // front once, not once per frame.
    size_t at = 0;
    while (m_recv.used - at >= kFrameHeaderSize)
    {
        const uint8_t* p = m_recv.data + at;
        // Both header fields are little-endian and unenciphered: 02 00 0C 00 is length 2, command
        // 12.
        const size_t length = static_cast<size_t>(p[0] | (p[1] << 8));
        const uint16_t command = static_cast<uint16_t>(p[2] | (p[3] << 8));
        // Also keeps at from passing used, so the unsigned subtractions cannot wrap.
        if (m_recv.used - at < length + kFrameHeaderSize)
            break;
        // A frame too large for a packet buffer is skipped whole.
        PacketBuffer* packet = length <= kMaxReceivedPayload ? TakePacketBuffer() : nullptr;
        if (packet)
        {
            // Readers never look past the length, so only what is stored
            // needs writing; the rest of the 16 KB buffer is left as it is.
            packet->command = command;
            packet->length = static_cast<uint16_t>(length);
            std::memcpy(packet->payload, p + kFrameHeaderSize, length);
            plat::ScopedCriticalSection queue(m_queueLock);
            m_receivedPackets.push_back(packet);
        }
        // Runs even when no buffer was obtained, whether for size or for lack of memory, so the
        // next header is still found at the right place.
        at += length + kFrameHeaderSize;
    }
    m_recv.Consume(at);
}

// Reuses the oldest pooled buffer and allocates only when the pool is empty, so the pool settles
// at the largest number ever needed at once. The contents are stale or uninitialised; the caller
// fills them. Null means out of memory.
PacketBuffer* GameServerConnection::TakePacketBuffer()
{
    {
        plat::ScopedCriticalSection pool(m_poolLock);
        if (!m_freePackets.empty())
        {
            PacketBuffer* p = m_freePackets.front();
            m_freePackets.pop_front();
            return p;
        }
    }
    return new (std::nothrow) PacketBuffer;
}

// The queue lock is held while handlers run. A handler can end in ResetConnection, whose
// RecyclePackets takes the same lock again, so it must allow re-entry by its own thread, as
// Windows critical sections do.
void GameServerConnection::DrainPackets()
{
    plat::ScopedCriticalSection queue(m_queueLock);
    while (!m_receivedPackets.empty())
    {
        PacketBuffer* p = m_receivedPackets.front();
        // Taken off the queue before dispatch, so a reset inside the handler cannot recycle this
        // buffer too and put it in the pool twice.
        m_receivedPackets.pop_front();
        DispatchPacket(p->command, p->payload, p->length);
        plat::ScopedCriticalSection pool(m_poolLock);
        // From here the buffer may be refilled, so a pointer into the payload is good only during
        // its handler.
        m_freePackets.push_back(p);
    }
}

void GameServerConnection::RecyclePackets()
{
    plat::ScopedCriticalSection queue(m_queueLock);
    plat::ScopedCriticalSection pool(m_poolLock);
    while (!m_receivedPackets.empty())
    {
        m_freePackets.push_back(m_receivedPackets.front());
        m_receivedPackets.pop_front();
    }
}

// Makes no report; callers do that afterwards. The default key must return because the next
// handshake starts under it.
void GameServerConnection::ResetConnection()
{
    m_recv.used = 0;
    RecyclePackets();
    m_cipher.RestoreDefaultKey();
    if (m_socket)
        m_socket->Close();
    m_state = kStateIdle;
}

void GameServerConnection::OnSocketReserved1(NetSocket*, int) {}
void GameServerConnection::OnSocketReserved2(NetSocket*, int) {}

// [SECTION] Dispatch and handshake

void GameServerConnection::DispatchPacket(uint16_t command, uint8_t* payload, int length)
{
    // When a handler resets the connection, this drops what arrives until OnSocketConnect starts a
    // new handshake.
    if (m_state == kStateIdle)
        return;
    // Deciphered here, in place, and not when the frames are cut: if CMDT_RESPKEY and a later
    // frame arrive in one read, the later one must be read with the key that the first installs.
    m_cipher.Decrypt(payload, payload, length, m_iv, 0);
    const char* trace = CommandTraceName(command);
    if (trace == nullptr)
        return;
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    try
    {
        // Inside the try, so a codec exception thrown by an overriding trace also drops the
        // packet, before its handler runs.
        OnPacketTrace(trace, command, payload, length);
        switch (command)
        {
        case CMDT_ENCRYPTVER: OnPacketEncryptVer(ps); break;
        case CMDT_RESPKEY: OnPacketRespKey(ps); break;
        case CMDT_RESPCHECKCLIENTVER: OnPacketRespCheckClientVer(ps); break;
        case CMDT_RESP_PLAYERCONNECT: OnPacketRespPlayerConnect(ps); break;
        case CMDT_CHATMSG: OnPacketChatMsg(ps); break;
        case CMDT_GAME_TOCLIENT: OnPacketGameToClient(ps); break;
        case CMDT_POPUPMSGBOX: OnPacketPopupMsgBox(payload, length); break;
        case CMDT_RESPVIPKICKUSER: OnPacketRespVipKickUser(payload, length); break;
        case CMDT_RESPPLAYERPROPSDATA: OnPacketRespPlayerPropsData(payload, length); break;
        case CMDT_RESPUSEPROPS: OnPacketRespUseProps(payload, length); break;
        case CMDT_RPTATTUPDATE: OnPacketRptAttUpdate(payload, length); break;
        case CMDT_OTHERTIMEPROPS: OnPacketOtherTimeProps(payload, length); break;
        case CMDT_HINTUSEPROPS: OnPacketHintUseProps(payload, length); break;
        case CMDT_GAME_RSPPLAYERFACE_FRAME: OnPacketRspPlayerFaceFrame(payload, length); break;
        default: break; // 2 and 106 are only traced
        }
    }
    catch (const biosexception&)
    {
        // The packet did not decode: dropped, the connection stays up.
    }
    catch (const tqproexception&)
    {
    }
}

void GameServerConnection::OnSocketConnect(NetSocket*, int error)
{
    if (error != 0)
    {
        LogPrintf(LOG_INFO, "OnSocketConnect(%d)", error);
        // Reset before the report, so an override that reconnects from OnConnectionState starts
        // from a clean state that is not wiped afterwards.
        ResetConnection();
        OnConnectionState(kConnectFailed);
        return;
    }
    int version = 0;
    GetEncryptVersion(&version);
    // Must precede the send: the first message of a handshake goes out under the default key.
    m_cipher.RestoreDefaultKey();
    SendEncryptVer(version);
    m_state = kStateEncryptSent;
    OnConnectionState(kConnected);
}

void GameServerConnection::OnSocketClose(NetSocket*, int error)
{
    // The error is only logged; a normal and a failed close are reported alike.
    LogPrintf(LOG_INFO, "OnSocketClose(%d)", error);
    ResetConnection();
    OnConnectionState(kConnectionClosed);
}

void GameServerConnection::OnPacketEncryptVer(PacketStream& ps)
{
    int32_t answer;
    ps.ReadI32(answer);
    // Only 1 is acceptance; any other answer resets the link.
    if (answer == 1)
    {
        SendRequestKey();
        m_state = kStateKeyRequested;
    }
    else
    {
        // Refused silently: no report, no automatic close.
        ResetConnection();
    }
}

void GameServerConnection::OnPacketRespKey(PacketStream& ps)
{
    KeyReply reply;
    // Decoded before anything changes: if the read throws, key and state stay as they were.
    ReadKeyReply(ps, reply);
    // Any length but 16, 24 or 32 keeps the key in force.
    (void)m_cipher.SetKey(reply.key, reply.length);
    int version = 0;
    GetClientVersion(&version);
    // Sent after SetKey, so this is the first handshake message enciphered with the received key.
    SendCheckClientVer(version);
    m_state = kStateVersionSent;
}

void GameServerConnection::OnPacketRespCheckClientVer(PacketStream& ps)
{
    CheckClientVerReply reply;
    ReadCheckClientVerReply(ps, reply);
    // 0 and 1 go on to the login. 2 and 3 only report a message, and other values do nothing; in
    // those cases the state stays kStateVersionSent and the link stays open.
    switch (reply.result)
    {
    case 0:
    case 1:
    {
        LoginInfo info;
        // Fields that an override of GetLoginInfo leaves alone go out as zeros instead of stack
        // contents.
        std::memset(&info, 0, sizeof info);
        GetLoginInfo(&info);
        SendLogin(info);
        m_state = kStateLoginSent;
        break;
    }
    case 2: OnPrintErrorInfo("OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE"); break;
    case 3: OnPrintErrorInfo("OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR"); break;
    default: break;
    }
}

void GameServerConnection::OnPacketRespPlayerConnect(PacketStream& ps)
{
    uint8_t result;
    ReadLoginResult(ps, result);
    // 0 is success. The state is set before OnLoginResult, so an override already sees
    // kStateLoggedIn; any other result is reported with the state unchanged.
    if (result == 0)
    {
        m_loginTime = KeepAliveClock();
        m_state = kStateLoggedIn;
    }
    OnLoginResult(result);
}

void GameServerConnection::OnPacketChatMsg(PacketStream& ps)
{
    ChatRecord record;
    ReadChatRecord(ps, record);
    OnChatMessage(record);
}

void GameServerConnection::OnPacketGameToClient(PacketStream& ps)
{
    // Read in place: a game message is handed on from the packet buffer,
    // which stays put until its dispatch ends.
    GameMessageView record;
    ReadGameMessageView(ps, record);
    PacketFromServer(record.subId, record.data, record.length);
}

void GameServerConnection::KeepAlive()
{
    if (m_state != kStateLoggedIn)
        return;
    const uint64_t now = KeepAliveClock();
    // The flag is needed because both the clock and m_lastKeepAlive start at 0: without it the
    // first keep-alive would wait until the clock reached 60000.
    if (!m_keepAliveSent || now - m_lastKeepAlive >= kKeepAliveIntervalMs)
    {
        m_keepAliveSent = true;
        m_lastKeepAlive = now;
        // Whole minutes, rounded down: login at 10000 and now at 130500 give 120500 / 60000 = 2.
        SendCheckAct(static_cast<uint16_t>((now - m_loginTime) / 60000));
    }
}

// The new state ends the keep-alive, but it is not idle, so packets that still arrive are
// dispatched until the socket closes.
void GameServerConnection::Leave()
{
    SendLeave();
    m_state = kStateLeft;
}

uint64_t GameServerConnection::KeepAliveClock()
{
    const uint32_t now = plat::GetTickCount();
    // Unsigned 32-bit subtraction gives the right step across a wrap: from 0xFFFFFF00 to
    // 0x00000100 is 0x200, or 512 ms. Only a gap of a full wrap between two readings would lose
    // time.
    m_clock += static_cast<uint32_t>(now - m_lastTick);
    m_lastTick = now;
    return m_clock;
}

void GameServerConnection::OnConnectionState(int) {}
void GameServerConnection::GetEncryptVersion(int* out) { *out = 1; }
void GameServerConnection::GetClientVersion(int* out) { *out = 1; }
void GameServerConnection::GetLoginInfo(LoginInfo*) {}
void GameServerConnection::OnLoginResult(uint8_t) {}
void GameServerConnection::OnPrintErrorInfo(const char*, ...) {}
void GameServerConnection::OnChatMessage(const ChatRecord&) {}
void GameServerConnection::PacketFromServer(uint16_t, const void*, uint16_t) {}
void GameServerConnection::OnPacketTrace(const char*, uint16_t, const void*, int) {}

// [SECTION] Send path

template <typename Write> int GameServerConnection::SendPacket(uint16_t command, Write&& write)
{
    // Every sender passes through here. The write callback fills the shared m_sendBuffer behind
    // the header, so it must not start another send itself.
    const size_t room = CommandFrameRoom(command);
    if (m_socket == nullptr || room < kFrameHeaderSize || room > kSendBufferSize)
        return 0;
    PacketStream ps;
    // The stream is bounded by the command's own room, not by the whole buffer; a record that
    // overruns it ends in the catch below.
    ps.InitWrite(m_sendBuffer + kFrameHeaderSize, room - kFrameHeaderSize);
    try
    {
        write(ps);
    }
    catch (const biosexception&)
    {
        return 0; // too large for its frame: nothing is sent
    }
    // The bytes really written, not the room, so short records make short frames. CMDT_CHECKACT
    // writes 2 bytes: header 02 00 02 00, six bytes sent.
    const size_t length = ps.Consumed();
    m_sendBuffer[0] = static_cast<uint8_t>(length);
    m_sendBuffer[1] = static_cast<uint8_t>(length >> 8);
    m_sendBuffer[2] = static_cast<uint8_t>(command);
    m_sendBuffer[3] = static_cast<uint8_t>(command >> 8);
    uint8_t* payload = m_sendBuffer + kFrameHeaderSize;
    // The payload alone is enciphered; the header stays readable because the frame must be cut
    // before it can be deciphered.
    m_cipher.Encrypt(payload, payload, static_cast<int>(length), m_iv, 0);
    return m_socket->Send(m_sendBuffer, static_cast<int>(length + kFrameHeaderSize), 0);
}

int GameServerConnection::SendEncryptVer(int32_t version)
{
    return SendPacket(CMDT_ENCRYPTVER, [&](PacketStream& ps) { ps.WriteI32(version); });
}

int GameServerConnection::SendCheckAct(uint16_t minutes)
{
    return SendPacket(CMDT_CHECKACT, [&](PacketStream& ps) { ps.WriteU16(minutes); });
}

int GameServerConnection::SendRequestKey()
{
    return SendPacket(CMDT_REQKEY, [](PacketStream&) {});
}

int GameServerConnection::SendCheckClientVer(int32_t version)
{
    return SendPacket(CMDT_CHECKCLIENTVER, [&](PacketStream& ps) { ps.WriteI32(version); });
}

int GameServerConnection::SendVipKickUser(uint32_t areaId, uint32_t accountNumber)
{
    return SendPacket(CMDT_VIPKICKUSER,
                      [&](PacketStream& ps) { WriteVipKickRequest(ps, areaId, accountNumber, ""); });
}

int GameServerConnection::SendRequestPropsData()
{
    return SendPacket(CMDT_PLAYERPROPSDATA, [](PacketStream& ps) { ps.WriteU32(0); });
}

int GameServerConnection::SendUseProps(int32_t propId, int32_t value, const char* text)
{
    return SendPacket(CMDT_USEPROPS, [&](PacketStream& ps) { WriteUsePropsRequest(ps, propId, value, text); });
}

int GameServerConnection::SendLogin(const LoginInfo& info)
{
    return SendPacket(CMDT_PLAYERCONNECT, [&](PacketStream& ps) { WriteLoginRequest(ps, info); });
}

int GameServerConnection::SendLeave()
{
    return SendPacket(CMDT_PLAYERLEAVE, [](PacketStream&) {});
}

int GameServerConnection::SendGameToServer(uint16_t subId, const void* data, int length)
{
    // Checked while length is still signed, before the record is written. A null pointer is
    // accepted with length 0, which sends an empty message.
    if (length < 0 || length > static_cast<int>(kMaxGameMessageData) || (length > 0 && data == nullptr))
        return 0;
    return SendPacket(CMDT_GAME_TOSERVER, [&](PacketStream& ps) { WriteGameMessage(ps, subId, data, length); });
}

int GameServerConnection::SendFaceFrameRequest(uint32_t areaId, uint32_t accountNumber, int32_t sizeCode)
{
    return SendPacket(CMDT_GAME_REQPLAYERFACE_FRAME,
                      [&](PacketStream& ps) { WriteFaceFrameRequest(ps, areaId, accountNumber, sizeCode); });
}

int GameServerConnection::SendChatMessage(uint8_t publicFlag, uint32_t colour, uint32_t targetAreaId,
                                          uint32_t targetAccountNumber, const char* text)
{
    return SendPacket(CMDT_CHATMSG, [&](PacketStream& ps) {
        WriteChatRecord(ps, publicFlag, colour, targetAreaId, targetAccountNumber, text);
    });
}
