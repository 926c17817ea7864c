// The audio and video chat SDK stand-in ("BRAnyChatCore.dll"): a client of
// the project's media server over TCP, a test-pattern camera, audio capture
// from SDL (or a generated tone, or silence), speaking levels measured on
// the audio, and snapshots written as JPEG files.
//
// [SECTION] Library state
// [SECTION] Host calls
// [SECTION] Server link
// [SECTION] Camera
// [SECTION] Audio
// [SECTION] Snapshots
// [SECTION] Exports
//
// One mutex guards the state. No host call and no callback is made while
// it is held: notifications are collected and posted after it is released,
// and callbacks get copies of what they need. Each worker thread (link,
// camera, audio, snapshots) is told to stop through its own flag and
// joined by BRAC_Release.
#include "platform/anychat/AnyChatSdk.h"
#include "platform/anychat/MediaWire.h"

#include <SDL2/SDL.h>
#include <arpa/inet.h>
#include <iconv.h>
#include <jpeglib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Exported BRAC_ calls check their arguments, change the one Core under its mutex and leave slow
// work to four threads. LinkMain connects, cuts the received bytes into messages and hands them to
// HandleMessage, which updates the peers and posts notices to the host's window. CameraMain and
// AudioMain make the own blocks, pass them to the callbacks and send them while in a room;
// SnapshotMain writes queued frames. A session goes through BRAC_SetHostInterface, BRAC_InitSDK,
// BRAC_Connect, BRAC_Login and BRAC_EnterRoom, and the last three report their outcome later as
// window messages. Where both locks are held, sendMutex is taken before mutex.
#define BRAC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kMainVersion = 4;
constexpr int kMinorVersion = 0;
constexpr const char* kBuildText = "Kelvane stand-in, media protocol 1";
constexpr const char* kCameraName = "Test pattern camera";
// Counts for each address tried, so a host name with three unresponsive addresses keeps the link
// thread waiting about 15 seconds.
constexpr int kConnectTimeoutMs = 5000;
// Samples are mono and 16 bits wide, so a block of 100 ms is 1600 samples or 3200 bytes.
constexpr int kSampleRate = 16000;
constexpr double kTwoPi = 6.283185307179586;
// A level older than this reads as silence.
constexpr int64_t kLevelHoldMs = 600;

// Monotonic, so a change of the wall clock disturbs neither the pacing of frames nor the age of a
// level. 12 s and 345678901 ns give 12345. The value is no date.
int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// [SECTION] Library state

struct Frame {
    // Must describe pixels exactly: a positive biHeight means the bottom row is stored first,
    // which is how DrawTestPattern writes and WriteJpeg reads.
    BracBitmapHeader header{};
    Bytes pixels;
};

// Another user of the room, kept in Core::peers under the server's id. The entry goes when that
// user leaves, when this client leaves the room or when the link ends, and its watching and
// listening choices go with it.
struct Peer {
    std::string name;
    // The state last told by the server, 0 until it has told one.
    uint8_t camera = 0;
    uint8_t mic = 0;
    // What ControlUser was asked for. It decides whether the callback gets this user's frames,
    // while lastFrame is stored either way.
    bool watching = false;
    bool listening = false;
    // Peak of the last audio block in percent. It means something only together with levelTick,
    // since BRAC_QueryUserState reads an old level as 0.
    double level = 0;
    int64_t levelTick = 0;
    // Kept so that BRAC_SnapShot can take a picture of a user who is not being watched.
    Frame lastFrame;
};

// A window message collected while the mutex is held and posted by PostAll once it is free.
struct Notice {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

// Holds copies of the frame and folder as they were at the request, so a user who leaves or an
// option that changes does not affect a picture still waiting to be written.
struct SnapshotJob {
    int32_t user;
    Frame frame;
    std::string folder;
};

// The state shared by the exported calls and the workers. The mutex guards the plain fields except
// fd, which belongs to sendMutex; the atomic stop flags are read by the workers without a lock.
struct Core {
    // Not recursive: Post, NativePath, ProgramPath, UseSdlAudio and ListDevices take it
    // themselves, so calling one of them with it held would deadlock.
    std::mutex mutex;
    BracHost host{};
    bool hostSet = false;
    bool initialised = false;
    void* window = nullptr;

    BRAC_VideoData_CallBack videoCallback = nullptr;
    void* videoContext = nullptr;
    BRAC_AudioData_CallBack audioCallback = nullptr;
    void* audioContext = nullptr;
    BRAC_VolumeChange_CallBack volumeCallback = nullptr;
    void* volumeContext = nullptr;
    BRAC_RecordSnapShot_CallBack snapshotCallback = nullptr;
    void* snapshotContext = nullptr;

    // Options.
    int ownAudioToCallback = 1;
    int peerAudioToCallback = 1;
    int ownVideoToCallback = 1;
    int peerVideoToCallback = 1;
    // 3 makes 32-bit camera frames, any other value 24-bit ones.
    int videoFormat = 2;
    int cameraWidth = 160;
    int cameraHeight = 120;
    int cameraFps = 10;
    // Read again on each turn of AudioMain, so a change takes effect without restarting the
    // microphone.
    int audioBlockMs = 100;
    int onlineQueryDelayMs = 0;
    std::string snapshotFolder;
    std::string recordFolder;
    std::vector<std::string> deviceList; // empty: the default list
    uint32_t volumes[2] = {100, 100};

    // The link.
    std::thread link;
    std::atomic<bool> linkStop{false};
    std::mutex sendMutex; // held for each send and for closing the socket
    int fd = -1;          // under sendMutex
    // True from a successful connect until LinkMain cleans up. SendWhenLinked and the two media
    // workers test it before they send.
    bool connected = false;
    bool quietClose = false; // a logout: its end is no lost link
    bool loggedIn = false;
    // -1 until a login succeeds. It outlives the end of the link and is reset by ReleaseAll.
    int32_t ownId = -1;
    std::string ownName;
    int32_t room = 0; // 0: in no room
    std::map<int32_t, Peer> peers;

    // The camera.
    std::thread camera;
    std::atomic<bool> cameraStop{false};
    // What the caller last asked for, not a sign of a link: the camera runs on without one, and
    // ENTER_RESULT uses this to tell a new room about it.
    bool cameraOn = false;
    Frame ownFrame;

    // The microphone.
    std::thread audio;
    std::atomic<bool> audioStop{false};
    bool micOn = false;
    std::string device; // the selected capture device
    // Raised whenever the selected device or the device list changes. AudioMain compares it with
    // the number it opened its source for and reopens when they differ.
    uint32_t deviceGeneration = 0;
    double ownLevel = 0;
    int64_t ownLevelTick = 0;
    bool sdlReady = false;

