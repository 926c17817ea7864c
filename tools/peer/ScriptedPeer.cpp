// The scripted server peer over loopback TCP.
#include "tools/peer/ScriptedPeer.h"

#include "framework/net/CommandRecords.h"
#include "framework/net/Commands.h"
#include "framework/net/PacketStream.h"

ScriptedPeer::ScriptedPeer(uint16_t port) : m_listener(plat::TcpListenLoopback(port)) {}

ScriptedPeer::~ScriptedPeer()
{
    Close();
    plat::TcpClose(m_listener);
}

uint16_t ScriptedPeer::Port() const { return plat::TcpLocalPort(m_listener); }

// One client at a time: the old connection goes before the wait begins, so it is lost even if
// nobody connects.
bool ScriptedPeer::Accept(int ms)
{
    Close();
    m_socket = plat::TcpAccept(m_listener, ms);
    // Serve() reads this flag to explain a failed read, so the end of an earlier connection must
    // not carry over.
    m_peerClosed = false;
    if (m_socket < 0)
        Fail("no client connected");
    m_codec.Reset();
    return m_socket >= 0;
}

void ScriptedPeer::Close()
{
    plat::TcpClose(m_socket);
    m_socket = -1;
    // Bytes left from this connection must not be taken for the start of the next one's first
    // frame.
    m_codec.DropBuffered();
}

void ScriptedPeer::Abort()
{
    plat::TcpAbort(m_socket);
    m_socket = -1;
    m_codec.DropBuffered();
}

// Failures only pile up; no method here clears them.
void ScriptedPeer::Fail(const std::string& what) { m_failures.push_back(what); }

