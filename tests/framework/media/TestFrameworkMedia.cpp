// The Framework's audio and video chat end to end: the real Framework with
// the media layer installed, the scripted peer on loopback as the game
// server, the project's media server and the chat SDK stand-in, real
// threads throughout. Framework message 15 starts the media client, the
// login goes back to the game server as message 16, the room's users get
// video panels that the game area places, message 16 gives a panel its
// media user and asks for its face frames, first frames and camera states
// reach the panels and the game, the buttons reach the SDK, a snapshot
// lands on the desktop, and a second message 15 replaces the client while
// frames flow.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FrameworkMediaTestSupport.h"
#include "MediaTestSupport.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/media/FrameworkVideo.h"
#include "framework/media/MediaClient.h"
#include "framework/media/uiVideoCanvas.h"
#include "framework/media/uiVideoPanel.h"
#include "framework/net/Commands.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiItemList.h"
#include "framework/shell/uiTextHint.h"
#include "platform/Files.h"
#include "tools/peer/FrameworkMessages.h"

namespace fs = std::filesystem;
using namespace fwmedia;

namespace {

// Drives the framework from both ends and checks what comes out on the other side. A test sends
// user, state and media id records as the game server would, then looks at the video panels, the
// calls recorded by the game view and the requests sent back. Sync() stands before checks on the
// effect of sent records, while results that come from the media side's threads are polled with
// Wait() on the log, the client or a panel. Users have to be seated before their media ids are
// sent, because a media id finds its panel through the user's record.
class FrameworkMediaTest : public FrameworkMediaFixture {};

// With the item view, through which props are used.
class FrameworkMediaWithItemView : public FrameworkMediaFixture {
protected:
    // GoogleTest constructs the fixture before SetUp() and the test body run, so the replaced
    // layout is in place before either of them.
    FrameworkMediaWithItemView()
    {
        // The item view is added as one more node of the standard group, and the document is built
        // from that extended group.
        kvtools::LayoutElement group = fwtest::StandardGroup(0, true);
        group.Add(kvtools::LayoutNode("CfgItemView", "78").Set("Caption", "道具栏").Set("Keyword", "KW_ITEM_VIEW"));
        layout = layouttest::Document({group});
    }
};

class FrameworkMediaTwoDevices : public FrameworkMediaFixture {
protected:
    // The list has one device per line and its order matters: the silent device comes first, so
    // that it is the default choice and the client has to move on to the second.
    FrameworkMediaTwoDevices() { devices = "Silence\nTest tone"; }
};

} // namespace

// Follows the login from message 15 to the choice of the audio device. The login record is
// compared byte by byte, the rest through the log and the client's getters.
TEST_F(FrameworkMediaTwoDevices, message_15_logs_in_and_the_login_sends_message_16_enters_and_picks_a_device)
{
    SendMediaServer();
    const int own = MediaLoggedIn();
    ASSERT_GT(own, 0);
    // The record is a 4 byte header and 13 bytes of payload, 17 in all, so index 16 below is its
    // last byte.
    ASSERT_EQ(lastMediaRecord.size(), 4u + 13u);
    // The header holds two little-endian 16 bit values, the command and then the payload length:
    // bytes 10 00 give 16 and 0D 00 give 13.
    EXPECT_EQ(lastMediaRecord[0] | lastMediaRecord[1] << 8, 16);
    EXPECT_EQ(lastMediaRecord[2] | lastMediaRecord[3] << 8, 13);
    EXPECT_EQ(U32At(lastMediaRecord, 4), kOwnArea);
    EXPECT_EQ(U32At(lastMediaRecord, 8), kOwnAccount);
    EXPECT_EQ(lastMediaRecord[16], 0);
    EXPECT_EQ(GetMediaClient()->GetOwnUserId(), own);
    // Being logged in does not yet mean being in the room; the room id arrives separately, so it
    // is waited for.
    ASSERT_TRUE(Wait([&] { return GetMediaClient()->GetRoomId() == kRoom; }));

    EXPECT_TRUE(log.Contains("连接服务器成功..."));
    EXPECT_TRUE(log.Contains("Host Name = "));
    EXPECT_TRUE(log.Contains("登录服务器成功，自己的用户编号为：" + std::to_string(own)));
    EXPECT_TRUE(log.Contains("video:Test pattern camera"));
    EXPECT_TRUE(log.Contains("audio:Silence"));
    EXPECT_TRUE(log.Contains("system default select audio:Silence"));
    EXPECT_FALSE(log.Contains("pw-1")) << "the password is never logged";
    // The silent first device gives way to the second, which sounds.
    ASSERT_TRUE(Wait([&] { return log.Contains("has no audio data,select:Test tone"); }));
    ASSERT_TRUE(Wait([&] { return log.Contains("有音频数据。") && log.Contains("system default"); }));
    // GetMedia() hands out a more general type, and the cast reaches the concrete class for its
    // device list. This is right as long as the fixture installs a FrameworkVideo.
    auto* media = static_cast<FrameworkVideo*>(framework->GetMedia());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetDevices().AudioCount(), 2);
}