    // Snapshots.
    std::thread snapshotter;
    std::condition_variable snapshotWake;
    std::deque<SnapshotJob> snapshots;
    // Guarded by the mutex instead of being atomic, because snapshotWake waits on it together with
    // the queue.
    bool snapshotStop = false;
};

// Made on first use and held by pointer, so ordinary static destruction does not touch it;
// destroying a std::thread member that is still joinable would end the process.
Core& C()
{
    static Core* core = new Core; // lives until the process ends
    return *core;
}

// With ownId 7 both -1 and 7 mean oneself; before the first login only -1 does. It reads ownId, so
// the caller holds the mutex.
bool IsOwn(const Core& c, int32_t user) { return user == -1 || (c.ownId != -1 && user == c.ownId); }

// Joins a worker unless it is the calling thread (a callback that releases
// the library leaves its own thread to end by itself).
void JoinWorker(std::thread& t)
{
    // Covers a worker that was never started or was joined before; join would throw for it. That
    // lets the stop methods be called at any time.
    if (!t.joinable()) return;
    if (t.get_id() == std::this_thread::get_id())
        t.detach();
    else
        t.join();
}

// [SECTION] Host calls

// Posts the notices, outside the lock.
void PostAll(const std::vector<Notice>& notices)
{
    // The window and the post call are copied together, so one batch goes to one window even if
    // BRAC_InitSDK changes it meanwhile. Without a host or a window the notices are dropped.
    Core& c = C();
    void* window;
    int (*post)(void*, uint32_t, uintptr_t, intptr_t);
    {
        std::lock_guard lock(c.mutex);
        window = c.window;
        post = c.hostSet ? c.host.postMessage : nullptr;
    }
    if (!post || !window) return;
    for (const Notice& n : notices) post(window, n.message, n.wparam, n.lparam);
}

void Post(uint32_t message, uintptr_t wparam, intptr_t lparam) { PostAll({Notice{message, wparam, lparam}}); }

// Turns a path of the program into one for fopen. An empty result means no host is set or the host
// refused, and SnapshotMain then skips the picture.
std::string NativePath(const std::string& path)
{
    Core& c = C();
    int (*convert)(const char*, char*, uint32_t);
    {
        std::lock_guard lock(c.mutex);
        convert = c.hostSet ? c.host.toNativePath : nullptr;
    }
    char out[4096];
    if (!convert || !convert(path.c_str(), out, sizeof out)) return std::string();
    return out;
}

// The way back from NativePath. An empty result makes SnapshotMain report the path it had before
// the conversion.
std::string ProgramPath(const std::string& native)
{
    Core& c = C();
    int (*convert)(const char*, char*, uint32_t);
    {
        std::lock_guard lock(c.mutex);
        convert = c.hostSet ? c.host.fromNativePath : nullptr;
    }
    char out[4096];
    if (!convert || !convert(native.c_str(), out, sizeof out)) return std::string();
    return out;
}

// SDL's device names are UTF-8; the program's texts are GBK.
std::string ToGbk(const std::string& utf8)
{
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    // A GBK character takes at most two bytes and a UTF-8 character at least one, so twice the
    // input has room, with four bytes to spare.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A name that cannot be converted is returned as it came, in UTF-8, so the device still has a
    // name to be listed under.
    if (rc == static_cast<size_t>(-1)) return utf8;
    // outLeft is what iconv did not fill. Five ASCII letters start with a buffer of 14, leave 9
    // and give a string of 5.
    out.resize(out.size() - outLeft);
    return out;
}

// [SECTION] Server link

bool SendMessage(const Bytes& message)
{
    Core& c = C();
    // Held for the whole message: the camera, the audio worker, the link thread and the exported
    // calls all send, and their bytes must not mix in the stream. It also keeps LinkMain from
    // closing the socket in the middle of a send.
    std::lock_guard lock(c.sendMutex);
    if (c.fd < 0) return false;
    const uint8_t* p = message.data();
    size_t left = message.size();
    while (left > 0) {
        // send may take only a part, so the loop goes on from where it stopped. MSG_NOSIGNAL turns
        // a connection closed by the other side into an error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(c.fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The mutex is released before SendMessage takes sendMutex, which keeps the lock order. If the
// link ends in between, SendMessage finds fd at -1 and answers false.
bool SendWhenLinked(mediawire::Writer& w)
{
    {
        Core& c = C();
        std::lock_guard lock(c.mutex);
        if (!c.connected) return false;
    }
    return SendMessage(w.Done());
}

// Tries the addresses of the name in turn, IPv4 or IPv6, until one connects. The caller owns the
// returned socket, which stays non-blocking; -1 means that no address answered.
int ConnectTo(const std::string& address, uint32_t port)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &list) != 0 || !list) return -1;
    int fd = -1;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and poll can limit the wait.
        // SOCK_CLOEXEC keeps the socket out of programs this process starts.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p = {fd, POLLOUT, 0};
            int error = 0;
            socklen_t len = sizeof error;
            while ((rc = ::poll(&p, 1, kConnectTimeoutMs)) < 0 && errno == EINTR) {
            }
            // A socket also becomes writable when its connection failed, so only SO_ERROR at 0
            // counts as connected. A poll result of 0 is the timeout and becomes -1.
            rc = (rc > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) ? 0 : -1;
        }
        if (rc != 0) {
            ::close(fd);
            // Back to -1 so that the loop goes on with the next address.
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd >= 0) {
        const int one = 1;
        // Small messages such as a microphone state go out at once instead of waiting to be joined
        // with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// Called without the mutex, on the camera thread for own frames and on the link thread for those
// of others. The callback gets the frame's own bytes, which must not be used after it returns.
void DeliverVideo(int32_t user, Frame& frame)
{
    Core& c = C();
    BRAC_VideoData_CallBack callback;
    void* context;
    {
        std::lock_guard lock(c.mutex);
        callback = c.videoCallback;
        context = c.videoContext;
    }
    if (callback)
        callback(user, frame.pixels.empty() ? nullptr : frame.pixels.data(), static_cast<uint32_t>(frame.pixels.size()),
                 frame.header, context);
}

// Runs on the audio thread or the link thread, so a slow callback delays the next own block or the
// next server message.
void DeliverAudio(int32_t user, Bytes& samples, const BracWaveFormat& format)
{
    Core& c = C();
    BRAC_AudioData_CallBack callback;
    void* context;
    {
        std::lock_guard lock(c.mutex);
        callback = c.audioCallback;
        context = c.audioContext;
    }
    if (callback)
        callback(user, samples.empty() ? nullptr : samples.data(), static_cast<uint32_t>(samples.size()), format,
                 context);
}

// The peak of 16-bit samples in percent.
double PeakLevel(const uint8_t* samples, size_t bytes)
{
    int peak = 0;
    // Stops before an odd last byte, which is half a sample. An empty block gives 0.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        int16_t s;
        std::memcpy(&s, samples + i, 2);
        // Worked out as int, because 32768, the size of the lowest sample, does not fit into 16
        // bits.
        const int a = s < 0 ? -static_cast<int>(s) : s;
        if (a > peak) peak = a;
    }
    // -32768 gives 100, 16384 gives 50, and the tone with its peak of 8000 about 24.
    return peak * 100.0 / 32768.0;
}

