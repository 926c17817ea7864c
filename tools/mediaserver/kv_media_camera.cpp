// kv_media_camera: another user of the media server, through the chat SDK
// stand-in: it logs in, enters the room and sends its camera's moving test
// pattern and its tone until its standard input ends.
//   kv_media_camera PORT ROOM [NAME [WIDTH HEIGHT]]
// Prints "streaming ID" once its camera runs in the room.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/media/AnyChatLibrary.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

// Plays one scripted chat client from start to finish. main gives the SDK a tiny window, then
// makes each request and lets WaitFor pump messages until the matching notice comes. NoticeProc,
// reached through DispatchMessageA, leaves the last notice and its parameters in these globals,
// where WaitFor and main read them. The order is connect, log in, enter the room, then switch on
// camera and microphone.
plat::UINT g_last = 0;
plat::WPARAM g_wparam = 0;
plat::LPARAM g_lparam = 0;

plat::LRESULT NoticeProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Messages outside this range leave the saved notice alone, so ordinary window traffic cannot
    // overwrite a result that main has yet to read.
    if (msg >= 1225 && msg <= 1265) {
        g_last = msg;
        g_wparam = wparam;
        g_lparam = lparam;
    }
    return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Pumps until the notice arrives (true) or 10 seconds pass.
bool WaitFor(plat::UINT msg)
{
    for (int i = 0; i < 1000; ++i) {
        plat::MSG m;
        while (plat::PeekMessageA(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::DispatchMessageA(&m);
            // Returns before another message is dispatched, so g_wparam and g_lparam still belong
            // to this notice when the caller checks them.
            if (g_last == msg) return true;
        }
        plat::Sleep(10);
    }
    return false;
}

int SetInt(const AnyChatApi* sdk, int option, int32_t value)
{
    return sdk->SetSDKOption(option, reinterpret_cast<const char*>(&value), 4);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: kv_media_camera PORT ROOM [NAME [WIDTH HEIGHT]]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]), room = std::atoi(argv[2]);
    const std::string name = argc >= 4 ? argv[3] : "camera";
    const AnyChatApi* sdk = LoadAnyChat();
    if (!sdk) {
        std::fprintf(stderr, "kv_media_camera: no %s beside the program\n", kAnyChatLibraryName);
        return 2;
    }
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &NoticeProc;
    wc.lpszClassName = "MediaCamera";
    plat::RegisterClassExA(&wc);
    plat::HWND window = plat::CreateWindowExA(0, "MediaCamera", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const std::string tone = kBracToneDevice;
    if (!window || sdk->InitSDK(window, 0) != BRAC_OK) return 2;
    (void)sdk->SetSDKOption(BRAC_SO_AUDIO_DEVICES, tone.c_str(), static_cast<int32_t>(tone.size()));
    if (argc == 6) {
        (void)SetInt(sdk, BRAC_SO_CAMERA_WIDTH, std::atoi(argv[4]));
        (void)SetInt(sdk, BRAC_SO_CAMERA_HEIGHT, std::atoi(argv[5]));
    }
    // WaitFor runs only if the request itself was accepted. A connect notice with a zero wparam
    // counts as a failure.
    if (sdk->Connect("127.0.0.1", static_cast<uint32_t>(port)) != BRAC_OK || !WaitFor(BRAC_WM_CONNECT) || !g_wparam) {
        std::fprintf(stderr, "kv_media_camera: no media server on port %d\n", port);
        return 1;
    }
    if (sdk->Login(name.c_str(), "", 0) != BRAC_OK || !WaitFor(BRAC_WM_LOGIN) || g_lparam != 0) return 1;
    // Copied now because the room notice below overwrites g_wparam.
    const int id = static_cast<int>(g_wparam);
    if (sdk->EnterRoom(static_cast<uint32_t>(room), "", 0) != BRAC_OK || !WaitFor(BRAC_WM_ENTERROOM) || g_lparam != 0)
        return 1;
    (void)sdk->UserCameraControl(-1, 1);
    (void)sdk->UserSpeakControl(-1, 1);
    std::printf("streaming %d\n", id);
    // Without the flush, a program reading this through a pipe would not see the line while the
    // camera streams.
    std::fflush(stdout);
    while (true) {
        plat::MSG m;
        while (plat::PeekMessageA(&m, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessageA(&m);
        pollfd in = {0, POLLIN, 0};
        // The 50 ms timeout also paces the loop, so window messages are still pumped while the
        // input is silent.
        if (::poll(&in, 1, 50) > 0) {
            char buffer[64];
            // Input bytes are thrown away; only end of input or a read error ends the loop.
            if (::read(0, buffer, sizeof buffer) <= 0) break;
        }
    }
    (void)sdk->Release();
    return 0;
}
