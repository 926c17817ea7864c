// The video canvas and the clipped image on the real kernel's headless
// window: binding a user's texture and its caption, the camera turned off,
// at most 8 redraws a second, no redraw before the first frame, a released
// texture never shown again, and the SDK requests it carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/media/VideoFrames.h"
#include "framework/media/uiClippedImage.h"
#include "framework/media/uiVideoCanvas.h"
#include "platform/Window.h"

using namespace mediatest;

namespace {

class VideoCanvasTest : public MediaFixture {
protected:
    // A client that is not connected; frames are handed to it as the SDK's
    // thread would.
    MediaClient* Client()
    {
        if (!GetMediaClient()) {
            EXPECT_EQ(CreateMediaWindow(hwnd), 1);
        }
        return GetMediaClient();
    }
    void Frame(int user, uint32_t rgb)
    {
        const std::vector<uint8_t> frame = SolidFrame(160, 120, 24, rgb);
        Client()->OnVideoFrame(user, frame.data(), static_cast<uint32_t>(frame.size()), MediaPeer::Header24(160, 120));
    }
    // A user in the room as the SDK announces one.
    void Enter(int user, int entered = 1)
    {
        plat::SendMessageA(Client()->GetWindow(), BRAC_WM_USERATROOM, static_cast<plat::WPARAM>(user), entered);
    }
    uiVideoCanvas* Canvas()
    {
        uiVideoCanvas* canvas = Client()->CreateCanvas();
        EXPECT_NE(canvas, nullptr);
        EXPECT_EQ(framework->AppendChild(canvas, 20, 30), 1);
        return canvas;
    }
    // Runs the kernel's frame loop for n frames on the test clock; the
    // window's presents so far after each.
    std::vector<int> RunFrames(int n)
    {
        std::vector<int> presents;
        kerneltest::Journal journal;
        auto* probe = new kerneltest::Probe(&journal, "frames", 1, 1);
        EXPECT_EQ(framework->AppendChild(probe, 639, 479), 1);
        probe->onUpdate = [&, probe](float) {
            plat::WindowSurface s;
            plat::ReadWindowSurface(hwnd, &s);
            presents.push_back(s.presents);
            ticks.push_back(plat::GetTickCount());
            if (static_cast<int>(probe->updates.size()) == n) plat::PostQuitMessage(0);
        };
        EXPECT_EQ(kernel->Run(0, 0, 30, 1), 1);
        probe->onUpdate = nullptr;
        framework->RemoveChild(probe, 1);
        return presents;
    }
    std::vector<plat::DWORD> ticks;
};

} // namespace

TEST_F(VideoCanvasTest, show_user_minus_one_binds_the_own_texture_at_160_by_120_with_a_white_caption)
{
    Frame(-1, 0x123456);
    uiVideoCanvas* canvas = Canvas();
    EXPECT_EQ(canvas->GetWidth(), 1); // made 0 x 0
    EXPECT_NE(canvas->ShowUser(-1), 0);
    const TextureRegion* region = canvas->GetQuad()->GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->texture, TextureOf(-1));
    EXPECT_EQ(region->x, 0);
    EXPECT_EQ(region->y, 0);
    EXPECT_EQ(region->width, 160);
    EXPECT_EQ(region->height, 120);
    EXPECT_EQ(region->alpha, 255);
    EXPECT_EQ(canvas->GetWidth(), 160);
    EXPECT_EQ(canvas->GetHeight(), 120);
    EXPECT_EQ(canvas->GetQuad()->GetWidth(), 160);
    uiTextCtrl* caption = canvas->GetCaption();
    EXPECT_EQ(caption->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_STREQ(caption->GetText(), "FPS: 8 DELAY:125"); // the SDK knows no name before the login
    EXPECT_EQ(caption->GetY(), -12);
    EXPECT_FALSE(caption->IsVisible());
    EXPECT_TRUE(canvas->GetQuad()->IsVisible());
    EXPECT_EQ(canvas->GetUserId(), -1);
}

