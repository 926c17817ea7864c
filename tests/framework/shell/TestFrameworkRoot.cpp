// The Framework as the window's root control, headless on the test clock:
// its initialisation and the steps that fail it, the automatic close, the
// named countdowns, the close request, the layout groups, its children's
// events, system lines and video snapshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/core/CoreTestUtil.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/FrameworkPopups.h"
#include "framework/shell/uiEmoteDlg.h"
#include "framework/shell/uiItemList.h"
#include "framework/shell/FrameworkWnd.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiTextHint.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/TempDir.h"
#include "platform/Window.h"

namespace fs = std::filesystem;
using fwtest::FrameworkFixture;
using kvtools::LayoutNode;
using Lines = std::vector<std::string>;

namespace {

// Adds no SetUp: each test writes its layout and prepares the host, the key file or the hooks
// first, and then calls Build itself, as these are read during initialisation.
class FrameworkRoot : public FrameworkFixture {};

// Searches direct children only and gives the first match or null. Names are not unique, since the
// item list and the text hint share one, so a later child of the same name cannot be found this
// way.
GUI* ChildNamed(GUI* parent, const char* name)
{
    for (int i = 0; i < parent->GetChildCount(); ++i)
        if (std::string(parent->GetChild(i)->GetName()) == name)
            return parent->GetChild(i);
    return nullptr;
}

} // namespace

// [initialisation] -----------------------------------------------------------

TEST_F(FrameworkRoot, initialises_in_order_and_opens_the_connection_last)
{
    WriteLayout(fwtest::StandardLayout(true));
    bool checked = false;
    // Runs inside Build, at the moment the host is asked for the game area, and checks the
    // half-built framework. A failed ASSERT leaves only the lambda; checked then stays false and
    // the test fails after Build as well.
    host.during = [&](const std::string& call) {
        if (call != "CreateGameArea")
            return;
        // Steps 1 to 5 are done, the popups and the panel are not, and the
        // connection is not open: the first game message finds the area.
        Framework* fw = Framework::GetCurrent();
        ASSERT_NE(fw, nullptr);
        FrameworkServices* services = nullptr;
        EXPECT_EQ(GetFrameworkServices(&services), 0);
        EXPECT_EQ(services, fw);
        EXPECT_EQ(kernel->GetRoleHolder(ROLE_HANDLER), fw);
        EXPECT_GT(GetConfigGroupCount(), 0) << "the layout file is read";
        EXPECT_EQ(fw->GetLaunchRecord().GetAccountNumber(), 900001u) << "the client is initialised";
        EXPECT_EQ(fw->GetChildCount(), 0);
        // The connection would be refused or missed silently later, so its absence is tested here
        // with a short wait; the same peer accepts it at the end of the test.
        EXPECT_FALSE(peer->Accept(50)) << "no connection yet";
        checked = true;
    };
    Framework* fw = Build();
    ASSERT_NE(fw, nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"CreateGameArea"}));
    // The children in the order they were made.
    ASSERT_EQ(fw->GetChildCount(), 5);
    EXPECT_EQ(fw->GetChild(0), fw->GetItemList());
    EXPECT_TRUE(fw->GetChild(1)->IsKindOf(&uiTextHint::kClass));
    EXPECT_EQ(fw->GetChild(2), fw->GetRootPanel());
    EXPECT_STREQ(fw->GetChild(2)->GetName(), "标题栏");
    EXPECT_STREQ(fw->GetChild(3)->GetName(), "表情面板");
    EXPECT_STREQ(fw->GetChild(4)->GetName(), "俏皮话面板");
    EXPECT_STREQ(fw->GetChild(0)->GetName(), "ItemList");
    EXPECT_STREQ(fw->GetChild(1)->GetName(), "ItemList") << "the hint has the item list's name";
    // Index 2 is left out: it is the root panel, the only one of the five not required to start
    // hidden.
    for (int i : {0, 1, 3, 4})
        EXPECT_FALSE(fw->GetChild(i)->IsVisible()) << i;
    EXPECT_TRUE(fw->GetRootPanel()->IsEnabled());
    EXPECT_EQ(GetGameArea(), host.gameArea);
    // The game area is not among the five children; it hangs somewhere below the root panel, where
    // its layout node put it.
    EXPECT_TRUE(host.gameArea->IsDescendantOf(fw->GetRootPanel())) << "placed by the root panel";
    EXPECT_TRUE(peer->Accept()) << "the connection is opened last";
}

namespace {

// One way to make the initialisation fail, with the line it leaves in the log.
struct InitFailure {
    const char* name;
    const char* line; // "" when the failure is silent
    // Runs after the layout and the launch record are written and before the framework exists, so
    // it can spoil exactly one thing in an otherwise complete setup.
    std::function<void(FrameworkFixture&)> arrange;
};

// Carries one InitFailure into each run of the test below, with a fixture of its own for every
// case.
class FrameworkInitFailure : public FrameworkFixture, public ::testing::WithParamInterface<InitFailure> {};

// Found by gtest through the argument's type; a failing case is then printed by its name instead
// of as raw bytes.
void PrintTo(const InitFailure& f, std::ostream* os) { *os << f.name; }

} // namespace

