// A test's own client of the media server.
#include "tools/mediaserver/MediaPeer.h"

#include "platform/Threads.h"
#include "platform/anychat/MediaWire.h"

// Drives one connection to the media server by blocking calls. Requests are framed by a Writer and
// sent whole; incoming bytes gather in m_in, are cut into messages by ReadOne and wait in m_kept
// until WaitFor asks for their type. Login and Enter therefore find their answers even when other
// notices arrive first. Connect comes before everything else, since sending fails without a
// socket.
MediaPeer::~MediaPeer() { Close(); }

bool MediaPeer::Connect(uint16_t port)
{
    Close();
    m_socket = plat::TcpConnectLoopback(port, kTimeoutMs);
    return m_socket >= 0;
}

// Clears the id and both buffers as well, so a later Connect starts without bytes or messages of
// the old connection.
void MediaPeer::Close()
{
    plat::TcpClose(m_socket);
    m_socket = -1;
    m_id = 0;
    m_in.clear();
    m_kept.clear();
}

bool MediaPeer::SendBytes(const Bytes& message)
{
    return m_socket >= 0 && plat::TcpSendAll(m_socket, message.data(), message.size());
}

int32_t MediaPeer::Login(const std::string& name, const std::string& password)
{
    mediawire::Writer w(mediawire::LOGIN);
    w.Text(name).Text(password);
    Message m;
    // A failed send, a time-out and a refusal all end in 0. Only a time-out or failed send leaves
    // m_id as it was.
    if (!SendBytes(w.Done()) || !WaitFor(mediawire::LOGIN_RESULT, &m)) return 0;
    mediawire::Reader r(m.body.data(), m.body.size());
    const int32_t id = r.I32(), error = r.I32();
    m_id = error == 0 ? id : 0;
    return m_id;
}

int32_t MediaPeer::Enter(int32_t room)
{
    mediawire::Writer w(mediawire::ENTER);
    w.I32(room);
    Message m;
    // -1 means that no answer came, as opposed to an error the server reported.
    if (!SendBytes(w.Done()) || !WaitFor(mediawire::ENTER_RESULT, &m)) return -1;
    mediawire::Reader r(m.body.data(), m.body.size());
    // The answer repeats the room before the error, so the room is read and dropped.
    r.I32();
    return r.I32();
}

bool MediaPeer::Leave()
{
    mediawire::Writer w(mediawire::LEAVE);
    return SendBytes(w.Done());
}

bool MediaPeer::SetCamera(uint8_t state)
{
    mediawire::Writer w(mediawire::CAMERA);
    w.U8(state);
    return SendBytes(w.Done());
}

bool MediaPeer::SetMic(bool on)
{
    mediawire::Writer w(mediawire::MIC);
    w.U8(on ? 1 : 0);
    return SendBytes(w.Done());
}

bool MediaPeer::Watch(int32_t user, bool on)
{
    mediawire::Writer w(mediawire::WATCH);
    w.I32(user).U8(on ? 1 : 0);
    return SendBytes(w.Done());
}

bool MediaPeer::Listen(int32_t user, bool on)
{
    mediawire::Writer w(mediawire::LISTEN);
    w.I32(user).U8(on ? 1 : 0);
    return SendBytes(w.Done());
}

bool MediaPeer::SendVideo(const BracBitmapHeader& header, const void* pixels, size_t size)
{
    mediawire::Writer w(mediawire::VIDEO);
    w.Header(header).Raw(pixels, size);
    return SendBytes(w.Done());
}

bool MediaPeer::SendAudio(const BracWaveFormat& format, const void* samples, size_t size)
{
    mediawire::Writer w(mediawire::AUDIO);
    w.Format(format).Raw(samples, size);
    return SendBytes(w.Done());
}

bool MediaPeer::SendRaw(const Bytes& bytes) { return SendBytes(bytes); }

bool MediaPeer::WaitClosed(int ms)
{
    uint8_t chunk[4096];
    const plat::DWORD start = plat::GetTickCount();
    while (m_socket >= 0) {
        const int left = ms - static_cast<int>(plat::GetTickCount() - start);
        if (left <= 0) return false;
        // Whatever still arrives is thrown away while waiting for the 0 that marks the end of the
        // connection. These bytes never reach m_in, so WaitFor cannot find them later.
        if (plat::TcpReceive(m_socket, chunk, sizeof chunk, left) == 0) return true;
    }
    return true;
}

// Moves one message into m_kept. The time limit applies to each receive, not to the whole call, so
// a message arriving in pieces may take longer than ms.
bool MediaPeer::ReadOne(int ms)
{
    while (true) {
        size_t offset = 0;
        uint16_t type;
        const uint8_t* body;
        size_t size;
        bool bad = false;
        // Buffered bytes are tried first, because one receive may have brought several messages.
        if (mediawire::NextMessage(m_in, &offset, &type, &body, &size, &bad)) {
            // The body points into m_in and must be copied before the erase below.
            m_kept.push_back(Message{type, Bytes(body, body + size)});
            m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(offset));
            return true;
        }
        if (bad || m_socket < 0) return false;
        uint8_t chunk[65536];
        const long n = plat::TcpReceive(m_socket, chunk, sizeof chunk, ms);
        if (n <= 0) return false;
        m_in.insert(m_in.end(), chunk, chunk + n);
    }
}

bool MediaPeer::WaitFor(uint16_t type, Message* out, int ms)
{
    const plat::DWORD start = plat::GetTickCount();
    while (true) {
        // The oldest kept message of the type wins. Those of other types stay in their order for
        // later calls.
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->type != type) continue;
            if (out) *out = std::move(*it);
            m_kept.erase(it);
            return true;
        }
        // The remaining time shrinks with each message read, so a stream of other types cannot
        // extend the wait. With ms 0 only kept messages are looked at.
        const int left = ms - static_cast<int>(plat::GetTickCount() - start);
        if (left <= 0 || !ReadOne(left)) return false;
    }
}

// Also forgets messages kept earlier, so an answer still wanted has to be fetched before this
// call.
void MediaPeer::Drain()
{
    while (ReadOne(0)) m_kept.clear();
    m_kept.clear();
}

// Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, 16 bytes.
size_t MediaPeer::RowBytes(int w, int bits) { return ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4; }

BracBitmapHeader MediaPeer::Header24(int w, int h, int bits)
{
    BracBitmapHeader header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(bits);
    // The size uses the height's magnitude while biHeight keeps its sign: 5 x -3 at 24 bits gives
    // 16 * 3 = 48 bytes.
    header.biSizeImage = static_cast<uint32_t>(RowBytes(w, bits) * static_cast<size_t>(h < 0 ? -h : h));
    return header;
}
