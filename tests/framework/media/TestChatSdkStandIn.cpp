// The chat SDK stand-in driven directly: its callbacks run on threads of
// its own and may call back into it, its camera makes moving frames of the
// size and format asked for, SDL's capture is read when the audio driver
// offers a device, the online list is counted whole but written only as far
// as it fits, and a lost link is told once while a logout is no loss.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "platform/Window.h"

using namespace mediatest;

namespace {

// Notifications to a plain window of the test's thread.
std::vector<plat::MSG>* g_notices = nullptr;

// A window procedure gets no context, so notices reach the running fixture through g_notices,
// which is null outside its life. Messages are dispatched on the test's thread by pumping, so the
// list needs no lock.
plat::LRESULT NoticeProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (msg >= 1225 && msg <= 1265 && g_notices) g_notices->push_back(plat::MSG{hwnd, msg, wparam, lparam, 0, {0, 0}});
    return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// What the callbacks saw, from the SDK's threads.
struct Seen {
    // Guards headers, frames and blocks, which the callbacks fill while the test reads them; the
    // counters are atomic so that PumpUntil can poll them without it.
    std::mutex lock;
    std::vector<BracBitmapHeader> headers;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::vector<int16_t>> blocks;
    std::atomic<int> video{0};
    std::atomic<int> audio{0};
    std::atomic<int> onMainThread{0};
    std::atomic<int> reentered{0};
    std::thread::id main = std::this_thread::get_id();
    const AnyChatApi* sdk = nullptr;
};

void OnVideo(int32_t, void* bits, uint32_t length, BracBitmapHeader header, void* context)
{
    auto* seen = static_cast<Seen*>(context);
    if (std::this_thread::get_id() == seen->main) ++seen->onMainThread;
    // Calls that take the library's lock: they would hang if it were held.
    int32_t camera = 0;
    if (seen->sdk->QueryUserState(-1, BRAC_USERSTATE_CAMERA, reinterpret_cast<char*>(&camera), 4) == BRAC_OK &&
        camera == 2)
        ++seen->reentered;
    {
        // Taken only after the query above, so this lock is not held during that call into the
        // library.
        std::lock_guard hold(seen->lock);
        seen->headers.push_back(header);
        const auto* p = static_cast<const uint8_t*>(bits);
        seen->frames.emplace_back(p, p + length);
    }
    // Raised last, so a test that sees the count at 1 finds the header and the frame already
    // stored.
    ++seen->video;
}

void OnAudio(int32_t, void* samples, uint32_t length, BracWaveFormat, void* context)
{
    auto* seen = static_cast<Seen*>(context);
    if (std::this_thread::get_id() == seen->main) ++seen->onMainThread;
    int32_t value = 0;
    (void)seen->sdk->SetSDKOption(9999, reinterpret_cast<const char*>(&value), 4); // an unknown option: accepted
    {
        std::lock_guard hold(seen->lock);
        const auto* p = static_cast<const int16_t*>(samples);
        // length counts bytes and a sample has two, so 640 bytes give 320 samples. The copy is
        // needed because the test reads the block after the callback has returned.
        seen->blocks.emplace_back(p, p + length / 2);
    }
    ++seen->audio;
}

class ChatSdkTest : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        g_notices = &notices;
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &NoticeProc;
        wc.lpszClassName = "SdkNotices";
        plat::RegisterClassExA(&wc);
        window = plat::CreateWindowExA(0, "SdkNotices", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Must be set before the callbacks are registered, as they call the library through it.
        seen.sdk = sdk;
        ASSERT_EQ(sdk->InitSDK(window, 0), BRAC_OK);
        ASSERT_EQ(sdk->SetVideoDataCallBack(0, &OnVideo, &seen), BRAC_OK);
        ASSERT_EQ(sdk->SetAudioDataCallBack(&OnAudio, &seen), BRAC_OK);
    }
    void TearDown() override
    {
        (void)sdk->Release(); // may have been released by the test
        // The frame-size test changes this option and UseTestOptions does not set it, so it is put
        // back to 2, the 24-bit format, for later tests.
        SetSdkInt(BRAC_SO_VIDEO_FORMAT, 2);
        g_notices = nullptr;
        MediaFixture::TearDown();
    }
    int Notices(plat::UINT msg) const
    {
        int n = 0;
        for (const plat::MSG& m : notices) n += m.message == msg;
        return n;
    }
    // The pointer leads into notices and is good only until the next pumping or clear, since
    // either may change the vector. Null means no such notice came, so callers wait for one first.
    const plat::MSG* Last(plat::UINT msg) const
    {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->message == msg) return &*it;
        return nullptr;
    }
    // Connects, logs in and enters room 7 through the SDK alone.
    void Enter()
    {
        // The waits below ask for a count of exactly 1, so notices must hold no connect, login or
        // online-list notice when this starts; a second Enter in a test needs notices.clear()
        // first.
        ASSERT_EQ(sdk->Connect("127.0.0.1", server.Port()), BRAC_OK);
        ASSERT_TRUE(PumpUntil([&] { return Notices(BRAC_WM_CONNECT) == 1; }));
        ASSERT_EQ(Last(BRAC_WM_CONNECT)->wParam, 1u);
        ASSERT_EQ(sdk->Login("direct", "", 0), BRAC_OK);
        ASSERT_TRUE(PumpUntil([&] { return Notices(BRAC_WM_LOGIN) == 1; }));
        ASSERT_EQ(sdk->EnterRoom(7, "", 0), BRAC_OK);
        ASSERT_TRUE(PumpUntil([&] { return Notices(BRAC_WM_ONLINEUSER) == 1; }));
    }

    std::vector<plat::MSG> notices;
    plat::HWND window = nullptr;
    Seen seen;
};

} // namespace