TEST_P(FrameworkInitFailure, ends_the_initialisation_and_the_framework_window_reports_it)
{
    const InitFailure& f = GetParam();
    WriteLayout(fwtest::StandardLayout(true));
    WriteRecord();
    f.arrange(*this);
    // Uses the real window class instead of Build, because the clean-up after a failure is the
    // window's part: it has to delete the framework and leave neither a current pointer, a kernel
    // role nor a child behind.
    FrameworkWnd wnd;
    EXPECT_EQ(wnd.InitFramework(kernel), 0);
    EXPECT_EQ(wnd.GetFramework(), nullptr);
    EXPECT_EQ(Framework::GetCurrent(), nullptr) << "deleted again";
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_HANDLER), nullptr) << "the kernel keeps no role of it";
    EXPECT_EQ(kernel->GetChildCount(), 0);
    FrameworkServices* services = nullptr;
    // GetFrameworkServices answers 0 for success, so any other value means that nobody offers the
    // services any more.
    EXPECT_NE(GetFrameworkServices(&services), 0);
    if (*f.line) {
        EXPECT_TRUE(log.Contains(f.line)) << log.Text();
    } else {
        // A silent failure must not write an error line, and "错误 :" ("error:") is how the
        // framework's own ones begin. Other log lines are allowed.
        EXPECT_FALSE(log.Contains("错误 :")) << log.Text();
    }
    EXPECT_FALSE(peer->Accept(50)) << "no connection attempt";
}

