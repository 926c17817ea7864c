// The video panels on the real kernel's headless window, with the media
// client and the chat SDK stand-in: building, the size modes and their logo
// frames, placement by alignment words, the layout keys, the buttons'
// table, their events and the codes they ask for, the face picture from
// the server's file name, the voice meter, and the props menu's items and
// place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "RecordingFrameworkServices.h"
#include "RecordingGameView.h"
#include "engine/core/IniFile.h"
#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Image32.h"
#include "engine/resource/ResourceManager.h"
#include "framework/media/VideoLayout.h"
#include "framework/media/VideoPropsMenu.h"
#include "framework/media/uiClippedImage.h"
#include "framework/media/uiVideoCanvas.h"
#include "framework/media/uiVideoPanel.h"
#include "framework/media/uiVideoParts.h"
#include "framework/shell/VideoPlacement.h"
#include "framework/shell/uiButton.h"
#include "platform/Window.h"

using namespace mediatest;

namespace {

// Tells what the game area hears of the panels' cameras.
class MediaGameView : public seamtest::RecordingGameView {
public:
    // Each call becomes one line "account,area,cameraOn,cameraClosed", such as "2002,9,1,0".
    // std::to_string takes the uint8_t as an int, so the byte appears as a digit and not as a
    // character.
    int OnMediaState(std::uint32_t accountNumber, std::uint32_t areaId, std::uint8_t cameraOn, int cameraClosed) override
    {
        states.push_back(std::to_string(accountNumber) + "," + std::to_string(areaId) + "," + std::to_string(cameraOn) +
                         "," + std::to_string(cameraClosed));
        return 0;
    }
    // In the order of the calls and never cleared, so a test compares the whole history at once; a
    // notice too many fails it just as a missing one does.
    std::vector<std::string> states;
};

// Each test starts with the panels' resources registered and a media client present, connected
// only where the test calls StartClient. Panel() then builds panels into the framework.
class VideoPanelTest : public MediaFixture {
protected:
    void SetUp() override
    {
        // The base class comes first: the client made below needs its window. A panel cannot be
        // built without a client, so one is made here if there is none yet.
        MediaFixture::SetUp();
        AddResources({{30, 30}, {24, 24}, {12, 12}});
        if (!GetMediaClient()) {
            ASSERT_EQ(CreateMediaWindow(hwnd), 1);
        }
    }
    void TearDown() override
    {
        // The reverse of SetUp: what was added here goes before the base class takes down its own
        // part.
        animations.reset();
        MediaFixture::TearDown();
    }

    // The panels' resources, the logo with these frames (anew each call).
    void AddResources(const std::vector<ctltest::FrameSize>& logo)
    {
        // Without this reset the new set would be constructed while the old one still exists,
        // because the assignment destroys the old one only afterwards.
        animations.reset();
        animations = std::make_unique<ctltest::Animations>();
        animations->Add("Video.VideoBack", {{20, 10}, {20, 10}, {20, 10}});
        for (const char* b : {"Video.VideoButtonPhoto", "Video.VideoButtonZoom", "Video.VideoButtonClose",
                              "Video.VideoButtonOpen", "Video.VideoButtonProp", "Video.AudioButtonClose",
                              "Video.AudioButtonOpen"})
            animations->Add(b, {{20, 16}, {20, 16}, {20, 16}, {20, 16}});
        animations->Add("Video.VoicePanel", {{50, 6}});
        // The back is 2 pixels wider and higher than the bar, which leaves 1 pixel around it; the
        // bar's full width of 50 is the scale of the meter tests.
        animations->Add("Video.VoicePanelBack", {{52, 8}});
        animations->Add("Video.VideoLogo", logo);
    }
    // A panel built with the layout as the Framework builds it.
    uiVideoPanel* Panel(const VideoLayout& layout = VideoLayout(), uint32_t account = 1001, uint32_t area = 7)
    {
        auto* panel = new uiVideoPanel;
        // Set before AppendChild, because the parts are built and placed when the panel joins its
        // parent and not in Create.
        panel->UseLayout(layout);
        EXPECT_EQ(panel->Create("视频", 180, 175, nullptr, 0), 1);
        EXPECT_EQ(framework->AppendChild(panel, 0, 0), 1);
        panel->SetPlayer(account, area, "player", 0xFFFFFFFF);
        return panel;
    }
    static bool Shown(GUI* c) { return c->IsVisible() != 0; }
    static bool Usable(uiButton* b) { return b->IsVisible() && b->IsEnabled(); }
    // One letter for each button in index order: '-' hidden, 'd' shown but disabled, 'E' usable.
    // Hidden is tested first, so the enabled state of a hidden button does not show.
    std::string ButtonsText(uiVideoPanel* p)
    {
        std::string s;
        for (int i = 0; i < uiVideoPanel::BUTTON_COUNT; ++i) {
            uiButton* b = p->GetButton(i);
            s += !b->IsVisible() ? '-' : b->IsEnabled() ? 'E' : 'd';
        }
        return s; // photo zoom close open prop audioclose audioopen
    }
    void Pump() { PumpFor(0); }
    // A frame from the peer, and its first-frame message taken in.
    bool SendFirstFrame(MediaPeer& peer)
    {
        const std::vector<uint8_t> frame = SolidFrame(160, 120, 24, 0x405060);
        if (!peer.SendVideo(MediaPeer::Header24(160, 120), frame.data(), frame.size())) return false;
        // Waits for the message that carries this peer's id. Other slots, such as the own
        // camera's, post the same message and must not end the wait.
        return PumpUntil([&] {
            for (const Posted& p : Of(WM_MEDIA_FIRST_FRAME))
                if (p.wparam == peer.Id()) return true;
            return false;
        });
    }
    // The panels' tooltip events that reached the framework, oldest first.
    std::vector<FrameworkStandIn::Event> Hints() const
    {
        // Other events reach the framework as well; only the two tooltip codes are copied, so
        // tests can count them exactly.
        std::vector<FrameworkStandIn::Event> out;
        for (const auto& e : framework->events)
            if (e.code == EV_VIDEO_BUTTON_HINT || e.code == EV_VIDEO_BUTTON_UNHINT) out.push_back(e);
        return out;
    }

