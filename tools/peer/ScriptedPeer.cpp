// The scripted server peer over loopback TCP.
#include "tools/peer/ScriptedPeer.h"

#include <cstring>

#include "framework/net/CommandRecords.h"
#include "framework/net/PacketKeySettings.h"

ScriptedPeer::ScriptedPeer(uint16_t port) : m_listener(plat::TcpListenLoopback(port))
{
    std::memcpy(m_iv, GetPacketKeySettings().iv, sizeof m_iv);
}

ScriptedPeer::~ScriptedPeer()
{
    Close();
    plat::TcpClose(m_listener);
}

uint16_t ScriptedPeer::Port() const { return plat::TcpLocalPort(m_listener); }

bool ScriptedPeer::Accept(int ms)
{
    Close();
    m_socket = plat::TcpAccept(m_listener, ms);
    if (m_socket < 0)
        Fail("no client connected");
    m_cipher.Reset();
    return m_socket >= 0;
}

void ScriptedPeer::Close()
{
    plat::TcpClose(m_socket);
    m_socket = -1;
    m_unread.clear();
}

void ScriptedPeer::Abort()
{
    plat::TcpAbort(m_socket);
    m_socket = -1;
    m_unread.clear();
}

void ScriptedPeer::Fail(const std::string& what) { m_failures.push_back(what); }

bool ScriptedPeer::Fill(size_t n, int ms)
{
    while (m_unread.size() < n)
    {
        uint8_t chunk[4096];
        const long got = plat::TcpReceive(m_socket, chunk, sizeof chunk, ms);
        if (got <= 0)
            return false;
        m_unread.insert(m_unread.end(), chunk, chunk + got);
    }
    return true;
}

bool ScriptedPeer::ReadFrame(Frame& out, int ms)
{
    if (m_socket < 0 || !Fill(4, ms))
        return false;
    const size_t length = static_cast<size_t>(m_unread[0] | (m_unread[1] << 8));
    if (!Fill(4 + length, ms))
        return false;
    out.command = static_cast<uint16_t>(m_unread[2] | (m_unread[3] << 8));
    out.payload.assign(m_unread.begin() + 4, m_unread.begin() + 4 + static_cast<long>(length));
    m_unread.erase(m_unread.begin(), m_unread.begin() + 4 + static_cast<long>(length));
    m_cipher.Decrypt(out.payload.data(), out.payload.data(), static_cast<int>(length), m_iv, 0);
    return true;
}

bool ScriptedPeer::Expect(uint16_t command, Frame* out, int ms)
{
    Frame f;
    if (!ReadFrame(f, ms))
    {
        Fail("expected command " + std::to_string(command) + ", got nothing");
        return false;
    }
    if (out)
        *out = f;
    if (f.command != command)
    {
        Fail("expected command " + std::to_string(command) + ", got " + std::to_string(f.command));
        return false;
    }
    return true;
}

bool ScriptedPeer::Expect(uint16_t command, const Bytes& payload, int ms)
{
    Frame f;
    if (!Expect(command, &f, ms))
        return false;
    if (f.payload != payload)
    {
        Fail("command " + std::to_string(command) + " carried another payload");
        return false;
    }
    return true;
}

bool ScriptedPeer::ExpectSilence(int ms)
{
    Frame f;
    if (!ReadFrame(f, ms))
        return true;
    Fail("expected silence, got command " + std::to_string(f.command));
    return false;
}

bool ScriptedPeer::WaitClosed(int ms)
{
    while (m_socket >= 0)
    {
        uint8_t chunk[4096];
        const long got = plat::TcpReceive(m_socket, chunk, sizeof chunk, ms);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        m_unread.insert(m_unread.end(), chunk, chunk + got);
    }
    return false;
}

ScriptedPeer::Bytes ScriptedPeer::EncodeFrame(uint16_t command, const Bytes& payload)
{
    Bytes frame(4 + payload.size());
    frame[0] = static_cast<uint8_t>(payload.size());
    frame[1] = static_cast<uint8_t>(payload.size() >> 8);
    frame[2] = static_cast<uint8_t>(command);
    frame[3] = static_cast<uint8_t>(command >> 8);
    if (!payload.empty())
    {
        std::memcpy(frame.data() + 4, payload.data(), payload.size());
        m_cipher.Encrypt(frame.data() + 4, frame.data() + 4, static_cast<int>(payload.size()), m_iv, 0);
    }
    return frame;
}

bool ScriptedPeer::Send(uint16_t command, const Bytes& payload) { return SendRaw(EncodeFrame(command, payload)); }

bool ScriptedPeer::SendRaw(const Bytes& bytes)
{
    if (m_socket < 0 || !plat::TcpSendAll(m_socket, bytes.data(), bytes.size()))
    {
        Fail("could not send");
        return false;
    }
    return true;
}

bool ScriptedPeer::SetKey(const Bytes& key)
{
    if (key.size() > 0xFFFF || !m_cipher.SetKey(key.data(), static_cast<uint16_t>(key.size())))
    {
        Fail("not a key length: " + std::to_string(key.size()));
        return false;
    }
    return true;
}

void ScriptedPeer::UseDefaultKey() { m_cipher.RestoreDefaultKey(); }

bool ScriptedPeer::PlayHandshake(const Bytes& key, uint8_t versionResult, uint8_t loginResult)
{
    if (!Expect(CMDT_ENCRYPTVER, U32(1)) || !Send(CMDT_ENCRYPTVER, U32(1)))
        return false;
    if (!Expect(CMDT_REQKEY, Bytes{}) || !Send(CMDT_RESPKEY, KeyReply(key)))
        return false;
    if (key.size() == 16 || key.size() == 24 || key.size() == 32)
        (void)SetKey(key); // a valid length: it cannot be refused
    if (!Expect(CMDT_CHECKCLIENTVER) || !Send(CMDT_RESPCHECKCLIENTVER, VersionReply(versionResult)))
        return false;
    if (versionResult > 1)
        return true;
    return Expect(CMDT_PLAYERCONNECT) && Send(CMDT_RESP_PLAYERCONNECT, Bytes{loginResult});
}

ScriptedPeer::Bytes ScriptedPeer::U32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

ScriptedPeer::Bytes ScriptedPeer::KeyReply(const Bytes& key)
{
    Bytes out(1 + key.size());
    out[0] = static_cast<uint8_t>(key.size());
    if (!key.empty())
        std::memcpy(out.data() + 1, key.data(), key.size());
    return out;
}

ScriptedPeer::Bytes ScriptedPeer::VersionReply(uint8_t result)
{
    Bytes out{result, 0, 0, 0, 0};
    if (result >= 1 && result <= 3)
    {
        // kind, two texts, value, byte, value, text, byte
        const Bytes popup(14, 0);
        out.insert(out.end(), popup.begin(), popup.end());
    }
    return out;
}

ScriptedPeer::Bytes ScriptedPeer::GameToClient(uint16_t subId, const Bytes& data)
{
    Bytes out(4 + data.size());
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU16(subId);
    ps.WriteU16(static_cast<uint16_t>(data.size()));
    ps.Write(data.data(), data.size());
    return out;
}

ScriptedPeer::Bytes ScriptedPeer::ChatRecord(uint8_t kind, uint32_t colour, uint32_t areaId,
                                             uint32_t accountNumber, const std::string& text)
{
    Bytes out(13 + 7 + text.size());
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU8(kind);
    ps.WriteU32(colour);
    ps.WriteU32(areaId);
    ps.WriteU32(accountNumber);
    ps.WriteString(text.data(), text.size());
    out.resize(ps.Consumed());
    return out;
}