// Each case takes away one thing a step needs: the layout file, the media client, the key, the
// game area, the group or a skin. The empty text marks a step that fails without a line.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameworkInitFailure,
    ::testing::Values(
        InitFailure{"no_layout_file", "错误 : 框架脚本加载失败!",
                    [](FrameworkFixture& t) {
                        t.files.SetKey(kConfigFileKey, "Missing.xml");
                    }},
        InitFailure{"no_media_window", "CreateMediaWindow fail!",
                    [](FrameworkFixture&) {
                        MediaWindowHooks hooks;
                        // An answer of 0 from the create hook counts as a failed start and ends
                        // the initialisation; having no hook at all does not.
                        hooks.create = [](plat::HWND) { return 0; };
                        SetMediaWindowHooks(hooks);
                    }},
        InitFailure{"no_key_on_the_command_line", "错误 : 初始化客户端失败!",
                    [](FrameworkFixture&) { plat::SetCommandLine("\"Z:\\game\\Client.exe\""); }},
        InitFailure{"a_game_area_node_without_a_game_area", "Can't create game interface!",
                    [](FrameworkFixture& t) { t.host.makeGameArea = false; }},
        InitFailure{"no_group_of_the_current_id", "",
                    [](FrameworkFixture& t) { t.files.SetKey(kGroupIdKey, "5"); }},
        InitFailure{"no_tooltip_skin", "",
                    [](FrameworkFixture&) { RemoveResource(RESOURCE_ANIMATION, "Framework.TextHint"); }},
        // The item list logs its own line; the framework adds none.
        InitFailure{"no_item_list_skin", "FromAnimation() failed ! Res=Framework.BackItemList !",
                    [](FrameworkFixture&) { RemoveResource(RESOURCE_ANIMATION, "Framework.BackItemList"); }},
        InitFailure{"no_quick_phrase_background", "",
                    [](FrameworkFixture&) { RemoveResource(RESOURCE_ANIMATION, "Emote.Back"); }},
        InitFailure{"no_quick_phrase_row_highlight", "",
                    [](FrameworkFixture&) { RemoveResource(RESOURCE_ANIMATION, "Emote.MoveBack"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkRoot, without_a_game_area_and_without_its_node_the_framework_runs_on)
{
    // The missing game area is logged as an error ("creating the game area failed"), yet Build
    // succeeds and the connection is opened, because no node asks for the area.
    WriteLayout(fwtest::StandardLayout(false));
    host.makeGameArea = false;
    Framework* fw = Build();
    ASSERT_NE(fw, nullptr);
    EXPECT_TRUE(log.Contains("错误 : 创建游戏区失败!")) << log.Text();
    EXPECT_EQ(GetGameArea(), nullptr);
    EXPECT_TRUE(peer->Accept());
}

namespace {

// Adds nothing to GUI; its type alone is the mark that the dynamic_cast in the test looks for.
class MarkedPopup : public GUI {};

std::unique_ptr<GUI> MakeMarkedPopup() { return std::make_unique<MarkedPopup>(); }

} // namespace

TEST_F(FrameworkRoot, the_face_picker_comes_from_its_installed_maker_or_is_a_plain_control)
{
    FacePanelMaker old = SetFacePanelMaker(MakeMarkedPopup);
    WriteLayout(fwtest::StandardLayout(true));
    Framework* fw = Build();
    // The maker is needed only while Build runs. It is put back before the first ASSERT, so a
    // failure cannot leave it installed for the tests that follow.
    SetFacePanelMaker(old);
    ASSERT_NE(fw, nullptr);
    EXPECT_NE(dynamic_cast<MarkedPopup*>(fw->GetFacePanel()), nullptr);
    EXPECT_NE(fw->GetQuickPhraseDialog(), nullptr);
    EXPECT_NE(fw->GetItemList(), nullptr);
    // The old maker is in place again, and the control it yields is a plain GUI. The temporary
    // control dies at the end of the line, but only its class pointer is compared.
    EXPECT_EQ(MakeFacePanel()->GetRuntimeClass(), &GUI::kClass) << "without a maker";
}

namespace {

// Global because the hooks below capture nothing; cleared at the start of the test that uses it.
std::vector<std::string> g_mediaCalls;
plat::HWND g_mediaWindow = nullptr;

} // namespace

TEST_F(FrameworkRoot, the_media_client_starts_for_the_framework_window_and_ends_with_the_framework)
{
    g_mediaCalls.clear();
    MediaWindowHooks hooks;
    hooks.create = [](plat::HWND window) {
        g_mediaCalls.push_back("create");
        g_mediaWindow = window;
        return 1;
    };
    hooks.destroy = [] { g_mediaCalls.push_back("destroy"); };
    SetMediaWindowHooks(hooks);
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    EXPECT_EQ(g_mediaCalls, (std::vector<std::string>{"create"}));
    EXPECT_EQ(g_mediaWindow, hwnd) << "for the framework window";
    // Destroying the kernels deletes the framework too, so the fixture's pointer is cleared
    // straight afterwards; it would point to a dead object.
    DestroyAllKernels();
    framework = nullptr;
    EXPECT_EQ(g_mediaCalls, (std::vector<std::string>{"create", "destroy"}));
    // The hooks are still installed here, so this 1 is the create hook's own answer. After the
    // hooks are replaced by empty ones the same 1 means that there was nothing to start.
    EXPECT_EQ(StartMediaWindow(nullptr), 1);
    SetMediaWindowHooks(MediaWindowHooks{});
    EXPECT_EQ(StartMediaWindow(nullptr), 1) << "without hooks: no media client, no failure";
}

TEST_F(FrameworkRoot, reads_the_reconnect_settings_from_the_environment)
{
    struct Case {
        const char* count;
        const char* timer;
        int attempts;
        // A null text removes the variable. Unset, empty, not a number, zero and negative all fall
        // back to 2 attempts and 3000; only "5" and "1500" are taken as given.
        int interval;
    } cases[] = {{nullptr, nullptr, 2, 3000}, {"5", "1500", 5, 1500}, {"0", "-3", 2, 3000}, {"x", "", 2, 3000}};
    for (const Case& c : cases) {
        plat::SetEnvironmentVariableA("VF_ENVAR_GC_RECONNECT_COUNT", c.count);
        plat::SetEnvironmentVariableA("VF_ENVAR_GC_RECONNECT_TIMER", c.timer);
        // Made anew in each round and after the variables are set, because the settings are read
        // when the framework is constructed. It needs no initialisation for that.
        fwtest::TestFramework fw;
        EXPECT_EQ(fw.GetReconnectAttempts(), c.attempts) << (c.count ? c.count : "unset");
        EXPECT_EQ(fw.GetReconnectInterval(), c.interval) << (c.timer ? c.timer : "unset");
    }
    // The environment belongs to the whole process, so the variables are removed again for the
    // tests that follow.
    plat::SetEnvironmentVariableA("VF_ENVAR_GC_RECONNECT_COUNT", nullptr);
    plat::SetEnvironmentVariableA("VF_ENVAR_GC_RECONNECT_TIMER", nullptr);
}

// [automatic close] ----------------------------------------------------------

TEST_F(FrameworkRoot, the_automatic_close_counts_ten_to_one_then_leaves_and_quits)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // Without the login there would be no session to leave, and the 11101 expected at the end
    // would not be sent.
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(fw->StartAutoClose(10), 10);
    Lines expected;
    // Ten ticks print the seconds 10 down to 1 and do not quit. The eleventh prints nothing and
    // posts the quit message, so StartAutoClose(10) ends on the eleventh second, not on the tenth.
    for (int s = 10; s >= 1; --s) {
        EXPECT_FALSE(Tick()) << "no quit before the eleventh second";
        char line[64];
        std::snprintf(line, sizeof line, "FFFF0000 自动关闭倒计时,剩余%d秒", s);
        expected.push_back(line);
    }
    EXPECT_EQ(ChatLines(), expected);
    EXPECT_TRUE(Tick()) << "the quit message";
    EXPECT_EQ(ChatLines().size(), 10u);
    EXPECT_EQ(fw->GetAutoCloseSeconds(), 0);
    // The leave message, with an empty body: the automatic close tells the server before the
    // program ends.
    EXPECT_TRUE(peer->Expect(11101, ScriptedPeer::Bytes{}));
    EXPECT_FALSE(Tick()) << "timer 100 is stopped";
}

TEST_F(FrameworkRoot, a_new_automatic_close_restarts_it_and_zero_stops_it)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    fw->StartAutoClose(10);
    // Two ticks leave 8 seconds. The new start has to print 3 next, which shows that it replaces
    // the running count and does not add a second one.
    Tick();
    Tick();
    EXPECT_EQ(fw->StartAutoClose(3), 3);
    Tick();
    EXPECT_EQ(ChatLines().back(), "FFFF0000 自动关闭倒计时,剩余3秒");
    EXPECT_EQ(fw->StartAutoClose(0), 0);
    const size_t lines = ChatLines().size();
    // Five ticks are more than the 3 seconds the stopped close had left, so if it still ran it
    // would print and quit within them.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Tick());
    EXPECT_EQ(ChatLines().size(), lines);
}

TEST_F(FrameworkRoot, room_mode_300_refuses_the_automatic_close)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    fw->SetRoomMode(300);
    EXPECT_EQ(fw->StartAutoClose(10), 0);
    // Close still answers 1 in this mode, although it starts no countdown, so its answer does not
    // tell whether a close is on its way.
    EXPECT_EQ(fw->Close(5), 1);
    // Twelve ticks outlast the eleven that a close of 10 seconds would need.
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(Tick());
    EXPECT_TRUE(ChatLines().empty());
}

