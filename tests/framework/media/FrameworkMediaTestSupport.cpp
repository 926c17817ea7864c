/*
 * Builds a logged-in framework beside a live media server and plays the game server's part towards
 * it. SetUp starts the server, loads the SDK and then builds the framework, whose game area is
 * kept in view; TearDown ends the framework before the server. The sending methods encode a
 * message and pass it through the scripted peer, while Collect and UntilQuiet read the client's
 * answers and append each frame to requests. Seated joins both directions: it sends the users and
 * the media server, then reads the client's media login back.
 */
#include "FrameworkMediaTestSupport.h"

#include <cstring>

#include "MediaTestSupport.h"
#include "engine/render/Texture.h"
#include "framework/media/AnyChatLibrary.h"
#include "framework/media/MediaClient.h"
#include "framework/media/MediaHooks.h"
#include "framework/net/Commands.h"
#include "platform/System.h"
#include "tools/peer/FrameworkMessages.h"

namespace fwmedia {

int MediaGameView::OnMediaState(std::uint32_t accountNumber, std::uint32_t areaId, std::uint8_t cameraOn, int closed)
{
    states.push_back(seamtest::CallLine("OnMediaState", {accountNumber, areaId, cameraOn, closed}));
    return 0;
}

// The base class call runs first; after it only x is replaced, by ownX or otherX, and the rest of
// out stays as that call left it.
int MediaGameView::GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out)
{
    (void)RecordingGameView::GetVideoPlacement(accountNumber, areaId, out);
    out->x = accountNumber == kOwnAccount ? ownX : otherX; // the two apart
    return 0;
}

// Reads four bytes in the host's byte order from any offset, aligned or not. The caller must make
// sure that at + 4 does not exceed the size.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

namespace {

MediaServer::Options Accounts()
{
    MediaServer::Options o;
    o.accounts["player"] = "pw-1";
    o.accounts["alice"] = "pw-2";
    return o;
}

} // namespace

FrameworkMediaFixture::FrameworkMediaFixture() : server(Accounts()) {}

void FrameworkMediaFixture::SetUp()
{
    ResetMediaAudioCheck();
    ASSERT_TRUE(server.Start());
    sdk = LoadAnyChat();
    ASSERT_NE(sdk, nullptr) << "BRAnyChatCore.dll beside the tests";
    ASSERT_TRUE(mediatest::UseTestOptions(sdk, devices));
    ASSERT_NO_FATAL_FAILURE(AddPanelResources());
    InstallMediaWindow();
    // The view is handed over to whoever calls this; the member view only points at it and does
    // not own it. Clearing that member below lets the check after Build prove that this function
    // ran.
    host.makeView = [this] {
        auto v = std::make_unique<MediaGameView>();
        view = v.get();
        return v;
    };
    view = nullptr;
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", desktop.Native().c_str());
    WriteLayout(layout);
    ASSERT_NE(Build(), nullptr);
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(LogIn());
}

void FrameworkMediaFixture::TearDown()
{
    // The framework ends its client while the server still answers.
    DestroyAllKernels();
    framework = nullptr;
    server.Stop();
}

void FrameworkMediaFixture::AddPanelResources()
{
    animations.Add("Video.VideoBack", {{20, 10}, {20, 10}, {20, 10}});
    for (const char* b : {"Video.VideoButtonPhoto", "Video.VideoButtonZoom", "Video.VideoButtonClose",
                          "Video.VideoButtonOpen", "Video.VideoButtonProp", "Video.AudioButtonClose",
                          "Video.AudioButtonOpen"})
        animations.Add(b, {{20, 16}, {20, 16}, {20, 16}, {20, 16}});
    animations.Add("Video.VoicePanel", {{50, 6}});
    animations.Add("Video.VoicePanelBack", {{52, 8}});
    animations.Add("Video.VideoLogo", {{30, 30}, {24, 24}, {12, 12}});
}

void FrameworkMediaFixture::Send(std::uint16_t id, const WireBytes& data)
{
    ASSERT_TRUE(peer->Send(CMDT_GAME_TOCLIENT, fwmsg::Carry(id, data)));
}

void FrameworkMediaFixture::Sync()
{
    Send(8, fwmsg::Encode(fwmsg::UserValue{1, 1, 424242}));
    ASSERT_TRUE(Wait([&] {
        for (auto it = view->calls.begin(); it != view->calls.end(); ++it)
            if (*it == "OnUserReady(1, 1, 424242)") {
                view->calls.erase(it);
                return true;
            }
        return false;
    }));
}

void FrameworkMediaFixture::SendUser(std::uint32_t account, std::uint32_t area, const char* nickname, int status,
                                     int member)
{
    view->placement = placementFor;
    fwmsg::UserRecord u{};
    u.areaId = static_cast<int32_t>(area);
    u.accountNumber = static_cast<int32_t>(account);
    std::strncpy(u.nickname, nickname, sizeof u.nickname - 1);
    u.sexCode = '1';
    u.member = member;
    u.status = static_cast<int16_t>(status);
    Send(4, fwmsg::Encode(u));
}

