// The media client with the chat SDK stand-in and the media server over
// loopback, real threads throughout: the SDK's notifications become the
// framework window's messages and log lines, users come and go, frames
// reach the textures (copied, scaled, throttled or refused), the own
// microphone is checked, snapshots are written, and a client replaced while
// frames flow leaves nothing stale behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "MediaTestSupport.h"
#include "engine/render/Image32.h"
#include "engine/render/Painter.h"
#include "framework/media/VideoFrames.h"
#include "framework/media/uiVideoCanvas.h"
#include "engine/gui/uiQuadCtrl.h"
#include "framework/net/NetTestHarness.h"
#include "platform/Window.h"

using namespace mediatest;

namespace {

class MediaClientTest : public MediaFixture {
protected:
    // The 3030 of that user so far (the own camera posts its own).
    int FirstFrames(int user) const
    {
        int n = 0;
        for (const Posted& p : Of(WM_MEDIA_FIRST_FRAME)) n += p.wparam == user;
        return n;
    }
};

// A frame whose pixel (x, memory row m) is {blue m, green x, red tag}.
std::vector<uint8_t> RowTaggedFrame(uint8_t tag)
{
    std::vector<uint8_t> frame(kVideoFrameBytes);
    for (int m = 0; m < kVideoHeight; ++m)
        for (int x = 0; x < kVideoWidth; ++x) {
            uint8_t* p = &frame[static_cast<size_t>(m) * 480 + static_cast<size_t>(x) * 3];
            p[0] = static_cast<uint8_t>(m);
            p[1] = static_cast<uint8_t>(x);
            p[2] = tag;
        }
    return frame;
}

// Lines that say the own microphone gave sound ("没有..." says it did not).
size_t SoundLines(const std::string& text)
{
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    return count("有音频数据。") - count("没有音频数据。");
}

bool SendSolid(MediaPeer& peer, int w, int h, int bits, uint32_t rgb)
{
    const std::vector<uint8_t> frame = SolidFrame(w, h, bits, rgb);
    return peer.SendVideo(MediaPeer::Header24(w, h, bits), frame.data(), frame.size());
}

} // namespace