// [countdowns] ---------------------------------------------------------------

TEST_F(FrameworkRoot, a_countdown_of_n_reaches_the_game_n_plus_one_times_and_is_gone)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // Set in the order 7, 2 while the calls come as 2, 7: the order is that of the ids, not of
    // their setting. Id 2 starts at 1 and is reported twice, id 7 starts at 3 and is reported four
    // times, the last time with 0.
    EXPECT_EQ(fw->SetCountdown(7, 3), 1);
    EXPECT_EQ(fw->SetCountdown(2, 1), 1);
    host.gameArea->TakeCalls();
    for (int i = 0; i < 4; ++i)
        Tick();
    // Ascending ids each second.
    EXPECT_EQ(host.gameArea->TakeCalls("OnCountdown"),
              (Lines{"OnCountdown(2, 1)", "OnCountdown(7, 3)", "OnCountdown(2, 0)", "OnCountdown(7, 2)",
                     "OnCountdown(7, 1)", "OnCountdown(7, 0)"}));
    // A null pointer is accepted for the seconds when only the answer matters.
    EXPECT_EQ(fw->GetCountdown(7, nullptr), 0);
    EXPECT_EQ(fw->CountdownCount(), 0);
    Tick();
    EXPECT_TRUE(host.gameArea->TakeCalls("OnCountdown").empty());
}

TEST_F(FrameworkRoot, a_countdown_the_game_stops_at_once_is_erased_without_being_lowered)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // An answer of 1 from OnCountdown stops the countdown. The game has then seen 5 once, and the
    // entry is gone after that same tick without reaching 4.
    host.gameArea->countdownAnswer = 1;
    fw->SetCountdown(9, 5);
    int seconds = 0;
    EXPECT_EQ(fw->GetCountdown(9, &seconds), 1);
    EXPECT_EQ(seconds, 5);
    host.gameArea->TakeCalls();
    Tick();
    EXPECT_EQ(host.gameArea->TakeCalls("OnCountdown"), (Lines{"OnCountdown(9, 5)"}));
    EXPECT_EQ(fw->GetCountdown(9, &seconds), 0);
    EXPECT_EQ(fw->CountdownCount(), 0);
}

TEST_F(FrameworkRoot, countdowns_are_re_armed_stopped_and_run_down_without_a_game_area)
{
    WriteLayout(fwtest::StandardLayout(false));
    host.makeGameArea = false;
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // The answer tells whether the id was there: 0 for an unknown one, and 1 further down for one
    // that is stopped.
    EXPECT_EQ(fw->SetCountdown(4, 0), 0) << "stopping an id that never existed";
    fw->SetCountdown(4, 2);
    Tick();
    int seconds = 0;
    ASSERT_EQ(fw->GetCountdown(4, &seconds), 1);
    EXPECT_EQ(seconds, 1);
    fw->SetCountdown(4, 6); // re-armed
    EXPECT_EQ(fw->GetCountdown(4, &seconds), 1);
    EXPECT_EQ(seconds, 6);
    // Stopping only marks the entry. GetCountdown denies it at once, while CountdownCount still
    // includes it until a tick clears it away, so the two can disagree for up to a second.
    EXPECT_EQ(fw->SetCountdown(4, 0), 1);
    EXPECT_EQ(fw->GetCountdown(4, nullptr), 0) << "inactive at once";
    EXPECT_EQ(fw->CountdownCount(), 1) << "erased at the next tick";
    Tick();
    EXPECT_EQ(fw->CountdownCount(), 0);
    // Needs two ticks: the first lowers 1 to 0, the second finds 0 and erases the entry.
    fw->SetCountdown(5, 1);
    Tick();
    Tick();
    EXPECT_EQ(fw->CountdownCount(), 0) << "run down";
}

// [close request] ------------------------------------------------------------

TEST_F(FrameworkRoot, a_close_the_game_refuses_changes_nothing)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(LogIn());
    // An answer of 1 means the game has dealt with the notification itself, which for the close
    // button amounts to a refusal.
    host.gameArea->notifyAnswer = 1;
    host.gameArea->TakeCalls();
    EXPECT_EQ(fw->RequestClose(), 0);
    // The request is put to the game as a notification from the close button, control 502, so the
    // game refuses it by the same means as any other button.
    EXPECT_EQ(host.gameArea->TakeCalls("OnControlNotify"),
              (Lines{"OnControlNotify(528, 0, 0, 502, \"KW_TITLE_BAR_BTN_CLOSE\")"}));
    // Three things a refused close must leave alone: no quit message, nothing sent to the server,
    // and the connection still logged in.
    EXPECT_FALSE(Pump()) << "no quit";
    EXPECT_TRUE(peer->ExpectSilence(100)) << "no leave";
    EXPECT_EQ(fw->GetState(), GameServerConnection::kStateLoggedIn);
}