TEST_F(VideoCanvasTest, an_unknown_user_or_no_client_answers_0)
{
    uiVideoCanvas* canvas = Canvas();
    EXPECT_EQ(canvas->ShowUser(424242), 0);
    EXPECT_EQ(canvas->GetQuad()->GetRegion(), nullptr);
    DestroyMediaWindow();
    EXPECT_EQ(canvas->ShowUser(-1), 0);
    EXPECT_EQ(canvas->OpenCamera(-1), 0);
    EXPECT_EQ(canvas->CloseCamera(-1), 0);
    EXPECT_EQ(canvas->OpenMicrophone(-1), 0);
    EXPECT_EQ(canvas->CloseMicrophone(-1), 0);
    EXPECT_EQ(canvas->SnapShot(), 0);
    kernel->UpdateTree(0.03f); // follows no slot: nothing to show, no client to ask
    EXPECT_EQ(canvas->GetQuad()->GetRegion(), nullptr);
}

TEST_F(VideoCanvasTest, the_camera_turned_off_says_so_and_keeps_the_region)
{
    Frame(-1, 0x00FF00);
    uiVideoCanvas* canvas = Canvas();
    ASSERT_NE(canvas->ShowUser(-1), 0);
    canvas->SetCameraState(0, 1);
    EXPECT_STREQ(canvas->GetCaption()->GetText(), "视频已关闭");
    ASSERT_NE(canvas->GetQuad()->GetRegion(), nullptr);
    EXPECT_EQ(canvas->GetQuad()->GetRegion()->texture, TextureOf(-1));
    canvas->SetVideoVisible(0);
    canvas->SetCameraState(1, 0);
    EXPECT_FALSE(canvas->GetQuad()->IsVisible()); // the visible flag rules
    canvas->SetVideoVisible(1);
    canvas->SetCameraState(1, 1); // shown again
    EXPECT_STREQ(canvas->GetCaption()->GetText(), "FPS: 8 DELAY:125");
    EXPECT_TRUE(canvas->GetQuad()->IsVisible());
}

TEST_F(VideoCanvasTest, the_caption_names_a_known_user_by_the_bytes_of_the_id_and_oneself_in_red)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    Frame(a->Id(), 0x101010);
    uiVideoCanvas* canvas = Canvas();
    ASSERT_NE(canvas->ShowUser(a->Id()), 0);
    const unsigned id = static_cast<unsigned>(a->Id());
    const std::string bytes = std::to_string(id >> 24) + "." + std::to_string((id >> 16) & 0xFF) + "." +
                              std::to_string((id >> 8) & 0xFF) + "." + std::to_string(id & 0xFF);
    EXPECT_EQ(canvas->GetCaption()->GetText(), bytes);
    EXPECT_EQ(canvas->GetCaption()->GetTextColor(), 0xFFFFFFFFu);
    ASSERT_NE(canvas->ShowUser(GetMediaClient()->GetOwnUserId()), 0);
    EXPECT_EQ(canvas->GetCaption()->GetTextColor(), 0xFFFF0000u);
    ASSERT_NE(canvas->ShowUser(-1), 0);
    EXPECT_EQ(canvas->GetCaption()->GetTextColor(), 0xFFFFFFFFu);
}

TEST_F(VideoCanvasTest, a_shown_video_is_redrawn_at_most_8_times_a_simulated_second)
{
    Frame(-1, 0x336699);
    uiVideoCanvas* canvas = Canvas();
    ASSERT_NE(canvas->ShowUser(-1), 0);
    plat::UseTestClock(3000000); // long after the clock started: the due tick starts far behind
    const std::vector<int> presents = RunFrames(95); // three simulated seconds and more
    plat::UseRealClock();
    ASSERT_EQ(presents.size(), ticks.size());
    // The times of the frames that drew something, the first frame's full
    // paint left out.
    std::vector<plat::DWORD> redraws;
    for (size_t i = 2; i < presents.size(); ++i)
        if (presents[i] > presents[i - 1]) redraws.push_back(ticks[i - 1]);
    ASSERT_GE(ticks.back() - ticks.front(), 3000u);
    for (size_t i = 0; i < redraws.size(); ++i) {
        size_t inSecond = 0;
        for (size_t j = i; j < redraws.size() && redraws[j] - redraws[i] < 1000; ++j) ++inSecond;
        EXPECT_LE(inSecond, 8u) << "from " << redraws[i];
    }
    EXPECT_GE(redraws.size(), 3u * 7u); // and it does keep redrawing
}