TEST_F(ChatSdkTest, callbacks_run_on_the_sdks_threads_and_may_call_back_into_it)
{
    ASSERT_EQ(sdk->UserCameraControl(-1, 1), BRAC_OK);
    ASSERT_EQ(sdk->UserSpeakControl(-1, 1), BRAC_OK);
    ASSERT_TRUE(PumpUntil([&] { return seen.video >= 3 && seen.audio >= 3; }));
    EXPECT_EQ(seen.onMainThread, 0);
    EXPECT_GE(seen.reentered, 1);
    {
        std::lock_guard hold(seen.lock);
        const BracBitmapHeader& h = seen.headers[0];
        EXPECT_EQ(h.biWidth, 160);
        EXPECT_EQ(h.biHeight, 120); // bottom-up
        EXPECT_EQ(h.biBitCount, 24);
        // 160 pixels of 3 bytes make 480 a row, already a multiple of 4, and 120 rows make 57,600.
        EXPECT_EQ(seen.frames[0].size(), 57600u);
        EXPECT_NE(seen.frames[0], seen.frames[1]); // the pattern moves
        bool tone = false;
        for (int16_t s : seen.blocks[0]) tone = tone || s != 0;
        EXPECT_TRUE(tone);
    }
    // The camera and microphone were told as the SDK's own notices.
    PumpFor(10);
    EXPECT_EQ(Notices(BRAC_WM_CAMERASTATE), 1);
    EXPECT_EQ(Notices(BRAC_WM_MICSTATE), 1);
    ASSERT_EQ(sdk->Release(), BRAC_OK);
    // Read after Release has returned. The 250 ms that follow cover two camera frames at 10 a
    // second and twelve audio blocks of 20 ms, so a thread still running would raise a count.
    const int video = seen.video, audio = seen.audio;
    PumpFor(250);
    EXPECT_EQ(seen.video, video); // none after the release
    EXPECT_EQ(seen.audio, audio);
    EXPECT_EQ(sdk->UserCameraControl(-1, 1), BRAC_ERROR_NOT_INITIALISED);
}