TEST_F(FrameworkRoot, an_accepted_close_leaves_and_quits)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(fw->RequestClose(), 1);
    // Pump answers whether it met the quit message. The leave is then read on the peer's side, so
    // it was sent even though the program is about to end.
    EXPECT_TRUE(Pump()) << "the quit message";
    EXPECT_TRUE(peer->Expect(11101, ScriptedPeer::Bytes{}));
    EXPECT_EQ(fw->GetState(), GameServerConnection::kStateLeft);
}

TEST_F(FrameworkRoot, without_a_game_area_the_close_is_always_accepted)
{
    WriteLayout(fwtest::StandardLayout(false));
    host.makeGameArea = false;
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(LogIn());
    // With no game to ask there is nobody to refuse; the leave and the quit follow as for an
    // accepted close.
    EXPECT_EQ(fw->RequestClose(), 1);
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(peer->Expect(11101, ScriptedPeer::Bytes{}));
}

// [layout groups] ------------------------------------------------------------

TEST_F(FrameworkRoot, group_one_builds_the_root_panel_and_group_zero_places_it)
{
    auto group0 = fwtest::StandardGroup(0, true);
    // Set on the node of group 0, although group 1 is the current one. Fixed numbers let the test
    // tell the place it gives from one computed from the window's size.
    group0.Set("Offset", "5,7").Set("Size", "150,120");
    auto group1 = layouttest::Group(1);
    group1.Add(LayoutNode("TextCtrl", "77").Set("Caption", "only in one").Set("Offset", "3,4").Set("Size", "40,12"));
    group1.Add(LayoutNode("GameArea", "9").Set("Keyword", "GameArea").Set("Offset", "0,20").Set("Size", "100,50"));
    WriteLayout(layouttest::Document({group0, group1}));
    // Makes group 1 the current one at start. Its two children are then all that the root panel
    // gets, and the close button, which only group 0 has, must be missing.
    files.SetKey(kGroupIdKey, "1");
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    FrameworkPanel* root = fw->GetRootPanel();
    EXPECT_NE(ChildNamed(root, "only in one"), nullptr) << "group 1's children";
    EXPECT_EQ(ChildNamed(root, "KW_TITLE_BAR_BTN_CLOSE"), nullptr);
    EXPECT_EQ(fw->GetConfigGroupId(), 1);
    // Every size change places the panel by group 0's node.
    fw->OnSized(fw->GetWidth(), fw->GetHeight());
    EXPECT_EQ(root->GetX(), 5);
    EXPECT_EQ(root->GetY(), 7);
    EXPECT_EQ(root->GetWidth(), 150);
    EXPECT_EQ(root->GetHeight(), 120);
    // Resizing the kernel reaches the framework through the control tree. The panel keeps its 150,
    // as its size in the layout is fixed and does not follow the window.
    kernel->SetSize(180, 140);
    EXPECT_EQ(fw->GetWidth(), 180) << "the framework keeps the window's size";
    EXPECT_EQ(root->GetX(), 5);
    EXPECT_EQ(root->GetWidth(), 150);
}

TEST_F(FrameworkRoot, a_layout_switch_waits_for_the_next_frame)
{
    auto group1 = layouttest::Group(1);
    group1.Add(LayoutNode("TextCtrl", "77").Set("Caption", "group one").Set("Offset", "3,4").Set("Size", "40,12"));
    group1.Add(LayoutNode("GameArea", "9").Set("Keyword", "GameArea").Set("Offset", "0,20").Set("Size", "100,50"));
    WriteLayout(layouttest::Document({fwtest::StandardGroup(0, true), group1}));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(fw->SwitchConfigGroup(0), 0) << "the current group";
    // Only notes the wanted group: the current id remains 0 and the old panel stays until Update
    // runs. The answer 1 therefore means accepted, not done.
    EXPECT_EQ(fw->SwitchConfigGroup(1), 1);
    EXPECT_EQ(fw->GetConfigGroupId(), 0) << "not yet";
    host.gameArea->TakeCalls();
    fw->Update(0.033f);
    EXPECT_EQ(fw->GetConfigGroupId(), 1);
    EXPECT_NE(ChildNamed(fw->GetRootPanel(), "group one"), nullptr);
    EXPECT_TRUE(fw->GetRootPanel()->IsVisible());
    EXPECT_EQ(host.gameArea->TakeCalls("OnViewSwitched"), (Lines{"OnViewSwitched()"}));
    // Whether the group exists is checked only when the frame carries out the switch. Group 8 is
    // not in the file, so the current group stays 1 in spite of the earlier answer.
    EXPECT_EQ(fw->SwitchConfigGroup(8), 1) << "accepted, then refused on the frame";
    fw->Update(0.033f);
    EXPECT_EQ(fw->GetConfigGroupId(), 1);
}

// [child events] -------------------------------------------------------------