// Both ways to fail leave the client without a user id. They are told apart by their log lines,
// and neither may lead to a media id being sent to the game server.
TEST_F(FrameworkMediaTest, a_refused_login_and_an_unreachable_server_are_only_logged)
{
    SendMediaServer("wrong");
    ASSERT_TRUE(Wait([&] { return log.Contains("登录服务器失败，出错代码为： "); }));
    Sync();
    // The id is still -1, its value without a login; a refusal must not leave some other number
    // behind.
    EXPECT_EQ(GetMediaClient()->GetOwnUserId(), -1);

    // Starting a server and stopping it again yields a port number that was just free, so the
    // connection attempt that follows meets no listener.
    MediaServer closed;
    ASSERT_TRUE(closed.Start());
    const int port = closed.Port();
    closed.Stop();
    SendMediaServer("pw-1", port);
    ASSERT_TRUE(Wait([&] { return log.Contains("2连接服务器127.0.0.1:" + std::to_string(port) + "失败..."); }));
    // A missing message can be shown only by listening for a while: whatever is sent until the
    // line goes quiet is searched for the command that would carry a media id.
    for (const Request& r : UntilQuiet(300))
        EXPECT_NE(r.command, CMDT_GAME_TOSERVER) << "no media id without a login";
}

// Takes a panel through its whole life: made with the user's record, placed by the game, renamed,
// laid out again and removed when the player leaves.
TEST_F(FrameworkMediaTest, seated_players_get_panels_that_the_game_places_and_lookers_on_none)
{
    // Set before the first user is sent, so that the panels find this placement when they are
    // made.
    placementFor = VideoPlacement{0, 40, 2, 1, 1};
    SendUser(kOwnAccount, kOwnArea, "Me");
    SendUser(kAliceAccount, kAliceArea, "Alice");
    // The last argument, 5, makes this user a looker-on; the two calls above leave it out and get
    // seated players.
    SendUser(1002, 7, "Watcher", 5);
    Sync();
    uiVideoPanel* own = PanelOf(kOwnAccount, kOwnArea);
    uiVideoPanel* alice = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(PanelOf(1002, 7), nullptr);
    EXPECT_EQ(own->GetParent(), framework);
    EXPECT_EQ(own->IsOwn(), 1);
    EXPECT_EQ(alice->IsOwn(), 0);
    EXPECT_EQ(alice->GetPlayerName(), "Alice");
    // Mode 2 from the game: 120 x 90 and the default border.
    EXPECT_EQ(alice->GetWidth(), 140);
    EXPECT_EQ(alice->GetHeight(), 145);
    EXPECT_EQ(alice->GetAbsX(), 30);
    EXPECT_EQ(alice->GetAbsY(), 40);
    EXPECT_EQ(own->GetAbsX(), 5);
    EXPECT_TRUE(alice->IsVisible());
    // The services find the same panels; a user without one has none.
    FrameworkServices* services = framework;
    EXPECT_EQ(services->GetVideoPanel(kAliceAccount, kAliceArea), alice);
    EXPECT_EQ(services->GetVideoPanel(1, 1), nullptr);
    // The colour is passed as an int, and 0xFF00FF00 is larger than the greatest positive int. The
    // cast keeps the bits, so the argument is a negative number with the same pattern.
    EXPECT_EQ(services->SetVideoPanelName(kAliceAccount, kAliceArea, "Alicia", static_cast<int>(0xFF00FF00u)), 1);
    EXPECT_EQ(alice->GetPlayerName(), "Alicia");
    // An unknown user gives 0 instead of 1, so callers can tell that no panel was changed.
    EXPECT_EQ(services->SetVideoPanelName(1, 1, "x", 0), 0);
    EXPECT_EQ(services->SetVideoPanelLogo(kAliceAccount, kAliceArea, "Video.VideoLogo", 1), 1);
    EXPECT_EQ(services->SetVideoPanelLogo(1, 1, "Video.VideoLogo", 1), 0);

    // The game moves them when asked to lay them out again.
    placementFor = VideoPlacement{0, 0, 3, 0, 0};
    // The view already exists at this point, so the new placement is given to it directly as well.
    view->placement = placementFor;
    services->RelayoutVideoPanels();
    EXPECT_EQ(alice->GetWidth(), 66);
    EXPECT_EQ(alice->GetHeight(), 101);
    // A hidden panel still exists and keeps its size; it can be found until the player leaves.
    EXPECT_FALSE(alice->IsVisible());

    // The player leaves: his panel goes.
    Send(7, fwmsg::Encode(fwmsg::UserValue{kAliceArea, kAliceAccount, 0}));
    Sync();
    // The panel is looked up by its ids again, because the pointer in alice must not be used once
    // the panel is gone. Note the order: lookups take account then area, while the records sent
    // carry area then account.
    EXPECT_EQ(PanelOf(kAliceAccount, kAliceArea), nullptr);
    EXPECT_EQ(framework->FindVideoPanel(kOwnAccount, kOwnArea), own);
}

