// Two users' video panels in a real window on a private X server: the
// program's own kit (Framework.Dat and Layout.ini), the media server on
// loopback, this program's client with its own camera, and a second
// program (kv_media_camera) whose camera's moving test pattern reaches the
// client through the server. The server's screen shows both videos
// moving; the picture is written as a PNG under the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/IniFile.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceManager.h"
#include "framework/media/uiVideoPanel.h"
#include "framework/shell/VideoPlacement.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

using namespace mediatest;

namespace {

constexpr int kWidth = 440, kHeight = 230;

// The kit's Framework.Dat list loaded as the program's start-up does.
bool LoadKit()
{
    if (!AttachPack("Framework.Dat", nullptr, 0)) return false;
    unsigned size = 0;
    void* list = LoadFromPacks("Framework.xml", &size, nullptr);
    if (!list) return false;
    const int listed = LoadResourceList(list, size, nullptr, 0);
    FreeFileData(list);
    (void)LoadAllPendingResources(nullptr, 0, 1); // what fails shows as missing below
    return listed != 0 && GetAnimation("Video.VideoBack") != nullptr;
}

TEST(VideoPanelsRealWindow, two_users_panels_show_the_moving_test_pattern_through_the_media_server)
{
    std::string why;
    plat::testing::XServer* x = plat::testing::SharedXServer(&why);
    ASSERT_NE(x, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);
    ResetMediaAudioCheck();
    char path[MAX_PATH_CHARS] = {};
    ASSERT_GT(plat::GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    std::string program = path;
    program.erase(program.rfind('\\') + 1); // the program's directory, backslash kept

    ASSERT_EQ(SetResourceDirectory(program.c_str()), 1);
    ASSERT_TRUE(LoadKit()) << "the kit's Framework.Dat beside the program";
    IIniFile* ini = CreateIniFile();
    ASSERT_NE(ini, nullptr);
    (void)ini->LoadFile(MakeFullPath("Layout.ini", nullptr), 0); // absent: the defaults
    const VideoLayout layout = VideoLayout::Read(ini);
    ini->Release();

    MediaServer server;
    ASSERT_TRUE(server.Start());
    const std::string command = "exec '" + plat::ToNativePath((program + "kv_media_camera").c_str()) + "' " +
                                std::to_string(server.Port()) + " 7 camera";
    FILE* camera = popen(command.c_str(), "w"); // it ends when this pipe closes
    ASSERT_NE(camera, nullptr);

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("video panels", kWidth, kHeight, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* framework = new FrameworkStandIn;
    ASSERT_EQ(framework->Create("framework", kWidth, kHeight, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(framework, 0, 0), 1);
    kernel->SetHandler(framework);
    ASSERT_EQ(CreateMediaWindow(hwnd), 1);
    const std::string tone = kBracToneDevice;
    LoadAnyChat()->SetSDKOption(BRAC_SO_AUDIO_DEVICES, tone.c_str(), static_cast<int32_t>(tone.size()));
    ASSERT_EQ(MediaConnect("127.0.0.1", server.Port()), 1);

    // The panels as the framework makes them: one for oneself once logged
    // in, one for each user whose video is asked for; each shows its video
    // from the first frame on. A user's first frame comes on an SDK thread
    // as soon as his camera is open, so its 3030 may come before the 3028
    // that makes his panel: the panel then starts the video when it is made,
    // as the framework's panel does when the media id arrives.
    std::vector<uiVideoPanel*> panels;
    std::vector<int> firstFrames;
    auto panelOf = [&](int media) -> uiVideoPanel* {
        for (uiVideoPanel* p : panels)
            if (p->GetMediaUserId() == media) return p;
        return nullptr;
    };
    std::vector<std::string> failures;
    framework->onMessage = [&](const Posted& p) {
        const int own = GetMediaClient()->GetOwnUserId();
        if (p.msg == WM_MEDIA_VIDEO_REQUESTED && p.lparam == 0 && !panelOf(p.wparam) && panels.size() < 2) {
            auto* panel = new uiVideoPanel;
            panel->UseLayout(layout);
            if (panel->Create("视频", 180, 175, nullptr, 0) != 1 || !framework->AppendChild(panel, 0, 0)) {
                failures.push_back("panel not built");
                return;
            }
            const bool self = p.wparam == own;
            panel->SetPlayer(self ? 1001 : 1002, 7, self ? "me" : "camera", 0xFFFFFFFF);
            panel->SetOwn(self);
            panel->SetMediaUserId(p.wparam);
            VideoPlacement placement{};
            placement.x = 20 + 210 * static_cast<int>(panels.size());
            placement.y = 20;
            placement.sizeMode = 1;
            placement.visible = 1;
            placement.videoVisible = 1;
            panel->ApplyPlacement(placement, kWidth);
            panels.push_back(panel);
            if (std::find(firstFrames.begin(), firstFrames.end(), p.wparam) != firstFrames.end())
                panel->OnVideoStarted(self ? -1 : p.wparam);
        }
        if (p.msg == WM_MEDIA_FIRST_FRAME) {
            firstFrames.push_back(p.wparam);
            if (uiVideoPanel* panel = panelOf(p.wparam)) panel->OnVideoStarted(p.wparam == own ? -1 : p.wparam);
        }
    };

    std::vector<uint32_t> first, second;
    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    ASSERT_EQ(kernel->AppendChild(pacer, kWidth - 1, kHeight - 1), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);
    const plat::DWORD start = plat::GetTickCount();
    plat::DWORD shown = 0;
    pacer->onUpdate = [&](float) {
        journal.Clear();
        const plat::DWORD now = plat::GetTickCount();
        const bool running = panels.size() == 2 && panels[0]->GetCameraByte() && panels[1]->GetCameraByte();
        if (running && !shown) shown = now;
        const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
        if (shown && first.empty() && now - shown > 700) first = x->Grab(origin.x, origin.y, kWidth, kHeight);
        if (!first.empty() && now - shown > 1400) {
            second = x->Grab(origin.x, origin.y, kWidth, kHeight);
            plat::PostQuitMessage(0);
        }
        if (now - start > 60000) { // a loaded machine starts the second program slowly
            std::string seen = "the videos did not both start; the media messages:";
            for (const Posted& q : framework->posted)
                seen += " " + std::to_string(q.msg) + "(" + std::to_string(q.wparam) + "," +
                        std::to_string(q.lparam) + ")";
            failures.push_back(seen);
            plat::PostQuitMessage(0);
        }
    };
    ASSERT_EQ(kernel->Run(0, 0xFF000000u, 30, 1), 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_EQ(second.size(), static_cast<size_t>(kWidth) * kHeight);
    const char* dir = std::getenv("KV_SCREENSHOT_DIR");
    EXPECT_TRUE(plat::testing::WritePng(std::string(dir ? dir : ".") + "/video_panels.png", second, kWidth, kHeight));

    // Each panel's video area is lit and has moved between the two looks.
    for (uiVideoPanel* panel : panels) {
        const int vx = panel->GetAbsX() + layout.border.a, vy = panel->GetAbsY() + layout.border.b;
        const Look look = LookAt(second, first, kWidth, vx, vy, 160, 120);
        EXPECT_GT(look.lit, 160 * 120 / 2) << panel->GetPlayerName();
        EXPECT_GT(look.changed, 100) << panel->GetPlayerName();
    }
    // Between the panels the window stays black.
    EXPECT_EQ(LookAt(second, {}, kWidth, 205, 30, 20, 100).lit, 0);

    DestroyMediaWindow();
    kernel->Destroy();
    pclose(camera);
    server.Stop();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
    if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
    DetachAllPacks();
}

} // namespace