TEST_F(FrameworkRoot, a_hovered_video_button_shows_its_tooltip_below_it_and_index_4_shows_none)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // Any placed control would do, as the event names its button by pointer; this one serves only
    // as the place where the hint has to appear.
    GUI* button = fw->FindControl(ControlKey{"Button", 545, "KW_CHAT_PANEL_BTN_FACE"});
    ASSERT_NE(button, nullptr);
    uiTextHint* hint = fw->GetTextHint();
    struct Case {
        int index;
        const char* text; // null: no tooltip
    } cases[] = {{0, "快照"}, {1, "缩放"}, {2, "关闭视频"}, {3, "打开视频"}, {4, nullptr},
                 {5, "关闭音频"}, {6, "打开音频"}, {7, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        // Hidden before each case, so that a hint left over from the last one cannot pass for a
        // new one.
        hint->Show(0);
        EXPECT_EQ(fw->OnEvent(nullptr, EV_VIDEO_BUTTON_HINT, reinterpret_cast<plat::WPARAM>(button), c.index), 0);
        if (!c.text) {
            EXPECT_FALSE(hint->IsVisible()) << c.index;
            continue;
        }
        EXPECT_TRUE(hint->IsVisible()) << c.index;
        EXPECT_EQ(hint->GetAbsX(), button->GetAbsX());
        // The hint's top edge lies on the button's bottom edge, and the left edges match.
        EXPECT_EQ(hint->GetAbsY(), button->GetAbsY() + button->GetHeight());
        EXPECT_EQ(kernel->GetRoleHolder(ROLE_POPUP), hint);
        EXPECT_EQ(fw->GetChild(fw->GetChildCount() - 1), hint) << "in front";
        // The text control is the hint's second child, so this line depends on the order in which
        // the hint makes its children.
        EXPECT_STREQ(static_cast<uiTextCtrl*>(hint->GetChild(1))->GetText(), c.text);
    }
    // The last case left the hint hidden, so it is shown once more; otherwise the unhint event
    // would have nothing to hide.
    fw->OnEvent(nullptr, EV_VIDEO_BUTTON_HINT, reinterpret_cast<plat::WPARAM>(button), 0);
    EXPECT_EQ(fw->OnEvent(nullptr, EV_VIDEO_BUTTON_UNHINT, 0, 0), 0);
    EXPECT_FALSE(hint->IsVisible());
}

TEST_F(FrameworkRoot, a_chosen_face_goes_into_the_chat_edit_at_its_caret)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    uiEditCtrl* edit = fw->GetRootPanel()->GetChatEdit();
    ASSERT_NE(edit, nullptr);
    edit->SetText("hi", 0, 0);
    GUI* facePanel = ChildNamed(fw, "表情面板");
    facePanel->Show(1);
    // The face number becomes a code of three digits, 7 giving "/em007". It lands after "hi",
    // where SetText left the caret, and the edit takes the focus so that typing can go on.
    EXPECT_EQ(fw->OnEvent(facePanel, EV_FACE_CHOSEN, 7, 0), 0);
    EXPECT_STREQ(edit->GetText(), "hi/em007");
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), edit);
    EXPECT_FALSE(facePanel->IsVisible());
}

TEST_F(FrameworkRoot, a_chosen_quick_phrase_hides_the_dialog_and_goes_to_the_game)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    GUI* dialog = ChildNamed(fw, "俏皮话面板");
    dialog->Show(1);
    EXPECT_EQ(fw->OnEvent(dialog, EV_QUICK_PHRASE_CHOSEN, 2, 31), 0);
    EXPECT_FALSE(dialog->IsVisible());
    // Answers 0 just like the known codes, so the answer does not tell whether an event was used.
    EXPECT_EQ(fw->OnEvent(dialog, 4130, 0, 0), 0) << "an unused code";
}

TEST_F(FrameworkRoot, the_face_and_emote_buttons_show_their_popup_at_the_corner_and_hide_it_again)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    GUI* facePanel = ChildNamed(fw, "表情面板");
    // Fixes the popup's size for the sums below: its right edge has to lie 230 from the
    // framework's right side and its lower edge 20 from the bottom.
    facePanel->SetSize(40, 30);
    ControlKey face{"Button", 545, "KW_CHAT_PANEL_BTN_FACE"};
    EXPECT_EQ(fw->OnControlNotify(EV_BUTTON_CLICK, 1, 0, face), 1);
    EXPECT_TRUE(facePanel->IsVisible());
    EXPECT_EQ(facePanel->GetX(), fw->GetWidth() - 40 - 230);
    EXPECT_EQ(facePanel->GetY(), fw->GetHeight() - 30 - 20);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_POPUP), facePanel);
    // The same button both shows and hides, depending on whether the panel is visible at that
    // moment.
    fw->OnControlNotify(EV_BUTTON_CLICK, 1, 0, face);
    EXPECT_FALSE(facePanel->IsVisible());
    GUI* dialog = ChildNamed(fw, "俏皮话面板");
    fw->OnControlNotify(EV_BUTTON_CLICK, 1, 0, ControlKey{"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"});
    EXPECT_TRUE(dialog->IsVisible());
    // From here on the game claims the click. The framework then answers 0 and leaves the dialog
    // alone; without that, this second click would have hidden it.
    host.gameArea->notifyAnswer = 1;
    EXPECT_EQ(fw->OnControlNotify(EV_BUTTON_CLICK, 1, 0, ControlKey{"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"}), 0);
    EXPECT_TRUE(dialog->IsVisible()) << "the game handled it";
}