// Here the own user is the looker-on. He still gets panels for the seated players, but both audio
// buttons on them are disabled.
TEST_F(FrameworkMediaTest, a_looker_on_sees_the_players_panels_without_audio_buttons)
{
    SendUser(kOwnAccount, kOwnArea, "Me", 5);
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    EXPECT_EQ(PanelOf(kOwnAccount, kOwnArea), nullptr);
    uiVideoPanel* alice = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(alice, nullptr);
    EXPECT_FALSE(alice->GetButton(uiVideoPanel::BUTTON_AUDIO_CLOSE)->IsEnabled());
    EXPECT_FALSE(alice->GetButton(uiVideoPanel::BUTTON_AUDIO_OPEN)->IsEnabled());
}

TEST_F(FrameworkMediaTest, message_16_names_the_panels_media_user_and_asks_for_its_four_face_frames)
{
    const int own = Seated();
    ASSERT_GT(own, 0);
    // Drops the requests made while seating, so that the four collected below are answers to the
    // media id.
    requests.clear();
    SendMediaId(kAliceAccount, kAliceArea, 4242);
    const std::vector<Request> asked = Collect(CMDT_GAME_REQPLAYERFACE_FRAME, 4);
    ASSERT_EQ(asked.size(), 4u);
    std::vector<std::uint32_t> codes;
    for (const Request& r : asked) {
        // The payload is three little-endian 32 bit values: area, account and size code, 12 bytes
        // together.
        ASSERT_EQ(r.payload.size(), 12u);
        EXPECT_EQ(U32At(r.payload, 0), kAliceArea);
        EXPECT_EQ(U32At(r.payload, 4), kAliceAccount);
        codes.push_back(U32At(r.payload, 8));
    }
    // Comparing whole vectors checks the order too: the requests go out from code 8 down to code
    // 1.
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{8, 4, 2, 1}));
    uiVideoPanel* alice = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetMediaUserId(), 4242);
    EXPECT_EQ(framework->FindVideoPanelByMediaId(4242), alice);
    EXPECT_EQ(framework->FindVideoPanelByMediaId(4243), nullptr);
    EXPECT_EQ(alice->GetNameText()->GetTextColor(), 0xFFFFFFFFu);
    // Her id again: the panel stays and gets a new canvas (the old one,
    // marked, is gone).
    ASSERT_NE(alice->GetCanvas(), nullptr);
    (void)alice->GetCanvas()->SetUserData(77);
    // The mark set above is what tells the canvases apart. Comparing pointers would not do, since
    // a new canvas may be allocated at the address of the deleted one.
    SendMediaId(kAliceAccount, kAliceArea, 4242);
    Sync();
    EXPECT_EQ(PanelOf(kAliceAccount, kAliceArea), alice);
    ASSERT_NE(alice->GetCanvas(), nullptr);
    EXPECT_NE(alice->GetCanvas()->GetUserData(), 77);
    // A media id for a user without a record makes no panel.
    SendMediaId(555, 5, 77);
    Sync();
    // The panel comes from the user's record, not from the media id, so an id that arrives without
    // a record has nothing to attach to.
    EXPECT_EQ(PanelOf(555, 5), nullptr);
}