TEST_F(VideoCanvasTest, a_slot_without_a_texture_shows_nothing_and_is_not_redrawn_until_its_first_frame)
{
    Enter(5);
    uiVideoCanvas* canvas = Canvas();
    EXPECT_NE(canvas->ShowUser(5), 0);
    EXPECT_EQ(canvas->GetQuad()->GetRegion(), nullptr);
    plat::UseTestClock(3000000);
    std::vector<int> presents = RunFrames(20);
    EXPECT_EQ(presents.back(), presents[1]); // only the first frame's paint
    Frame(5, 0x00FF00);
    ASSERT_EQ(Count(WM_MEDIA_FIRST_FRAME), 0); // posted, not yet taken from the queue
    PumpFor(0);
    ASSERT_EQ(Count(WM_MEDIA_FIRST_FRAME), 1);
    EXPECT_NE(canvas->ShowUser(5), 0); // what the panel does on 3030
    presents = RunFrames(20);
    EXPECT_GT(presents.back(), presents[1]);
    plat::UseRealClock();
}

TEST_F(VideoCanvasTest, a_released_slot_or_a_replaced_client_leaves_no_texture_on_the_canvas)
{
    Enter(5);
    Frame(5, 0xFF0000);
    Frame(-1, 0x0000FF);
    uiVideoCanvas* user = Canvas();
    uiVideoCanvas* own = Canvas();
    ASSERT_NE(user->ShowUser(5), 0);
    ASSERT_NE(own->ShowUser(-1), 0);
    const int released = user->GetQuad()->GetRegion()->texture;
    Enter(5, 0); // the user leaves: the slot and its texture go
    EXPECT_EQ(GetTextureImage(released), nullptr);
    // The pool hands the handle out again at once; the canvas must not
    // show it.
    Enter(6);
    Frame(6, 0x00FF00);
    EXPECT_EQ(TextureOf(6), released);
    kernel->UpdateTree(0.03f);
    EXPECT_EQ(user->GetQuad()->GetRegion(), nullptr);
    EXPECT_NE(own->GetQuad()->GetRegion(), nullptr);
    // A new client: the own canvas lets go of the old client's texture.
    ASSERT_EQ(CreateMediaWindow(hwnd), 1);
    kernel->UpdateTree(0.03f);
    EXPECT_EQ(own->GetQuad()->GetRegion(), nullptr);
    // And takes the new one's when it is shown again after its first frame.
    Frame(-1, 0x0000FF);
    ASSERT_NE(own->ShowUser(-1), 0);
    ASSERT_NE(own->GetQuad()->GetRegion(), nullptr);
    EXPECT_EQ(own->GetQuad()->GetRegion()->texture, TextureOf(-1));
}

TEST_F(VideoCanvasTest, camera_microphone_and_snapshot_requests_go_to_the_sdk)
{
    uiVideoCanvas* canvas = Canvas();
    EXPECT_EQ(canvas->OpenCamera(-1), 1);
    EXPECT_EQ(canvas->CloseCamera(-1), 1);
    EXPECT_EQ(canvas->OpenMicrophone(-1), 1);
    EXPECT_EQ(canvas->CloseMicrophone(-1), 1);
    EXPECT_EQ(canvas->OpenCamera(999), 0); // nobody of that id
    EXPECT_TRUE(log.Contains("打开999视频失败"));
    EXPECT_EQ(canvas->OpenMicrophone(999), 0);
    EXPECT_TRUE(log.Contains("音频打开失败"));
    EXPECT_EQ(canvas->CloseCamera(999), 0);
    EXPECT_EQ(canvas->SnapShot(), 0); // shows nobody with a frame
}

TEST_F(VideoCanvasTest, a_clipped_image_draws_only_the_part_of_its_frame_inside_itself)
{
    ctltest::Animations animations;
    animations.Add("test.bar", {{100, 10}});
    auto* clipped = new uiClippedImage;
    ASSERT_EQ(clipped->FromAnimation("bar", "test.bar", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(framework->AppendChild(clipped, 10, 10), 1);
    auto* plain = new GUI;
    ASSERT_EQ(plain->FromAnimation("plain", "test.bar", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(framework->AppendChild(plain, 10, 40), 1);
    clipped->SetSize(40, 10);
    plain->SetSize(40, 10);
    RunFrames(2);
    EXPECT_EQ(plat::GetWindowPixel(hwnd, 10 + 39, 15) & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(plat::GetWindowPixel(hwnd, 10 + 41, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(plat::GetWindowPixel(hwnd, 10 + 41, 45) & 0xFFFFFF, 0x336699u); // a plain control draws its whole frame
}