    // Held for the whole test, since panels built later and logos set later still look the
    // resources up by name.
    std::unique_ptr<ctltest::Animations> animations;
};

// The caller owns the result and must Release it. The text is parsed from memory, without a file.
IIniFile* IniOf(const std::string& text)
{
    IIniFile* ini = CreateIniFile();
    EXPECT_EQ(ini->LoadMemory(text.c_str(), static_cast<unsigned>(text.size()), 0), 1);
    return ini;
}

} // namespace

TEST_F(VideoPanelTest, a_panel_is_built_from_its_parts_in_order)
{
    uiVideoPanel* panel = Panel();
    std::vector<std::string> names;
    for (int i = 0; i < panel->GetChildCount(); ++i) names.push_back(panel->GetChild(i)->GetName());
    // Child order is also drawing order, later ones on top: the face comes after the canvas host
    // and would cover a running video, so it has to be hidden then. "VidowLogo" is the name the
    // part really has.
    EXPECT_EQ(names, (std::vector<std::string>{"背景", "按钮", "按钮", "按钮", "按钮", "按钮", "按钮", "按钮",
                                              "uiVoice", "VidowLogo", "VideoCanvasEx", "UserName", "VideoFace"}));
    EXPECT_EQ(panel->GetWidth(), 180);
    EXPECT_EQ(panel->GetHeight(), 175);
    EXPECT_EQ(panel->GetBack()->GetWidth(), 180);
    EXPECT_EQ(panel->GetBack()->GetHeight(), 175);
    // Logo, face and canvas host inside the default border 10, 8, 10, 47.
    for (GUI* part : {panel->GetLogo(), static_cast<GUI*>(panel->GetFace()), static_cast<GUI*>(panel->GetCanvasHost())}) {
        EXPECT_EQ(part->GetX(), 10) << part->GetName();
        EXPECT_EQ(part->GetY(), 8) << part->GetName();
        // The border is left, top, right, bottom: 180 - 10 - 10 leaves 160 and 175 - 8 - 47 leaves
        // 120.
        EXPECT_EQ(part->GetWidth(), 160) << part->GetName();
        EXPECT_EQ(part->GetHeight(), 120) << part->GetName();
    }
    EXPECT_FALSE(Shown(panel->GetCanvasHost()));
    EXPECT_NE(panel->GetCanvas(), nullptr);
    EXPECT_STREQ(panel->GetNameText()->GetText(), "player");
    EXPECT_TRUE(Shown(panel->GetVoicePanel()));
    // No video yet, another player, the microphone open: Photo disabled,
    // Open shown but disabled, Prop and AudioClose usable.
    EXPECT_EQ(ButtonsText(panel), "d--dEE-");
    // The voice meter: its back's size, the bar 1 pixel of its 50.
    EXPECT_EQ(panel->GetVoicePanel()->GetWidth(), 52);
    EXPECT_EQ(panel->GetVoicePanel()->GetFullWidth(), 50);
    EXPECT_EQ(panel->GetVoicePanel()->GetBar()->GetWidth(), 1);
    EXPECT_EQ(panel->GetVoicePanel()->GetBar()->GetX(), 1);
}

TEST_F(VideoPanelTest, without_a_media_client_no_panel_is_built)
{
    DestroyMediaWindow();
    auto* panel = new uiVideoPanel;
    ASSERT_EQ(panel->Create("视频", 180, 175, nullptr, 0), 1);
    // Create still succeeds without a client; the refusal comes when the parts are to be built.
    EXPECT_EQ(framework->AppendChild(panel, 0, 0), 0);
    // The framework did not take the panel, so it still belongs to the test.
    delete panel;
}

TEST_F(VideoPanelTest, size_modes_give_their_sizes_and_logo_frames)
{
    struct Case {
        int mode;
        int w, h;
        int frame;
        int video;
    };
    // Width is the video's plus 20 of border, height plus 55. Mode 2 has a video of 120 by 90,
    // giving 140 by 145; mode 3 has 46 by 46, giving 66 by 101. Modes 4 and 0 are not known and
    // come out as mode 1.
    const Case cases[] = {{2, 140, 145, 1, 120}, {3, 66, 101, 2, 46}, {1, 180, 175, 0, 160}, {4, 180, 175, 0, 160},
                          {0, 180, 175, 0, 160}};
    uiVideoPanel* panel = Panel();
    // One panel goes through all modes, so the step from mode 3 back to 1 also shows that size and
    // logo frame return.
    for (const Case& c : cases) {
        panel->SetSizeMode(c.mode);
        EXPECT_EQ(panel->GetWidth(), c.w) << c.mode;
        EXPECT_EQ(panel->GetHeight(), c.h) << c.mode;
        EXPECT_EQ(panel->GetLogo()->GetPlayer()->GetIndex(), c.frame) << c.mode;
        EXPECT_EQ(panel->GetCanvasHost()->GetWidth(), c.video) << c.mode;
    }
    // The last case asked for 0: the panel keeps the mode it fell back to, not the number it was
    // given.
    EXPECT_EQ(panel->GetSizeMode(), 1);
}