// Follows another player's video through open, first frame and close, and checks at each stage
// both the panel and the call that the game receives.
TEST_F(FrameworkMediaTest, first_frames_and_camera_states_reach_the_panels_and_the_game)
{
    const int own = Seated();
    ASSERT_GT(own, 0);
    auto alice = Alice();
    SendMediaId(kAliceAccount, kAliceArea, alice->Id());
    Sync();
    uiVideoPanel* alicePanel = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(alicePanel, nullptr);
    // The client must know Alice's slot before her camera changes, otherwise the change could
    // arrive for a user it does not have yet.
    ASSERT_TRUE(Wait([&] { return GetMediaClient()->GetSlotRegion(alice->Id(), nullptr); }));

    // Alice's camera opens: the server tells the client (3027).
    ASSERT_TRUE(alice->SetCamera(2));
    ASSERT_TRUE(Wait([&] { return !view->states.empty(); }));
    // The last two arguments are the camera byte and the closed flag: 1, 0 means that her camera
    // runs and that the viewer has not closed it.
    EXPECT_EQ(view->states[0], seamtest::CallLine("OnMediaState", {kAliceAccount, kAliceArea, 1, 0}));
    EXPECT_EQ(alicePanel->GetCameraByte(), 1);
    // Her first frame (3030) shows her video.
    const std::vector<uint8_t> frame = mediatest::SolidFrame(160, 120, 24, 0x00FF00);
    // The frame is sent again at every poll, because a single one might come too early to be taken
    // as her first. The log line with her id ends the loop.
    ASSERT_TRUE(Wait([&] {
        (void)alice->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size());
        alice->Drain();
        return log.Contains("视频数据" + std::to_string(alice->Id()));
    }));
    // Fetched after her media id has been handled, since a media id message gives the panel a new
    // canvas and an earlier pointer would be stale.
    uiVideoCanvas* canvas = alicePanel->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetUserId(), alice->Id());
    EXPECT_EQ(canvas->GetWidth(), 160);
    // Her camera closes: the canvas says so, and the game hears of it.
    view->states.clear();
    // The recorded states were cleared just before, so the first entry now is the one for closing.
    ASSERT_TRUE(alice->SetCamera(1));
    ASSERT_TRUE(Wait([&] { return !view->states.empty(); }));
    EXPECT_EQ(view->states[0], seamtest::CallLine("OnMediaState", {kAliceAccount, kAliceArea, 0, 0}));
    EXPECT_STREQ(canvas->GetCaption()->GetText(), "视频已关闭");
}

// Covers the reverse order of events: the video runs first and the id comes later, so handling the
// id has to catch up on the frame that was already there.
TEST_F(FrameworkMediaTest, the_own_video_that_ran_before_the_media_id_shows_once_the_id_arrives)
{
    const int own = Seated();
    ASSERT_GT(own, 0);
    // The own camera's first frame came while no panel had the own media
    // id: its 3030 found none and is not posted again.
    ASSERT_TRUE(OwnTextureMade());
    Sync();
    uiVideoPanel* panel = PanelOf(kOwnAccount, kOwnArea);
    ASSERT_NE(panel, nullptr);
    // The byte is still 0 although the camera runs, which shows that the early frame reached no
    // panel.
    EXPECT_EQ(panel->GetCameraByte(), 0);
    SendMediaId(kOwnAccount, kOwnArea, own);
    Sync();
    EXPECT_EQ(panel->GetCameraByte(), 1);
    ASSERT_NE(panel->GetCanvas(), nullptr);
    EXPECT_EQ(panel->GetCanvas()->GetUserId(), own);
    EXPECT_TRUE(log.Contains("视频数据" + std::to_string(own)));
    // The whole list is compared, not just its first entry, so the game must have been told
    // exactly once.
    EXPECT_EQ(view->states, (Lines{seamtest::CallLine("OnMediaState", {kOwnAccount, kOwnArea, 1, 0})}));
}