TEST_F(ChatSdkTest, the_camera_makes_frames_of_the_size_and_format_asked_for)
{
    struct Case {
        int w, h, format;
        int ew, eh, bits;
        size_t bytes;
        bool warning;
    };
    // The size and format asked for, then the size, depth and bytes expected. At 163 pixels a row
    // takes 489 bytes, padded to 492, while 32-bit rows need no padding. A width of 5000 brings a
    // warning and frames of 160 x 120.
    const Case cases[] = {
        {320, 240, 2, 320, 240, 24, 230400, false},
        {322, 240, 3, 322, 240, 32, 322 * 4 * 240, false},
        {163, 100, 2, 163, 100, 24, 492 * 100, false}, // rows padded to 4 bytes
        {5000, 120, 2, 160, 120, 24, 57600, true},
    };
    for (const Case& c : cases) {
        SetSdkInt(BRAC_SO_CAMERA_WIDTH, c.w);
        SetSdkInt(BRAC_SO_CAMERA_HEIGHT, c.h);
        SetSdkInt(BRAC_SO_VIDEO_FORMAT, c.format);
        {
            std::lock_guard hold(seen.lock);
            seen.headers.clear();
            seen.frames.clear();
        }
        seen.video = 0;
        notices.clear();
        ASSERT_EQ(sdk->UserCameraControl(-1, 1), BRAC_OK);
        ASSERT_TRUE(PumpUntil([&] { return seen.video >= 1; })) << c.w;
        // Stopped before the lock is taken, because OnVideo needs the same lock to store a frame.
        ASSERT_EQ(sdk->UserCameraControl(-1, 0), BRAC_OK);
        std::lock_guard hold(seen.lock);
        EXPECT_EQ(seen.headers[0].biWidth, c.ew) << c.w;
        EXPECT_EQ(seen.headers[0].biHeight, c.eh) << c.w;
        EXPECT_EQ(seen.headers[0].biBitCount, c.bits) << c.w;
        EXPECT_EQ(seen.frames[0].size(), c.bytes) << c.w;
        PumpFor(10);
        EXPECT_EQ(Notices(BRAC_WM_VIDEOWARNING), c.warning ? 1 : 0) << c.w;
        if (c.warning) {
            EXPECT_EQ(Last(BRAC_WM_VIDEOWARNING)->wParam, static_cast<plat::WPARAM>(BRAC_WARNING_CAMERA_SIZE));
        }
    }
}

TEST_F(ChatSdkTest, sdl_capture_is_read_when_the_audio_driver_offers_a_device)
{
    // SDL's file-backed driver: its one capture device reads this file.
    const std::string file = dir.Host("capture.raw").string();
    // One second at 16 kHz of a constant 1000, so the first sample of a block is 1000 wherever the
    // block starts in the file.
    std::vector<int16_t> samples(16000, 1000);
    coretest::WriteHostFile(file, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    SetSdkText(BRAC_SO_AUDIO_DEVICES, ""); // the default list
    void* names[10] = {};
    // Goes in as the room for 10 handles and comes back as the number listed.
    uint32_t count = 10;
    ASSERT_EQ(sdk->EnumAudioCapture(names, &count), BRAC_OK);
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < count; ++i) {
        // Each name comes as a global memory handle that the test must free; its text is copied
        // while locked, as the pointer does not hold after the unlock.
        listed.push_back(static_cast<const char*>(plat::GlobalLock(static_cast<plat::HGLOBAL>(names[i]))));
        plat::GlobalUnlock(static_cast<plat::HGLOBAL>(names[i]));
        plat::GlobalFree(static_cast<plat::HGLOBAL>(names[i]));
    }
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], kBracToneDevice); // after SDL's
    EXPECT_EQ(sdk->SelectAudioCapture("no such device"), BRAC_ERROR_NO_DEVICE);
    ASSERT_EQ(sdk->SelectAudioCapture(listed[0].c_str()), BRAC_OK);
    ASSERT_EQ(sdk->UserSpeakControl(-1, 1), BRAC_OK);
    ASSERT_TRUE(PumpUntil([&] { return seen.audio >= 2; }));
    {
        std::lock_guard hold(seen.lock);
        EXPECT_EQ(seen.blocks[0].front(), 1000);
        EXPECT_EQ(seen.blocks[0].size(), 320u); // 20 ms at 16 kHz
    }
    double level = 0;
    ASSERT_EQ(sdk->QueryUserState(-1, BRAC_USERSTATE_SPEAKLEVEL, reinterpret_cast<char*>(&level), 8), BRAC_OK);
    EXPECT_NEAR(level, 1000 * 100.0 / 32768, 0.01);
    ASSERT_EQ(sdk->UserSpeakControl(-1, 0), BRAC_OK);
    // The environment belongs to the whole process, so both are removed again before other tests
    // open audio.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
}

