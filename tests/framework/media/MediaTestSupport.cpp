/*
 * Runs the media client on the test's own thread against a server on loopback. The client's
 * messages are handled only while PumpUntil dispatches them: FrameworkStandIn::WindowProc notes
 * each one in posted and takes the next step, from connect to login to room, and the fixture's
 * waits look through posted for what they need. SetUp must have made the kernel window before
 * StartClient hangs the client under it. The server and the SDK work on threads of their own, so
 * Marker uses the measured level of an audio block to tell how far a peer's data has got.
 */
#include "MediaTestSupport.h"

#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/render/Image32.h"
#include "platform/Window.h"

namespace mediatest {

plat::LRESULT FrameworkStandIn::WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (msg < WM_MEDIA_CONNECT_RESULT || msg > WM_MEDIA_NO_AUDIO) return GUI::WindowProc(msg, wparam, lparam);
    Posted p{msg, static_cast<int>(wparam), static_cast<int>(lparam), ""};
    // TakeMediaPath takes the path over from lparam, so the noted lparam is cleared and handlers
    // use path instead.
    if (msg == WM_MEDIA_SNAPSHOT || msg == WM_MEDIA_RECORDING) {
        p.path = TakeMediaPath(lparam);
        p.lparam = 0;
    }
    posted.push_back(p);
    if (frameworkSteps) {
        // The two results report success differently: a connect by a wparam other than 0, a login
        // by an lparam of 0. A failure ends the chain here.
        if (msg == WM_MEDIA_CONNECT_RESULT && p.wparam) MediaLogin(user.c_str(), "", 0);
        if (msg == WM_MEDIA_LOGIN_RESULT && p.lparam == 0) {
            MediaEnterRoom(room, "", 0);
            devices.Enumerate();
        }
        if (msg == WM_MEDIA_NO_AUDIO) devices.OnNoAudioData(p.wparam);
    }
    if (onMessage) onMessage(p);
    return GUI::WindowProc(msg, wparam, lparam);
}

int FrameworkStandIn::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    events.push_back(Event{sender, code, wparam, lparam});
    return 0;
}

Look LookAt(const std::vector<uint32_t>& now, const std::vector<uint32_t>& before, int width, int x0, int y0, int w,
            int h)
{
    Look look;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // At width 640, x 2 and y 1 give index 642. The rectangle must lie inside both grabs,
            // as no index is checked.
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            // The top byte is masked out for lit but compared for changed: 0xFF000000 over
            // 0x00000000 is not lit, yet it counts as changed.
            look.lit += (now[i] & 0xFFFFFF) != 0;
            look.changed += !before.empty() && now[i] != before[i];
        }
    return look;
}

std::vector<uint8_t> SolidFrame(int w, int h, int bits, uint32_t rgb)
{
    // w must be above 0, because the row count below is a division by pitch; a negative h counts
    // by its absolute value. At 24 bits, 163 pixels take 489 bytes, padded to 492; the padding and
    // a 32-bit pixel's fourth byte stay 0.
    const size_t pitch = MediaPeer::RowBytes(w, bits);
    std::vector<uint8_t> frame(pitch * static_cast<size_t>(h < 0 ? -h : h), 0);
    for (size_t row = 0; row < frame.size() / pitch; ++row)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &frame[row * pitch + static_cast<size_t>(x) * static_cast<size_t>(bits / 8)];
            p[0] = static_cast<uint8_t>(rgb);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb >> 16);
        }
    return frame;
}

bool UseTestOptions(const AnyChatApi* sdk, const std::string& audioDevices)
{
    auto setInt = [&](int option, int32_t value) {
        return sdk->SetSDKOption(option, reinterpret_cast<const char*>(&value), 4) == BRAC_OK;
    };
    return sdk->SetSDKOption(BRAC_SO_AUDIO_DEVICES, audioDevices.c_str(), static_cast<int32_t>(audioDevices.size())) ==
               BRAC_OK &&
           setInt(BRAC_SO_AUDIO_BLOCK_MS, 20) && setInt(BRAC_SO_CAMERA_WIDTH, 160) &&
           setInt(BRAC_SO_CAMERA_HEIGHT, 120) && setInt(BRAC_SO_CAMERA_FPS, 10) &&
           setInt(BRAC_SO_ONLINE_QUERY_DELAY, 0);
}