// Runs on the link thread. Each case reads its fields, changes the state under the mutex and
// collects notices; leaving the case releases the lock, so PostAll at the end runs without it. A
// case that returns early posts nothing, and unknown types are ignored.
void HandleMessage(uint16_t type, const uint8_t* body, size_t size)
{
    Core& c = C();
    mediawire::Reader r(body, size);
    std::vector<Notice> notices;
    switch (type) {
    case mediawire::LOGIN_RESULT: {
        const int32_t id = r.I32(), error = r.I32();
        std::lock_guard lock(c.mutex);
        // A refused login leaves ownId and loggedIn as they were; the window still gets the error.
        if (error == 0) {
            c.ownId = id;
            c.loggedIn = true;
        }
        notices.push_back({BRAC_WM_LOGIN, static_cast<uintptr_t>(id), error});
        break;
    }
    case mediawire::ENTER_RESULT: {
        const int32_t room = r.I32(), error = r.I32();
        bool camera = false, mic = false;
        {
            // The scope ends before the sends below. SendMessage takes sendMutex, and taking it
            // with the mutex held would reverse the order LinkMain uses, so the two threads could
            // block each other.
            std::lock_guard lock(c.mutex);
            if (error == 0) c.room = room;
            camera = c.cameraOn;
            mic = c.micOn;
        }
        if (error == 0) {
            // Devices opened before entering are announced to the room now.
            mediawire::Writer cam(mediawire::CAMERA);
            cam.U8(camera ? 2 : 1);
            SendMessage(cam.Done());
            mediawire::Writer m(mediawire::MIC);
            m.U8(mic ? 1 : 0);
            SendMessage(m.Done());
        }
        notices.push_back({BRAC_WM_ENTERROOM, static_cast<uintptr_t>(room), error});
        break;
    }
    case mediawire::ROOM_USERS: {
        const int32_t room = r.I32();
        const uint32_t count = r.U32();
        // Built aside and moved in at the end, so a message that cannot be read in full leaves the
        // known users untouched.
        std::map<int32_t, Peer> peers;
        // Failed ends the loop as soon as the reader has failed, whatever count the message
        // claims.
        for (uint32_t i = 0; i < count && !r.Failed(); ++i) {
            const int32_t id = r.I32();
            Peer p;
            p.name = r.Text();
            p.camera = r.U8();
            peers[id] = std::move(p);
        }
        if (r.Failed()) return;
        std::lock_guard lock(c.mutex);
        // The list may name this client too. It is taken out here and counted by the + 1 below:
        // three listed users with oneself among them leave two peers, and the notice says 3.
        peers.erase(c.ownId);
        c.peers = std::move(peers);
        notices.push_back({BRAC_WM_ONLINEUSER, static_cast<uintptr_t>(c.peers.size() + 1), room});
        for (const auto& [id, p] : c.peers)
            if (p.camera) notices.push_back({BRAC_WM_CAMERASTATE, static_cast<uintptr_t>(id), p.camera});
        break;
    }
    case mediawire::USER_ENTERED: {
        const int32_t id = r.I32();
        std::string name = r.Text();
        if (r.Failed()) return;
        std::lock_guard lock(c.mutex);
        Peer& p = c.peers[id];
        // An id that is already known starts afresh: its old frame, level and watching choice must
        // not pass to the user who enters now.
        p = Peer{};
        p.name = std::move(name);
        notices.push_back({BRAC_WM_USERATROOM, static_cast<uintptr_t>(id), 1});
        break;
    }
    case mediawire::USER_LEFT: {
        const int32_t id = r.I32();
        std::lock_guard lock(c.mutex);
        // Only a known user is announced as gone, so nothing is posted for someone already dropped
        // by BRAC_LeaveRoom.
        if (c.peers.erase(id)) notices.push_back({BRAC_WM_USERATROOM, static_cast<uintptr_t>(id), 0});
        break;
    }
    case mediawire::CAMERA_STATE: {
        const int32_t id = r.I32();
        const uint8_t state = r.U8();
        std::lock_guard lock(c.mutex);
        auto it = c.peers.find(id);
        // A state for a user who is not in the room list is dropped without a notice.
        if (it == c.peers.end()) return;
        it->second.camera = state;
        notices.push_back({BRAC_WM_CAMERASTATE, static_cast<uintptr_t>(id), state});
        break;
    }
    case mediawire::MIC_STATE: {
        const int32_t id = r.I32();
        const uint8_t on = r.U8();
        {
            std::lock_guard lock(c.mutex);
            auto it = c.peers.find(id);
            if (it != c.peers.end()) it->second.mic = on;
        }
        notices.push_back({BRAC_WM_MICSTATE, static_cast<uintptr_t>(id), on ? 1 : 0});
        break;
    }
    case mediawire::PEER_VIDEO: {
        const int32_t from = r.I32();
        Frame frame;
        frame.header = r.Header();
        if (r.Failed()) return;
        size_t n = 0;
        const uint8_t* pixels = r.Rest(&n);
        // The callback gets a block of exactly the bytes received.
        frame.pixels.assign(pixels, pixels + n);
        bool deliver = false;
        {
            std::lock_guard lock(c.mutex);
            auto it = c.peers.find(from);
            if (it == c.peers.end()) return;
            // Copied rather than moved, because the frame itself still goes to the callback once
            // the lock is released.
            it->second.lastFrame = frame;
            deliver = it->second.watching && c.peerVideoToCallback;
        }
        if (deliver) DeliverVideo(from, frame);
        break;
    }
    case mediawire::PEER_AUDIO: {
        const int32_t from = r.I32();
        const BracWaveFormat format = r.Format();
        if (r.Failed()) return;
        size_t n = 0;
        const uint8_t* samples = r.Rest(&n);
        Bytes block(samples, samples + n);
        bool deliver = false;
        {
            std::lock_guard lock(c.mutex);
            auto it = c.peers.find(from);
            if (it == c.peers.end()) return;
            // Measured before listening is looked at, so the speaking level of a user is known
            // even when nobody here listens to them.
            it->second.level = PeakLevel(block.data(), block.size());
            it->second.levelTick = NowMs();
            deliver = it->second.listening && c.peerAudioToCallback;
        }
        if (deliver) DeliverAudio(from, block, format);
        break;
    }
    default:
        break;
    }
    PostAll(notices);
}

// The life of one link from connect to clean-up. The address is taken by value because the
// caller's string may be gone before the thread reads it.
void LinkMain(std::string address, uint32_t port)
{
    Core& c = C();
    const int fd = ConnectTo(address, port);
    {
        std::lock_guard send(c.sendMutex);
        std::lock_guard lock(c.mutex);
        // Lets other threads send. The local fd stays valid through the loop because only this
        // thread closes the socket; StopLink just shuts it down.
        c.fd = fd;
        c.connected = fd >= 0;
        // BRAC_Connect set this to silence the link being replaced. The new link must be able to
        // report its own loss.
        c.quietClose = false;
    }
    // wparam is 1 or 0. A failed connect is told by this notice alone, never by BRAC_WM_LINKCLOSE.
    Post(BRAC_WM_CONNECT, fd >= 0 ? 1 : 0, 0);
    if (fd < 0) return;

    // Received bytes not yet handled; a message may arrive in several pieces or together with
    // others.
    Bytes in;
    size_t offset = 0;
    int error = 0;
    bool ended = false;
    while (!c.linkStop && !ended) {
        pollfd p = {fd, POLLIN, 0};
        // The 100 ms limit lets the loop look at linkStop even when the server sends nothing.
        const int rc = ::poll(&p, 1, 100);
        if (rc < 0 && errno != EINTR) {
            error = errno;
            break;
        }
        if (rc <= 0) continue;
        uint8_t chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // The other side closed in good order, or StopLink shut the socket down; error stays 0.
        if (n == 0) break;
        if (n < 0) {
            // poll can report data that recv then does not find, so this is no reason to give up
            // the link.
            if (errno == EINTR || errno == EAGAIN) continue;
            error = errno;
            break;
        }
        in.insert(in.end(), chunk, chunk + n);
        uint16_t type;
        const uint8_t* body;
        size_t size;
        bool bad = false;
        while (!c.linkStop && mediawire::NextMessage(in, &offset, &type, &body, &size, &bad))
            HandleMessage(type, body, size);
        // Bytes that do not form a message end the link, and BRAC_WM_LINKCLOSE carries EPROTO as
        // the reason.
        if (bad) {
            error = EPROTO;
            ended = true;
        }
        if (offset > 0) {
            // Done once after the complete messages are handled, so the rest is moved only once.
            // With 1000 bytes holding two messages of 400, the last 200 move to the front and wait
            // for more.
            in.erase(in.begin(), in.begin() + static_cast<long>(offset));
            offset = 0;
        }
    }
    bool lost;
    {
        // Closing under sendMutex means no sender can still be using the descriptor when the
        // system gives its number to something else.
        std::lock_guard send(c.sendMutex);
        std::lock_guard lock(c.mutex);
        ::close(c.fd);
        c.fd = -1;
        // Has to be worked out before connected is cleared. A logout, a replacing connect and a
        // stop all end the link without a loss notice.
        lost = c.connected && !c.quietClose && !c.linkStop;
        c.connected = false;
        c.loggedIn = false;
        c.room = 0;
        c.peers.clear();
    }
    if (lost) Post(BRAC_WM_LINKCLOSE, 0, error);
}