TEST_F(VideoPanelTest, a_logo_of_one_frame_keeps_it_in_every_mode)
{
    AddResources({{30, 30}});
    uiVideoPanel* panel = Panel();
    // Mode 3 would take logo frame 2, which is not there. The frame stays at 0 while the size
    // still changes.
    panel->SetSizeMode(3);
    EXPECT_EQ(panel->GetLogo()->GetPlayer()->GetIndex(), 0);
    EXPECT_EQ(panel->GetWidth(), 66);
}

TEST_F(VideoPanelTest, alignment_words_in_both_languages_place_a_control)
{
    auto* panel = new GUI;
    ASSERT_EQ(panel->Create("panel", 180, 175, nullptr, 0), 1);
    ASSERT_EQ(framework->AppendChild(panel, 0, 0), 1);
    auto* control = new GUI;
    ASSERT_EQ(control->Create("control", 20, 16, nullptr, 0), 1);
    ASSERT_EQ(panel->AppendChild(control, 3, 4), 1);
    struct Case {
        const char* hor;
        const char* ver;
        int x, y;
    };
    // The order of the cases matters: an unknown word leaves its axis where the case before put
    // it. "left" in small letters keeps the 185 of RIGHT, "Bottom" keeps the 6 of TOP, and "LEFT "
    // with a space keeps the 5.
    const Case cases[] = {
        {"LEFT", "TOP", 5, 6},          {"左", "上", 5, 6},           {"CENTER", "CENTER", 95, 93},
        {"中", "中", 95, 93},           {"CENTEREX", "CENTEREX", 85, 85}, {"居中", "居中", 85, 85},
        {"RIGHT", "BOTTOM", 185, 181},  {"右", "下", 185, 181},       {"left", "TOP", 185, 6},
        {"LEFT", "Bottom", 5, 6},       {"LEFT ", "", 5, 6},          {"RIGHT", "nowhere", 185, 6},
    };
    for (const Case& c : cases) {
        // With the offset 5, 6 on a panel of 180 by 175 and a control of 20 by 16: CENTER puts the
        // control's corner on the middle, 90 + 5 = 95 and 87 + 6 = 93. CENTEREX centres the
        // control itself, (180 - 20) / 2 + 5 = 85 and 79 + 6 = 85. RIGHT and BOTTOM count from the
        // far edge, 180 + 5 = 185 and 175 + 6 = 181, so a control ends up inside only with a
        // negative offset.
        PlaceByAlignment(panel, control, c.hor, c.ver, 5, 6);
        EXPECT_EQ(control->GetX(), c.x) << c.hor << "/" << c.ver;
        EXPECT_EQ(control->GetY(), c.y) << c.hor << "/" << c.ver;
    }
    // Back to a place that no case above gives, so that staying there can be told from being
    // placed.
    control->SetPosition(3, 4);
    PlaceByAlignment(panel, control, "SIDEWAYS", "DOWN", 50, 50); // neither word known: unmoved
    EXPECT_EQ(control->GetX(), 3);
    EXPECT_EQ(control->GetY(), 4);
}

TEST_F(VideoPanelTest, the_default_layout_places_the_parts_by_the_key_table)
{
    uiVideoPanel* panel = Panel();
    EXPECT_EQ(panel->GetButton(uiVideoPanel::BUTTON_PROP)->GetX(), 10);
    EXPECT_EQ(panel->GetButton(uiVideoPanel::BUTTON_PROP)->GetY(), 175 - 42);
    // These five share one spot, 150, 133. That works because the camera and microphone states
    // decide which of them are shown.
    for (int b : {uiVideoPanel::BUTTON_OPEN, uiVideoPanel::BUTTON_CLOSE, uiVideoPanel::BUTTON_PHOTO,
                  uiVideoPanel::BUTTON_AUDIO_OPEN, uiVideoPanel::BUTTON_AUDIO_CLOSE}) {
        EXPECT_EQ(panel->GetButton(b)->GetX(), 180 - 30) << b;
        EXPECT_EQ(panel->GetButton(b)->GetY(), 175 - 42) << b;
    }
    uiTextCtrl* name = panel->GetNameText();
    EXPECT_EQ(name->GetX(), (180 - name->GetWidth()) / 2);
    EXPECT_EQ(name->GetY(), 175 - 22);
    EXPECT_EQ(panel->GetVoicePanel()->GetX(), (180 - 52) / 2);
    // Exactly the panel's height: by default the meter lies just below the panel's lower edge.
    EXPECT_EQ(panel->GetVoicePanel()->GetY(), 175);
}