void MediaFixture::SetUp()
{
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::ResetWindowSystem();
    plat::UseRealClock();
    ResetMediaAudioCheck();
    m_oldResourceDirectory = GetResourceDirectory();
    ASSERT_EQ(SetResourceDirectory(dir.Win().c_str()), 1);
    ASSERT_TRUE(server.Start());
    sdk = LoadAnyChat();
    ASSERT_NE(sdk, nullptr) << "BRAnyChatCore.dll beside the tests";
    ASSERT_TRUE(UseTestOptions(sdk, kBracToneDevice));
    kernel = new GuiKernel(nullptr);
    hwnd = kernel->CreateNativeWindow("framework", 640, 480, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    plat::ShowWindow(hwnd, plat::SW_SHOW);
    framework = new FrameworkStandIn;
    ASSERT_EQ(framework->Create("framework", 640, 480, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(framework, 0, 0), 1);
    kernel->SetHandler(framework);
    PumpFor(0);
}

void MediaFixture::TearDown()
{
    // The client goes first, while its parent window and the server still exist.
    DestroyMediaWindow();
    DestroyAllKernels();
    server.Stop();
    plat::ResetWindowSystem();
    SetResourceDirectory(m_oldResourceDirectory.c_str());
}

bool MediaFixture::PumpUntil(const std::function<bool()>& pred, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        plat::MSG msg;
        while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessageA(&msg);
        // pred is tested after the queue is drained and before the deadline is, so it gets at
        // least one look even with ms at 0.
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void MediaFixture::PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

int MediaFixture::Count(plat::UINT msg) const { return static_cast<int>(Of(msg).size()); }

std::vector<Posted> MediaFixture::Of(plat::UINT msg) const
{
    std::vector<Posted> out;
    for (const Posted& p : framework->posted)
        if (p.msg == msg) out.push_back(p);
    return out;
}

void MediaFixture::StartClient(bool enter)
{
    // Messages from before this call are skipped, so an earlier client's login in the same test
    // cannot satisfy the waits.
    const size_t before = framework->posted.size();
    ASSERT_EQ(CreateMediaWindow(hwnd), 1);
    ASSERT_EQ(MediaConnect("127.0.0.1", server.Port()), 1);
    auto arrived = [&](plat::UINT msg) {
        for (size_t i = before; i < framework->posted.size(); ++i)
            if (framework->posted[i].msg == msg) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return arrived(WM_MEDIA_LOGIN_RESULT); }));
    if (enter) {
        const int own = GetMediaClient()->GetOwnUserId();
        ASSERT_TRUE(PumpUntil([&] {
            for (size_t i = before; i < framework->posted.size(); ++i)
                if (framework->posted[i].msg == WM_MEDIA_VIDEO_REQUESTED && framework->posted[i].wparam == own)
                    return true;
            return false;
        }));
    }
}

std::unique_ptr<MediaPeer> MediaFixture::JoinPeer(const std::string& name)
{
    auto peer = std::make_unique<MediaPeer>();
    EXPECT_TRUE(peer->Connect(server.Port()));
    EXPECT_NE(peer->Login(name), 0);
    EXPECT_EQ(peer->Enter(framework->room), 0);
    return peer;
}

bool MediaFixture::WaitForSlot(int user)
{
    return PumpUntil([&] { return GetMediaClient() && GetMediaClient()->GetSlotRegion(user, nullptr); });
}

void MediaFixture::SetSdkText(int option, const std::string& text)
{
    ASSERT_EQ(sdk->SetSDKOption(option, text.c_str(), static_cast<int32_t>(text.size())), BRAC_OK);
}

void MediaFixture::SetSdkInt(int option, int value)
{
    const int32_t v = value;
    ASSERT_EQ(sdk->SetSDKOption(option, reinterpret_cast<const char*>(&v), 4), BRAC_OK);
}

int MediaFixture::TextureOf(int user)
{
    TextureRegion region{};
    MediaClient* client = GetMediaClient();
    return client && client->GetSlotRegion(user, &region) ? region.texture : 0;
}

uint32_t MediaFixture::TexturePixel(int user, int x, int y)
{
    const int texture = TextureOf(user);
    plat::ScopedCriticalSection lock(kernel->GetRenderLock());
    Image32* image = GetTextureImage(texture);
    return image ? image->Row(y)[x] : 0;
}

double MediaFixture::LevelOf(int user)
{
    MediaClient* client = GetMediaClient();
    return client ? client->GetSpeakLevel(user) : 0;
}

bool MediaFixture::WaitForRelay(MediaPeer& peer)
{
    if (!WaitForSlot(peer.Id())) return false;
    // Up to 100 blocks, each given 100 ms, about 10 seconds in all. One peak step moves the level
    // by 100 / 32768 = 0.003, well inside Marker's tolerance of 0.01, so a late block from an
    // earlier try counts as well; it proves the relay just the same.
    for (int16_t peak = 30000; peak < 30100; ++peak)
        if (Marker(peer, peak, 100)) return true;
    return false;
}

bool MediaFixture::Marker(MediaPeer& peer, int16_t peak, int ms)
{
    std::vector<int16_t> samples(160, 0);
    samples[7] = peak;
    const BracWaveFormat format{1, 1, 16000, 32000, 2, 16, 0};
    if (!peer.SendAudio(format, samples.data(), samples.size() * 2)) return false;
    // The level is the peak in per cent of 32768: 30000 gives 91.55. A peer whose last level
    // already lay within 0.01 of this would pass at once, so markers that must be told apart need
    // peaks at least 4 apart.
    const double want = peak * 100.0 / 32768.0;
    return PumpUntil([&] {
        const double level = LevelOf(peer.Id());
        return level > want - 0.01 && level < want + 0.01;
    }, ms);
}

} // namespace mediatest