TEST_F(MediaClientTest, the_sdk_notifications_become_the_framework_messages_and_log_lines)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    MediaClient* client = GetMediaClient();
    const int own = client->GetOwnUserId();
    EXPECT_GT(own, 0);
    ASSERT_GE(framework->posted.size(), 3u);
    EXPECT_EQ(framework->posted[0].msg, WM_MEDIA_CONNECT_RESULT);
    EXPECT_EQ(framework->posted[0].wparam, 1);
    EXPECT_EQ(framework->posted[1].msg, WM_MEDIA_LOGIN_RESULT);
    EXPECT_EQ(framework->posted[1].wparam, own);
    EXPECT_EQ(framework->posted[1].lparam, 0);
    ASSERT_EQ(Count(WM_MEDIA_VIDEO_REQUESTED), 1);
    EXPECT_EQ(Of(WM_MEDIA_VIDEO_REQUESTED)[0].lparam, 0); // the enter error
    EXPECT_EQ(client->GetRoomId(), 7);
    EXPECT_TRUE(log.Contains("AnyChat Core SDK Version:4.0(Kelvane stand-in, media protocol 1)"));
    EXPECT_TRUE(log.Contains("成功进入编号为：7 的房间"));
    // The room's list is the server's next message after the enter result,
    // a notice of its own that may come after the enter was handled.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("在编号为：7 的房间共有 1 位在线用户"); }));

    // Someone comes, opens the camera, takes the microphone, and goes.
    auto peer = JoinPeer("guest");
    const int id = peer->Id();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_VIDEO_REQUESTED) == 2; }));
    EXPECT_EQ(Of(WM_MEDIA_VIDEO_REQUESTED)[1].wparam, id);
    EXPECT_EQ(Of(WM_MEDIA_VIDEO_REQUESTED)[1].lparam, 0);
    EXPECT_TRUE(log.Contains("编号为：" + std::to_string(id) + " 的用户 进入 房间"));
    peer->SetCamera(2);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_CAMERA_STATE) == 1; }));
    EXPECT_EQ(Of(WM_MEDIA_CAMERA_STATE)[0].wparam, id);
    EXPECT_EQ(Of(WM_MEDIA_CAMERA_STATE)[0].lparam, 2);
    EXPECT_TRUE(log.Contains("编号为：" + std::to_string(id) + " 的用户摄像头已打开"));
    peer->SetCamera(1);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_CAMERA_STATE) == 2; }));
    EXPECT_TRUE(log.Contains("编号为：" + std::to_string(id) + " 的用户有摄像头但没有打开"));
    peer->SetMic(true);
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("编号为：" + std::to_string(id) + " 的用户 获取 麦克风"); }));
    // The own camera's state is the SDK's own notice: no 3027 for it.
    for (const Posted& p : Of(WM_MEDIA_CAMERA_STATE)) EXPECT_NE(p.wparam, own);
    EXPECT_TRUE(log.Contains("编号为：" + std::to_string(own) + " 的用户摄像头已打开"));

    peer->Leave();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_USER_LEFT) == 1; }));
    EXPECT_EQ(Of(WM_MEDIA_USER_LEFT)[0].wparam, id);
    EXPECT_TRUE(log.Contains("编号为：" + std::to_string(id) + " 的用户 离开 房间"));
    EXPECT_FALSE(client->GetSlotRegion(id, nullptr));

    // The notices the client leaves alone answer 0 and post nothing. The
    // own camera's first frame posts its 3030 from the camera's thread
    // whenever it comes: it must have come before the count is taken.
    ASSERT_TRUE(PumpUntil([&] { return FirstFrames(own) == 1; }));
    const size_t before = framework->posted.size();
    for (plat::UINT ignored : {1232u, 1233u, 1234u, 1236u, 1237u, 1245u, 1246u, 1247u, 1255u})
        EXPECT_EQ(plat::SendMessageA(client->GetWindow(), ignored, 1, 1), 0) << ignored;
    plat::SendMessageA(client->GetWindow(), BRAC_WM_VIDEOWARNING, 3, 0);
    EXPECT_TRUE(log.Contains("Video Warning: id=3"));
    PumpFor(20);
    EXPECT_EQ(framework->posted.size(), before);

    // The server goes: the link closes and the own id is forgotten.
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_LINK_CLOSED) == 1; }));
    EXPECT_EQ(client->GetOwnUserId(), -1);
}

TEST_F(MediaClientTest, a_refused_room_is_logged_and_reported_with_its_error)
{
    server.Stop();
    MediaServer::Options options;
    options.roomCapacity = 1;
    MediaServer small(options);
    ASSERT_TRUE(small.Start());
    MediaPeer first;
    ASSERT_TRUE(first.Connect(small.Port()));
    ASSERT_NE(first.Login("first"), 0);
    ASSERT_EQ(first.Enter(7), 0);
    ASSERT_EQ(CreateMediaWindow(hwnd), 1);
    ASSERT_EQ(MediaConnect("127.0.0.1", small.Port()), 1);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_VIDEO_REQUESTED) == 1; }));
    EXPECT_EQ(Of(WM_MEDIA_VIDEO_REQUESTED)[0].lparam, BRAC_ERROR_ROOM_FULL);
    EXPECT_TRUE(log.Contains("申请进入房间失败，出错代码为： 300 "));
    EXPECT_EQ(GetMediaClient()->GetRoomId(), 0);
}

TEST_F(MediaClientTest, connect_and_login_refuse_an_empty_address_or_user)
{
    EXPECT_EQ(MediaConnect("127.0.0.1", 1), 0); // no client yet
    ASSERT_EQ(CreateMediaWindow(hwnd), 1);
    MediaClient* client = GetMediaClient();
    EXPECT_EQ(client->Connect(nullptr, 80), 0);
    EXPECT_EQ(client->Connect("", 80), 0);
    EXPECT_EQ(client->Login(nullptr, "", 0), 0);
    EXPECT_EQ(client->Login("", "", 0), 0);
    EXPECT_EQ(client->Login("player", "", 0), 0); // not connected: the SDK refuses
    // Nothing listens there: the result is a failed connect.
    plat::TcpHandle probe = plat::TcpListenLoopback(0);
    const uint16_t port = plat::TcpLocalPort(probe);
    plat::TcpClose(probe);
    EXPECT_EQ(client->Connect("127.0.0.1", port), 1);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_CONNECT_RESULT) == 1; }));
    EXPECT_EQ(Of(WM_MEDIA_CONNECT_RESULT)[0].wparam, 0);
}