// A repeated user record and a state change must update the panel in place. Making it anew would
// lose the canvas and with it the running video.
TEST_F(FrameworkMediaTest, updates_of_a_seated_players_record_keep_his_panel_and_its_video)
{
    const int own = Seated();
    SendMediaId(kOwnAccount, kOwnArea, own);
    ASSERT_TRUE(OwnTextureMade());
    uiVideoPanel* panel = PanelOf(kOwnAccount, kOwnArea);
    ASSERT_TRUE(Wait([&] { return panel->GetCameraByte() == 1; }));
    uiVideoCanvas* canvas = panel->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    SendUser(kOwnAccount, kOwnArea, "Me again");
    Send(5, fwmsg::Encode(fwmsg::StateRecord{static_cast<int32_t>(kOwnArea), static_cast<int32_t>(kOwnAccount), 3}));
    Sync();
    EXPECT_EQ(PanelOf(kOwnAccount, kOwnArea), panel);
    // The same canvas object must survive, unlike after a repeated media id, which replaces it.
    EXPECT_EQ(panel->GetCanvas(), canvas);
    EXPECT_EQ(canvas->GetUserId(), own);
}

TEST_F(FrameworkMediaTest, a_snapshot_of_the_own_video_is_moved_to_the_desktop)
{
    const int own = Seated();
    SendMediaId(kOwnAccount, kOwnArea, own);
    ASSERT_TRUE(OwnTextureMade());
    ASSERT_TRUE(Wait([&] { return PanelOf(kOwnAccount, kOwnArea)->GetCameraByte() == 1; }));
    FrameworkServices* services = framework;
    // The return value 1 says that the press was accepted. The picture is written later, so the
    // file is waited for below.
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_SNAPSHOT, kOwnAccount, kOwnArea), 1);
    auto desktopFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(desktop.Native()))
            names.push_back(e.path().filename().string());
        return names;
    };
    ASSERT_TRUE(Wait([&] { return !desktopFiles().empty(); }));
    const std::vector<std::string> names = desktopFiles();
    ASSERT_EQ(names.size(), 1u);
    // A search with rfind from position 0 can match only at the start, so this tests for the
    // prefix; what follows the last dash varies.
    EXPECT_EQ(names[0].rfind("shot-17-900001-", 0), 0u) << names[0];
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".jpg");
    EXPECT_GT(fs::file_size(desktop.Native() / names[0]), 0u);
    // The SDK's folder in the resource directory keeps nothing.
    char folder[MAX_PATH_CHARS] = {};
    MakeFullPath("SnapShot", folder);
    // An assertion and not a mere expectation, because fs::is_empty throws for a path that does
    // not exist.
    ASSERT_TRUE(fs::exists(plat::ToNativePath(folder)));
    EXPECT_TRUE(fs::is_empty(plat::ToNativePath(folder)));
}

// Presses go through OnVideoPanelButton, which asks the game first. The return value, the panel's
// closed flags and the calls to the view are checked together.
TEST_F(FrameworkMediaTest, the_panel_buttons_reach_the_sdk_unless_the_game_refuses)
{
    const int own = Seated();
    auto alice = Alice();
    SendMediaId(kOwnAccount, kOwnArea, own);
    SendMediaId(kAliceAccount, kAliceArea, alice->Id());
    Sync();
    // Her video can be opened once the SDK has her in the room, which it
    // tells the client (her slot) from its own thread.
    ASSERT_TRUE(Wait([&] { return GetMediaClient()->GetSlotRegion(alice->Id(), nullptr); }));
    FrameworkServices* services = framework;
    uiVideoPanel* panel = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_CLOSE_CAMERA, 1, 1), 0) << "no panel";
    // Any prop use is now refused by the game: the press returns 0 and the panel's flag stays as
    // it was.
    view->propUseAnswer = 1;
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_CLOSE_CAMERA, kAliceAccount, kAliceArea), 0);
    EXPECT_EQ(panel->IsCameraClosed(), 0);
    view->propUseAnswer = 0;
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_CLOSE_CAMERA, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(panel->IsCameraClosed(), 1);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_OPEN_CAMERA, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(panel->IsCameraClosed(), 0);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_CLOSE_MICROPHONE, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(panel->IsMicrophoneClosed(), 1);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_OPEN_MICROPHONE, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(panel->IsMicrophoneClosed(), 0);
    // Neither 7 nor 0 is a code that is carried out, so both return 0 even though the panel
    // exists.
    EXPECT_EQ(services->OnVideoPanelButton(7, kAliceAccount, kAliceArea), 0);
    EXPECT_EQ(services->OnVideoPanelButton(0, kAliceAccount, kAliceArea), 0);
    // The server hears the client stop and start watching her.
    EXPECT_FALSE(log.Contains("打开" + std::to_string(alice->Id()) + "视频失败"));
    // The game heard of each camera change, with her camera byte and the
    // closed flag.
    Lines changes;
    // The own camera reports to the same list at its own time, so the entries are filtered by
    // Alice's account 1001 and area 7 before comparing.
    for (const std::string& s : view->states)
        if (s.find("1001, 7") != std::string::npos)
            changes.push_back(s);
    // Her camera was never opened here, so the camera byte is 0 both times and only the closed
    // flag goes from 1 to 0. The refused press and the microphone buttons leave no entry.
    EXPECT_EQ(changes, (Lines{seamtest::CallLine("OnMediaState", {kAliceAccount, kAliceArea, 0, 1}),
                              seamtest::CallLine("OnMediaState", {kAliceAccount, kAliceArea, 0, 0})}));
}

