// The audio and video chat SDK ("BRAnyChatCore.dll") as the client sees it:
// the exports looked up by name after loading, their records, the window
// messages it posts and the callbacks it runs. The library is this
// project's own stand-in, a shared object in the program's directory that
// talks to the project's media server (tools/mediaserver); this header is
// the whole contract between it and the program.
//
// Threads and locks: the functions may be called from any thread, but the
// client calls them from its user-interface thread. Notifications are
// posted as window messages to the window given to BRAC_InitSDK. The video,
// audio and snapshot callbacks run on the library's own threads, never
// while the library holds a lock that one of its functions takes, so a
// callback may call back into the library; BRAC_Release waits for a
// running callback to return, so it must not be called from one.
//
// The library links nothing of the program: it reaches the program's
// window queues, memory blocks and paths only through the host functions
// that BRAC_SetHostInterface hands it.
#pragma once

#include <cstddef>
#include <cstdint>

// [records] ------------------------------------------------------------------

// A frame's header as the video callback passes it (the platform's bitmap
// header, 40 bytes): BI_RGB, rows of ((width x bits + 31) / 32) x 4
// bytes, the bottom row first for a positive height.
struct BracBitmapHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BracBitmapHeader) == 40, "the platform's bitmap header");

// The format of an audio block: 16-bit PCM.
struct BracWaveFormat {
    uint16_t wFormatTag; // 1: PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

// What the program hands the library. The window is the one given to
// BRAC_InitSDK; blocks are the platform's movable memory blocks (HGLOBAL);
// paths are in the program's form ("Z:\\dir\\file").
struct BracHost {
    uint32_t size; // sizeof(BracHost)
    // PostMessageA: non-zero when the message was queued.
    int (*postMessage)(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    // GlobalAlloc, GlobalLock, GlobalUnlock.
    void* (*globalAlloc)(uint32_t flags, size_t bytes);
    void* (*globalLock)(void* block);
    int (*globalUnlock)(void* block);
    // A program path as a file-system path, and back; each answers 1, or 0
    // when it does not fit into size bytes.
    int (*toNativePath)(const char* path, char* out, uint32_t size);
    int (*fromNativePath)(const char* native, char* out, uint32_t size);
};

// [answers] ------------------------------------------------------------------

// Every BRAC_ function answers 0 on success.
enum : int32_t {
    BRAC_OK = 0,
    BRAC_ERROR_NOT_INITIALISED = 2,   // no BRAC_InitSDK, or no host interface
    BRAC_ERROR_ARGUMENT = 21,         // a null, empty or out-of-range argument
    BRAC_ERROR_NOT_CONNECTED = 100,   // no link to the media server
    BRAC_ERROR_NOT_LOGGED_IN = 101,
    BRAC_ERROR_NOT_IN_ROOM = 102,
    BRAC_ERROR_NO_USER = 103,         // no such user in the room
    BRAC_ERROR_NO_DEVICE = 104,       // no such capture device
    BRAC_ERROR_NO_FRAME = 105,        // a snapshot of a user without video
    BRAC_ERROR_LOGIN_REFUSED = 200,   // the server's answer to a login
    BRAC_ERROR_ROOM_FULL = 300,       // the server's answer to entering
};

// [notifications] ------------------------------------------------------------

// Window messages (wparam, lparam) to the initialising window.
enum : uint32_t {
    BRAC_WM_CONNECT = 1225,       // success flag, 0
    BRAC_WM_LOGIN = 1226,         // own user id, error
    BRAC_WM_ENTERROOM = 1227,     // room, error
    BRAC_WM_MICSTATE = 1228,      // user, 1 taken / 0 released
    BRAC_WM_USERATROOM = 1229,    // user, 1 entered / 0 left
    BRAC_WM_LINKCLOSE = 1230,     // 0, error
    BRAC_WM_ONLINEUSER = 1231,    // count, room
    BRAC_WM_CAMERASTATE = 1235,   // user, 0 none / 1 present but closed / 2 open
    BRAC_WM_VIDEOWARNING = 1265,  // warning id
};

// Warnings of BRAC_WM_VIDEOWARNING.
enum : int32_t {
    BRAC_WARNING_CAMERA_SIZE = 1, // the camera's size was out of range: 160 x 120 instead
};

// [options] ------------------------------------------------------------------

// BRAC_SetSDKOption(option, value, length): texts with their length,
// numbers as 4-byte ints.
enum : int32_t {
    BRAC_SO_OWN_AUDIO_CALLBACK = 1,    // own captured audio to the audio callback (default 1)
    BRAC_SO_PEER_AUDIO_CALLBACK = 2,   // others' audio to the audio callback (default 1)
    BRAC_SO_OWN_VIDEO_CALLBACK = 3,    // own camera frames to the video callback (default 1)
    BRAC_SO_PEER_VIDEO_CALLBACK = 4,   // others' frames to the video callback (default 1)
    BRAC_SO_SNAPSHOT_FOLDER = 13,      // where snapshots are written (text)
    BRAC_SO_RECORD_FOLDER = 20,        // where recordings would be written (text)
    BRAC_SO_VIDEO_FORMAT = 70,         // camera frames: 2 24-bit (default), 3 32-bit
    // The stand-in's own settings, for tests and demonstrations.
    BRAC_SO_CAMERA_WIDTH = 200,        // 16 to 1920, default 160
    BRAC_SO_CAMERA_HEIGHT = 201,       // 16 to 1080, default 120
    BRAC_SO_CAMERA_FPS = 202,          // 1 to 60, default 10
    // The capture devices, one name a line: "Test tone", a name beginning
    // with "Silence" (a device that captures only silence) or the name of
    // an SDL capture device. Default: the SDL capture devices found, then
    // "Test tone".
    BRAC_SO_AUDIO_DEVICES = 203,
    BRAC_SO_AUDIO_BLOCK_MS = 204,      // 10 to 500, default 100
    // The count query of BRAC_GetOnlineUser answers this many ms late.
    BRAC_SO_ONLINE_QUERY_DELAY = 205,
};

// Items of BRAC_QueryUserState.
enum : int32_t {
    BRAC_USERSTATE_CAMERA = 1,        // int: 0, 1 or 2 as BRAC_WM_CAMERASTATE
    BRAC_USERSTATE_MIC = 2,           // int: 1 while the user's microphone is open
    BRAC_USERSTATE_SPEAKLEVEL = 3,    // double: the speaking level in percent
};

// The capture devices the stand-in makes itself.
inline constexpr const char* kBracToneDevice = "Test tone";
inline constexpr const char* kBracSilentDevice = "Silence";

// [exports] ------------------------------------------------------------------

extern "C" {
// user is the media user id; the buffers belong to the library and are
// valid during the call only.
using BRAC_VideoData_CallBack = void (*)(int32_t user, void* bits, uint32_t length, BracBitmapHeader header,
                                         void* context);
using BRAC_AudioData_CallBack = void (*)(int32_t user, void* samples, uint32_t length, BracWaveFormat format,
                                         void* context);
using BRAC_VolumeChange_CallBack = void (*)(int32_t device, uint32_t volume, void* context);
// kind 0: a snapshot; path in the program's form.
using BRAC_RecordSnapShot_CallBack = void (*)(int32_t user, const char* path, uint32_t value, int32_t kind,
                                              void* context);

using BRAC_SetHostInterface_Fn = int32_t (*)(const BracHost* host);
// build receives a text of at most size bytes, zero-terminated.
using BRAC_GetSDKVersion_Fn = int32_t (*)(uint32_t* main, uint32_t* minor, char* build, uint32_t size);
using BRAC_SetSDKOption_Fn = int32_t (*)(int32_t option, const char* value, int32_t length);
using BRAC_InitSDK_Fn = int32_t (*)(void* window, uint32_t flags);
using BRAC_SetVideoDataCallBack_Fn = int32_t (*)(int32_t format, BRAC_VideoData_CallBack callback, void* context);
using BRAC_SetAudioDataCallBack_Fn = int32_t (*)(BRAC_AudioData_CallBack callback, void* context);
using BRAC_SetVolumeChangeCallBack_Fn = int32_t (*)(BRAC_VolumeChange_CallBack callback, void* context);
using BRAC_SetRecordSnapShotCallBack_Fn = int32_t (*)(BRAC_RecordSnapShot_CallBack callback, void* context);
// device 0 output, 1 input; volume 0 to 100.
using BRAC_AudioSetVolume_Fn = int32_t (*)(int32_t device, uint32_t volume);
// The result arrives as BRAC_WM_CONNECT.
using BRAC_Connect_Fn = int32_t (*)(const char* address, uint32_t port);
using BRAC_Login_Fn = int32_t (*)(const char* user, const char* password, uint32_t flags);
using BRAC_EnterRoom_Fn = int32_t (*)(uint32_t room, const char* password, uint32_t flags);
// ids null: *count receives the number of users in the room, oneself
// included. Otherwise at most *count ids are written and *count receives
// the number of users, which may exceed what was written.
using BRAC_GetOnlineUser_Fn = int32_t (*)(int32_t* ids, uint32_t* count);
using BRAC_LeaveRoom_Fn = int32_t (*)(int32_t room);
using BRAC_Logout_Fn = int32_t (*)();
// Stops every thread of the library (after the callbacks running return);
// BRAC_InitSDK may follow again.
using BRAC_Release_Fn = int32_t (*)();
// names: room for *count blocks; each name is a host block holding a
// zero-terminated text, which the caller frees. *count receives the number
// written.
using BRAC_EnumVideoCapture_Fn = int32_t (*)(void** names, uint32_t* count);
using BRAC_EnumAudioCapture_Fn = int32_t (*)(void** names, uint32_t* count);
using BRAC_SelectAudioCapture_Fn = int32_t (*)(const char* name);
// user -1: oneself; open 1 or 0.
using BRAC_UserCameraControl_Fn = int32_t (*)(int32_t user, int32_t open);
using BRAC_UserSpeakControl_Fn = int32_t (*)(int32_t user, int32_t open);
// The file arrives through the snapshot callback.
using BRAC_SnapShot_Fn = int32_t (*)(int32_t user, uint32_t flags, uint32_t param);
// Copies at most size bytes of the name; a name of size bytes or more
// fills the buffer without a terminating zero.
using BRAC_GetUserName_Fn = int32_t (*)(int32_t user, char* buffer, uint32_t size);
using BRAC_QueryUserState_Fn = int32_t (*)(int32_t user, int32_t item, char* value, int32_t size);
}
