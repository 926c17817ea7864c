// ScriptedPeer: a game server stand-in for tests and the kv_peer tool. It
// listens on loopback, accepts the client, and speaks the frames, the
// cipher and the commands through the client's own codecs: every call is a
// step of a script (expect a command, send one, send raw bytes, close).
// Calls block with a time-out and never need the client's thread, so a
// test can alternate between them and pumping the client.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TcpSockets.h"
#include "tools/peer/ServerWire.h"

class ScriptedPeer
{
public:
    using Bytes = WireBytes;
    using Frame = WireFrame;

    static constexpr int kTimeoutMs = 5000;

    // Listens on 127.0.0.1 (port 0: any free port).
    explicit ScriptedPeer(uint16_t port = 0);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool Listening() const { return m_listener >= 0; }
    uint16_t Port() const;
    // Waits for the client; a connection that is open already is dropped.
    bool Accept(int ms = kTimeoutMs);
    bool Connected() const { return m_socket >= 0; }

    // The next whole frame from the client, deciphered with the current key.
    bool ReadFrame(Frame& out, int ms = kTimeoutMs);
    // Reads a frame and checks its command (and its payload when given);
    // a mismatch is recorded in Failures().
    bool Expect(uint16_t command, Frame* out = nullptr, int ms = kTimeoutMs);
    bool Expect(uint16_t command, const Bytes& payload, int ms = kTimeoutMs);
    // True when nothing arrives within ms (a frame that does is recorded).
    bool ExpectSilence(int ms);
    // True once the client has closed its end (bytes before it are read
    // and kept in Unread()).
    bool WaitClosed(int ms = kTimeoutMs);

    // The bytes of one frame as the client must receive it.
    Bytes EncodeFrame(uint16_t command, const Bytes& payload);
    bool Send(uint16_t command, const Bytes& payload);
    bool SendRaw(const Bytes& bytes);

    // The key that frames are enciphered and deciphered with; the default
    // key of the settings until changed. A key of another length than 16,
    // 24 or 32 bytes is refused (false, recorded in Failures()) and the key
    // stays.
    bool SetKey(const Bytes& key);
    void UseDefaultKey();

    // The server's half of the handshake: expects 1 and answers 1, expects
    // 11 and answers the key (the default key stays when the key's length
    // is not 16, 24 or 32), expects 113 and answers versionResult, then,
    // for results 0 and 1, expects 11100 and answers loginResult.
    bool PlayHandshake(const Bytes& key, uint8_t versionResult = 0, uint8_t loginResult = 0);

    // Idles as a server does once the client is logged in: answers every
    // keep-alive (command 2) with one of its own carrying the same minutes
    // and a props request with no props, until the client's leave command
    // (11101), then waits for the link to close. Each frame is written to
    // log when given ("keep-alive 0", "props request", "leave", "command
    // N"). False when the link ends without the leave,
    // or when nothing arrives for ms (0: no limit).
    bool Serve(int ms, std::ostream* log = nullptr);

    // [game exchange] While a game is played: the next frame from the client
    // other than those a logged-in server answers by itself (a keep-alive,
    // answered with the same minutes; the props request 11050, answered
    // with no props) must be command 11201 carrying sub-message subId
    // (a game message, or a framework message below 1024), exactly its
    // length and data. The first form captures the data (when out is
    // given), the second checks it byte for byte. A mismatch is recorded in
    // Failures() with what came instead.
    bool ExpectToServer(uint16_t subId, Bytes* out = nullptr, int ms = kTimeoutMs);
    bool ExpectToServer(uint16_t subId, const Bytes& data, int ms = kTimeoutMs);
    // True when nothing but frames it answers by itself arrives for ms (a
    // frame that does is recorded).
    bool ExpectQuiet(int ms);
    // Sub-message subId inside command 11200, as the server sends a game
    // message (a captured play sent back is the server's broadcast of it)
    // or a framework message.
    bool SendToClient(uint16_t subId, const Bytes& data);
    // What the exchange answered on its way, oldest first: "keep-alive N",
    // "props request".
    const std::vector<std::string>& Answered() const { return m_answered; }

    void Close();
    // Ends the connection with a reset.
    void Abort();

    const std::vector<std::string>& Failures() const { return m_failures; }
    const Bytes& Unread() const { return m_codec.Unread(); }

    // Record builders for what the server sends (those of ServerWire.h).
    static Bytes KeyReply(const Bytes& key);
    static Bytes VersionReply(uint8_t result);
    static Bytes GameToClient(uint16_t subId, const Bytes& data);
    static Bytes ChatRecord(uint8_t kind, uint32_t colour, uint32_t areaId, uint32_t accountNumber,
                            const std::string& text);
    static Bytes U32(uint32_t value);

private:
    bool Fill(size_t n, int ms);
    // Answers a frame that a logged-in server answers by itself: 1, or -1
    // when the answer could not be sent; 0 for any other frame.
    int AnswerOnItsOwn(const Frame& f);
    void Fail(const std::string& what);

    plat::TcpHandle m_listener = -1;
    plat::TcpHandle m_socket = -1;
    ServerFrameCodec m_codec;
    bool m_peerClosed = false; // the client closed its end while a read waited
    std::vector<std::string> m_failures;
    std::vector<std::string> m_answered;
};
