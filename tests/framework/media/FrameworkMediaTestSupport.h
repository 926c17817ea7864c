// What the tests of the Framework's audio and video chat share: the real
// Framework with the media layer installed, logged in with the scripted
// peer as its game server, the project's media server on loopback (with
// the accounts "player" and "alice") and the chat SDK stand-in; a game area
// that tells what it hears of the cameras and places the panels; the
// framework messages and replies the peer sends, and what the client sends
// it.
//
//     class T : public fwmedia::FrameworkMediaFixture {};
//     const int own = Seated();      // own user and Alice seated, media room entered
//     auto alice = Alice();          // Alice's media client, in the room
//     SendMediaId(kAliceAccount, kAliceArea, alice->Id());
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "RecordingGameView.h"
#include "framework/shell/VideoPlacement.h"
#include "platform/TempDir.h"
#include "platform/anychat/AnyChatSdk.h"
#include "tools/mediaserver/MediaPeer.h"
#include "tools/mediaserver/MediaServer.h"

struct AnyChatApi;
class uiVideoPanel;

namespace fwmedia {

using Lines = std::vector<std::string>;

inline constexpr std::uint32_t kOwnArea = 17, kOwnAccount = 900001; // the launch record's
inline constexpr std::uint32_t kAliceArea = 7, kAliceAccount = 1001;
inline constexpr int kRoom = 7;
inline constexpr int kMediaWaitMs = 30000;

// The game area with what these tests watch: the camera states it hears,
// where it puts the panels (placement, with the own panel at ownX and the
// others at otherX), and whether it takes the face frames itself.
class MediaGameView : public seamtest::RecordingGameView {
public:
    int OnMediaState(std::uint32_t accountNumber, std::uint32_t areaId, std::uint8_t cameraOn, int closed) override;
    int OnBeforeMediaMessage() override { return takeMediaMessages; }
    int GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out) override;

    Lines states;
    int takeMediaMessages = 0;
    int ownX = 5;
    int otherX = 30;
};

// One command the client sent the game server.
struct Request {
    std::uint16_t command;
    std::vector<std::uint8_t> payload;
};

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, size_t at);

class FrameworkMediaFixture : public fwtest::FrameworkFixture {
protected:
    FrameworkMediaFixture();
    void SetUp() override;
    void TearDown() override;

    // The video panels' skins; the tests' own small frames unless a test
    // brings others.
    virtual void AddPanelResources();

    // Waits as Until does, long enough for a loaded machine: the media
    // client, the server and the stand-in each run threads of their own.
    bool Wait(const std::function<bool()>& pred) { return Until(pred, kMediaWaitMs); }
    void Send(std::uint16_t id, const WireBytes& data);
    // Everything sent before has been dispatched once the game area heard
    // of this ready message (taken out of its journal again).
    void Sync();
    // A user of the room (message 4); the game then answers placementFor.
    void SendUser(std::uint32_t account, std::uint32_t area, const char* nickname, int status = 0, int member = 1);
    void SendMediaServer(const std::string& password = "pw-1", int port = -1);
    void SendMediaId(std::uint32_t account, std::uint32_t area, int mediaId);
    void SendFaceFrame(std::uint32_t account, std::uint32_t area, int code, const std::string& name);
    // What the client sends the game server until count requests of that
    // command came (every one read is kept in requests).
    std::vector<Request> Collect(std::uint16_t command, int count, int ms = kMediaWaitMs);
    // Everything the client sends until it has been quiet for ms (kept in
    // requests too).
    std::vector<Request> UntilQuiet(int ms);
    // The client's message 16 read (kept in lastMediaRecord): the own media
    // id, 0 when none came.
    int MediaLoggedIn();
    uiVideoPanel* PanelOf(std::uint32_t account, std::uint32_t area);
    // The own user and Alice seated, the media client logged in and in the
    // room: the own media id.
    int Seated();
    // Alice's media client, logged in and in the room.
    std::unique_ptr<MediaPeer> Alice();
    // Waits until the own camera's texture exists.
    bool OwnTextureMade();

    // The layout SetUp writes (a test's constructor may change it).
    kvtools::LayoutElement layout = fwtest::StandardLayout(true);
    MediaServer server;
    const AnyChatApi* sdk = nullptr;
    std::string devices = kBracToneDevice;
    VideoPlacement placementFor{0, 0, 1, 1, 1};
    MediaGameView* view = nullptr;
    kvtest::TempDir desktop;
    std::vector<Request> requests;
    std::vector<std::uint8_t> lastMediaRecord;
};

} // namespace fwmedia