TEST_F(MediaClientTest, the_login_sends_message_16_then_enters_and_selects_the_first_audio_device)
{
    SetSdkText(BRAC_SO_AUDIO_DEVICES, "Silence\nTest tone");
    // The game server and the client's connection to it.
    PacketKeySettings saved = GetPacketKeySettings();
    // Loaded for the rest of the process, as the program keeps it: its
    // state lives as long as the library.
    static NetLinkLibrary* net = [] {
        auto* lib = new NetLinkLibrary;
        if (lib->Load("Netlink.dll")) lib->Startup();
        return lib;
    }();
    ASSERT_TRUE(net->IsLoaded());
    ASSERT_TRUE(net->AttachToMessageLoop());
    ScriptedPeer gameServer;
    TestConnection connection;
    ASSERT_EQ(connection.CreateSocket(), 1);
    connection.Connect(gameServer.Port(), "127.0.0.1");
    std::thread handshake([&] {
        gameServer.Accept();
        gameServer.PlayHandshake(Bytes(32, 0x5C));
    });
    ASSERT_TRUE(PumpUntil([&] { return connection.GetState() == GameServerConnection::kStateLoggedIn; }));
    handshake.join();

    // The framework's answer to the media login: its media id to the game
    // server (area id, account number, media id, one byte 0).
    framework->onMessage = [&](const Posted& p) {
        if (p.msg != WM_MEDIA_LOGIN_RESULT || p.lparam != 0) return;
        uint8_t record[13] = {};
        const uint32_t area = 3, account = 123456, media = static_cast<uint32_t>(p.wparam);
        std::memcpy(record, &area, 4);
        std::memcpy(record + 4, &account, 4);
        std::memcpy(record + 8, &media, 4);
        connection.SendGameToServer(16, record, sizeof record);
    };
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const int own = GetMediaClient()->GetOwnUserId();
    ScriptedPeer::Frame frame;
    std::atomic<bool> read{false};
    std::thread reader([&] {
        gameServer.Expect(11201, &frame);
        read = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return read.load(); }));
    reader.join();
    ASSERT_EQ(frame.payload.size(), 4u + 13u);
    uint16_t subId, length;
    uint32_t media;
    std::memcpy(&subId, frame.payload.data(), 2);
    std::memcpy(&length, frame.payload.data() + 2, 2);
    std::memcpy(&media, frame.payload.data() + 12, 4);
    EXPECT_EQ(subId, 16);
    EXPECT_EQ(length, 13);
    EXPECT_EQ(media, static_cast<uint32_t>(own));
    EXPECT_EQ(frame.payload[16], 0);

    EXPECT_TRUE(log.Contains("video:Test pattern camera"));
    EXPECT_TRUE(log.Contains("audio:Silence"));
    EXPECT_TRUE(log.Contains("audio:Test tone"));
    EXPECT_TRUE(log.Contains("system default select audio:Silence"));
    EXPECT_EQ(framework->devices.AudioCount(), 2);
    EXPECT_EQ(framework->devices.AudioName(1), "Test tone");
    EXPECT_EQ(framework->devices.AudioName(2), "");
    SetPacketKeySettings(saved);
    net->DetachFromMessageLoop();
}

TEST_F(MediaClientTest, online_users_other_than_oneself_get_their_video_requested)
{
    auto a = JoinPeer("a");
    auto b = JoinPeer("b");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const int own = GetMediaClient()->GetOwnUserId();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_VIDEO_REQUESTED) == 3; }));
    std::vector<int> requested;
    for (const Posted& p : Of(WM_MEDIA_VIDEO_REQUESTED)) requested.push_back(p.wparam);
    EXPECT_EQ(requested, (std::vector<int>{own, a->Id(), b->Id()}));
    EXPECT_TRUE(log.Contains("在编号为：7 的房间共有 3 位在线用户"));
    EXPECT_TRUE(log.Contains("请求打开" + std::to_string(a->Id()) + "的视频和音频"));
    EXPECT_TRUE(log.Contains("请求打开" + std::to_string(b->Id()) + "的视频和音频"));
    // Their cameras were asked for: a's frame arrives.
    ASSERT_TRUE(WaitForRelay(*a));
    ASSERT_TRUE(SendSolid(*a, 160, 120, 24, 0x102030));
    ASSERT_TRUE(PumpUntil([&] { return FirstFrames(a->Id()) == 1; }));
    EXPECT_EQ(FirstFrames(b->Id()), 0);
}

