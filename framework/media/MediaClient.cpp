// The media client: its window, the notifications, the video textures and
// the audio check.
//
// [SECTION] Process-wide instance
// [SECTION] Life
// [SECTION] Notifications
// [SECTION] Callbacks
#include "framework/media/MediaClient.h"

#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"
#include "engine/render/Image32.h"
#include "framework/media/AnyChatLibrary.h"
#include "framework/media/VideoFrames.h"
#include "framework/media/uiVideoCanvas.h"
#include "platform/Window.h"

namespace {

// Runs the chat SDK for the program: it opens a child window that receives the SDK's notifications
// and turns them into WM_MEDIA messages for the parent window. Frames and sound arrive through
// callbacks that carry the client as their context; pictures are written into one texture per
// user, kept in slots guarded by m_lock, and the render lock is held as well while pixels are
// copied. One client at most is reachable through g_client. Its life must run in order: window,
// SDK, callbacks, then Shutdown before deletion, so that waiting callbacks give up first.
constexpr const char* kWindowClass = "MediaWindow";
// Frames other than 160 x 120 are scaled at most once in this many ms.
constexpr plat::DWORD kScaleIntervalMs = 100;
// Silent buffers of the own microphone before the check gives up.
constexpr int kSilentBuffers = 10;

MediaClient* g_client = nullptr;
// Both are atomic and stand outside the client: the audio callback changes them, and a new client
// does not restart a check that has settled.
std::atomic<bool> g_audioSettled{false};
std::atomic<int> g_silentBuffers{0};

// Messages that arrive before CreateWindow has stored the client, or after the destructor has
// cleared it, find null here and get the default handling.
plat::LRESULT MediaWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    auto* client = reinterpret_cast<MediaClient*>(plat::GetWindowLongPtrA(hwnd, plat::GWLP_USERDATA));
    if (!client) return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
    return client->OnNotification(msg, wparam, lparam);
}

void OnVideoData(int32_t user, void* bits, uint32_t length, BracBitmapHeader header, void* context)
{
    static_cast<MediaClient*>(context)->OnVideoFrame(user, bits, length, header);
}

void OnAudioData(int32_t user, void* samples, uint32_t length, BracWaveFormat, void* context)
{
    static_cast<MediaClient*>(context)->OnAudioData(user, samples, length);
}

void OnVolumeChange(int32_t, uint32_t, void*) {}

void OnRecordSnapShot(int32_t user, const char* path, uint32_t, int32_t kind, void* context)
{
    static_cast<MediaClient*>(context)->OnFileWritten(user, path, kind);
}

