// MediaPeer: another user of the media server, driven by a test. It speaks
// the server's protocol directly (platform/anychat/MediaWire.h): logs in,
// enters rooms, announces its camera and microphone, sends any frame or
// audio block it is given, well-formed or not, and reads what the server
// sends it. Calls block with a time-out; it has no thread of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/TcpSockets.h"
#include "platform/anychat/AnyChatSdk.h"

class MediaPeer {
public:
    using Bytes = std::vector<uint8_t>;
    struct Message {
        uint16_t type = 0;
        Bytes body;
    };
    static constexpr int kTimeoutMs = 5000;

    MediaPeer() = default;
    ~MediaPeer();
    MediaPeer(const MediaPeer&) = delete;
    MediaPeer& operator=(const MediaPeer&) = delete;

    bool Connect(uint16_t port);
    void Close();
    // Logs in and waits for the answer; the id (0 when refused).
    int32_t Login(const std::string& name, const std::string& password = "");
    // Enters and waits for the answer; the server's error (0 entered).
    int32_t Enter(int32_t room);
    bool Leave();
    bool SetCamera(uint8_t state);
    bool SetMic(bool on);
    bool Watch(int32_t user, bool on);
    bool Listen(int32_t user, bool on);
    bool SendVideo(const BracBitmapHeader& header, const void* pixels, size_t size);
    bool SendAudio(const BracWaveFormat& format, const void* samples, size_t size);
    // Bytes as they are, framed or not.
    bool SendRaw(const Bytes& bytes);

    // Whether the server has closed the connection (waits up to ms).
    bool WaitClosed(int ms = kTimeoutMs);
    // The next message of that type within ms (others before it are kept).
    bool WaitFor(uint16_t type, Message* out, int ms = kTimeoutMs);
    // Reads and forgets whatever has arrived, so a peer that only sends
    // never holds the server back.
    void Drain();
    int32_t Id() const { return m_id; }

    // A 24-bit bottom-up frame header of w x h (h may be negative).
    static BracBitmapHeader Header24(int w, int h, int bits = 24);
    // Rows padded to 4 bytes.
    static size_t RowBytes(int w, int bits);

private:
    bool SendBytes(const Bytes& message);
    bool ReadOne(int ms);

    plat::TcpHandle m_socket = -1;
    int32_t m_id = 0;
    Bytes m_in;
    std::deque<Message> m_kept;
};