TEST_F(VideoPanelTest, the_layout_keys_move_the_parts_and_only_exact_true_renders)
{
    // Only the value TRUE in capitals turns a part on; "true" and "yes" turn it off just as FALSE
    // does. Keys that are absent keep their defaults.
    IIniFile* ini = IniOf("[VIDEO]\n"
                          "Canvas.Border = 4,5,6,7\n"
                          "BtnProp.Render = true\n"
                          "BtnPhoto.Render = TRUE\n"
                          "uiVoice.Render = FALSE\n"
                          "Text.Render = yes\n"
                          "BtnOpen.HorAlign = 左\n"
                          "BtnOpen.VerAlign = 上\n"
                          "BtnOpen.Offset = 3, 9\n"
                          "uiVoice.VerAlign = BOTTOM\n"
                          "uiVoice.Offset = 0,-8\n");
    const VideoLayout layout = VideoLayout::Read(ini);
    // The layout holds its own values, so the INI can go before the layout is used.
    ini->Release();
    EXPECT_EQ(layout.border.a, 4);
    EXPECT_EQ(layout.border.d, 7);
    EXPECT_FALSE(layout.showProp);
    EXPECT_TRUE(layout.showPhoto);
    EXPECT_FALSE(layout.showVoice);
    EXPECT_FALSE(layout.showText);
    EXPECT_EQ(layout.parts[VP_CLOSE].horizontal, "RIGHT"); // untouched keys keep their defaults
    uiVideoPanel* panel = Panel(layout);
    EXPECT_FALSE(Shown(panel->GetButton(uiVideoPanel::BUTTON_PROP)));
    EXPECT_FALSE(Shown(panel->GetVoicePanel()));
    EXPECT_FALSE(Shown(panel->GetNameText()));
    EXPECT_EQ(panel->GetButton(uiVideoPanel::BUTTON_OPEN)->GetX(), 3);
    EXPECT_EQ(panel->GetButton(uiVideoPanel::BUTTON_OPEN)->GetY(), 9);
    // A part that is not rendered is placed all the same: 175 - 8 = 167 for the hidden meter.
    EXPECT_EQ(panel->GetVoicePanel()->GetY(), 175 - 8);
    EXPECT_EQ(panel->GetCanvasHost()->GetX(), 4);
    EXPECT_EQ(panel->GetCanvasHost()->GetWidth(), 180 - 4 - 6);
    panel->SetSizeMode(2);
    // The video size of mode 2 is fixed at 120 by 90 and the panel grows around it by the layout's
    // border, so 130 by 102 here instead of the default 140 by 145.
    EXPECT_EQ(panel->GetWidth(), 4 + 6 + 120);
    EXPECT_EQ(panel->GetHeight(), 5 + 7 + 90);
    // An absent layout INI reads the defaults.
    const VideoLayout defaults = VideoLayout::Read(nullptr);
    EXPECT_EQ(defaults.border.d, 47);
    EXPECT_EQ(defaults.parts[VP_TEXT].horizontal, "CENTEREX");
    EXPECT_EQ(defaults.parts[VP_PROP].offset.y, -42);
    EXPECT_TRUE(defaults.showProp);
}

TEST_F(VideoPanelTest, a_framework_1100_pixels_wide_without_a_game_area_gives_mode_2_hidden)
{
    uiVideoPanel* panel = Panel();
    // An empty placement has size mode 0, which leaves the choice to the framework's width, and
    // both visible flags 0, which hides the panel and its video.
    panel->ApplyPlacement(VideoPlacement{}, 1100);
    EXPECT_EQ(panel->GetSizeMode(), 2);
    EXPECT_EQ(panel->GetWidth(), 140);
    EXPECT_EQ(panel->GetHeight(), 145);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(panel->IsVideoVisible());
    struct Case {
        int width;
        int mode;
    };
    // Both edges of each step: from 1152 on it is mode 1, from 1024 on mode 2, anything narrower
    // is mode 3.
    for (const Case c : {Case{1152, 1}, Case{1151, 2}, Case{1024, 2}, Case{1023, 3}, Case{0, 3}})
        EXPECT_EQ(ChooseVideoSizeMode(c.width), c.mode) << c.width;
    VideoPlacement placement{};
    placement.x = 300;
    placement.y = 40;
    // A mode given in the placement wins over the width; 1280 alone would have chosen mode 1.
    placement.sizeMode = 3;
    placement.visible = 1;
    placement.videoVisible = 1;
    panel->ApplyPlacement(placement, 1280);
    EXPECT_EQ(panel->GetSizeMode(), 3);
    EXPECT_TRUE(Shown(panel));
    EXPECT_TRUE(panel->IsVideoVisible());
    EXPECT_EQ(panel->GetAbsX(), 300);
    EXPECT_EQ(panel->GetAbsY(), 40);
    EXPECT_EQ(framework->GetChild(framework->GetChildCount() - 1), panel); // in front
}

TEST_F(VideoPanelTest, the_camera_buttons_follow_their_table)
{
    // Buttons: photo zoom close open prop audioclose audioopen; '-' hidden,
    // 'd' shown disabled, 'E' shown and enabled. The canvas host beside.
    struct Case {
        const char* name;
        int mode;
        int cameraByte; // 1: the video runs (OnVideoStarted)
        bool closed;
        bool own;
        bool videoVisible;
        bool microphoneClosed;
        const char* buttons;
        bool canvas;
    };
    // Photo needs a video that runs and is visible, or it is shown disabled. Open is usable
    // without a video only on one's own panel, but on any panel whose camera was closed by hand.
    // Closing the microphone swaps AudioClose for AudioOpen. The small mode leaves Prop alone,
    // whatever else is set.
    const Case cases[] = {
        {"running", 1, 1, false, false, true, false, "E-E-EE-", true},
        {"running, video hidden", 2, 1, false, false, false, false, "d-E-EE-", true},
        {"running, closed", 1, 1, true, false, true, false, "---EEE-", false},
        {"none, another player", 1, 0, false, false, true, false, "d--dEE-", false},
        {"none, oneself", 2, 0, false, true, true, false, "d--EEE-", false},
        {"microphone closed", 1, 0, false, true, true, true, "d--EE-E", false},
        {"small", 3, 1, false, true, true, false, "----E--", false},
    };
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const int own = GetMediaClient()->GetOwnUserId();
    // Starting the video before the own slot has a texture would bind it but show nothing, and the
    // canvas column would be wrong.
    ASSERT_TRUE(PumpUntil([&] { return TextureOf(-1) != 0; }));
    for (const Case& c : cases) {
        // A panel of its own for each case, removed at the end of it, so no closed camera or
        // microphone carries over to the next.
        uiVideoPanel* panel = Panel();
        panel->SetOwn(c.own);
        panel->SetMediaUserId(own);
        panel->SetSizeMode(c.mode);
        panel->SetVideoVisible(c.videoVisible);
        if (c.cameraByte) {
            ASSERT_NE(panel->OnVideoStarted(-1), 0) << c.name;
        }
        // After the start on purpose: the camera closed by hand has to win over a video that
        // already runs.
        if (c.closed) panel->CloseCamera();
        if (c.microphoneClosed) panel->CloseMicrophone();
        panel->UpdateCameraButtons();
        EXPECT_EQ(ButtonsText(panel), c.buttons) << c.name;
        EXPECT_EQ(Shown(panel->GetCanvasHost()), c.canvas) << c.name;
        framework->RemoveChild(panel, 1);
    }
}