TEST_F(FrameworkRoot, enter_in_the_chat_edit_is_the_send_button_and_empties_the_edit)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    uiEditCtrl* edit = fw->GetRootPanel()->GetChatEdit();
    edit->SetText("a<b>", 0, 0);
    host.gameArea->TakeCalls();
    EXPECT_EQ(fw->OnControlNotify(EV_EDIT_ENTER, 0, 0, ControlKey{"EditCtrl", 542, "KW_CHAT_PANEL_EDIT_CTRL"}), 1);
    // The game first gets the Enter of the edit, control 542, and then a click of the send button,
    // 543, as if it had been pressed. The edit is emptied only after that, so the game can still
    // read the text during the calls.
    EXPECT_EQ(host.gameArea->TakeCalls("OnControlNotify"),
              (Lines{"OnControlNotify(514, 0, 0, 542, \"KW_CHAT_PANEL_EDIT_CTRL\")",
                     "OnControlNotify(528, 0, 0, 543, \"KW_CHAT_PANEL_BTN_SEND\")"}));
    EXPECT_STREQ(edit->GetText(), "");
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), edit);
}

// [system lines, snapshots, login box] -------------------------------------------

TEST_F(FrameworkRoot, a_system_line_is_cut_to_its_buffer)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    const std::string longText(5000, 'x');
    // The long text is passed as an argument to "%s", so it is the formatted result that has to be
    // cut.
    fw->PrintSystemLine(0xFF00FF00u, "%s", longText.c_str());
    ASSERT_EQ(fwtest::RecordingChatWriter::Lines().size(), 1u);
    const std::string& line = fwtest::RecordingChatWriter::Lines()[0].text;
    // The exact size of the buffer is left open: more than 500 characters and fewer than 5000. The
    // last check makes sure that nothing but the text itself is in the line, up to its end.
    EXPECT_GT(line.size(), 500u);
    EXPECT_LT(line.size(), longText.size());
    EXPECT_EQ(line, std::string(line.size(), 'x'));
}

TEST_F(FrameworkRoot, a_snapshot_moves_to_the_desktop_under_a_name_that_stays_there)
{
    kvtest::TempDir desktop;
    // Has to be set before Build and is removed right after it. The snapshot below still reaches
    // the desktop folder, so the path is one the framework took while it was built.
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", desktop.Native().c_str());
    WriteLayout(fwtest::StandardLayout(true));
    WriteRecord();
    record.SetSnapshotName("..\\..\\up/and:out");
    // The record written just before is removed under the same key, so that the changed one is
    // what Build finds.
    store.Remove(key);
    ASSERT_TRUE(store.StoreRecord(key, record));
    fwtest::TestFramework* fw = Build();
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", nullptr);
    ASSERT_NE(fw, nullptr);
    kvtest::TempDir media;
    media.Write("snap.jpg", "JPEG");
    fw->SaveSnapshot(media.WinOf("snap.jpg").c_str());
    EXPECT_FALSE(fs::exists(media.Native() / "snap.jpg"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(desktop.Native()))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    // Every backslash, slash and colon in the name has become an underscore, so "..\\.." is no
    // path any more and the file cannot leave the desktop. The own user's area and account follow;
    // rfind with position 0 tests the beginning only.
    EXPECT_EQ(names[0].rfind(".._.._up_and_out-17-900001-", 0), 0u) << names[0];
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".jpg");
    // The window message does the same with the copy made for it, which
    // its handler takes over.
    fs::remove(desktop.Native() / names[0]);
    media.Write("second.jpg", "JPEG");
    // The path travels as an LPARAM to a copy on the heap. The handler becomes its owner, so the
    // test must not free it or use it again.
    fw->WindowProc(FRAMEWORK_MSG_SNAPSHOT, 0, MakeMediaPath(media.WinOf("second.jpg").c_str()));
    EXPECT_FALSE(fs::exists(media.Native() / "second.jpg"));
}

TEST_F(FrameworkRoot, a_snapshot_posted_as_the_framework_goes_is_freed_with_it_and_never_twice)
{
    // The media client posts the path's copy; the window goes before the
    // message is handled, and the framework frees what nobody took over
    // (LeakSanitizer would report the copy otherwise).
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    const plat::LPARAM copy = MakeMediaPath("C:\\media\\snap.jpg");
    // Posted and never pumped: the message stays in the queue while the window goes, so its
    // handler never takes the copy over.
    ASSERT_TRUE(plat::PostMessageA(hwnd, FRAMEWORK_MSG_SNAPSHOT, 0, copy));
    DestroyAllKernels();
    framework = nullptr;
    EXPECT_EQ(FreeUnclaimedMediaPaths(), 0) << "the framework freed it as it went";
    // The number is only looked up among the copies still unclaimed. One that is no longer there
    // gives an empty text instead of a second free.
    EXPECT_EQ(TakeMediaPath(copy), "") << "a copy freed already is not freed again";
    // One taken over is freed by its handler alone.
    const plat::LPARAM taken = MakeMediaPath("x.jpg");
    EXPECT_EQ(TakeMediaPath(taken), "x.jpg");
    EXPECT_EQ(TakeMediaPath(taken), "");
    EXPECT_EQ(FreeUnclaimedMediaPaths(), 0);
}