TEST_F(MediaClientTest, an_online_list_of_oneself_alone_opens_nothing)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    // The list comes after the enter result: handled once its line is there.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("在编号为：7 的房间共有 1 位在线用户"); }));
    PumpFor(50);
    EXPECT_EQ(Count(WM_MEDIA_VIDEO_REQUESTED), 1); // the own one
    EXPECT_FALSE(log.Contains("请求打开"));
}

TEST_F(MediaClientTest, users_counted_between_the_two_list_questions_are_not_read_past_the_list)
{
    // The count answer comes late; a user enters meanwhile, so the second
    // answer counts one more than the list has room for.
    auto a = JoinPeer("a");
    SetSdkInt(BRAC_SO_ONLINE_QUERY_DELAY, 400);
    std::atomic<bool> entered{false};
    std::unique_ptr<MediaPeer> late;
    std::thread joiner;
    // After the login the client enters; the late user comes while the
    // client waits for the count of the online list.
    framework->onMessage = [&](const Posted& p) {
        if (p.msg == WM_MEDIA_LOGIN_RESULT && p.lparam == 0 && !joiner.joinable())
            joiner = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                late = JoinPeer("late");
                entered = true;
            });
    };
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(PumpUntil([&] { return entered.load(); }));
    joiner.join();
    // a from the list, the late user from its own 1229: each once.
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_VIDEO_REQUESTED) == 3; }));
    PumpFor(50);
    EXPECT_EQ(Count(WM_MEDIA_VIDEO_REQUESTED), 3);
    EXPECT_TRUE(log.Contains("在编号为：7 的房间共有 2 位在线用户"));
    EXPECT_TRUE(log.Contains("请求打开" + std::to_string(a->Id()) + "的视频和音频"));
}

TEST_F(MediaClientTest, the_first_frame_posts_3030_once_and_lands_flipped_and_opaque)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    for (uint8_t tag : {1, 2, 3}) {
        const std::vector<uint8_t> frame = RowTaggedFrame(tag);
        ASSERT_TRUE(a->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size()));
    }
    ASSERT_TRUE(PumpUntil([&] { return (TexturePixel(a->Id(), 0, 0) >> 16 & 0xFF) == 3; }));
    PumpFor(30);
    EXPECT_EQ(FirstFrames(a->Id()), 1);
    TextureRegion region{};
    ASSERT_TRUE(GetMediaClient()->GetSlotRegion(a->Id(), &region));
    EXPECT_EQ(region.x, 0);
    EXPECT_EQ(region.y, 0);
    EXPECT_EQ(region.width, 160);
    EXPECT_EQ(region.height, 120);
    EXPECT_EQ(region.alpha, 255);
    plat::ScopedCriticalSection lock(kernel->GetRenderLock());
    Image32* texture = GetTextureImage(region.texture);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->m_nPitch, Image32Pitch(160));
    for (int r = 0; r < 120; r += 7)
        for (int x = 0; x < 160; x += 9)
            ASSERT_EQ(texture->m_pPixels[static_cast<size_t>(r) * texture->m_nPitch + x],
                      0xFF030000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(119 - r))
                << r << "," << x;
    // The pitch's spare pixels stay as the texture was made.
    EXPECT_EQ(texture->m_pPixels[160], 0xFF000000u);
}