TEST_F(VideoPanelTest, hiding_the_buttons_and_disabling_the_audio_ones_sticks)
{
    uiVideoPanel* panel = Panel();
    panel->EnableAudioButtons(0);
    // The refresh works the buttons out anew and must not enable the audio ones again.
    panel->UpdateCameraButtons();
    EXPECT_EQ(ButtonsText(panel), "d--dEd-");
    // The other audio button takes the place and is disabled too: the setting belongs to the pair,
    // not to the button that was shown when it was made.
    panel->CloseMicrophone();
    EXPECT_EQ(ButtonsText(panel), "d--dE-d");
    panel->EnableAudioButtons(1);
    EXPECT_EQ(ButtonsText(panel), "d--dE-E");
    panel->HideButtons();
    EXPECT_EQ(ButtonsText(panel), "-------");
}

TEST_F(VideoPanelTest, hovering_a_button_asks_for_its_tooltip_and_a_click_for_its_code)
{
    seamtest::RecordingFrameworkServices services;
    uiVideoPanel* panel = Panel(VideoLayout(), 1001, 7);
    panel->SetOwn(1);
    panel->UpdateCameraButtons(); // Open usable for oneself
    // The buttons sit on one another; bring each to the front to reach it.
    struct Case {
        int button;
        int code; // 0: none asked for
    };
    const Case cases[] = {{uiVideoPanel::BUTTON_OPEN, 1}, {uiVideoPanel::BUTTON_PROP, 3},
                          {uiVideoPanel::BUTTON_AUDIO_CLOSE, 5}, {uiVideoPanel::BUTTON_ZOOM, 0}};
    for (const Case& c : cases) {
        uiButton* b = panel->GetButton(c.button);
        // Shown and enabled by force, whatever the panel's state would give. Several buttons share
        // a spot, and without coming to the front another one could take the mouse.
        b->Show(1);
        b->Enable(1);
        b->BringToFront();
        framework->events.clear();
        // 5 pixels in from the corner is well inside a button of 20 by 16.
        const int x = b->GetAbsX() + 5, y = b->GetAbsY() + 5;
        plat::input::MouseMove(hwnd, x, y);
        Pump();
        ASSERT_EQ(Hints().size(), 1u) << c.button;
        EXPECT_EQ(Hints()[0].code, EV_VIDEO_BUTTON_HINT);
        EXPECT_EQ(Hints()[0].sender, panel);
        // The hint carries the button's address in wparam and its index in lparam; the event that
        // ends it carries 0 in both.
        EXPECT_EQ(Hints()[0].wparam, reinterpret_cast<plat::WPARAM>(b));
        EXPECT_EQ(Hints()[0].lparam, c.button);
        plat::input::Click(hwnd, plat::input::Button::Left, x, y);
        Pump();
        const std::vector<std::string> calls = services.TakeCalls("OnVideoPanelButton");
        // Zoom gives a tooltip like the rest, but a click on it must not ask the services for
        // anything.
        if (c.code) {
            EXPECT_EQ(calls, (std::vector<std::string>{"OnVideoPanelButton(" + std::to_string(c.code) + ", 1001, 7)"}))
                << c.button;
        } else {
            EXPECT_TRUE(calls.empty()) << c.button;
        }
        framework->events.clear();
        // Far outside the panel, which covers only 180 by 175, so the button really loses the
        // mouse.
        plat::input::MouseMove(hwnd, 600, 400);
        Pump();
        ASSERT_EQ(Hints().size(), 1u);
        EXPECT_EQ(Hints()[0].code, EV_VIDEO_BUTTON_UNHINT);
        EXPECT_EQ(Hints()[0].wparam, 0u);
        EXPECT_EQ(Hints()[0].lparam, 0);
    }
    // A hidden button is not there for the mouse.
    uiButton* close = panel->GetButton(uiVideoPanel::BUTTON_CLOSE);
    close->Show(0);
    framework->events.clear();
    plat::input::MouseMove(hwnd, close->GetAbsX() + 5, close->GetAbsY() + 5);
    Pump();
    // Buttons left shown on the same spot may answer with hints of their own, so only the index of
    // Close is ruled out.
    for (const auto& e : Hints()) EXPECT_NE(e.lparam, uiVideoPanel::BUTTON_CLOSE);
}