TEST_F(ChatSdkTest, the_online_list_is_counted_whole_and_written_as_far_as_it_fits)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    auto a = JoinPeer("a");
    auto b = JoinPeer("b");
    ASSERT_TRUE(PumpUntil([&] { return Notices(BRAC_WM_USERATROOM) == 2; }));
    uint32_t count = 0;
    ASSERT_EQ(sdk->GetOnlineUser(nullptr, &count), BRAC_OK);
    EXPECT_EQ(count, 3u);
    // -7 marks entries not written, so ids[2] shows that the library stopped at the two places
    // offered.
    int32_t ids[3] = {-7, -7, -7};
    count = 2;
    ASSERT_EQ(sdk->GetOnlineUser(ids, &count), BRAC_OK);
    EXPECT_EQ(count, 3u); // all of them, though two were written
    EXPECT_EQ(ids[0], static_cast<int32_t>(Last(BRAC_WM_LOGIN)->wParam)); // oneself first
    EXPECT_EQ(ids[1], a->Id());
    EXPECT_EQ(ids[2], -7);
    // Names: cut to the buffer, without a zero when they fill it.
    char name[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(sdk->GetUserName(-1, name, 4), BRAC_OK);
    // The buffer has no closing zero, so the string is built with an explicit length; "direct" is
    // cut to its first four letters.
    EXPECT_EQ(std::string(name, 4), "dire");
    EXPECT_EQ(sdk->GetUserName(12345, name, 4), BRAC_ERROR_NO_USER);
    SetSdkText(BRAC_SO_SNAPSHOT_FOLDER, dir.Win());
    EXPECT_EQ(sdk->SnapShot(a->Id(), 0, 0), BRAC_ERROR_NO_FRAME);
    EXPECT_EQ(sdk->UserCameraControl(12345, 1), BRAC_ERROR_NO_USER);
}

TEST_F(ChatSdkTest, a_lost_link_is_told_once_and_a_logout_is_no_loss)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_EQ(sdk->Logout(), BRAC_OK);
    // Gives a wrongly sent notice time to arrive; an immediate check for 0 would pass too early.
    PumpFor(150);
    EXPECT_EQ(Notices(BRAC_WM_LINKCLOSE), 0);
    EXPECT_NE(sdk->EnterRoom(7, "", 0), BRAC_OK);
    notices.clear();
    ASSERT_NO_FATAL_FAILURE(Enter());
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Notices(BRAC_WM_LINKCLOSE) == 1; }));
    PumpFor(100);
    EXPECT_EQ(Notices(BRAC_WM_LINKCLOSE), 1);
    // Starts at a value other than 0, so the 0 below proves that the call writes the count even
    // when it fails.
    uint32_t count = 9;
    EXPECT_EQ(sdk->GetOnlineUser(nullptr, &count), BRAC_ERROR_NOT_IN_ROOM);
    EXPECT_EQ(count, 0u);
}