TEST_F(MediaClientTest, other_sizes_are_scaled_at_most_every_100_ms_and_160_by_120_always_taken)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    plat::UseTestClock(5000000);
    ASSERT_TRUE(SendSolid(*a, 320, 240, 24, 0xFF0000));
    ASSERT_TRUE(PumpUntil([&] { return TexturePixel(a->Id(), 5, 5) == 0xFFFF0000u; }));
    plat::AdvanceTestClock(50);
    ASSERT_TRUE(SendSolid(*a, 320, 240, 24, 0x0000FF));
    ASSERT_TRUE(Marker(*a, 16384));
    EXPECT_EQ(TexturePixel(a->Id(), 5, 5), 0xFFFF0000u); // 50 ms later: ignored
    // An exact frame at the same moment is taken, and the next one too.
    ASSERT_TRUE(SendSolid(*a, 160, 120, 24, 0x00FF00));
    ASSERT_TRUE(Marker(*a, 8192));
    EXPECT_EQ(TexturePixel(a->Id(), 5, 5), 0xFF00FF00u);
    ASSERT_TRUE(SendSolid(*a, 160, 120, 24, 0x00FFFF));
    ASSERT_TRUE(Marker(*a, 4096));
    EXPECT_EQ(TexturePixel(a->Id(), 5, 5), 0xFF00FFFFu);
    plat::AdvanceTestClock(50); // 100 ms after the last scaled frame
    ASSERT_TRUE(SendSolid(*a, 320, 240, 24, 0x0000FF));
    ASSERT_TRUE(PumpUntil([&] { return TexturePixel(a->Id(), 5, 5) == 0xFF0000FFu; }));
    plat::UseRealClock();
}

TEST_F(MediaClientTest, scaled_frames_keep_their_colour_and_their_orientation)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    plat::UseTestClock(7000000);
    // A solid 320 x 240 frame: every pixel of the texture in its colour.
    ASSERT_TRUE(SendSolid(*a, 320, 240, 24, 0x3CC80A));
    ASSERT_TRUE(PumpUntil([&] { return TexturePixel(a->Id(), 80, 60) == 0xFF3CC80Au; }));
    for (int y = 0; y < 120; y += 11)
        for (int x = 0; x < 160; x += 13) ASSERT_EQ(TexturePixel(a->Id(), x, y), 0xFF3CC80Au) << x << "," << y;
    // 32 bits, top-down, 640 x 480: red above, blue below.
    plat::AdvanceTestClock(200);
    std::vector<uint8_t> frame = SolidFrame(640, 480, 32, 0xFF0000);
    const std::vector<uint8_t> lower = SolidFrame(640, 240, 32, 0x0000FF);
    std::memcpy(frame.data() + frame.size() / 2, lower.data(), lower.size()); // top-down: later rows are lower
    ASSERT_TRUE(a->SendVideo(MediaPeer::Header24(640, -480, 32), frame.data(), frame.size()));
    ASSERT_TRUE(PumpUntil([&] { return TexturePixel(a->Id(), 80, 110) == 0xFF0000FFu; }));
    EXPECT_EQ(TexturePixel(a->Id(), 80, 10), 0xFFFF0000u);
    plat::UseRealClock();
}

TEST_F(MediaClientTest, frames_whose_header_and_length_disagree_are_dropped_unread)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    struct Case {
        const char* name;
        BracBitmapHeader header;
        size_t bytes;
    };
    BracBitmapHeader packed = MediaPeer::Header24(320, 240);
    packed.biCompression = 1;
    const Case cases[] = {
        {"160 x 120, 32 bits", MediaPeer::Header24(160, 120, 32), 76800},
        {"160 x 120, a byte short", MediaPeer::Header24(160, 120), kVideoFrameBytes - 1},
        {"160 x 120, no pixels", MediaPeer::Header24(160, 120), 0},
        {"320 x 240, a row short", MediaPeer::Header24(320, 240), 960 * 239},
        {"320 x 240, 16 bits", MediaPeer::Header24(320, 240, 16), 320 * 240 * 2},
        {"320 x 240, compressed", packed, 320 * 240 * 3},
        {"5000 x 10", MediaPeer::Header24(5000, 10), 15000 * 10},
        {"0 x 120", MediaPeer::Header24(0, 120), 1000},
        {"320 x 0", MediaPeer::Header24(320, 0), 1000},
        {"negative width", MediaPeer::Header24(-320, 240), 960 * 240},
    };
    int16_t peak = 1000;
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes, 0x7F);
        ASSERT_TRUE(a->SendVideo(c.header, bytes.data(), bytes.size())) << c.name;
        ASSERT_TRUE(Marker(*a, peak += 500)) << c.name;
        EXPECT_EQ(TextureOf(a->Id()), 0) << c.name;
    }
    EXPECT_EQ(FirstFrames(a->Id()), 0);
}