TEST_F(VideoPanelTest, the_button_codes_reach_the_sdk_for_the_panels_user)
{
    // A directory left by an earlier run would make the later check pass without the snapshot
    // having created it.
    std::filesystem::remove_all(dir.Host("SnapShot"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const int own = GetMediaClient()->GetOwnUserId();
    ASSERT_TRUE(PumpUntil([&] { return TextureOf(-1) != 0; }));
    MediaGameView game;
    uiVideoPanel* panel = Panel();
    panel->SetGameArea(&game);
    panel->SetOwn(1);
    panel->SetMediaUserId(own);
    auto state = [&](int item) {
        // Starts at -1, which is none of the states compared below, so a query that writes nothing
        // cannot pass for one.
        int32_t v = -1;
        EXPECT_EQ(sdk->QueryUserState(own, item, reinterpret_cast<char*>(&v), 4), BRAC_OK);
        return v;
    };
    EXPECT_EQ(state(BRAC_USERSTATE_CAMERA), 2); // opened on entering the room
    // The codes are run directly, without a click. The SDK is asked after each one, so it is the
    // real state that is compared and not just the panel's flag. For the camera 2 is open and 1
    // closed; for the microphone it is 1 and 0.
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_CLOSE_CAMERA), 1);
    EXPECT_EQ(state(BRAC_USERSTATE_CAMERA), 1);
    EXPECT_TRUE(panel->IsCameraClosed());
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_OPEN_CAMERA), 1);
    EXPECT_EQ(state(BRAC_USERSTATE_CAMERA), 2);
    // The third value is 0 both times because no video has started on this panel yet; only the
    // last one, closed by hand, changes.
    EXPECT_EQ(game.states, (std::vector<std::string>{"1001,7,0,1", "1001,7,0,0"}));
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_CLOSE_MICROPHONE), 1);
    EXPECT_EQ(state(BRAC_USERSTATE_MIC), 0);
    EXPECT_TRUE(panel->IsMicrophoneClosed());
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_OPEN_MICROPHONE), 1);
    EXPECT_EQ(state(BRAC_USERSTATE_MIC), 1);
    // A snapshot needs a canvas that shows a user with a frame, so the video is started first.
    ASSERT_NE(panel->OnVideoStarted(own), 0);
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_SNAPSHOT), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Host("SnapShot"))); // made for it
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_MEDIA_SNAPSHOT) == 1; }));
    // A known code, yet it answers 0 like the unknown 7 and 0 below: the panel does not deal with
    // it itself.
    EXPECT_EQ(panel->RunButtonCode(uiVideoPanel::CODE_PROPS), 0); // the framework's menu
    EXPECT_EQ(panel->RunButtonCode(7), 0);
    EXPECT_EQ(panel->RunButtonCode(0), 0);
}

TEST_F(VideoPanelTest, the_first_frame_and_the_camera_state_switch_the_video_and_tell_the_game)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    MediaGameView game;
    uiVideoPanel* panel = Panel(VideoLayout(), 2002, 9);
    panel->SetGameArea(&game);
    panel->SetMediaUserId(a->Id());
    EXPECT_EQ(panel->OnVideoStarted(a->Id()), 1); // a slot, no texture yet: bound, nothing shown
    ASSERT_TRUE(SendFirstFrame(*a));
    EXPECT_EQ(panel->OnVideoStarted(a->Id()), 1);
    EXPECT_EQ(panel->GetCameraByte(), 1);
    EXPECT_TRUE(Shown(panel->GetCanvasHost()));
    ASSERT_NE(panel->GetCanvas()->GetQuad()->GetRegion(), nullptr);
    EXPECT_EQ(ButtonsText(panel), "E-E-EE-");
    // The state comes as the SDK counts it, 1 closed and 2 open, while the panel's camera byte is
    // 0 or 1.
    panel->OnCameraState(1);
    EXPECT_EQ(panel->GetCameraByte(), 0);
    EXPECT_STREQ(panel->GetCanvas()->GetCaption()->GetText(), "视频已关闭");
    EXPECT_FALSE(Shown(panel->GetCanvasHost()));
    panel->OnCameraState(2);
    EXPECT_EQ(panel->GetCameraByte(), 1);
    EXPECT_TRUE(Shown(panel->GetCanvasHost()));
    // One notice for each camera state and none for the two starts. The last value stays 0,
    // because here it was the user's camera that went off and not the panel's button that closed
    // it.
    EXPECT_EQ(game.states, (std::vector<std::string>{"2002,9,0,0", "2002,9,1,0"}));
    // A new canvas host: the old canvas goes, a new one is there, hidden.
    uiVideoCanvas* old = panel->GetCanvas();
    ASSERT_EQ(panel->RecreateCanvas(), 1);
    EXPECT_NE(panel->GetCanvas(), nullptr);
    EXPECT_NE(panel->GetCanvas(), old);
    EXPECT_FALSE(Shown(panel->GetCanvasHost()));
    // The new host is placed by the layout again, at the border's left edge.
    EXPECT_EQ(panel->GetCanvasHost()->GetX(), 10);
}