// Ends the link; the link thread is joined by the caller.
void StopLink()
{
    Core& c = C();
    // Set before the shutdown, so that LinkMain takes the end it then sees as wanted. The shutdown
    // wakes its poll at once, but closing is left to LinkMain, which still uses the descriptor.
    c.linkStop = true;
    std::lock_guard send(c.sendMutex);
    if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
}

// [SECTION] Camera

// Eight colour bars, a white square that moves one step a frame and the
// frame number in black and white blocks along the top: pixel (x, y),
// counted from the top, written bottom row first.
void DrawTestPattern(Frame& frame, int w, int h, int bits, uint32_t number)
{
    // Each entry is in the order blue, green, red, the order in which the bytes are written below.
    static const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                       {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    // Rows are padded to a multiple of 4 bytes: 161 pixels of 24 bits are 483 bytes and take 484.
    const size_t pitch = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const int bytes = bits / 8;
    frame.pixels.assign(pitch * static_cast<size_t>(h), 0);
    const int side = h / 4 > 0 ? h / 4 : 1;
    // Moves 4 pixels a frame and wraps at the width: at 160 wide, frame 41 puts the left edge at
    // 164 % 160 = 4.
    const int sx = static_cast<int>((number * 4) % static_cast<uint32_t>(w));
    const int sy = h / 2 - side / 2;
    const int block = w / 32 > 0 ? w / 32 : 1;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = frame.pixels.data() + static_cast<size_t>(h - 1 - y) * pitch;
        for (int x = 0; x < w; ++x) {
            // Splits the width into eight: at 160 pixels, x = 19 is still bar 0 and x = 20 begins
            // bar 1.
            const uint8_t* bar = bars[(x * 8) / w];
            uint8_t b = bar[0], g = bar[1], r = bar[2];
            // The distance to the right of the square's left edge, counted around the picture's
            // edge. With w = 160, sx = 150 and x = 5 it is 15, so a square 30 wide continues on
            // the left side.
            const int dx = (x - sx + w) % w;
            if (dx < side && y >= sy && y < sy + side) b = g = r = 255;
            // The highest bit is leftmost. At 160 wide a block is 5 pixels, so number 5 (bits 2
            // and 0) is white at x 145 to 149 and 155 to 159. Pixels right of the 32 blocks keep
            // their bar.
            if (y < block && x / block < 32) b = g = r = ((number >> (31 - x / block)) & 1) ? 255 : 0;
            // In 32-bit frames the fourth byte keeps the 0 it got from assign.
            uint8_t* p = row + static_cast<size_t>(x) * bytes;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    frame.header = BracBitmapHeader{};
    frame.header.biSize = 40;
    frame.header.biWidth = w;
    frame.header.biHeight = h;
    frame.header.biPlanes = 1;
    frame.header.biBitCount = static_cast<uint16_t>(bits);
    frame.header.biSizeImage = static_cast<uint32_t>(frame.pixels.size());
}

// One turn makes one frame. The options are read again on each turn, so a new size, format or rate
// applies from the next frame without reopening the camera.
void CameraMain()
{
    Core& c = C();
    uint32_t number = 0;
    int64_t next = NowMs();
    bool warned = false;
    while (!c.cameraStop) {
        int w, h, bits, fps;
        int32_t own;
        bool toCallback, send;
        {
            std::lock_guard lock(c.mutex);
            w = c.cameraWidth;
            h = c.cameraHeight;
            bits = c.videoFormat == 3 ? 32 : 24;
            fps = c.cameraFps;
            own = c.ownId;
            toCallback = c.ownVideoToCallback != 0;
            send = c.connected && c.room != 0;
        }
        // A size out of range is replaced for this frame only and the option keeps its value. The
        // warning is posted once for each run of the thread, not for each frame.
        if (w < 16 || w > 1920 || h < 16 || h > 1080) {
            if (!warned) Post(BRAC_WM_VIDEOWARNING, BRAC_WARNING_CAMERA_SIZE, 0);
            warned = true;
            w = 160;
            h = 120;
        }
        Frame frame;
        DrawTestPattern(frame, w, h, bits, number++);
        {
            std::lock_guard lock(c.mutex);
            // Stored before the callback and whether or not callbacks are on, so BRAC_SnapShot has
            // the frame as it was drawn.
            c.ownFrame = frame;
        }
        if (toCallback) DeliverVideo(own, frame);
        if (send) {
            mediawire::Writer m(mediawire::VIDEO);
            m.Header(frame.header).Raw(frame.pixels.data(), frame.pixels.size());
            SendMessage(m.Done());
        }
        // Counted from the planned time, not from now, so the time spent on drawing and sending
        // does not slow the rate. 10 frames a second give 100 ms, and 60 give 16 because of the
        // integer division.
        next += 1000 / (fps > 0 ? fps : 10);
        const int64_t now = NowMs();
        // After a delay the missed frames are left out instead of being made in a burst.
        if (next < now) next = now;
        while (!c.cameraStop && NowMs() < next) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Call it without the mutex: CameraMain needs the mutex to finish its turn, and the join would
// otherwise wait forever. The same holds for StopAudio and StopSnapshots.
void StopCamera()
{
    Core& c = C();
    c.cameraStop = true;
    JoinWorker(c.camera);
    c.cameraStop = false;
}

// [SECTION] Audio

// SDL's audio part, started on first use and ended by BRAC_Release (or
// the unloading), so that SDL keeps one device list for the whole session.
bool UseSdlAudio()
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    // A failed start leaves sdlReady false, so the next call tries again.
    if (!c.sdlReady && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) c.sdlReady = true;
    return c.sdlReady;
}

void EndSdlAudio()
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    if (c.sdlReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    c.sdlReady = false;
}

// The capture devices: SDL's as the program names them, with SDL's own name
// beside each.
struct Device {
    std::string name;
    std::string sdlName; // empty: made here
};

// "Silence", "Silence 2", ...: as many silent devices as a test wants.
bool IsSilentName(const std::string& name) { return name.compare(0, std::strlen(kBracSilentDevice), kBracSilentDevice) == 0; }

// Without a configured list: SDL's capture devices, then the tone. With one: its names in its
// order, leaving out those SDL does not know. The mutex is taken inside, so the caller must not
// hold it.
std::vector<Device> ListDevices()
{
    Core& c = C();
    std::vector<std::string> configured;
    {
        std::lock_guard lock(c.mutex);
        configured = c.deviceList;
    }
    // SDL is started only if a name needs it; a list of just tone and silent devices works on a
    // machine without sound.
    bool needSdl = configured.empty();
    for (const std::string& name : configured) needSdl = needSdl || (name != kBracToneDevice && !IsSilentName(name));
    std::vector<Device> sdl;
    if (needSdl && UseSdlAudio()) {
        // The argument 1 asks for capture devices instead of playback ones.
        const int n = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < n; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 1);
            if (name) sdl.push_back({ToGbk(name), name});
        }
    }
    std::vector<Device> out;
    if (configured.empty()) {
        out = sdl;
        out.push_back({kBracToneDevice, ""});
        return out;
    }
    for (const std::string& name : configured) {
        if (name == kBracToneDevice || IsSilentName(name)) {
            out.push_back({name, ""});
            continue;
        }
        for (const Device& d : sdl)
            if (d.name == name || d.sdlName == name) out.push_back(d);
    }
    return out;
}

// One opened source of samples: an SDL device, the tone or silence. AudioMain makes and uses it on
// its own thread and replaces it when the device changes.
class AudioSource {
public:
    explicit AudioSource(const Device& device) : m_device(device)
    {
        // Without an SDL name, or without SDL, m_handle stays 0 and Read makes the samples itself.
        if (m_device.sdlName.empty() || !UseSdlAudio()) return;
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        // The last 0 allows no change of format, so SDL converts to what was asked for and have
        // needs no check. As want has no callback, SDL queues the samples for SDL_DequeueAudio.
        m_handle = SDL_OpenAudioDevice(m_device.sdlName.c_str(), 1, &want, &have, 0);
        // SDL opens devices paused; nothing is captured until this call.
        if (m_handle != 0) SDL_PauseAudioDevice(m_handle, 0);
    }
    ~AudioSource()
    {
        if (m_handle != 0) SDL_CloseAudioDevice(m_handle);
    }
    // A copy would close the same SDL device a second time.
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // One block of samples; false while an SDL device has not captured that
    // much yet.
    bool Read(Bytes& block, size_t samples)
    {
        // Filled with zeros, which already is the block of silence returned when there is no
        // device.
        block.assign(samples * 2, 0);
        if (m_device.name == kBracToneDevice) {
            // m_phase runs on from block to block, so the tone has no jump where two blocks meet.
            for (size_t i = 0; i < samples; ++i, ++m_phase) {
                const int16_t s = static_cast<int16_t>(8000 * std::sin(kTwoPi * 440.0 * static_cast<double>(m_phase) / kSampleRate));
                std::memcpy(&block[i * 2], &s, 2);
            }
            return true;
        }
        if (m_handle == 0) return true; // silence, or a device that did not open
        // A part of a block is left in SDL's queue for the next try; a block of 100 ms needs 3200
        // bytes there.
        if (SDL_GetQueuedAudioSize(m_handle) < block.size()) return false;
        SDL_DequeueAudio(m_handle, block.data(), static_cast<Uint32>(block.size()));
        return true;
    }

private:
    Device m_device;
    SDL_AudioDeviceID m_handle = 0;
    uint64_t m_phase = 0;
};

void AudioMain()
{
    Core& c = C();
    std::unique_ptr<AudioSource> source;
    // Differs from the generation Core starts with, so the first turn opens a source.
    uint32_t generation = ~0u;
    int64_t next = NowMs();
    Bytes block;
    while (!c.audioStop) {
        std::string wanted;
        uint32_t g;
        int blockMs;
        {
            std::lock_guard lock(c.mutex);
            wanted = c.device;
            g = c.deviceGeneration;
            blockMs = c.audioBlockMs;
        }
        if (g != generation) {
            // The old device is closed before the new one is opened, which matters when both are
            // the same device.
            source.reset();
            const std::vector<Device> devices = ListDevices();
            // A selected device that is no longer listed gives silence, so blocks keep coming at
            // the same pace.
            Device chosen{kBracSilentDevice, ""};
            for (const Device& d : devices)
                if (d.name == wanted) chosen = d;
            // With nothing selected the first device of the list is used.
            if (wanted.empty() && !devices.empty()) chosen = devices.front();
            source = std::make_unique<AudioSource>(chosen);
            generation = g;
        }
        const size_t samples = static_cast<size_t>(kSampleRate) * static_cast<size_t>(blockMs) / 1000;
        // Read is not called before the block is due, so the tone does not run ahead. A device
        // without enough samples is asked again after 5 ms.
        if (NowMs() < next || !source->Read(block, samples)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        next += blockMs;
        // A delay of up to one block is caught up by the following turns; after a longer one the
        // timing starts again from now.
        if (next < NowMs() - blockMs) next = NowMs();
        // 16000 samples of 2 bytes make the 32000 bytes a second given here.
        BracWaveFormat format{1, 1, kSampleRate, kSampleRate * 2, 2, 16, 0};
        int32_t own;
        bool toCallback, send;
        {
            std::lock_guard lock(c.mutex);
            // Measured even when the callback is off and no room is entered, so a level can be
            // shown before any call.
            c.ownLevel = PeakLevel(block.data(), block.size());
            c.ownLevelTick = NowMs();
            own = c.ownId;
            toCallback = c.ownAudioToCallback != 0;
            send = c.connected && c.room != 0;
        }
        if (toCallback) DeliverAudio(own, block, format);
        if (send) {
            mediawire::Writer m(mediawire::AUDIO);
            m.Format(format).Raw(block.data(), block.size());
            SendMessage(m.Done());
        }
    }
}

void StopAudio()
{
    Core& c = C();
    c.audioStop = true;
    JoinWorker(c.audio);
    c.audioStop = false;
}

// [SECTION] Snapshots

// Writes the frame as a JPEG file; false when the file cannot be made.
bool WriteJpeg(const std::string& path, const Frame& frame)
{
    const int w = frame.header.biWidth;
    // A negative height marks a picture whose top row is stored first; here only its size counts.
    const int h = frame.header.biHeight < 0 ? -frame.header.biHeight : frame.header.biHeight;
    const int bits = frame.header.biBitCount;
    if (w <= 0 || h <= 0 || (bits != 24 && bits != 32)) return false;
    const size_t pitch = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    // Keeps the row reads below inside pixels. Both checks come before fopen, so an unusable frame
    // leaves no empty file behind.
    if (frame.pixels.size() < pitch * static_cast<size_t>(h)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the input fields have to be set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3);
    const bool bottomUp = frame.header.biHeight > 0;
    for (int y = 0; y < h; ++y) {
        // With h = 120 and the bottom row first, output row 0 is read from stored row 119.
        const uint8_t* src = frame.pixels.data() + static_cast<size_t>(bottomUp ? h - 1 - y : y) * pitch;
        for (int x = 0; x < w; ++x, src += bits / 8) {
            // The frame has blue first and the JPEG input red first, so the outer two bytes change
            // places. A fourth byte is skipped.
            row[static_cast<size_t>(x) * 3] = src[2];
            row[static_cast<size_t>(x) * 3 + 1] = src[1];
            row[static_cast<size_t>(x) * 3 + 2] = src[0];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only here, so a failing close counts as a failed picture.
    return std::fclose(file) == 0;
}

void SnapshotMain()
{
    Core& c = C();
    // Tells apart two pictures of one user made in the same millisecond: user 7 at 12345 gets
    // 7-12345-0.jpg, then 7-12345-1.jpg.
    uint32_t sequence = 0;
    while (true) {
        SnapshotJob job;
        {
            std::unique_lock lock(c.mutex);
            // The condition is tested before waiting, so a job queued while the last one was being
            // written is not missed.
            c.snapshotWake.wait(lock, [&] { return c.snapshotStop || !c.snapshots.empty(); });
            // A stop wins over jobs still waiting; they are not written.
            if (c.snapshotStop) return;
            // Taken out of the queue so that the encoding and the disk work run without the mutex.
            job = std::move(c.snapshots.front());
            c.snapshots.pop_front();
        }
        char name[64];
        std::snprintf(name, sizeof name, "%d-%lld-%u.jpg", job.user, static_cast<long long>(NowMs()), sequence++);
        std::string folder = job.folder;
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
        const std::string path = folder + name;
        const std::string native = NativePath(path);
        // A picture that could not be written is skipped without a callback, so a callback means
        // that the file exists.
        if (native.empty() || !WriteJpeg(native, job.frame)) continue;
        BRAC_RecordSnapShot_CallBack callback;
        void* context;
        {
            std::lock_guard lock(c.mutex);
            callback = c.snapshotCallback;
            context = c.snapshotContext;
        }
        const std::string reported = ProgramPath(native);
        if (callback) callback(job.user, reported.empty() ? path.c_str() : reported.c_str(), 0, 0, context);
    }
}

void StopSnapshots()
{
    Core& c = C();
    {
        std::lock_guard lock(c.mutex);
        // Set under the mutex, so the worker cannot test its condition just before the change and
        // then sleep through the wake-up.
        c.snapshotStop = true;
        c.snapshots.clear();
    }
    c.snapshotWake.notify_all();
    JoinWorker(c.snapshotter);
    std::lock_guard lock(c.mutex);
    c.snapshotStop = false;
}

// Everything stopped and forgotten but the host interface.
void ReleaseAll()
{
    // The mutex is taken only after the joins, because the workers need it to finish. SDL ends
    // after the audio worker, whose AudioSource must close its device first. Options, the selected
    // device and the volumes keep their values for a later BRAC_InitSDK.
    Core& c = C();
    StopLink();
    JoinWorker(c.link);
    c.linkStop = false;
    StopCamera();
    StopAudio();
    StopSnapshots();
    EndSdlAudio();
    std::lock_guard lock(c.mutex);
    c.initialised = false;
    c.window = nullptr;
    c.videoCallback = nullptr;
    c.audioCallback = nullptr;
    c.volumeCallback = nullptr;
    c.snapshotCallback = nullptr;
    c.videoContext = c.audioContext = c.volumeContext = c.snapshotContext = nullptr;
    c.loggedIn = false;
    c.ownId = -1;
    c.ownName.clear();
    c.room = 0;
    c.peers.clear();
    c.cameraOn = false;
    c.micOn = false;
    c.ownFrame = Frame{};
    c.ownLevel = 0;
}

int ReadInt(const char* value, int32_t length, int* out)
{
    // Only the first 4 bytes are used, in the machine's byte order; memcpy because value may lie
    // at any address.
    if (!value || length < 4) return BRAC_ERROR_ARGUMENT;
    int32_t v;
    std::memcpy(&v, value, 4);
    *out = v;
    return BRAC_OK;
}

} // namespace

// [SECTION] Exports

BRAC_EXPORT int32_t BRAC_SetHostInterface(const BracHost* host)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    // A structure smaller than the one known here could lack calls and is refused; of a larger one
    // just the known part is copied. A refusal also switches off a host set earlier.
    if (!host || host->size < sizeof(BracHost) || !host->postMessage || !host->globalAlloc || !host->globalLock ||
        !host->globalUnlock || !host->toNativePath || !host->fromNativePath) {
        c.hostSet = false;
        return BRAC_ERROR_ARGUMENT;
    }
    c.host = *host;
    c.hostSet = true;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_GetSDKVersion(uint32_t* main, uint32_t* minor, char* build, uint32_t size)
{
    if (main) *main = kMainVersion;
    if (minor) *minor = kMinorVersion;
    if (build && size > 0) {
        std::strncpy(build, kBuildText, size - 1);
        // strncpy writes no zero when the text fills the space. A size of 8 gives at most 7
        // characters and the zero.
        build[size - 1] = 0;
    }
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_SetSDKOption(int32_t option, const char* value, int32_t length)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    // Ends at the first zero byte or at length, whichever comes first, so the text needs no
    // terminator. A null value or a length of 0 or less gives an empty text.
    auto text = [&]() {
        return std::string(value ? value : "", value && length > 0 ? strnlen(value, static_cast<size_t>(length)) : 0);
    };
    // The field changes only when the value is complete and in range; otherwise the old setting
    // stays.
    auto number = [&](int* field, int low, int high) -> int32_t {
        int v = 0;
        if (ReadInt(value, length, &v) != BRAC_OK || v < low || v > high) return BRAC_ERROR_ARGUMENT;
        *field = v;
        return BRAC_OK;
    };
    switch (option) {
    case BRAC_SO_OWN_AUDIO_CALLBACK: return number(&c.ownAudioToCallback, 0, 1);
    case BRAC_SO_PEER_AUDIO_CALLBACK: return number(&c.peerAudioToCallback, 0, 1);
    case BRAC_SO_OWN_VIDEO_CALLBACK: return number(&c.ownVideoToCallback, 0, 1);
    case BRAC_SO_PEER_VIDEO_CALLBACK: return number(&c.peerVideoToCallback, 0, 1);
    case BRAC_SO_SNAPSHOT_FOLDER: c.snapshotFolder = text(); return BRAC_OK;
    case BRAC_SO_RECORD_FOLDER: c.recordFolder = text(); return BRAC_OK;
    case BRAC_SO_VIDEO_FORMAT: return number(&c.videoFormat, 0, 255);
    // Out-of-range sizes are kept: the camera answers them with a warning.
    case BRAC_SO_CAMERA_WIDTH: return number(&c.cameraWidth, 0, 1 << 16);
    case BRAC_SO_CAMERA_HEIGHT: return number(&c.cameraHeight, 0, 1 << 16);
    case BRAC_SO_CAMERA_FPS: return number(&c.cameraFps, 1, 60);
    case BRAC_SO_AUDIO_BLOCK_MS: return number(&c.audioBlockMs, 10, 500);
    case BRAC_SO_ONLINE_QUERY_DELAY: return number(&c.onlineQueryDelayMs, 0, 10000);
    case BRAC_SO_AUDIO_DEVICES: {
        // The new list replaces the old one, split at line ends with empty lines left out:
        // "A\n\nB" gives two names. An empty text brings the default devices back.
        c.deviceList.clear();
        const std::string all = text();
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) c.deviceList.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        // Makes a running AudioMain open its device again from the new list.
        ++c.deviceGeneration;
        return BRAC_OK;
    }
    default:
        // The SDK's other options are accepted and have no effect here.
        return BRAC_OK;
    }
}

BRAC_EXPORT int32_t BRAC_InitSDK(void* window, uint32_t)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    if (!c.hostSet) return BRAC_ERROR_NOT_INITIALISED;
    if (!window) return BRAC_ERROR_ARGUMENT;
    c.window = window;
    c.initialised = true;
    // A second call just changes the window. Assigning to a std::thread that is still joinable
    // would end the process.
    if (!c.snapshotter.joinable()) c.snapshotter = std::thread(SnapshotMain);
    return BRAC_OK;
}

// Callback and context change together under the mutex, so DeliverVideo copies a matching pair. A
// null callback turns delivery off. The other three setters work the same way.
BRAC_EXPORT int32_t BRAC_SetVideoDataCallBack(int32_t, BRAC_VideoData_CallBack callback, void* context)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    c.videoCallback = callback;
    c.videoContext = context;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_SetAudioDataCallBack(BRAC_AudioData_CallBack callback, void* context)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    c.audioCallback = callback;
    c.audioContext = context;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_SetVolumeChangeCallBack(BRAC_VolumeChange_CallBack callback, void* context)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    c.volumeCallback = callback;
    c.volumeContext = context;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_SetRecordSnapShotCallBack(BRAC_RecordSnapShot_CallBack callback, void* context)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    c.snapshotCallback = callback;
    c.snapshotContext = context;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_AudioSetVolume(int32_t device, uint32_t volume)
{
    Core& c = C();
    if (device < 0 || device > 1 || volume > 100) return BRAC_ERROR_ARGUMENT;
    BRAC_VolumeChange_CallBack callback;
    void* context;
    {
        std::lock_guard lock(c.mutex);
        if (!c.initialised) return BRAC_ERROR_NOT_INITIALISED;
        c.volumes[device] = volume;
        callback = c.volumeCallback;
        context = c.volumeContext;
    }
    // Runs on the caller's thread after the lock is released, so the callback may call the library
    // again. It is made even when the volume is the same as before.
    if (callback) callback(device, volume, context);
    return BRAC_OK;
}

// BRAC_OK means only that the attempt has started; the outcome comes as BRAC_WM_CONNECT.
BRAC_EXPORT int32_t BRAC_Connect(const char* address, uint32_t port)
{
    Core& c = C();
    if (!address || !*address || port == 0 || port > 65535) return BRAC_ERROR_ARGUMENT;
    {
        std::lock_guard lock(c.mutex);
        if (!c.initialised) return BRAC_ERROR_NOT_INITIALISED;
        c.quietClose = true; // a link replaced by a new one is not lost
    }
    StopLink();
    // The old thread has to be gone before linkStop is cleared, or it would run on beside the new
    // one, and before c.link gets a new thread.
    JoinWorker(c.link);
    c.linkStop = false;
    c.link = std::thread(LinkMain, std::string(address), port);
    return BRAC_OK;
}

// BRAC_OK means the request was sent. Until LOGIN_RESULT sets loggedIn, BRAC_EnterRoom is refused.
BRAC_EXPORT int32_t BRAC_Login(const char* user, const char* password, uint32_t)
{
    Core& c = C();
    if (!user || !*user) return BRAC_ERROR_ARGUMENT;
    {
        std::lock_guard lock(c.mutex);
        if (!c.connected) return BRAC_ERROR_NOT_CONNECTED;
        // Kept before the server answers; BRAC_GetUserName does not give it out until the login
        // has succeeded.
        c.ownName = user;
    }
    mediawire::Writer m(mediawire::LOGIN);
    m.Text(user).Text(password ? password : "");
    return SendWhenLinked(m) ? BRAC_OK : BRAC_ERROR_NOT_CONNECTED;
}

// Only sends the request: c.room changes when ENTER_RESULT arrives, and until then no own video or
// audio is sent.
BRAC_EXPORT int32_t BRAC_EnterRoom(uint32_t room, const char*, uint32_t)
{
    Core& c = C();
    {
        std::lock_guard lock(c.mutex);
        if (!c.connected) return BRAC_ERROR_NOT_CONNECTED;
        if (!c.loggedIn) return BRAC_ERROR_NOT_LOGGED_IN;
    }
    mediawire::Writer m(mediawire::ENTER);
    m.I32(static_cast<int32_t>(room));
    return SendWhenLinked(m) ? BRAC_OK : BRAC_ERROR_NOT_CONNECTED;
}

// Meant for two calls: with ids null it answers how many users there are, with an array it fills
// in their ids.
BRAC_EXPORT int32_t BRAC_GetOnlineUser(int32_t* ids, uint32_t* count)
{
    Core& c = C();
    if (!count) return BRAC_ERROR_ARGUMENT;
    int delay = 0;
    {
        std::lock_guard lock(c.mutex);
        if (c.room == 0) {
            *count = 0;
            return BRAC_ERROR_NOT_IN_ROOM;
        }
        const uint32_t total = static_cast<uint32_t>(c.peers.size() + 1);
        if (ids) {
            // The own id comes first, then the others in ascending order, as the map keeps them.
            std::vector<int32_t> all{c.ownId};
            for (const auto& entry : c.peers) all.push_back(entry.first);
            // Writes no more than the caller has room for, yet count then gets the full number:
            // with 5 users and room for 3, three ids are written and count becomes 5.
            for (uint32_t i = 0; i < *count && i < total; ++i) ids[i] = all[i];
        } else {
            delay = c.onlineQueryDelayMs;
        }
        *count = total;
    }
    // Sleeps after the lock is released, so the delay holds up just the caller and not the
    // workers.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_LeaveRoom(int32_t)
{
    Core& c = C();
    {
        std::lock_guard lock(c.mutex);
        if (c.room == 0) return BRAC_ERROR_NOT_IN_ROOM;
        // Cleared before the server is told, so frames still on their way from the old room find
        // no peer and are dropped. The room is left here even if the message cannot be sent.
        c.room = 0;
        c.peers.clear();
    }
    mediawire::Writer m(mediawire::LEAVE);
    SendWhenLinked(m);
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_Logout()
{
    Core& c = C();
    {
        std::lock_guard lock(c.mutex);
        if (!c.connected) return BRAC_ERROR_NOT_CONNECTED;
        c.quietClose = true;
        c.loggedIn = false;
    }
    mediawire::Writer m(mediawire::LOGOUT);
    SendWhenLinked(m);
    // Comes after LOGOUT has been sent, because nothing can be sent once the socket is shut down.
    // The thread is not joined here; the next BRAC_Connect or BRAC_Release does that.
    StopLink();
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_Release()
{
    Core& c = C();
    {
        std::lock_guard lock(c.mutex);
        if (!c.initialised) return BRAC_ERROR_NOT_INITIALISED;
        c.quietClose = true;
    }
    ReleaseAll();
    return BRAC_OK;
}

namespace {

// Puts each name with its zero into a memory block of the host and hands the block to the caller.
// On entry count is the room in out, on return the number written; names beyond that are left out
// and the answer is still BRAC_OK.
int32_t HandNames(const std::vector<std::string>& names, void** out, uint32_t* count)
{
    Core& c = C();
    if (!out || !count) return BRAC_ERROR_ARGUMENT;
    BracHost host;
    {
        std::lock_guard lock(c.mutex);
        if (!c.hostSet) return BRAC_ERROR_NOT_INITIALISED;
        // Copied so that the host's memory calls run without the mutex.
        host = c.host;
    }
    uint32_t written = 0;
    for (const std::string& name : names) {
        if (written == *count) break;
        void* block = host.globalAlloc(0, name.size() + 1);
        void* p = block ? host.globalLock(block) : nullptr;
        if (!p) break;
        std::memcpy(p, name.c_str(), name.size() + 1);
        host.globalUnlock(block);
        out[written++] = block;
    }
    *count = written;
    return BRAC_OK;
}

} // namespace

BRAC_EXPORT int32_t BRAC_EnumVideoCapture(void** names, uint32_t* count)
{
    return HandNames({kCameraName}, names, count);
}

BRAC_EXPORT int32_t BRAC_EnumAudioCapture(void** names, uint32_t* count)
{
    std::vector<std::string> list;
    for (const Device& d : ListDevices()) list.push_back(d.name);
    return HandNames(list, names, count);
}

BRAC_EXPORT int32_t BRAC_SelectAudioCapture(const char* name)
{
    if (!name || !*name) return BRAC_ERROR_ARGUMENT;
    bool known = false;
    // Done before the lock, which ListDevices takes itself. Only names as BRAC_EnumAudioCapture
    // gives them are accepted.
    for (const Device& d : ListDevices()) known = known || d.name == name;
    if (!known) return BRAC_ERROR_NO_DEVICE;
    Core& c = C();
    std::lock_guard lock(c.mutex);
    c.device = name;
    // A running microphone changes over on its next turn; a closed one uses the choice when it
    // opens.
    ++c.deviceGeneration;
    return BRAC_OK;
}

namespace {

// The camera (video) or the microphone (audio) of a user: for oneself the
// device starts or stops and the room hears of it; for another user the
// server is asked to send or stop sending that user's stream.
int32_t ControlUser(int32_t user, int32_t open, bool video)
{
    Core& c = C();
    bool start = false, stop = false, own = false;
    int32_t ownId = -1;
    {
        std::lock_guard lock(c.mutex);
        if (!c.initialised) return BRAC_ERROR_NOT_INITIALISED;
        own = IsOwn(c, user);
        if (!own) {
            auto it = c.peers.find(user);
            if (it == c.peers.end()) return BRAC_ERROR_NO_USER;
            (video ? it->second.watching : it->second.listening) = open != 0;
        } else {
            bool& on = video ? c.cameraOn : c.micOn;
            // Only a change starts or stops a thread, so opening an open device neither makes a
            // second worker nor posts a second notice.
            start = open && !on;
            stop = !open && on;
            on = open != 0;
            if (stop && !video) c.ownLevel = 0;
            ownId = c.ownId;
        }
    }
    if (!own) {
        mediawire::Writer m(video ? mediawire::WATCH : mediawire::LISTEN);
        m.I32(user).U8(open ? 1 : 0);
        // The choice is already noted in the peer, so BRAC_OK is answered whether or not the
        // request went out.
        SendWhenLinked(m);
        return BRAC_OK;
    }
    // Outside the lock, because the worker being joined needs the mutex to finish its turn.
    if (stop) video ? StopCamera() : StopAudio();
    if (start) (video ? c.camera : c.audio) = std::thread(video ? CameraMain : AudioMain);
    if (start || stop) {
        // A camera is 2 open, 1 present but closed; a microphone 1 or 0.
        const uint8_t state = video ? (open ? 2 : 1) : (open ? 1 : 0);
        mediawire::Writer m(video ? mediawire::CAMERA : mediawire::MIC);
        m.U8(state);
        // Without a link this is not sent; ENTER_RESULT announces the device when a room is
        // entered.
        SendWhenLinked(m);
        Post(video ? BRAC_WM_CAMERASTATE : BRAC_WM_MICSTATE, static_cast<uintptr_t>(ownId), state);
    }
    return BRAC_OK;
}

} // namespace

BRAC_EXPORT int32_t BRAC_UserCameraControl(int32_t user, int32_t open) { return ControlUser(user, open, true); }

BRAC_EXPORT int32_t BRAC_UserSpeakControl(int32_t user, int32_t open) { return ControlUser(user, open, false); }

// Only queues the picture: the file is written by SnapshotMain and reported through the snapshot
// callback.
BRAC_EXPORT int32_t BRAC_SnapShot(int32_t user, uint32_t, uint32_t)
{
    Core& c = C();
    std::lock_guard lock(c.mutex);
    if (!c.initialised) return BRAC_ERROR_NOT_INITIALISED;
    if (c.snapshotFolder.empty()) return BRAC_ERROR_ARGUMENT;
    SnapshotJob job;
    job.folder = c.snapshotFolder;
    if (IsOwn(c, user)) {
        // The real id even when the caller passed -1, since it goes into the file name and the
        // callback.
        job.user = c.ownId;
        // The last frame stays after the camera closes, so a snapshot can still be taken then.
        job.frame = c.ownFrame;
    } else {
        auto it = c.peers.find(user);
        if (it == c.peers.end()) return BRAC_ERROR_NO_USER;
        job.user = user;
        job.frame = it->second.lastFrame;
    }
    if (job.frame.pixels.empty()) return BRAC_ERROR_NO_FRAME;
    c.snapshots.push_back(std::move(job));
    c.snapshotWake.notify_one();
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_GetUserName(int32_t user, char* buffer, uint32_t size)
{
    Core& c = C();
    if (!buffer || size == 0) return BRAC_ERROR_ARGUMENT;
    std::string name;
    {
        std::lock_guard lock(c.mutex);
        if (IsOwn(c, user)) {
            if (!c.loggedIn) return BRAC_ERROR_NOT_LOGGED_IN;
            name = c.ownName;
        } else {
            auto it = c.peers.find(user);
            if (it == c.peers.end()) return BRAC_ERROR_NO_USER;
            name = it->second.name;
        }
    }
    // As the SDK does: the name is cut to the buffer, and a name that fills
    // it gets no terminating zero.
    const size_t n = name.size() < size ? name.size() : size;
    std::memcpy(buffer, name.data(), n);
    // A name of 5 bytes gets its zero in a buffer of 6 but not in one of 5, so the caller must go
    // by size.
    if (n < size) buffer[n] = 0;
    return BRAC_OK;
}

BRAC_EXPORT int32_t BRAC_QueryUserState(int32_t user, int32_t item, char* value, int32_t size)
{
    Core& c = C();
    if (!value) return BRAC_ERROR_ARGUMENT;
    std::lock_guard lock(c.mutex);
    const bool own = IsOwn(c, user);
    // For oneself this is the end iterator and must not be read; each use below tests own first.
    auto it = own ? c.peers.end() : c.peers.find(user);
    if (!own && it == c.peers.end()) return BRAC_ERROR_NO_USER;
    if (item == BRAC_USERSTATE_SPEAKLEVEL) {
        if (size < static_cast<int32_t>(sizeof(double))) return BRAC_ERROR_ARGUMENT;
        const double level = own ? c.ownLevel : it->second.level;
        const int64_t tick = own ? c.ownLevelTick : it->second.levelTick;
        // At an age of exactly 600 ms the level still counts, at 601 it reads as 0. So a user
        // whose audio stops falls silent without any message.
        const double now = NowMs() - tick > kLevelHoldMs ? 0.0 : level;
        std::memcpy(value, &now, sizeof now);
        return BRAC_OK;
    }
    if (item == BRAC_USERSTATE_MIC) {
        if (size < 4) return BRAC_ERROR_ARGUMENT;
        const int32_t on = own ? (c.micOn ? 1 : 0) : (it->second.mic ? 1 : 0);
        std::memcpy(value, &on, 4);
        return BRAC_OK;
    }
    if (item == BRAC_USERSTATE_CAMERA) {
        if (size < 4) return BRAC_ERROR_ARGUMENT;
        // For oneself 2 or 1; for another user whatever the server last told, which is 0 before it
        // has told anything.
        const int32_t state = own ? (c.cameraOn ? 2 : 1) : it->second.camera;
        std::memcpy(value, &state, 4);
        return BRAC_OK;
    }
    return BRAC_ERROR_ARGUMENT;
}

// Unloading the library without BRAC_Release must not leave its threads
// running code that is about to disappear.
__attribute__((destructor)) static void AnyChatUnload()
{
    ReleaseAll();
    // The library's state goes with its code: a process that loads it
    // again keeps nothing of this load. A worker that a callback left to end
    // by itself is let go first.
    Core& c = C();
    // Deleting Core with a thread object that is still joinable would end the process.
    for (std::thread* t : {&c.link, &c.camera, &c.audio, &c.snapshotter})
        if (t->joinable())
            t->detach();
    delete &c;
}