TEST_F(MediaClientTest, ten_silent_buffers_post_3033_with_1_to_9_then_the_check_stops)
{
    SetSdkText(BRAC_SO_AUDIO_DEVICES, kBracSilentDevice);
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_NO_AUDIO) == 9; }));
    PumpFor(200); // ten more buffers
    std::vector<int> indexes;
    for (const Posted& p : Of(WM_MEDIA_NO_AUDIO)) indexes.push_back(p.wparam);
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // One device: every retry index is beyond it.
    EXPECT_TRUE(log.Contains("dwIndex大于可用的音频设备。"));
    const std::string text = log.Text();
    EXPECT_EQ(SoundLines(text), 0u);
    size_t silent = 0;
    for (size_t at = text.find("没有音频数据。"); at != std::string::npos; at = text.find("没有音频数据。", at + 1)) ++silent;
    EXPECT_EQ(silent, 10u);
}

TEST_F(MediaClientTest, one_sounding_buffer_settles_the_check_at_once)
{
    ASSERT_NO_FATAL_FAILURE(StartClient()); // the tone
    ASSERT_TRUE(PumpUntil([&] { return SoundLines(log.Text()) == 1; }));
    PumpFor(100);
    EXPECT_EQ(Count(WM_MEDIA_NO_AUDIO), 0);
    EXPECT_FALSE(log.Contains("没有音频数据。"));
}

TEST_F(MediaClientTest, with_two_silent_devices_the_first_retry_selects_device_1_and_the_second_is_beyond)
{
    SetSdkText(BRAC_SO_AUDIO_DEVICES, "Silence\nSilence 2");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_NO_AUDIO) >= 2; }));
    EXPECT_TRUE(log.Contains("has no audio data,select:Silence 2"));
    EXPECT_TRUE(log.Contains("dwIndex大于可用的音频设备。"));
    const std::string text = log.Text();
    EXPECT_LT(text.find("has no audio data,select:Silence 2"), text.find("dwIndex大于可用的音频设备。"));
}

TEST_F(MediaClientTest, a_silent_first_device_gives_way_to_the_next_that_sounds)
{
    SetSdkText(BRAC_SO_AUDIO_DEVICES, "Silence\nTest tone");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(PumpUntil([&] { return SoundLines(log.Text()) == 1; }));
    EXPECT_TRUE(log.Contains("has no audio data,select:Test tone"));
    const int retries = Count(WM_MEDIA_NO_AUDIO);
    PumpFor(100);
    EXPECT_EQ(Count(WM_MEDIA_NO_AUDIO), retries);
    EXPECT_GE(retries, 1);
}

TEST_F(MediaClientTest, a_snapshot_is_written_into_the_snapshot_folder_and_its_path_handed_over)
{
    // The panel makes the folder before it asks.
    std::filesystem::create_directories(dir.Host("SnapShot"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(PumpUntil([&] { return TextureOf(-1) != 0; })); // the own camera runs
    EXPECT_EQ(GetMediaClient()->SnapShot(-1), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_SNAPSHOT) == 1; }));
    const Posted shot = Of(WM_MEDIA_SNAPSHOT)[0];
    EXPECT_EQ(shot.wparam, GetMediaClient()->GetOwnUserId());
    const std::string folder = dir.Win("SnapShot") + "\\";
    ASSERT_EQ(shot.path.compare(0, folder.size(), folder), 0) << shot.path;
    const std::string bytes = coretest::ReadHostFile(coretest::HostOfWin(shot.path));
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF); // a JPEG file
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);
    // A user without video has nothing to take.
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    EXPECT_EQ(GetMediaClient()->SnapShot(a->Id()), BRAC_ERROR_NO_FRAME);
}