TEST_F(VideoPanelTest, a_face_frame_is_loaded_from_the_resource_directory_and_size_code_3_changes_nothing)
{
    std::filesystem::create_directories(dir.Host("Faces"));
    // Smaller than the 160 by 120 video area, so that the centring can be seen.
    std::unique_ptr<Image32> big(NewImage32(30, 20, 0xFF00FF00));
    ASSERT_EQ(big->SavePng(dir.Win("Faces\\big.png").c_str()), 1);
    uiVideoPanel* panel = Panel(VideoLayout(), 5005, 1);
    EXPECT_TRUE(Shown(panel->GetLogo()));
    // The codes are 1, 2, 4 and 8. With 3 nothing may be stored, even though the file exists.
    EXPECT_EQ(panel->SetFaceFrame(3, "Faces\\big.png"), 0);
    for (int code : {1, 2, 4, 8}) EXPECT_EQ(panel->GetFaceFrame(code), "") << code;
    EXPECT_TRUE(Shown(panel->GetLogo()));
    // A name that climbs out of the resource directory, or a drive path, is
    // refused.
    for (const char* bad : {"..\\big.png", "Faces\\..\\..\\big.png", "Z:\\etc\\passwd", "\\etc\\passwd", "./x.png"})
        EXPECT_EQ(panel->SetFaceFrame(8, bad), 0) << bad;
    // A refused name is not kept either, so a later change of mode cannot bring it up.
    EXPECT_EQ(panel->GetFaceFrame(8), "");
    EXPECT_EQ(ResourceExists(RESOURCE_TEXTURE, "Video.Face_Big_5005"), 0);
    // Mode 1 shows code 8.
    EXPECT_EQ(panel->SetFaceFrame(8, "Faces\\big.png"), 1);
    // The texture is registered under a name ending in the account number, so panels of different
    // players do not share a face.
    EXPECT_EQ(ResourceExists(RESOURCE_TEXTURE, "Video.Face_Big_5005"), 1);
    EXPECT_FALSE(Shown(panel->GetLogo()));
    EXPECT_TRUE(Shown(panel->GetFace()));
    GUI* inner = panel->GetFace()->GetInner();
    EXPECT_EQ(inner->GetWidth(), 30);
    EXPECT_EQ(inner->GetHeight(), 20);
    // Kept at its own size and centred in the video area: (160 - 30) / 2 = 65 across and (120 -
    // 20) / 2 = 50 down.
    EXPECT_EQ(inner->GetX(), (160 - 30) / 2);
    EXPECT_EQ(inner->GetY(), (120 - 20) / 2);
    // Mode 2 has no code-4 file: the logo again; a missing file too.
    panel->SetSizeMode(2);
    EXPECT_TRUE(Shown(panel->GetLogo()));
    // The 1 says that code and name were accepted, not that the picture could be loaded; the
    // missing file shows only in the logo coming back.
    EXPECT_EQ(panel->SetFaceFrame(4, "Faces\\missing.png"), 1);
    EXPECT_TRUE(Shown(panel->GetLogo()));
    EXPECT_FALSE(Shown(panel->GetFace()));
    // Taken out by hand, so the texture does not stay registered for later tests.
    RemoveResource(RESOURCE_TEXTURE, "Video.Face_Big_5005");
}

TEST_F(VideoPanelTest, a_logo_set_by_the_game_shows_its_frame_in_the_face)
{
    uiVideoPanel* panel = Panel();
    EXPECT_EQ(panel->SetLogo("Video.VideoLogo", 1), 1);
    EXPECT_FALSE(Shown(panel->GetLogo()));
    EXPECT_TRUE(Shown(panel->GetFace()));
    GUI* inner = panel->GetFace()->GetInner();
    EXPECT_EQ(inner->GetFrameCount(), 3);
    EXPECT_EQ(inner->GetPlayer()->GetIndex(), 1);
    // Frame 1 of the logo is 24 by 24, so the width proves that the chosen frame is shown and not
    // the first one of 30.
    EXPECT_EQ(inner->GetWidth(), 24);
    EXPECT_EQ(inner->GetX(), (160 - 24) / 2);
    // Answers 1 as well: a name that cannot be shown falls back to the panel's logo and is no
    // failure to the caller.
    EXPECT_EQ(panel->SetLogo("Video.NoSuchLogo", 0), 1); // cannot be shown: the panel's own logo
    EXPECT_TRUE(Shown(panel->GetLogo()));
    EXPECT_FALSE(Shown(panel->GetFace()));
}

TEST_F(VideoPanelTest, a_running_video_shows_over_the_games_logo_which_comes_back_when_the_video_stops)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    uiVideoPanel* panel = Panel(VideoLayout(), 2002, 9);
    panel->SetMediaUserId(a->Id());
    // The game gives every seat's panel a logo; it shows in the face,
    // which is drawn above the canvas.
    EXPECT_EQ(panel->SetLogo("Video.VideoLogo", 1), 1);
    EXPECT_TRUE(Shown(panel->GetFace()));
    ASSERT_TRUE(SendFirstFrame(*a));
    ASSERT_EQ(panel->OnVideoStarted(a->Id()), 1);
    EXPECT_TRUE(Shown(panel->GetCanvasHost()));
    EXPECT_FALSE(Shown(panel->GetFace())) << "the video shows, not the logo over it";
    // The game sets the logo again whenever the panels are laid out.
    EXPECT_EQ(panel->SetLogo("Video.VideoLogo", 2), 1);
    EXPECT_FALSE(Shown(panel->GetFace()));
    struct Case {
        const char* name;
        std::function<void()> act;
        bool face;
    };
    // The cases run in this order on one panel, each starting from the state the one before left:
    // the odd ones take the video away, the even ones bring it back, and the last leaves it away.
    const Case cases[] = {
        {"the camera closed", [&] { panel->OnCameraState(1); }, true},
        {"the camera open again", [&] { panel->OnCameraState(2); }, false},
        {"the video hidden by the game", [&] { panel->SetVideoVisible(0); }, true},
        {"the video visible again", [&] { panel->SetVideoVisible(1); }, false},
        {"the small mode, which has no video", [&] { panel->SetSizeMode(3); }, true},
        {"the large mode again", [&] { panel->SetSizeMode(1); }, false},
        {"a new canvas host, no video yet", [&] { ASSERT_EQ(panel->RecreateCanvas(), 1); }, true},
    };
    // The act runs before the check, and after each one the face must be the exact opposite of a
    // visible video.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(Shown(panel->GetFace()), c.face) << c.name;
    }
}

