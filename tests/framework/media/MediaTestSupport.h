// What the media tests share: the framework window's stand-in (the root
// control of a headless kernel window that takes the media client's
// messages 3024 to 3033 first, as the framework's root control does, writes
// them down and plays the framework's steps on them), the media server on
// loopback, the chat SDK stand-in loaded from the program's directory, and
// frames and audio blocks to send through test peers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "framework/media/AnyChatLibrary.h"
#include "framework/media/MediaClient.h"
#include "framework/media/MediaDevices.h"
#include "tools/mediaserver/MediaPeer.h"
#include "tools/mediaserver/MediaServer.h"

namespace mediatest {

// One message the framework window got.
struct Posted {
    plat::UINT msg;
    int wparam;
    int lparam;
    std::string path; // 3031 and 3032: the file, taken over
};

// The framework window's root control for these tests.
class FrameworkStandIn : public GUI {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override;
    // Events of its children (the video panels' 4125 and 4126).
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    struct Event {
        GUI* sender;
        int code;
        plat::WPARAM wparam;
        plat::LPARAM lparam;
    };
    std::vector<Event> events;
    std::vector<Posted> posted;
    // The framework's steps: log in on a successful connect, enter the
    // room and choose the devices on a successful login, move to the next
    // device on a silent buffer.
    bool frameworkSteps = true;
    std::string user = "player";
    int room = 7;
    MediaDevices devices;
    // Run after the steps, for every message.
    std::function<void(const Posted&)> onMessage;
};

// The stand-in's options the media tests run with: these audio devices
// (one a line), 20 ms audio blocks, a 160 x 120 camera at 10 frames a
// second and the online list at once; false when the SDK refuses one.
bool UseTestOptions(const AnyChatApi* sdk, const std::string& audioDevices);

// Lit pixels of a rectangle of a screen grab of that width, and how many
// differ from the grab before (empty: none counted).
struct Look {
    int lit = 0;
    int changed = 0;
};
Look LookAt(const std::vector<uint32_t>& now, const std::vector<uint32_t>& before, int width, int x0, int y0, int w,
            int h);

// Pixels of a 24- or 32-bit frame, bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> SolidFrame(int w, int h, int bits, uint32_t rgb);

class MediaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the test's thread (the user-interface thread) until pred holds;
    // false after ms.
    bool PumpUntil(const std::function<bool()>& pred, int ms = 10000);
    void PumpFor(int ms);
    int Count(plat::UINT msg) const;
    // The messages of that id, oldest first.
    std::vector<Posted> Of(plat::UINT msg) const;

    // A new client under the framework window, connected and logged in as
    // the stand-in's user; with enter, waits until the own 3028 arrived.
    void StartClient(bool enter = true);
    // A test peer logged in and in the stand-in's room.
    std::unique_ptr<MediaPeer> JoinPeer(const std::string& name);
    // Waits until the client has a slot for user (its 1229 or 1231 seen).
    bool WaitForSlot(int user);
    // Waits for the peer's slot and until the server relays the peer's
    // frames and audio to the client: the client asks for them when it
    // makes the slot, and the server takes that request on a thread of its
    // own, so what the peer sends before it is not relayed.
    bool WaitForRelay(MediaPeer& peer);
    // The SDK's own options, as the tests set them.
    void SetSdkText(int option, const std::string& text);
    void SetSdkInt(int option, int value);

    // One pixel of a user's texture (-1: own), read under the render lock;
    // 0 without a texture.
    uint32_t TexturePixel(int user, int x, int y);
    int TextureOf(int user);
    // The peer's speaking level as the client's SDK measures it.
    double LevelOf(int user);
    // Sends an audio block at that peak (0 to 32767) from the peer, and
    // waits until the client's SDK measured it: everything the peer sent
    // before has been handled by then.
    bool Marker(MediaPeer& peer, int16_t peak, int ms = 10000);

    coretest::LogCapture log;
    coretest::TempDir dir;
    MediaServer server;
    GuiKernel* kernel = nullptr;
    plat::HWND hwnd = nullptr;
    FrameworkStandIn* framework = nullptr;
    const AnyChatApi* sdk = nullptr;

private:
    std::string m_oldResourceDirectory;
};

} // namespace mediatest