void FrameworkMediaFixture::SendMediaServer(const std::string& password, int port)
{
    fwmsg::MediaServer m{};
    std::strcpy(m.address, "127.0.0.1");
    m.port = port < 0 ? server.Port() : port;
    std::strcpy(m.user, "player");
    std::strncpy(m.password, password.c_str(), sizeof m.password - 1);
    m.room = kRoom;
    Send(15, fwmsg::Encode(m));
}

// The record carries the area before the account, the other way round from the parameters.
void FrameworkMediaFixture::SendMediaId(std::uint32_t account, std::uint32_t area, int mediaId)
{
    Send(16, fwmsg::Encode(fwmsg::UserValue{static_cast<int32_t>(area), static_cast<int32_t>(account), mediaId}));
}

void FrameworkMediaFixture::SendFaceFrame(std::uint32_t account, std::uint32_t area, int code, const std::string& name)
{
    std::vector<std::uint8_t> p(20);
    const std::int32_t fields[5] = {static_cast<std::int32_t>(area), static_cast<std::int32_t>(account), code, 0, 0};
    std::memcpy(p.data(), fields, sizeof fields);
    // The name follows its length in one byte and has no closing zero, so it may be at most 255
    // characters long. A name of 5 characters makes a payload of 20 + 1 + 5 = 26 bytes.
    p.push_back(static_cast<std::uint8_t>(name.size()));
    p.insert(p.end(), name.begin(), name.end());
    ASSERT_TRUE(peer->Send(CMDT_GAME_RSPPLAYERFACE_FRAME, p));
}

// ms limits the wait for each frame. When a read runs out, the failure is recorded and the
// requests found so far are returned, so callers must cope with fewer than count; frames of other
// commands go to requests only.
std::vector<Request> FrameworkMediaFixture::Collect(std::uint16_t command, int count, int ms)
{
    std::vector<Request> got;
    EXPECT_TRUE(WithPeer(
        [&] {
            int seen = 0;
            ScriptedPeer::Frame f;
            while (seen < count && peer->ReadFrame(f, ms)) {
                requests.push_back(Request{f.command, f.payload});
                if (f.command == command) {
                    got.push_back(Request{f.command, f.payload});
                    ++seen;
                }
            }
            return seen == count;
        },
        ms + 1000));
    return got;
}

// Each frame starts the wait of ms afresh. An empty result is no failure: it means nothing came
// within the first ms.
std::vector<Request> FrameworkMediaFixture::UntilQuiet(int ms)
{
    std::vector<Request> got;
    EXPECT_TRUE(WithPeer(
        [&] {
            ScriptedPeer::Frame f;
            while (peer->ReadFrame(f, ms)) {
                requests.push_back(Request{f.command, f.payload});
                got.push_back(Request{f.command, f.payload});
            }
            return true;
        },
        30000));
    return got;
}

// Takes the first CMDT_GAME_TOSERVER request as the login report without looking at its message
// id, so earlier ones must have been read already. The media id sits at byte 12, which needs a
// payload of at least 16 bytes.
int FrameworkMediaFixture::MediaLoggedIn()
{
    const std::vector<Request> sent = Collect(CMDT_GAME_TOSERVER, 1);
    if (sent.empty())
        return 0;
    lastMediaRecord = sent[0].payload;
    return static_cast<int>(U32At(sent[0].payload, 12));
}

uiVideoPanel* FrameworkMediaFixture::PanelOf(std::uint32_t account, std::uint32_t area)
{
    return framework->FindVideoPanel(account, area);
}

int FrameworkMediaFixture::Seated()
{
    SendUser(kOwnAccount, kOwnArea, "Me");
    SendUser(kAliceAccount, kAliceArea, "Alice");
    SendMediaServer();
    const int own = MediaLoggedIn();
    EXPECT_TRUE(Wait([&] { return GetMediaClient() && GetMediaClient()->GetRoomId() == kRoom; }));
    return own;
}

std::unique_ptr<MediaPeer> FrameworkMediaFixture::Alice()
{
    auto alice = std::make_unique<MediaPeer>();
    EXPECT_TRUE(alice->Connect(server.Port()));
    EXPECT_NE(alice->Login("alice", "pw-2"), 0);
    EXPECT_EQ(alice->Enter(kRoom), 0);
    return alice;
}

// Needs a media client to exist, as it does after Seated. Finding the slot is not enough: its
// texture must also be other than 0.
bool FrameworkMediaFixture::OwnTextureMade()
{
    TextureRegion r{};
    return Wait([&] { return GetMediaClient()->GetSlotRegion(-1, &r) && r.texture != 0; });
}

} // namespace fwmedia