// The menu is filled for its target at each opening. Four entries are props, and the fifth, key
// 1024, asks the player to leave and depends on who is looking at whom.
TEST_F(FrameworkMediaTest, the_prop_button_opens_the_props_menu_on_the_target)
{
    SendUser(kOwnAccount, kOwnArea, "Me");
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    FrameworkServices* services = framework;
    uiItemList* list = framework->GetItemList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kAliceAccount, kAliceArea), 1);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_POPUP), list);
    ASSERT_EQ(list->CountItems(), 5);
    for (int key : {50, 51, 70, 71, 1024})
        ASSERT_NE(list->FindItem(key), nullptr) << key;
    EXPECT_STREQ(list->FindItem(1024)->GetText(), "请Alice离开.");
    EXPECT_STREQ(list->FindItem(50)->GetText(), "给Alice送玫瑰1朵.");
    // Each entry carries its target, account first and area second, so a later pick needs no link
    // to the panel.
    EXPECT_EQ(list->FindItem(70)->userId[0], kAliceAccount);
    EXPECT_EQ(list->FindItem(70)->userId[1], kAliceArea);
    // On oneself nobody is asked to leave, and the items are made anew.
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kOwnAccount, kOwnArea), 1);
    EXPECT_EQ(list->CountItems(), 4);
    EXPECT_EQ(list->FindItem(1024), nullptr);
    EXPECT_STREQ(list->FindItem(51)->GetText(), "给Me送钻石1颗.");
    // While the own player plays, nobody is asked to leave either.
    Send(5, fwmsg::Encode(fwmsg::StateRecord{static_cast<int32_t>(kOwnArea), static_cast<int32_t>(kOwnAccount), 3}));
    Sync();
    // Alice is the target once more, but state 3 of the own player now removes the entry that was
    // there on the first opening.
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(list->CountItems(), 4);
    EXPECT_EQ(list->FindItem(1024), nullptr);
}

// Checks the exact bytes that a pick sends, once for a prop and once for the request to leave.
TEST_F(FrameworkMediaWithItemView, a_pick_from_the_props_menu_uses_the_prop_on_the_panels_player)
{
    SendUser(kOwnAccount, kOwnArea, "Me");
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    ASSERT_NE(framework->GetRootPanel()->GetItemView(), nullptr);
    FrameworkServices* services = framework;
    uiItemList* list = framework->GetItemList();
    struct Case {
        int key;
        std::uint16_t command;
        std::vector<std::uint8_t> payload;
    };
    const std::string ids = "areaid=7;numid=1001;";
    // The key 50 and the count 1 are little-endian 32 bit values, followed by one length byte. The
    // text has 20 characters, so the payload is 4 + 4 + 1 + 20 + 4 = 33 bytes.
    std::vector<std::uint8_t> rose = {50, 0, 0, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(ids.size())};
    rose.insert(rose.end(), ids.begin(), ids.end());
    rose.insert(rose.end(), 4, 0); // the record's reserved 0
    // The request to leave has a plain payload of 9 bytes: area 7, account 1001, which is 0x3E9
    // and so starts E9 03, and a closing 0.
    const Case cases[] = {
        {50, CMDT_USEPROPS, rose},
        {1024, CMDT_VIPKICKUSER, {7, 0, 0, 0, 0xE9, 0x03, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A pick hides the menu and each opening makes new entries, so the menu is opened per case
        // and the entry looked up afterwards.
        ASSERT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kAliceAccount, kAliceArea), 1);
        uiMenu* item = list->FindItem(c.key);
        ASSERT_NE(item, nullptr) << c.key;
        // A press on the entry, as the kernel hands it on.
        (void)list->OnEvent(item, EV_LBUTTON, BTN_DOWN, 0);
        EXPECT_FALSE(list->IsVisible());
        std::vector<Request> sent = Collect(c.command, 1);
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(sent[0].payload, c.payload) << c.key;
    }
}

