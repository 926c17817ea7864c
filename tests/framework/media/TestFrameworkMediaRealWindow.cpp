// The Framework's video panels in a real window on a private X server: the
// real Framework with the media layer and the kit's panel skins, the
// scripted peer as its game server naming the media server, the own camera
// of the chat SDK stand-in and Alice's client sending a moving bar. Both
// players' panels show their videos moving where the game area put them;
// the picture is written under the build folder.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FrameworkMediaTestSupport.h"
#include "MediaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceManager.h"
#include "framework/media/uiVideoPanel.h"
#include "platform/DisplayBackend.h"
#include "platform/Modules.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

using namespace fwmedia;
using mediatest::Look;
using mediatest::LookAt;

namespace {

constexpr int kWidth = 440, kHeight = 215;
// The panels' border of the kit's layout (left, top) around the video.
constexpr int kBorderLeft = 10, kBorderTop = 8;

// The display is there before the Framework's fixture makes its window.
struct RealDisplay {
    RealDisplay()
    {
        x = plat::testing::SharedXServer(&why);
        if (x)
            backend = plat::testing::InstallSdlBackend();
    }
    ~RealDisplay() { plat::SetDisplayBackend(nullptr); }
    plat::testing::XServer* x = nullptr;
    plat::sdl::SdlBackend* backend = nullptr;
    std::string why;
};

class FrameworkMediaRealWindow : public RealDisplay, public FrameworkMediaFixture {
protected:
    void SetUp() override
    {
        ASSERT_NE(backend, nullptr) << why;
        plat::UseRealClock(); // the frame loop runs on the clock
        ASSERT_TRUE(plat::MoveWindow(hwnd, 0, 0, kWidth, kHeight, 1));
        Pump();
        ASSERT_EQ(kernel->GetWidth(), kWidth);
        FrameworkMediaFixture::SetUp();
    }
    void TearDown() override
    {
        FrameworkMediaFixture::TearDown();
        if (ResourceManager* manager = GetResourceManager())
            manager->ReleaseResources();
        DetachAllPacks();
    }
    // The kit's Framework.Dat beside the program, its list loaded as the
    // program's start-up loads it.
    void AddPanelResources() override
    {
        char path[MAX_PATH_CHARS] = {};
        ASSERT_GT(plat::GetModuleFileNameA(nullptr, path, sizeof path), 0u);
        std::string pack = path;
        pack.erase(pack.rfind('\\') + 1);
        pack += "Framework.Dat";
        ASSERT_EQ(AttachPack(pack.c_str(), nullptr, 0), 1) << pack;
        unsigned size = 0;
        void* list = LoadFromPacks("Framework.xml", &size, nullptr);
        ASSERT_NE(list, nullptr);
        (void)LoadResourceList(list, size, nullptr, 0); // names the tests' skins took stay theirs
        FreeFileData(list);
        (void)LoadAllPendingResources(nullptr, 0, 1);
        ASSERT_NE(GetAnimation("Video.VideoBack"), nullptr);
    }
};

// Alice's picture n: a light bar 20 pixels wide, 4 pixels further each
// picture, over a dim blue ground; bottom row first, 480 bytes a row.
std::vector<uint8_t> MovingBar(int n)
{
    std::vector<uint8_t> frame(160 * 120 * 3);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            uint8_t* p = &frame[static_cast<size_t>(y) * 480 + static_cast<size_t>(x) * 3];
            const bool bar = (x - n * 4 % 160 + 160) % 160 < 20;
            p[0] = bar ? 0xF0 : 0x90; // blue
            p[1] = bar ? 0xF0 : 0x30;
            p[2] = bar ? 0xF0 : static_cast<uint8_t>(y);
        }
    return frame;
}

} // namespace

TEST_F(FrameworkMediaRealWindow, both_players_panels_show_their_moving_videos_in_the_framework_window)
{
    placementFor = VideoPlacement{0, 20, 1, 1, 1};
    view->ownX = 20;
    view->otherX = 240;
    const int own = Seated();
    ASSERT_GT(own, 0);
    auto alice = Alice();
    SendMediaId(kOwnAccount, kOwnArea, own);
    SendMediaId(kAliceAccount, kAliceArea, alice->Id());
    Sync();
    uiVideoPanel* mine = PanelOf(kOwnAccount, kOwnArea);
    uiVideoPanel* hers = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(hers, nullptr);

    std::atomic<bool> stop{false};
    std::thread sender([&] {
        for (int n = 0; !stop; ++n) {
            const std::vector<uint8_t> frame = MovingBar(n);
            (void)alice->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size());
            alice->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    std::vector<uint32_t> first, second;
    std::string failure;
    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    ASSERT_EQ(kernel->AppendChild(pacer, kWidth - 1, kHeight - 1), 1);
    const plat::DWORD start = plat::GetTickCount();
    plat::DWORD shown = 0;
    pacer->onUpdate = [&](float) {
        journal.Clear();
        const plat::DWORD now = plat::GetTickCount();
        if (!shown && mine->GetCameraByte() && hers->GetCameraByte())
            shown = now;
        const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
        if (shown && first.empty() && now - shown > 700)
            first = x->Grab(origin.x, origin.y, kWidth, kHeight);
        if (!first.empty() && second.empty() && now - shown > 1400) {
            second = x->Grab(origin.x, origin.y, kWidth, kHeight);
            plat::PostQuitMessage(0);
        }
        if (second.empty() && now - start > 60000) {
            failure = "the videos did not both start";
            plat::PostQuitMessage(0);
        }
    };
    ASSERT_EQ(kernel->Run(0, 0xFF000000u, 30, 1), 1);
    stop = true;
    sender.join();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(second.size(), static_cast<size_t>(kWidth) * kHeight);
    EXPECT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("framework_video_panels.png"), second, kWidth,
                                        kHeight));

    // Each panel stands where the game put it, its video area lit and
    // moving between the two looks; between them the window stays dark.
    EXPECT_EQ(mine->GetAbsX(), 20);
    EXPECT_EQ(hers->GetAbsX(), 240);
    for (uiVideoPanel* panel : {mine, hers}) {
        const int vx = panel->GetAbsX() + kBorderLeft, vy = panel->GetAbsY() + kBorderTop;
        const Look look = LookAt(second, first, kWidth, vx, vy, 160, 120);
        EXPECT_GT(look.lit, 160 * 120 / 2) << panel->GetPlayerName();
        EXPECT_GT(look.changed, 100) << panel->GetPlayerName();
    }
    EXPECT_EQ(LookAt(second, {}, kWidth, 205, 60, 30, 100).lit, 0);
}