TEST_F(MediaClientTest, user_names_are_cut_to_255_characters_and_always_terminated)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer(std::string(300, 'n'));
    auto b = JoinPeer("short");
    ASSERT_TRUE(WaitForSlot(b->Id()));
    std::string name;
    ASSERT_EQ(GetMediaClient()->GetUserName(a->Id(), &name), 1);
    EXPECT_EQ(name, std::string(255, 'n'));
    ASSERT_EQ(GetMediaClient()->GetUserName(b->Id(), &name), 1);
    EXPECT_EQ(name, "short");
    ASSERT_EQ(GetMediaClient()->GetUserName(-1, &name), 1);
    EXPECT_EQ(name, "player");
    EXPECT_EQ(GetMediaClient()->GetUserName(99999, &name), 0);
}

TEST_F(MediaClientTest, a_second_client_while_frames_flow_and_users_come_and_go_leaves_nothing_stale)
{
    auto a = JoinPeer("a");
    auto b = JoinPeer("b");
    std::atomic<bool> stop{false};
    // a sends exact frames, b scaled ones, as fast as they go; c comes and
    // goes all the time.
    std::thread streamA([&] {
        const std::vector<uint8_t> frame = SolidFrame(160, 120, 24, 0x405060);
        a->SetCamera(2);
        while (!stop) {
            a->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size());
            a->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread streamB([&] {
        const std::vector<uint8_t> frame = SolidFrame(320, 240, 24, 0x708090);
        b->SetCamera(2);
        while (!stop) {
            b->SendVideo(MediaPeer::Header24(320, 240), frame.data(), frame.size());
            b->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::thread churn([&] {
        while (!stop) {
            MediaPeer c;
            if (c.Connect(server.Port()) && c.Login("c") && c.Enter(7) == 0) {
                const std::vector<uint8_t> frame = SolidFrame(160, 120, 24, 0x111111);
                c.SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });

    // Canvases for a, b and oneself, drawn by the real kernel as frames come.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            PumpFor(5);
            kernel->UpdateTree(1.0f / 30);
            plat::ScopedCriticalSection lock(kernel->GetRenderLock());
            kernel->GetPainter()->BeginScene(0);
            kernel->DrawTree();
            kernel->GetPainter()->EndScene(1);
        }
    };
    for (int round = 0; round < 4; ++round) {
        ASSERT_NO_FATAL_FAILURE(StartClient());
        ASSERT_TRUE(WaitForSlot(a->Id()));
        ASSERT_TRUE(WaitForSlot(b->Id()));
        ASSERT_TRUE(PumpUntil([&] { return TextureOf(a->Id()) && TextureOf(b->Id()); }));
        std::vector<uiVideoCanvas*> canvases;
        for (int user : {a->Id(), b->Id(), -1}) {
            uiVideoCanvas* canvas = GetMediaClient()->CreateCanvas();
            ASSERT_NE(canvas, nullptr);
            ASSERT_EQ(framework->AppendChild(canvas, 170 * static_cast<int>(canvases.size()), 0), 1);
            canvas->ShowUser(user);
            canvases.push_back(canvas);
        }
        frames(10);
        // The next client replaces this one while everything flows.
        ASSERT_EQ(CreateMediaWindow(hwnd), 1);
        frames(2);
        for (uiVideoCanvas* canvas : canvases) {
            const TextureRegion* shown = canvas->GetQuad()->GetRegion();
            EXPECT_TRUE(!shown || shown->texture == TextureOf(canvas->GetUserId())) << round;
            framework->RemoveChild(canvas, 1);
        }
        DestroyMediaWindow();
    }
    stop = true;
    streamA.join();
    streamB.join();
    churn.join();
}

TEST_F(MediaClientTest, a_client_shut_down_while_its_window_holds_the_render_lock_waits_for_no_frame)
{
    // The window's teardown holds the render lock while it deletes the tree,
    // and with it the framework that shuts the client down; a frame waiting
    // for that lock must give up, or the SDK's release would wait for it.
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    const std::vector<uint8_t> frame = SolidFrame(160, 120, 24, 0x123456);
    ASSERT_TRUE(a->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size()));
    ASSERT_TRUE(PumpUntil([&] { return TexturePixel(a->Id(), 1, 1) == 0xFF123456u; }));
    {
        plat::ScopedCriticalSection drawing(kernel->GetRenderLock());
        // Frames keep coming; the next one waits for the lock, holding the
        // client's own.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(a->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        DestroyMediaWindow();
    }
    EXPECT_EQ(GetMediaClient(), nullptr);
}