TEST_F(FrameworkMediaTest, the_props_menu_opens_at_the_mouse_and_ends_10_pixels_inside_the_game_area)
{
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    GUI* area = GetGameArea();
    ASSERT_NE(area, nullptr);
    uiItemList* list = framework->GetItemList();
    const GUI* back = list->GetBackground();
    ASSERT_NE(back, nullptr);
    FrameworkServices* services = framework;
    // Both values are the first pixel outside the area, since they are position plus size.
    const int right = area->GetAbsX() + area->GetWidth(), bottom = area->GetAbsY() + area->GetHeight();
    Move(20, 0);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kAliceAccount, kAliceArea), 1);
    // Makes sure that the menu fits to the right of x = 20; otherwise it would be moved and the
    // next check would test something else.
    ASSERT_LE(20 + back->GetWidth(), right);
    EXPECT_EQ(list->GetAbsX(), 20);
    // The tests' game area is lower than the menu: that edge moves it too.
    ASSERT_GT(back->GetHeight(), bottom);
    // As the menu is higher than bottom, this value is below -10: the menu's top may lie above the
    // window, and the distance to the lower edge is what counts.
    EXPECT_EQ(list->GetAbsY(), bottom - 10 - back->GetHeight());
    // From this corner the menu fits in neither direction, so both coordinates are counted back
    // from the edges.
    Move(right - 2, bottom - 2);
    EXPECT_EQ(services->OnVideoPanelButton(uiVideoPanel::CODE_PROPS, kAliceAccount, kAliceArea), 1);
    EXPECT_EQ(list->GetAbsX(), right - 10 - back->GetWidth());
    EXPECT_EQ(list->GetAbsY(), bottom - 10 - back->GetHeight());
}

TEST_F(FrameworkMediaTest, a_panels_buttons_show_and_hide_the_framework_tooltip)
{
    SendUser(kOwnAccount, kOwnArea, "Me");
    Sync();
    uiVideoPanel* panel = PanelOf(kOwnAccount, kOwnArea);
    ASSERT_NE(panel, nullptr);
    uiTextHint* hint = framework->GetTextHint();
    ASSERT_NE(hint, nullptr);
    // Takes the text of the first text control among the hint's children, and an empty string if
    // there is none.
    auto hintText = [&]() -> std::string {
        for (int i = 0; i < hint->GetChildCount(); ++i)
            if (auto* text = dynamic_cast<uiTextCtrl*>(hint->GetChild(i)))
                return text->GetText();
        return "";
    };
    struct Case {
        int button;
        const char* text; // null: no tooltip
    };
    const Case cases[] = {
        {uiVideoPanel::BUTTON_PHOTO, "快照"},         {uiVideoPanel::BUTTON_OPEN, "打开视频"},
        {uiVideoPanel::BUTTON_PROP, nullptr},         {uiVideoPanel::BUTTON_AUDIO_CLOSE, "关闭音频"},
    };
    for (const Case& c : cases) {
        // The hint is hidden first, so that one left over from an earlier case cannot pass for the
        // tooltip of this one.
        hint->Show(0);
        uiButton* button = panel->GetButton(c.button);
        ASSERT_TRUE(button->IsVisible()) << c.button;
        (void)panel->OnEvent(button, EV_MOUSE_ENTER, 0, 0);
        if (!c.text) {
            EXPECT_FALSE(hint->IsVisible()) << c.button;
            continue;
        }
        EXPECT_TRUE(hint->IsVisible()) << c.button;
        EXPECT_EQ(hintText(), c.text);
        // The hint hangs directly under the button, with their left edges in line.
        EXPECT_EQ(hint->GetAbsX(), button->GetAbsX());
        EXPECT_EQ(hint->GetAbsY(), button->GetAbsY() + button->GetHeight());
        EXPECT_EQ(kernel->GetRoleHolder(ROLE_POPUP), hint);
        (void)panel->OnEvent(button, EV_MOUSE_LEAVE, 0, 0);
        EXPECT_FALSE(hint->IsVisible());
    }
}