TEST_F(VideoPanelTest, the_meter_doubles_a_level_below_50_and_hides_at_0)
{
    uiVideoPanel* panel = Panel();
    uiVoicePanel* meter = panel->GetVoicePanel();
    struct Case {
        double level;
        int width;
        bool shown;
    };
    // SetLevel takes the percentage of the bar as it is: 60 gives 50 * 60 / 100 = 30 pixels, and 3
    // gives 1.5, cut to 1. Doubled, 3 would have been 3 pixels, so the doubling is not done here.
    // At 0 the bar is hidden and its width is not compared.
    for (const Case c : {Case{60, 30, true}, Case{100, 50, true}, Case{3, 1, true}, Case{0, 1, false}}) {
        meter->SetLevel(c.level);
        EXPECT_EQ(Shown(meter->GetBar()), c.shown) << c.level;
        if (c.shown) {
            EXPECT_EQ(meter->GetBar()->GetWidth(), c.width) << c.level;
        }
    }
    // Through the SDK: a user speaking at 30 % fills 60 % of the bar.
    ASSERT_NO_FATAL_FAILURE(StartClient());
    auto a = JoinPeer("a");
    ASSERT_TRUE(WaitForRelay(*a));
    uiVideoPanel* other = Panel(VideoLayout(), 2, 2);
    other->SetMediaUserId(a->Id());
    // 30 % of the 16 bit peak 32767 is 9830.1, so 9830 would fall just short and 9831 is the first
    // value above.
    ASSERT_TRUE(Marker(*a, 9831)); // 30 % and a hair
    // The panel takes the user's level during its update, so the bar does not move until the tree
    // is updated.
    kernel->UpdateTree(0.03f);
    EXPECT_TRUE(Shown(other->GetVoicePanel()->GetBar()));
    // The spoken 30 is below 50 and is doubled to 60, and 60 % of 50 pixels is 30.
    EXPECT_EQ(other->GetVoicePanel()->GetBar()->GetWidth(), 30);
    // Silence: the level falls to 0 and the bar goes.
    ASSERT_TRUE(PumpUntil([&] { return LevelOf(a->Id()) == 0; }));
    kernel->UpdateTree(0.03f);
    EXPECT_FALSE(Shown(other->GetVoicePanel()->GetBar()));
}

TEST(VideoPropsMenu, the_items_and_who_may_ask_a_user_to_leave)
{
    const PropsMenuAsker member{true, false, 0, 1, 2};
    struct Case {
        const char* name;
        PropsMenuAsker own;
        bool leave;
    };
    // Takes a fresh copy of the base asker and applies one change. Each refused case thus differs
    // from the allowed one in a single field, which shows that this field alone removes the last
    // item.
    auto with = [&](auto change) {
        PropsMenuAsker a = member;
        change(a);
        return a;
    };
    const Case cases[] = {
        {"a member between games", member, true},
        {"game state 0", with([](PropsMenuAsker& a) { a.gameState = 0; }), true},
        {"playing", with([](PropsMenuAsker& a) { a.gameState = 3; }), false},
        {"no member", with([](PropsMenuAsker& a) { a.member = 0; }), false},
        {"a looker-on", with([](PropsMenuAsker& a) { a.status = 5; }), false},
        {"oneself", with([](PropsMenuAsker& a) { a.isTarget = true; }), false},
        {"no own player", with([](PropsMenuAsker& a) { a.known = false; }), false},
    };
    for (const Case& c : cases) {
        const std::vector<PropsMenuItem> items = BuildPropsMenuItems("张三", c.own);
        // Fatal on purpose, because the lines below index the items and would read past the end of
        // a shorter list.
        ASSERT_EQ(items.size(), c.leave ? 5u : 4u) << c.name;
        EXPECT_EQ(items[0].text, "给张三送玫瑰1朵.");
        EXPECT_EQ(items[0].key, 50);
        EXPECT_EQ(items[1].text, "给张三送钻石1颗.");
        EXPECT_EQ(items[1].key, 51);
        EXPECT_EQ(items[2].text, "给张三扔鸡蛋1枚.");
        EXPECT_EQ(items[2].key, 70);
        EXPECT_EQ(items[3].text, "给张三扔板砖1块.");
        EXPECT_EQ(items[3].key, 71);
        // The four gifts are there for everybody, even for oneself; only asking the user to leave
        // depends on who asks, and it comes last so the other places do not shift.
        if (c.leave) {
            EXPECT_EQ(items[4].text, "请张三离开.");
            EXPECT_EQ(items[4].key, 1024);
        }
    }
}

TEST(VideoPropsMenu, a_menu_opened_near_the_lower_right_corner_ends_10_pixels_inside)
{
    // The area does not start at 0, 0, so its right and lower edges, 820 and 630, differ from its
    // width and height of 800 and 600, and mixing them up would show.
    const plat::RECT area{20, 30, 820, 630};
    struct Case {
        int x, y;
        int ex, ey;
    };
    // A menu of 100 by 80 at 720, 550 ends exactly on the edges, 820 and 630, and stays. One pixel
    // further it is over and jumps to 820 - 10 - 100 = 710 and 630 - 10 - 80 = 540, so the margin
    // of 10 applies only to a menu that had to be moved.
    for (const Case c : {Case{790, 600, 820 - 10 - 100, 630 - 10 - 80}, Case{100, 100, 100, 100},
                         Case{720, 550, 720, 550}, Case{721, 551, 710, 540}})
    {
        const plat::POINT p = PlacePropsMenu(c.x, c.y, 100, 80, area);
        EXPECT_EQ(p.x, c.ex) << c.x;
        EXPECT_EQ(p.y, c.ey) << c.y;
    }
}