// Receives until n bytes are buffered in the codec. The time-out applies to each receive, not to
// the whole wait. A result of 0 means the client closed its end and is noted for Serve(); a
// negative one only ends the read.
bool ScriptedPeer::Fill(size_t n, int ms)
{
    while (m_codec.Buffered() < n)
    {
        uint8_t chunk[4096];
        const long got = plat::TcpReceive(m_socket, chunk, sizeof chunk, ms);
        if (got == 0)
            m_peerClosed = true;
        if (got <= 0)
            return false;
        m_codec.Append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool ScriptedPeer::Serve(int ms, std::ostream* log)
{
    while (m_socket >= 0)
    {
        Frame f;
        // With ms 0 each read still has the default time-out, but running into it just starts
        // another read, so a quiet client can stay as long as it likes.
        if (!ReadFrame(f, ms > 0 ? ms : kTimeoutMs))
        {
            if (m_peerClosed)
            {
                Fail("the client closed without leaving");
                return false;
            }
            if (ms > 0)
            {
                Fail("nothing arrived for " + std::to_string(ms) + " ms");
                return false;
            }
            continue;
        }
        // Leaving is the only way to succeed, and the client must then also close the link within
        // WaitClosed()'s default time.
        if (f.command == CMDT_PLAYERLEAVE)
        {
            if (log)
                *log << "leave" << std::endl;
            return WaitClosed();
        }
        if (const int answered = AnswerOnItsOwn(f))
        {
            // AnswerOnItsOwn() adds its text before it sends, so the last entry belongs to this
            // frame even when the answer failed.
            if (log)
                *log << m_answered.back() << std::endl;
            if (answered < 0)
                return false;
        }
        else if (log)
        {
            *log << "command " << f.command << std::endl;
        }
    }
    return false;
}

bool ScriptedPeer::ReadFrame(Frame& out, int ms)
{
    if (m_socket < 0)
        return false;
    // The codec is asked first, because one receive may have brought several frames. When it has
    // no whole frame, at least one more byte is needed, whatever the frame's length.
    while (!m_codec.Next(out))
        if (!Fill(m_codec.Buffered() + 1, ms))
            return false;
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
    // Filled before the command is checked, so the caller gets the frame on a mismatch too.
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

// Reads without taking frames out, so whatever the client sent before closing stays in the codec's
// buffer. Each arrival starts the time-out again.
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
        m_codec.Append(chunk, static_cast<size_t>(got));
    }
    return false;
}

ScriptedPeer::Bytes ScriptedPeer::EncodeFrame(uint16_t command, const Bytes& payload)
{
    return m_codec.Encode(command, payload);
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
    // The codec decides which lengths are valid; this method only records the refusal.
    if (!m_codec.SetKey(key))
    {
        Fail("not a key length: " + std::to_string(key.size()));
        return false;
    }
    return true;
}

void ScriptedPeer::UseDefaultKey() { m_codec.UseDefaultKey(); }

// Each stage expects the client's command before answering it, and the first failed stage ends the
// handshake, with the reason already recorded by Expect() or Send().
bool ScriptedPeer::PlayHandshake(const Bytes& key, uint8_t versionResult, uint8_t loginResult)
{
    if (!Expect(CMDT_ENCRYPTVER, U32(1)) || !Send(CMDT_ENCRYPTVER, U32(1)))
        return false;
    // The key travels in a frame sent before SetKey(), so the reply itself still uses the old key.
    // Switching earlier would encipher it with a key the client does not have yet.
    if (!Expect(CMDT_REQKEY, Bytes{}) || !Send(CMDT_RESPKEY, KeyReply(key)))
        return false;
    // The length is checked first so that a key of another length, such as an empty one, can be
    // sent without recording a failure; the current key then stays in use.
    if (key.size() == 16 || key.size() == 24 || key.size() == 32)
        (void)SetKey(key); // a valid length: it cannot be refused
    if (!Expect(CMDT_CHECKCLIENTVER) || !Send(CMDT_RESPCHECKCLIENTVER, VersionReply(versionResult)))
        return false;
    // A result above 1 ends the exchange here as a success: with 2, no login is expected and
    // loginResult is not used.
    if (versionResult > 1)
        return true;
    return Expect(CMDT_PLAYERCONNECT) && Send(CMDT_RESP_PLAYERCONNECT, Bytes{loginResult});
}

// Shared by Serve(), ExpectToServer() and ExpectQuiet(). Expect() does not use it, so a script can
// still expect a keep-alive as a frame of its own.
int ScriptedPeer::AnswerOnItsOwn(const Frame& f)
{
    if (f.command == CMDT_CHECKACT)
    {
        // The low byte comes first: bytes 5 and 1 give 5 + 256 = 261. The number is only for the
        // text; the reply carries the client's payload unchanged, and a payload under two bytes is
        // noted as 0.
        const unsigned minutes = f.payload.size() >= 2 ? static_cast<unsigned>(f.payload[0] | (f.payload[1] << 8)) : 0;
        m_answered.push_back("keep-alive " + std::to_string(minutes));
        return Send(CMDT_CHECKACT, f.payload) ? 1 : -1;
    }
    if (f.command == CMDT_PLAYERPROPSDATA)
    {
        m_answered.push_back("props request");
        return Send(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData(std::vector<std::pair<int32_t, int32_t>>{})) ? 1
                                                                                                            : -1;
    }
    return 0;
}

// Reads frames until one is not answered automatically, and that one must match. The time-out
// starts again for each frame: with 5000 ms, a keep-alive every 4 seconds keeps the wait going.
bool ScriptedPeer::ExpectToServer(uint16_t subId, Bytes* out, int ms)
{
    const std::string wanted = "expected sub-message " + std::to_string(subId);
    for (;;)
    {
        Frame f;
        if (!ReadFrame(f, ms))
        {
            Fail(wanted + ", got nothing");
            return false;
        }
        if (const int answered = AnswerOnItsOwn(f))
        {
            if (answered < 0)
                return false;
            continue;
        }
        if (f.command != CMDT_GAME_TOSERVER)
        {
            Fail(wanted + ", got command " + std::to_string(f.command));
            return false;
        }
        GameMessageRecord record;
        PacketStream stream;
        stream.InitRead(f.payload.data(), f.payload.size());
        bool whole = true;
        // The reader throws when the payload is not a proper record. Both exception types are
        // turned into a recorded failure, so that a malformed message fails the step and does not
        // end the program.
        try
        {
            ReadGameMessage(stream, record);
        }
        catch (const biosexception&)
        {
            whole = false;
        }
        catch (const tqproexception&)
        {
            whole = false;
        }
        // The record must also fill the payload exactly; bytes left after it count as a mismatch.
        if (!whole || stream.Remaining() != 0)
        {
            Fail(wanted + ", got a command 11201 of " + std::to_string(f.payload.size()) + " bytes that is not one");
            return false;
        }
        if (record.subId != subId)
        {
            Fail(wanted + ", got " + std::to_string(record.subId));
            return false;
        }
        // Reached only after every check, so out is untouched on failure.
        if (out)
            out->assign(record.data, record.data + record.length);
        return true;
    }
}

// The other form finds and checks the message; only the comparison of its data is added here.
bool ScriptedPeer::ExpectToServer(uint16_t subId, const Bytes& data, int ms)
{
    Bytes got;
    if (!ExpectToServer(subId, &got, ms))
        return false;
    if (got != data)
    {
        std::string hex;
        static const char digits[] = "0123456789abcdef";
        // Written as two lower-case digits a byte, so 0x4a reads "4a", the form that the script's
        // DATAHEX takes.
        for (uint8_t b : got)
        {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        Fail("sub-message " + std::to_string(subId) + " carried other data: " + hex);
        return false;
    }
    return true;
}

// Success is a read that ends without a frame. Each frame answered on the way starts the time-out
// again, so the whole call can last longer than ms.
bool ScriptedPeer::ExpectQuiet(int ms)
{
    Frame f;
    while (ReadFrame(f, ms))
    {
        const int answered = AnswerOnItsOwn(f);
        // The failed send has already been recorded by SendRaw(), so nothing is added.
        if (answered < 0)
            return false;
        if (answered == 0)
        {
            Fail("expected quiet, got command " + std::to_string(f.command));
            return false;
        }
    }
    return true;
}

bool ScriptedPeer::SendToClient(uint16_t subId, const Bytes& data)
{
    return Send(CMDT_GAME_TOCLIENT, serverrec::GameToClient(subId, data));
}

ScriptedPeer::Bytes ScriptedPeer::U32(uint32_t value) { return serverrec::U32(value); }

ScriptedPeer::Bytes ScriptedPeer::KeyReply(const Bytes& key) { return serverrec::KeyReply(key); }

ScriptedPeer::Bytes ScriptedPeer::VersionReply(uint8_t result) { return serverrec::VersionReply(result); }

ScriptedPeer::Bytes ScriptedPeer::GameToClient(uint16_t subId, const Bytes& data)
{
    return serverrec::GameToClient(subId, data);
}

ScriptedPeer::Bytes ScriptedPeer::ChatRecord(uint8_t kind, uint32_t colour, uint32_t areaId,
                                             uint32_t accountNumber, const std::string& text)
{
    return serverrec::ChatRecord(kind, colour, areaId, accountNumber, text);
}