TEST_F(FrameworkRoot, a_snapshot_whose_target_does_not_fit_stays_where_it_is)
{
    kvtest::TempDir desktop;
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", desktop.Native().c_str());
    WriteLayout(fwtest::StandardLayout(true));
    WriteRecord();
    // With 250 characters for the name alone, the area, the account, the rest and the extension no
    // longer fit. The file then has to stay where it is; it is not moved under a shortened name.
    record.SetSnapshotName(std::string(250, 'n'));
    store.Remove(key);
    ASSERT_TRUE(store.StoreRecord(key, record));
    fwtest::TestFramework* fw = Build();
    plat::SetEnvironmentVariableA("XDG_DESKTOP_DIR", nullptr);
    ASSERT_NE(fw, nullptr);
    kvtest::TempDir media;
    media.Write("snap.jpg", "JPEG");
    fw->SaveSnapshot(media.WinOf("snap.jpg").c_str());
    EXPECT_TRUE(fs::exists(media.Native() / "snap.jpg"));
    EXPECT_TRUE(fs::is_empty(desktop.Native()));
}

namespace {

// A child that asks the framework for its services as it goes.
class AskingChild : public GUI {
public:
    // Runs while the framework is being destroyed and puts its answers into statics, as the object
    // itself is gone when the test looks. The mode is -1 if there are no services to ask.
    ~AskingChild() override
    {
        FrameworkServices* services = nullptr;
        sawServices = GetFrameworkServices(&services) == 0 && services == Framework::GetCurrent();
        sawRoomMode = services ? services->GetRoomMode() : -1;
        sawGameArea = GetGameArea() != nullptr;
    }
    static bool sawServices;
    static int sawRoomMode;
    static bool sawGameArea;
};
// The starting values are the opposite of what the test expects, so a destructor that never ran
// fails all three checks.
bool AskingChild::sawServices = false;
int AskingChild::sawRoomMode = -1;
bool AskingChild::sawGameArea = true;

} // namespace

TEST_F(FrameworkRoot, its_children_go_first_while_it_is_whole_and_the_pointers_go_with_it)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    // A value other than the starting one, so that reading it back in the child's destructor shows
    // that the framework's own data is still intact.
    fw->SetRoomMode(200);
    auto child = std::make_unique<AskingChild>();
    ASSERT_EQ(child->Create("asking", 1, 1, nullptr, 0), 1);
    // release hands the child to the framework, which deletes it with its other children; the test
    // holds no pointer to it afterwards.
    ASSERT_EQ(fw->AppendChild(child.release(), 0, 0), 1);
    DestroyAllKernels();
    framework = nullptr;
    EXPECT_TRUE(AskingChild::sawServices) << "the framework is still there for its children";
    EXPECT_EQ(AskingChild::sawRoomMode, 200) << "and whole";
    EXPECT_FALSE(AskingChild::sawGameArea) << "the game is not called once the framework goes";
    FrameworkServices* services = nullptr;
    EXPECT_NE(GetFrameworkServices(&services), 0);
    EXPECT_EQ(Framework::GetCurrent(), nullptr);
    EXPECT_EQ(GetGameArea(), nullptr);
}

TEST_F(FrameworkRoot, a_game_area_no_panel_holds_goes_with_the_framework)
{
    // The layout places no game area: the host's one is the framework's own
    // (LeakSanitizer would report it if it stayed).
    WriteLayout(fwtest::StandardLayout(false));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    ASSERT_NE(host.gameArea, nullptr);
    // With no parent, no panel will delete the area, so the framework has to do it itself.
    // GetGameArea finds it all the same, as it does not depend on the control tree.
    EXPECT_EQ(host.gameArea->GetParent(), nullptr);
    EXPECT_EQ(GetGameArea(), host.gameArea);
    DestroyAllKernels();
    framework = nullptr;
    EXPECT_EQ(GetGameArea(), nullptr);
}

TEST_F(FrameworkRoot, destroying_the_window_kills_the_timers)
{
    WriteLayout(fwtest::StandardLayout(true));
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    fw->StartAutoClose(10);
    fw->SetCountdown(1, 5);
    // Only the window's end is announced; the framework and its game area live on. That makes the
    // test meaningful, since a timer still running would have something to print and someone to
    // call.
    EXPECT_EQ(fw->OnWindowDestroy(), 0);
    host.gameArea->TakeCalls();
    const size_t lines = ChatLines().size();
    Tick();
    Tick();
    EXPECT_EQ(ChatLines().size(), lines);
    EXPECT_TRUE(host.gameArea->TakeCalls("OnCountdown").empty());
}

TEST(HostAddresses, the_host_name_and_its_addresses_go_to_the_log)
{
    coretest::LogCapture log;
    // The answer depends on the machine that runs the test, so both outcomes are accepted, each
    // with its own log lines. Address type 2 is AF_INET, and an IPv4 address is 4 bytes long.
    const int answer = LogHostAddresses();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Host Name = "), std::string::npos) << text;
    if (answer == 1) {
        EXPECT_NE(text.find("addrtype = 2"), std::string::npos) << text;
        EXPECT_NE(text.find("length = 4"), std::string::npos) << text;
        EXPECT_NE(text.find("Address: "), std::string::npos) << text;
    } else {
        // A machine whose own name does not resolve.
        EXPECT_NE(text.find("Error: "), std::string::npos) << text;
    }
}
