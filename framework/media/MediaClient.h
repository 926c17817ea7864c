// MediaClient: the client of the audio and video chat. One process-wide
// instance connects to the media server through the chat SDK, enters the
// table's media room, opens the cameras and microphones of the users in it
// and keeps one 160 x 120 texture per user, which the SDK's video callback
// fills. The SDK's notifications arrive in a hidden child window of the
// framework window, "MediaWindow"; the client reports to the framework
// window with the messages 3024 to 3033.
//
// Threads and locks: everything but the three callbacks runs on the
// user-interface thread. The video callback runs on an SDK thread and
// holds the client's lock for the whole frame, then, to write a texture,
// the render lock of the framework window's kernel as well (always in
// that order); the notification handlers take the client's lock while they
// add or remove users, and the canvases while they read a user's texture.
// So a texture is never drawn half-written and never released while a
// frame is copied into it. The audio and snapshot callbacks only post.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "framework/shell/MediaWindow.h"
#include "platform/Threads.h"
#include "platform/Types.h"
#include "platform/anychat/AnyChatSdk.h"

class uiVideoCanvas;
struct AnyChatApi;

// Messages posted to the framework window (wparam, lparam).
enum : plat::UINT {
    WM_MEDIA_CONNECT_RESULT = 3024,  // success flag, the SDK's value
    WM_MEDIA_LINK_CLOSED = 3025,     // the SDK's values
    WM_MEDIA_LOGIN_RESULT = 3026,    // own media user id, error code
    WM_MEDIA_CAMERA_STATE = 3027,    // another user, 0 none / 1 closed / 2 open
    WM_MEDIA_VIDEO_REQUESTED = 3028, // user, 0 (oneself: the enter error; -1: no slot)
    WM_MEDIA_USER_LEFT = 3029,       // user, 0
    WM_MEDIA_FIRST_FRAME = 3030,     // user, 0
    WM_MEDIA_SNAPSHOT = 3031,        // user, the file's path (TakeMediaPath)
    WM_MEDIA_RECORDING = 3032,       // user, the file's path (TakeMediaPath)
    WM_MEDIA_NO_AUDIO = 3033,        // retry index 1 to 9, 0
};

// A user's video: the texture region a canvas shows.
struct VideoFrameSlot {
    TextureRegion region{0, 0, 0, 160, 120, 255};
};

class MediaClient {
public:
    MediaClient();
    // Teardown: every user's camera closed, texture released and slot
    // freed; the media window destroyed.
    ~MediaClient();
    MediaClient(const MediaClient&) = delete;
    MediaClient& operator=(const MediaClient&) = delete;

    // CreateWindow, then InitSdk; 1 when both succeed. name is not used.
    int Start(const char* name, plat::HWND parent);
    // The hidden "MediaWindow" under parent, holding this client; 0 when
    // no window was made.
    int CreateWindow(plat::HWND parent);
    // Loads the SDK and sets it up (folders, the window, the callbacks,
    // options, volumes); 0 when the SDK cannot be loaded or refuses.
    int InitSdk();
    // 0 for a null or empty address or user; else 1 when the SDK accepts.
    int Connect(const char* address, int port);
    int Login(const char* user, const char* password, int flag);
    int EnterRoom(int room, const char* password, int flag);
    // Room id -1, every room left, logged out, the SDK released (no
    // callback runs after it); 1 when the release succeeds.
    int Shutdown();

    // The SDK's name of a user (-1: oneself) into a zeroed 256-byte buffer
    // that is always terminated; 1 and the name, else 0.
    int GetUserName(int user, std::string* out);
    // A new canvas for this client, null on failure.
    uiVideoCanvas* CreateCanvas();

    // The SDK's requests on a user (-1: oneself); each answers the SDK's
    // result (0 accepted), or -1 without the SDK.
    int UserCameraControl(int user, int open);
    int UserSpeakControl(int user, int open);
    int SnapShot(int user);
    // The user's speaking level in percent; 0 when the SDK has none.
    double GetSpeakLevel(int user);

    // The region of a user's video (-1 or the own id: the own slot); false
    // when the user has no slot. Takes the client's lock.
    bool GetSlotRegion(int user, TextureRegion* out);
    int GetOwnUserId() const { return m_ownId.load(); }
    int GetRoomId() const { return m_roomId; }
    plat::HWND GetWindow() const { return m_hWnd; }
    plat::HWND GetParentWindow() const { return m_hParent; }

    // The notifications; the media window's procedure calls this.
    plat::LRESULT OnNotification(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);

    // The callbacks' work, on the SDK's threads.
    void OnVideoFrame(int user, const void* bits, uint32_t length, const BracBitmapHeader& header);
    void OnAudioData(int user, const void* samples, uint32_t length);
    void OnFileWritten(int user, const char* path, int kind);

private:
    void OnEnterRoom(int room, int error);
    // Makes the user's slot and tick entry (unless there) and opens the
    // user's camera and microphone; posts 3028. requestLine: the line of
    // the online-users list instead of the slot-failure line only.
    void AddUser(int user, bool fromList);
    void RemoveUser(int user);
    void OnOnlineUsers(int count, int room);
    void OpenCameraAndMicrophone(int user);
    void CloseCameraAndMicrophone(int user);
    void Post(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) const;
    // Copies into the texture of a slot under the render lock, unless the
    // client is shutting down.
    void WriteTexture(VideoFrameSlot& slot, const uint8_t* frame);

    const AnyChatApi* m_sdk = nullptr;
    plat::HWND m_hWnd = nullptr;
    plat::HWND m_hParent = nullptr;
    plat::CRITICAL_SECTION* m_renderLock = nullptr; // the framework window's kernel's, or null
    int m_roomId = 0;
    std::atomic<int> m_ownId{-1};
    std::atomic<bool> m_stopping{false};

    mutable plat::CriticalSection m_lock;
    VideoFrameSlot m_ownSlot;                                // under m_lock
    std::map<int, std::unique_ptr<VideoFrameSlot>> m_slots;  // under m_lock
    std::map<int, plat::DWORD> m_ticks;                      // under m_lock
    std::vector<uint8_t> m_scaled;                           // under m_lock
};

// The process-wide client, null when there is none.
MediaClient* GetMediaClient();

// Ends any client (shut-down, teardown) and starts a new one under parent;
// 0, with "Can't create MediaWindow." logged at the warning level, when it
// cannot be started.
int CreateMediaWindow(plat::HWND parent);
// Shut-down and teardown of the client; nothing without one.
void DestroyMediaWindow();
// Forward to the client; 0 without one.
int MediaConnect(const char* address, int port);
int MediaLogin(const char* user, const char* password, int flag);
int MediaEnterRoom(int room, const char* password, int flag);

// The own microphone's check is process-wide; a test starts it afresh.
void ResetMediaAudioCheck();