// The SDK takes options as bytes with a length: the address of the local copy is passed with size
// 4, not a number written as text.
int SetIntOption(const AnyChatApi* sdk, int option, int32_t value)
{
    return sdk->SetSDKOption(option, reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

// Lets the next audio buffers be judged afresh. Without this call a settled check stays settled
// for the rest of the process.
void ResetMediaAudioCheck()
{
    g_audioSettled = false;
    g_silentBuffers = 0;
}

// [SECTION] Process-wide instance

MediaClient* GetMediaClient() { return g_client; }

namespace {

// The pointer is cleared first, so that whatever runs during the shutdown finds no client through
// GetMediaClient. Shutdown must come before the delete, as it sets m_stopping and releases the SDK
// whose callbacks hold this address.
void EndClient()
{
    if (!g_client) return;
    MediaClient* client = g_client;
    g_client = nullptr;
    client->Shutdown();
    delete client;
}

} // namespace

int CreateMediaWindow(plat::HWND parent)
{
    // The old client is gone before the new one starts, so two of them never share the SDK.
    EndClient();
    auto client = std::make_unique<MediaClient>();
    if (!client->Start("多媒体窗口", parent)) {
        // Start may fail after the SDK was loaded, so it is shut down here too, before the
        // unique_ptr destroys the client.
        client->Shutdown();
        LogPrintf(LOG_WARNING, "Can't create MediaWindow.");
        return 0;
    }
    g_client = client.release();
    return 1;
}

void DestroyMediaWindow() { EndClient(); }

int MediaConnect(const char* address, int port) { return g_client ? g_client->Connect(address, port) : 0; }

int MediaLogin(const char* user, const char* password, int flag)
{
    return g_client ? g_client->Login(user, password, flag) : 0;
}

int MediaEnterRoom(int room, const char* password, int flag)
{
    return g_client ? g_client->EnterRoom(room, password, flag) : 0;
}

// [SECTION] Life

MediaClient::MediaClient() = default;

MediaClient::~MediaClient()
{
    // The ids are copied under the lock and the cameras closed outside it, because the frame
    // callback needs m_lock and must not be kept waiting by an SDK call made while holding it.
    std::vector<int> users;
    {
        plat::ScopedCriticalSection hold(m_lock);
        for (const auto& entry : m_slots) users.push_back(entry.first);
    }
    for (int user : users) (void)UserCameraControl(user, 0); // the SDK may be gone already
    {
        plat::ScopedCriticalSection hold(m_lock);
        for (auto& entry : m_slots) ReleaseTexture(entry.second->region.texture);
        m_slots.clear();
        m_ticks.clear();
        ReleaseTexture(m_ownSlot.region.texture);
        m_ownSlot = VideoFrameSlot{};
    }
    if (m_hWnd) {
        // Queued notifications of this client find no client any more.
        plat::SetWindowLongPtrA(m_hWnd, plat::GWLP_USERDATA, 0);
        plat::DestroyWindow(m_hWnd);
    }
}

int MediaClient::Start(const char*, plat::HWND parent)
{
    // The window comes first because InitSDK is given its handle. If it fails, the SDK is not
    // touched.
    return CreateWindow(parent) && InitSdk() ? 1 : 0;
}

int MediaClient::CreateWindow(plat::HWND parent)
{
    plat::WNDCLASSEXA existing;
    // The class stays registered after a client's window is destroyed, so a later client finds it
    // and must not register it again.
    if (!plat::GetClassInfoExA(nullptr, kWindowClass, &existing)) {
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
        wc.lpfnWndProc = &MediaWindowProc;
        wc.lpszClassName = kWindowClass;
        if (!plat::RegisterClassExA(&wc)) return 0;
    }
    m_hWnd = plat::CreateWindowExA(0, kWindowClass, "MediaWindow", plat::WS_CHILD, plat::CW_USEDEFAULT,
                                   plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, parent, nullptr,
                                   nullptr, nullptr);
    if (!m_hWnd) return 0;
    m_hParent = parent;
    plat::SetWindowLongPtrA(m_hWnd, plat::GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
    // Without a kernel for the parent window m_renderLock stays unset, and WriteTexture then
    // copies without waiting.
    if (GuiKernel* kernel = GuiKernel::FromWindow(parent)) m_renderLock = kernel->GetRenderLock();
    return 1;
}

int MediaClient::InitSdk()
{
    // Stays set even if InitSDK refuses below, so that Shutdown still calls Release.
    m_sdk = LoadAnyChat();
    if (!m_sdk) return 0;
    uint32_t main = 0, minor = 0;
    char build[100] = {};
    (void)m_sdk->GetSDKVersion(&main, &minor, build, sizeof build); // only logged
    LogPrintf(LOG_INFO, "AnyChat Core SDK Version:%d.%d(%s)", static_cast<int>(main), static_cast<int>(minor), build);
    char path[MAX_PATH_CHARS] = {};
    MakeFullPath("SnapShot", path);
    (void)m_sdk->SetSDKOption(BRAC_SO_SNAPSHOT_FOLDER, path, static_cast<int32_t>(strnlen(path, MAX_PATH_CHARS - 1)));
    MakeFullPath("..\\..\\Video\\", path);
    (void)m_sdk->SetSDKOption(BRAC_SO_RECORD_FOLDER, path, static_cast<int32_t>(strnlen(path, MAX_PATH_CHARS - 1)));
    if (m_sdk->InitSDK(m_hWnd, 237) != BRAC_OK) {
        LogPrintf(LOG_INFO, "%s refused to start", kAnyChatLibraryName);
        return 0;
    }
    (void)m_sdk->SetVideoDataCallBack(0, &::OnVideoData, this);
    (void)m_sdk->SetAudioDataCallBack(&::OnAudioData, this);
    (void)m_sdk->SetVolumeChangeCallBack(&OnVolumeChange, this);
    (void)m_sdk->SetRecordSnapShotCallBack(&OnRecordSnapShot, this);
    // Option results change nothing here: an option the SDK lacks leaves
    // its default.
    (void)SetIntOption(m_sdk, BRAC_SO_VIDEO_FORMAT, 2);
    for (int option : {4, 1, 2, 3}) (void)SetIntOption(m_sdk, option, 1);
    (void)m_sdk->AudioSetVolume(0, 100);
    (void)m_sdk->AudioSetVolume(1, 100);
    return 1;
}

// Answers 1 when the SDK took the request, not when the connection stands; the outcome comes later
// as BRAC_WM_CONNECT and goes on to the parent. Login and EnterRoom work the same way.
int MediaClient::Connect(const char* address, int port)
{
    if (!address || !*address || !m_sdk) return 0;
    return m_sdk->Connect(address, static_cast<uint32_t>(port)) == BRAC_OK ? 1 : 0;
}

int MediaClient::Login(const char* user, const char* password, int flag)
{
    if (!user || !*user || !m_sdk) return 0;
    return m_sdk->Login(user, password, static_cast<uint32_t>(flag)) == BRAC_OK ? 1 : 0;
}

int MediaClient::EnterRoom(int room, const char* password, int flag)
{
    if (!m_sdk) return 0;
    return m_sdk->EnterRoom(static_cast<uint32_t>(room), password, static_cast<uint32_t>(flag)) == BRAC_OK ? 1 : 0;
}

int MediaClient::Shutdown()
{
    // Said first: a frame waiting for the render lock gives up, so the
    // release below never waits for a callback that waits for this thread.
    m_stopping = true;
    m_roomId = -1;
    if (!m_sdk) return 0;
    (void)m_sdk->LeaveRoom(-1); // not in a room: nothing to leave
    (void)m_sdk->Logout();
    return m_sdk->Release() == BRAC_OK ? 1 : 0;
}

// Answers 0 without the SDK or when it refuses, and then leaves *out unchanged.
int MediaClient::GetUserName(int user, std::string* out)
{
    char buffer[256] = {};
    if (!m_sdk || m_sdk->GetUserName(user, buffer, sizeof buffer) != BRAC_OK) return 0;
    // The SDK fills the whole buffer for a long name, without a zero.
    buffer[sizeof buffer - 1] = 0;
    if (out) *out = buffer;
    return 1;
}

// The caller owns the canvas that is returned; one that cannot be created is destroyed here and
// null is answered.
uiVideoCanvas* MediaClient::CreateCanvas()
{
    auto canvas = std::make_unique<uiVideoCanvas>();
    if (!canvas->Create("视频", 0, 0, nullptr, 0)) return nullptr;
    return canvas.release();
}

int MediaClient::UserCameraControl(int user, int open) { return m_sdk ? m_sdk->UserCameraControl(user, open) : -1; }
int MediaClient::UserSpeakControl(int user, int open) { return m_sdk ? m_sdk->UserSpeakControl(user, open) : -1; }
int MediaClient::SnapShot(int user) { return m_sdk ? m_sdk->SnapShot(user, 0, 0) : -1; }

// The level is a double that the SDK writes straight into the variable through a char pointer. Any
// failure answers 0, which cannot be told from silence.
double MediaClient::GetSpeakLevel(int user)
{
    double level = 0;
    if (!m_sdk ||
        m_sdk->QueryUserState(user, BRAC_USERSTATE_SPEAKLEVEL, reinterpret_cast<char*>(&level), sizeof level) != BRAC_OK)
        return 0;
    return level;
}

// Copies the region under the lock, as a callback may be filling the slot. The own slot always
// exists, so the own user answers true even before the first frame, with texture 0; callers must
// check the texture.
bool MediaClient::GetSlotRegion(int user, TextureRegion* out)
{
    plat::ScopedCriticalSection hold(m_lock);
    const VideoFrameSlot* slot = nullptr;
    if (user == -1 || user == m_ownId) {
        slot = &m_ownSlot;
    } else {
        auto it = m_slots.find(user);
        if (it != m_slots.end()) slot = it->second.get();
    }
    if (!slot) return false;
    if (out) *out = slot->region;
    return true;
}

void MediaClient::Post(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) const
{
    plat::PostMessageA(m_hParent, msg, wparam, lparam);
}

// [SECTION] Notifications

plat::LRESULT MediaClient::OnNotification(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    const int w = static_cast<int>(wparam), l = static_cast<int>(lparam);
    switch (msg) {
    case BRAC_WM_CONNECT:
        Post(WM_MEDIA_CONNECT_RESULT, wparam, lparam);
        return 0;
    case BRAC_WM_LOGIN:
        // Only a login without error sets the own id. OnVideoFrame, OnAudioData and OnOnlineUsers
        // compare against it to tell the own user from the others.
        if (l == 0) m_ownId = w;
        Post(WM_MEDIA_LOGIN_RESULT, wparam, lparam);
        return 0;
    case BRAC_WM_ENTERROOM:
        OnEnterRoom(w, l);
        return 0;
    case BRAC_WM_MICSTATE:
        LogPrintf(LOG_INFO, "编号为：%d 的用户 %s 麦克风", w, l ? "获取" : "释放");
        return 0;
    case BRAC_WM_USERATROOM:
        LogPrintf(LOG_INFO, "编号为：%d 的用户 %s 房间", w, l ? "进入" : "离开");
        if (l)
            AddUser(w, false);
        else
            RemoveUser(w);
        return 0;
    case BRAC_WM_LINKCLOSE:
        Post(WM_MEDIA_LINK_CLOSED, wparam, lparam);
        // The devices are closed as -1, the form used for the own user, and the own id is
        // forgotten afterwards. The slots of other users are not released here; that happens in
        // RemoveUser or the destructor.
        CloseCameraAndMicrophone(-1);
        m_ownId = -1;
        return 0;
    case BRAC_WM_ONLINEUSER:
        OnOnlineUsers(w, l);
        return 0;
    case BRAC_WM_CAMERASTATE:
        if (l == 0)
            LogPrintf(LOG_INFO, "编号为：%d 的用户没有摄像头", w);
        else if (l == 1)
            LogPrintf(LOG_INFO, "编号为：%d 的用户有摄像头但没有打开", w);
        else
            LogPrintf(LOG_INFO, "编号为：%d 的用户摄像头已打开", w);
        // The own camera's state is logged but not passed on; the parent hears only about other
        // users.
        if (w != m_ownId) Post(WM_MEDIA_CAMERA_STATE, wparam, lparam);
        return 0;
    case BRAC_WM_VIDEOWARNING:
        LogPrintf(LOG_INFO, "Video Warning: id=%d", w);
        return 0;
    case 1232:
    case 1233:
    case 1234:
    case 1236:
    case 1237:
    case 1245:
    case 1246:
    case 1247:
    case 1255:
        return 0;
    default:
        return plat::DefWindowProcA(m_hWnd, msg, wparam, lparam);
    }
}

// The parent is told in both cases, with the own id and the error code. Only success stores the
// room and opens the own devices.
void MediaClient::OnEnterRoom(int room, int error)
{
    if (error != 0) {
        LogPrintf(LOG_INFO, "申请进入房间失败，出错代码为： %d ", error);
    } else {
        LogPrintf(LOG_INFO, "成功进入编号为：%d 的房间", room);
        m_roomId = room;
        OpenCameraAndMicrophone(-1);
        plat::ScopedCriticalSection hold(m_lock);
        // emplace keeps an entry that is already there, so entering again does not reset the time
        // of the last scaled frame.
        m_ticks.emplace(m_ownId.load(), 0);
    }
    Post(WM_MEDIA_VIDEO_REQUESTED, static_cast<plat::WPARAM>(m_ownId.load()), error);
}

void MediaClient::OpenCameraAndMicrophone(int user)
{
    if (UserCameraControl(user, 1) != BRAC_OK) LogPrintf(LOG_INFO, "打开%d视频失败", user);
    if (UserSpeakControl(user, 1) != BRAC_OK) LogPrintf(LOG_INFO, "音频打开失败");
}

void MediaClient::CloseCameraAndMicrophone(int user)
{
    (void)UserCameraControl(user, 0); // closing what is not open is no failure
    (void)UserSpeakControl(user, 0);
}

// May run twice for one user, from the online list and from the notice of his arrival. The second
// call keeps the slot and its texture, but opens his devices and posts again. The parent gets 0 in
// lparam, or -1 when no slot could be made.
void MediaClient::AddUser(int user, bool fromList)
{
    bool made = true;
    {
        plat::ScopedCriticalSection hold(m_lock);
        if (!m_slots.count(user)) {
            std::unique_ptr<VideoFrameSlot> slot(new (std::nothrow) VideoFrameSlot);
            if (slot)
                m_slots.emplace(user, std::move(slot));
            else
                made = false;
        }
        if (made) m_ticks.emplace(user, 0);
    }
    if (!made) {
        LogPrintf(LOG_INFO, "编号为：%d 的用户创建画布失败", user);
        Post(WM_MEDIA_VIDEO_REQUESTED, static_cast<plat::WPARAM>(user), -1);
        return;
    }
    if (fromList) LogPrintf(LOG_INFO, "请求打开%d的视频和音频", user);
    // Done after the lock is let go, so the SDK is not called while its frame callback may be
    // waiting for m_lock.
    OpenCameraAndMicrophone(user);
    Post(WM_MEDIA_VIDEO_REQUESTED, static_cast<plat::WPARAM>(user), 0);
}

// The devices are closed before the slot goes. A frame that still arrives later finds no slot and
// is dropped, before it could add a new entry to m_ticks.
void MediaClient::RemoveUser(int user)
{
    Post(WM_MEDIA_USER_LEFT, static_cast<plat::WPARAM>(user), 0);
    CloseCameraAndMicrophone(user);
    plat::ScopedCriticalSection hold(m_lock);
    auto it = m_slots.find(user);
    if (it != m_slots.end()) {
        ReleaseTexture(it->second->region.texture);
        m_slots.erase(it);
    }
    m_ticks.erase(user);
}

void MediaClient::OnOnlineUsers(int count, int room)
{
    LogPrintf(LOG_INFO, "在编号为：%d 的房间共有 %d 位在线用户", room, count);
    if (!m_sdk) return;
    uint32_t capacity = 0;
    // Asked without a buffer, the SDK answers how many ids there are; the second call fills a
    // buffer of that size. The count from the message is used for the log only.
    if (m_sdk->GetOnlineUser(nullptr, &capacity) != BRAC_OK || capacity == 0) return;
    std::vector<int32_t> ids(capacity);
    uint32_t got = capacity;
    if (m_sdk->GetOnlineUser(ids.data(), &got) != BRAC_OK) return;
    // Users who came between the two questions are counted but not written.
    if (got > capacity) got = capacity;
    // The own user is left out: his devices were opened in OnEnterRoom and his frames go to
    // m_ownSlot, not to m_slots.
    const int own = m_ownId;
    for (uint32_t i = 0; i < got; ++i)
        if (ids[i] != own) AddUser(ids[i], true);
}

// [SECTION] Callbacks

void MediaClient::WriteTexture(VideoFrameSlot& slot, const uint8_t* frame)
{
    Image32* texture = GetTextureImage(slot.region.texture);
    if (!texture) return;
    if (!m_renderLock) {
        CopyVideoFrame(frame, texture);
        return;
    }
    // The frame loop holds the render lock while it draws, and the
    // window's teardown while it shuts this client down: waiting for it
    // there would wait for this very callback.
    while (!m_stopping) {
        plat::TryScopedCriticalSection hold(m_renderLock);
        if (hold.Held()) {
            CopyVideoFrame(frame, texture);
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Frames that need no scaling are all written, others at most once per interval. Frames of users
// without a slot are dropped.
void MediaClient::OnVideoFrame(int user, const void* bits, uint32_t length, const BracBitmapHeader& header)
{
    if (m_stopping) return;
    const VideoFrameKind kind = ClassifyVideoFrame(header, bits ? length : 0);
    if (kind == VideoFrameKind::Dropped) return;
    const auto* frame = static_cast<const uint8_t*>(bits);
    plat::ScopedCriticalSection hold(m_lock);
    VideoFrameSlot* slot = nullptr;
    if (user == m_ownId) {
        slot = &m_ownSlot;
    } else {
        auto it = m_slots.find(user);
        if (it != m_slots.end()) slot = it->second.get();
    }
    if (!slot) return;
    // The texture is made with the first frame. If that fails nothing is posted and the next frame
    // tries again, so the first-frame message goes out once per texture, possibly before its
    // pixels are written.
    if (!slot->region.texture) {
        const int texture = CreateTexture(kVideoWidth, kVideoHeight, 0xFF000000u);
        if (!texture) return;
        slot->region = TextureRegion{texture, 0, 0, kVideoWidth, kVideoHeight, 255};
        Post(WM_MEDIA_FIRST_FRAME, static_cast<plat::WPARAM>(user), 0);
    }
    if (kind == VideoFrameKind::Direct) {
        WriteTexture(*slot, frame);
        return;
    }
    const plat::DWORD now = plat::GetTickCount();
    auto tick = m_ticks.find(user);
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
    // 0x00000054 it is 0x64, or 100 ms, and the frame is scaled. At 99 ms it is dropped.
    if (tick != m_ticks.end() && now - tick->second < kScaleIntervalMs) return;
    // Noted before scaling, so a frame that fails to scale also uses up its interval and the old
    // picture stays.
    m_ticks[user] = now;
    m_scaled.resize(kVideoFrameBytes);
    if (!ScaleVideoFrame(m_hWnd, header, frame, m_scaled.data())) return;
    WriteTexture(*slot, m_scaled.data());
}

// Finds out whether the own microphone delivers anything. One nonzero byte settles the check for
// good; buffers of other users are not counted.
void MediaClient::OnAudioData(int user, const void* samples, uint32_t length)
{
    if (g_audioSettled || m_stopping) return;
    if (user != -1 && user != m_ownId) return;
    const auto* bytes = static_cast<const uint8_t*>(samples);
    bool sound = false;
    // Reads bytes in pairs, so an odd last byte is ignored: of 5 bytes the first 4 are looked at.
    // A null pointer or a length below 2 counts as silence.
    for (uint32_t i = 0; bytes && i + 1 < length && !sound; i += 2) sound = bytes[i] != 0 || bytes[i + 1] != 0;
    if (sound) {
        LogPrintf(LOG_INFO, "有音频数据。");
        g_audioSettled = true;
        return;
    }
    LogPrintf(LOG_INFO, "没有音频数据。");
    // Silent buffers 1 to 9 each post their number to the parent; the tenth posts nothing and ends
    // the check.
    const int count = ++g_silentBuffers;
    if (count < kSilentBuffers)
        Post(WM_MEDIA_NO_AUDIO, static_cast<plat::WPARAM>(count), 0);
    else
        g_audioSettled = true;
}

void MediaClient::OnFileWritten(int user, const char* path, int kind)
{
    if (!path) return;
    // The callback's text lives only during the call: the message carries
    // a copy, which its handler takes over.
    const plat::LPARAM copy = MakeMediaPath(path);
    const plat::UINT msg = kind == 0 ? WM_MEDIA_SNAPSHOT : WM_MEDIA_RECORDING;
    // If the post fails no handler will take the copy over, so it is taken back here and dropped.
    if (!plat::PostMessageA(m_hParent, msg, static_cast<plat::WPARAM>(user), copy))
        (void)TakeMediaPath(copy);
}