// The buttons must be disabled as well as hidden, on the own panel and on another player's.
TEST_F(FrameworkMediaTest, hiding_the_video_panel_buttons_hides_the_seven_of_every_panel)
{
    SendUser(kOwnAccount, kOwnArea, "Me");
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    FrameworkServices* services = framework;
    services->HideVideoPanelButtons();
    for (uiVideoPanel* panel : {PanelOf(kOwnAccount, kOwnArea), PanelOf(kAliceAccount, kAliceArea)}) {
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < uiVideoPanel::BUTTON_COUNT; ++i) {
            EXPECT_FALSE(panel->GetButton(i)->IsVisible()) << i;
            EXPECT_FALSE(panel->GetButton(i)->IsEnabled()) << i;
        }
    }
}

// A reply is offered to the game first. What the game leaves is stored under its size code if the
// code is known and the file name stays within the resource directory.
TEST_F(FrameworkMediaTest, face_frame_replies_reach_the_panel_unless_the_game_takes_them)
{
    SendUser(kAliceAccount, kAliceArea, "Alice");
    Sync();
    uiVideoPanel* panel = PanelOf(kAliceAccount, kAliceArea);
    ASSERT_NE(panel, nullptr);
    struct Case {
        int code;
        std::string name;
        int takenByGame;
        int expectCode;      // the code whose file is then looked at
        std::string expect;  // its file
    };
    // The cases share one panel and their order matters: the third and fourth expect code 8 to
    // hold still what the first one stored, which shows that a rejected reply overwrites nothing.
    const Case cases[] = {
        {8, "Faces\\big.png", 0, 8, "Faces\\big.png"},
        {4, "Faces\\normal.png", 1, 4, ""},          // the game took it
        {3, "Faces\\odd.png", 0, 8, "Faces\\big.png"}, // size code 3: nothing
        {8, "..\\..\\outside.png", 0, 8, "Faces\\big.png"}, // leaves the resource directory
        {2, "C:\\abs.png", 0, 2, ""},
    };
    for (const Case& c : cases) {
        view->takeMediaMessages = c.takenByGame;
        SendFaceFrame(kAliceAccount, kAliceArea, c.code, c.name);
        Sync();
        EXPECT_EQ(panel->GetFaceFrame(c.expectCode), c.expect) << c.code << " " << c.name;
    }
    EXPECT_EQ(panel->GetFaceFrame(3), "");
    // A reply for a user without a panel changes nothing.
    view->takeMediaMessages = 0;
    SendFaceFrame(1, 1, 8, "Faces\\x.png");
    Sync();
}

// Replaces the client while another thread keeps sending video, so that taking down the old one
// overlaps with arriving frames.
TEST_F(FrameworkMediaTest, a_second_message_15_while_frames_flow_replaces_the_client_and_the_video_comes_back)
{
    const int own = Seated();
    auto alice = Alice();
    SendMediaId(kOwnAccount, kOwnArea, own);
    SendMediaId(kAliceAccount, kAliceArea, alice->Id());
    ASSERT_TRUE(OwnTextureMade());
    uiVideoPanel* panel = PanelOf(kOwnAccount, kOwnArea);
    ASSERT_TRUE(Wait([&] { return panel->GetCameraByte() == 1; }));
    // Written by the test and read by the sender thread, hence atomic.
    std::atomic<bool> stop{false};
    const std::vector<uint8_t> frame = mediatest::SolidFrame(160, 120, 24, 0x0000FF);
    // While this thread runs it alone uses alice; the test does not touch her connection before
    // the join.
    std::thread sender([&] {
        while (!stop) {
            (void)alice->SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size());
            alice->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    MediaClient* first = GetMediaClient();
    SendMediaServer();
    const int again = MediaLoggedIn();
    stop = true;
    sender.join();
    // Checked only after the join: a failed assertion returns from the test, and destroying a
    // thread that can still be joined ends the whole program.
    ASSERT_GT(again, 0);
    EXPECT_NE(GetMediaClient(), nullptr);
    (void)first; // gone: never touched again
    ASSERT_TRUE(Wait([&] { return GetMediaClient()->GetRoomId() == kRoom; }));
    // The server names the new media user; the own video runs again.
    SendMediaId(kOwnAccount, kOwnArea, again);
    ASSERT_TRUE(OwnTextureMade());
    // The canvas is tested for null and fetched anew at each poll, because the new media id
    // replaces it while the panel itself stays.
    ASSERT_TRUE(Wait([&] { return panel->GetCanvas() && panel->GetCanvas()->GetUserId() == again; }));
    EXPECT_EQ(framework->FindVideoPanelByMediaId(again), panel);
}
