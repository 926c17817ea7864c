// The Framework's chat and its root panel's controls: the word filter read
// at start-up, lines refused in a restricted room or by the game, the title
// bar's maximise and restore buttons, and the HTML views' addresses from
// the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/gui/GuiEvents.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/FrameworkPopups.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "framework/social/SocialControls.h"
#include "framework/social/WebBrowserHost.h"
#include "framework/social/uiChatView.h"
#include "framework/social/uiHtmlView.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"
#include "platform/headless/HeadlessBackend.h"
#include "tools/roomdata/RoomDataWriter.h"

using fwtest::FrameworkFixture;
using fwtest::RecordingChatWriter;
using kvtools::LayoutElement;
using kvtools::LayoutNode;
using Lines = std::vector<std::string>;

namespace {

// Adds to the fixture two kinds of layout, with a title bar or with the social controls, and
// undoes the second kind when the test ends.
class FrameworkChat : public FrameworkFixture {
protected:
    // The standard group with a title bar and an HTML view.
    static LayoutElement LayoutWithTitleBar()
    {
        // The ids and keywords given here are the ones the tests below pass to Notify and
        // NavigateHtmlView, so both have to change together.
        LayoutElement group = fwtest::StandardGroup(0, true);
        LayoutElement title = LayoutNode("CfgTitleBar", "501").Set("Caption", "标题栏").Set("Keyword", "KW_TITLE_BAR");
        title.Add(LayoutNode("Button", "503")
                      .Set("Caption", "还原")
                      .Set("Keyword", "KW_TITLE_BAR_BTN_RESTORE")
                      .Set("Res", "fwtest.button")
                      .Set("Size", "20,10"));
        title.Add(LayoutNode("Button", "504")
                      .Set("Caption", "最大化")
                      .Set("Keyword", "KW_TITLE_BAR_BTN_MAXIMIZE")
                      .Set("Res", "fwtest.button")
                      .Set("Size", "20,10"));
        group.Add(title);
        // Starts with an address of its own, unlike the right bar advert further down, whose URL
        // is empty.
        group.Add(LayoutNode("HtmlView", "560")
                      .Set("Caption", "广告")
                      .Set("Keyword", "KW_AD_VIEW")
                      .Set("URL", "http://ad.example/first")
                      .Set("Size", "50,40"));
        return layouttest::Document({group});
    }
    ~FrameworkChat() override
    {
        // A failed ASSERT leaves the test body early, so the clean-up sits in the destructor. It
        // runs before the base class is destroyed, while the fixture's members still exist.
        if (m_social) DropSocialControls(); // also after a failed assertion
    }
    // The social controls in place of the recording chat writer, with the
    // face picker's frame and hover picture, until the test ends.
    void UseSocialControls()
    {
        // Set before anything is swapped, so the destructor undoes the change even if a later step
        // goes wrong.
        m_social = true;
        RecordingChatWriter::Uninstall();
        InstallSocialControls();
        // Nine pieces, the rows T, M and B by the columns L, C and R, give names such as
        // "Emotion.Back_TL".
        for (const char* part : {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"})
            animations.Add(std::string("Emotion.Back_") + part, {{6, 6}});
        animations.AddTexture("Emotion.Target");
    }
    // The standard group with one node more, built with the social controls.
    fwtest::TestFramework* BuildSocialWith(const LayoutElement& node)
    {
        // Has to come before Build, so that the controls are created with the social factories
        // already in place. The result may be null, which the callers assert against.
        UseSocialControls();
        LayoutElement group = fwtest::StandardGroup(0, true);
        group.Add(node);
        WriteLayout(layouttest::Document({group}));
        return Build();
    }
    // The kernels go first: they hold the pooled controls.
    void DropSocialControls()
    {
        // Cleared first, so that the destructor does not run the clean-up a second time.
        m_social = false;
        DestroyAllKernels();
        // The pointer would otherwise refer to a framework that has just been destroyed.
        framework = nullptr;
        ClearControlPools();
        (void)SetControlPoolFactory(POOL_RICH_VIEW, nullptr);
        (void)SetControlPoolFactory(POOL_HTML_VIEW, nullptr);
        (void)SetFacePanelMaker(nullptr);
        // Puts back the recorder that UseSocialControls took out, which ChatLines and other tests
        // rely on.
        RecordingChatWriter::Install();
    }
    // Hands the framework a button click directly, without mouse input. The answer is 1 when the
    // framework goes on with the click and 0 when the game took it; 1 does not prove that the
    // window changed.
    int Notify(int id, const char* keyword)
    {
        return framework->OnControlNotify(EV_BUTTON_CLICK, 1, 0, ControlKey{"Button", id, keyword});
    }

private:
    // True from UseSocialControls until DropSocialControls.
    bool m_social = false;
};

} // namespace

// The word counts differ from case to case (2, 3 and 0), so the count alone tells which file was
// read.
struct WordFileCase {
    const char* name;
    const char* environment; // the variable's value, relative to the resource directory; null: unset
    int words;
};

// FrameworkChat is already a googletest fixture, so only the parameter interface is added and not
// TestWithParam, which would bring in a second Test base.
class FrameworkWordFile : public FrameworkChat, public ::testing::WithParamInterface<WordFileCase> {};

// Stands outside the unnamed namespace because WordFileCase does; googletest finds it through that
// type.
void PrintTo(const WordFileCase& c, std::ostream* os) { *os << c.name; }

TEST_P(FrameworkWordFile, the_word_filter_reads_keywords_txt_or_the_file_the_environment_names)
{
    const WordFileCase& c = GetParam();
    // Both files exist in all cases, so a count of 3 shows that the named file replaces
    // keywords.txt and is not added to it, which would give 5.
    files.WriteText("keywords.txt", kvtools::WriteWordList({"ab", "妈的"}));
    files.WriteText("other.txt", kvtools::WriteWordList({"x", "y", "z"}));
    // The two parts are joined without a separator, so the resource directory must already end in
    // one.
    if (c.environment)
        plat::SetEnvironmentVariableA("VF_ENVAR_WORDSFILTER_FILE",
                                      (std::string(GetResourceDirectory()) + c.environment).c_str());
    WriteLayout(fwtest::StandardLayout(true));
    // The result is kept and asserted only after the variable is removed. The variable belongs to
    // the whole process, and an assertion failing before that would leave it set for later tests.
    const bool built = Build() != nullptr;
    plat::SetEnvironmentVariableA("VF_ENVAR_WORDSFILTER_FILE", nullptr);
    ASSERT_TRUE(built);
    EXPECT_EQ(framework->GetWordFilter().GetCount(), c.words);
}

INSTANTIATE_TEST_SUITE_P(Files, FrameworkWordFile,
                         ::testing::Values(WordFileCase{"keywords_txt", nullptr, 2},
                                           WordFileCase{"the_environment_s_file", "other.txt", 3},
                                           // A file that cannot be opened leaves the filter empty, without a word.
                                           WordFileCase{"a_missing_file", "nowhere\\none.txt", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkChat, a_restricted_room_refuses_every_line_with_one_system_line_and_sends_nothing)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(LogIn());
    // Three modes with two calls each make the six system lines counted below: the filtered path
    // is refused in the same way as the plain one.
    for (int mode : {3, 200, 300}) {
        framework->SetRoomMode(mode);
        EXPECT_EQ(framework->SendChat(0xFF123456, "hello"), 0) << mode;
        EXPECT_EQ(framework->SendFilteredChat(0xFF123456, "hello"), 0) << mode;
    }
    // A return value of 0 does not prove that nothing went out, so the peer's end of the
    // connection is watched as well.
    EXPECT_TRUE(peer->ExpectSilence(300));
    const Lines lines = ChatLines();
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines)
        EXPECT_EQ(line, "000000FF 【系统消息】:本房间模式为禁聊模式！");
    // The game is not asked in such a room.
    EXPECT_TRUE(host.gameArea->TakeCalls("OnBeforeSendChat").empty());
}

TEST_F(FrameworkChat, a_line_the_game_refuses_is_neither_sent_nor_shown)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(LogIn());
    // A negative answer from the game refuses the line. Unlike the restricted room, this leaves no
    // system line, so the chat stays empty.
    host.gameArea->beforeChatAnswer = -1;
    EXPECT_EQ(framework->SendChat(7, "refused"), 0);
    EXPECT_EQ(framework->SendFilteredChat(7, "refused"), 0);
    // Asked once for each line, on the plain path and on the filtered one.
    EXPECT_EQ(host.gameArea->TakeCalls("OnBeforeSendChat").size(), 2u);
    EXPECT_TRUE(peer->ExpectSilence(300));
    EXPECT_TRUE(ChatLines().empty());
}

TEST_F(FrameworkChat, the_title_bar_s_maximise_and_restore_buttons_set_the_window_and_is_maximized)
{
    WriteLayout(LayoutWithTitleBar());
    ASSERT_NE(Build(), nullptr);
    // The size the restore button goes back to; the width of 200 returns in the checks below.
    SetStartupWindowSize(200, 150);
    EXPECT_EQ(framework->IsMaximized(), 0);
    EXPECT_EQ(Notify(504, "KW_TITLE_BAR_BTN_MAXIMIZE"), 1);
    EXPECT_EQ(framework->IsMaximized(), 1);
    const auto* shown = plat::headless::Current()->Window(hwnd);
    ASSERT_NE(shown, nullptr);
    // The headless screen is 1280 wide, and the maximised window fills that width.
    EXPECT_EQ(shown->client.right - shown->client.left, 1280);
    EXPECT_EQ(Notify(503, "KW_TITLE_BAR_BTN_RESTORE"), 1);
    EXPECT_EQ(framework->IsMaximized(), 0);
    EXPECT_EQ(shown->client.right - shown->client.left, 200);
    // Restoring also centres the window: (1280 - 200) / 2 puts its left edge at 540.
    EXPECT_EQ(shown->client.left, (1280 - 200) / 2);
    // The game may take the notification: then nothing happens.
    host.gameArea->notifyAnswer = 1;
    // The window was restored above, so a click that still got through would show as IsMaximized
    // turning 1.
    EXPECT_EQ(Notify(504, "KW_TITLE_BAR_BTN_MAXIMIZE"), 0);
    EXPECT_EQ(framework->IsMaximized(), 0);
    SetStartupWindowSize(0, 0);
}

TEST_F(FrameworkChat, without_a_title_bar_the_window_is_never_maximised)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    // The click is answered with 1 just as with a title bar, so the state on the next line is what
    // tells the two apart.
    EXPECT_EQ(Notify(504, "KW_TITLE_BAR_BTN_MAXIMIZE"), 1);
    EXPECT_EQ(framework->IsMaximized(), 0);
}

// One call and the state it leaves. The rows run in order on one framework, so a refused row
// expects the address kept from the row before it.
struct NavigateCase {
    const char* name;
    int id;
    const char* keyword;
    const char* url;
    int answer;
    const char* kept; // the node's address afterwards
};

TEST_F(FrameworkChat, the_game_points_an_html_view_at_web_pages_only)
{
    WriteLayout(LayoutWithTitleBar());
    ASSERT_NE(Build(), nullptr);
    // The second row's id 999 matches no view, yet the keyword alone finds it and the address
    // moves from "second" to "third". The three refusals after it must all leave "third" in place.
    const NavigateCase cases[] = {
        {"by id and keyword", 560, "KW_AD_VIEW", "http://ad.example/second", 1, "http://ad.example/second"},
        {"the id is a first try only", 999, "KW_AD_VIEW", "https://ad.example/third", 1, "https://ad.example/third"},
        {"a file is refused and not kept", 560, "KW_AD_VIEW", "file:///etc/passwd", 0, "https://ad.example/third"},
        {"script is refused", 560, "KW_AD_VIEW", "javascript:alert(1)", 0, "https://ad.example/third"},
        {"an unknown keyword", 560, "KW_NONE", "http://ad.example/x", 0, "https://ad.example/third"},
    };
    for (const NavigateCase& c : cases) {
        EXPECT_EQ(framework->NavigateHtmlView(c.id, c.keyword, c.url), c.answer) << c.name;
        // Looks the node up by its real id and keyword, not by those of the case, so that rows
        // with a wrong id or keyword can be checked too.
        ConfigMatch match = MatchByKindAndKeyword(CK_HTML_VIEW, 560, "KW_AD_VIEW");
        const auto* node = dynamic_cast<const HtmlViewConfig*>(FindConfigNodeInGroup(match));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->url, c.kept) << c.name;
    }
}

TEST_F(FrameworkChat, the_right_bar_advert_shows_no_blank_box_before_its_page_and_keeps_its_page_shown)
{
    // As the kit lays it out: no address of its own, the server's to come.
    ASSERT_NE(BuildSocialWith(LayoutNode("HtmlView", "2")
                                  .Set("Caption", "右侧广告")
                                  .Set("Keyword", "RightBarAd")
                                  .Set("HorAlign", "RIGHT")
                                  .Set("Offset", "-60,4")
                                  .Set("Size", "50,40")
                                  .Set("URL", "")),
              nullptr);
    // The cast makes sure the pool delivered the social HTML view, whose browser window the test
    // watches.
    auto* advert = dynamic_cast<uiHtmlView*>(framework->FindControl(ControlKey{"HtmlView", 2, "RightBarAd"}));
    ASSERT_NE(advert, nullptr);
    const plat::HWND window = advert->GetNativeWindow();
    ASSERT_NE(window, nullptr);
    // Asks the native window afresh at each call. This is a separate state from the view's own
    // IsVisible, which is 1 while the window is still hidden.
    auto windowShown = [&] { return plat::IsWindowVisible(window) != 0; };
    FrameworkPanel* root = framework->GetRootPanel();
    EXPECT_EQ(advert->IsVisible(), 1) << "the view itself is laid out and shown";
    EXPECT_FALSE(windowShown()) << "no address: no browser window";
    // A changed width forces a new layout, which could show the window again as a side effect.
    root->SetSize(root->GetWidth() + 10, root->GetHeight());
    EXPECT_FALSE(windowShown()) << "a new layout keeps it hidden";
    // Showing a panel brings its children back, so this is the other way a blank box could appear.
    root->Show(0);
    root->Show(1);
    EXPECT_FALSE(windowShown()) << "and so does showing the panel again";
    EXPECT_EQ(framework->NavigateHtmlView(2, "RightBarAd", "file:///etc/passwd"), 0);
    EXPECT_FALSE(windowShown()) << "a refused address is no page";
    // The first accepted address is what lets the window appear; the refused one before it had no
    // effect.
    EXPECT_EQ(framework->NavigateHtmlView(2, "RightBarAd", "http://ads.example/right"), 1);
    EXPECT_TRUE(windowShown()) << "the advert's page shows";
    EXPECT_EQ(advert->GetBrowserHost()->GetBrowser()->Url(), "http://ads.example/right");
    // Takes back the 10 added earlier, so the second layout also differs from the one before it.
    root->SetSize(root->GetWidth() - 10, root->GetHeight());
    EXPECT_TRUE(windowShown()) << "and stays through a new layout";
    // Having a page is not enough: the window shows only while its panel does, and it returns with
    // the panel without a new address.
    root->Show(0);
    EXPECT_FALSE(windowShown()) << "it still follows its panel";
    root->Show(1);
    EXPECT_TRUE(windowShown());
}

TEST_F(FrameworkChat, with_the_social_controls_lines_reach_the_chat_view_s_page)
{
    ASSERT_NE(BuildSocialWith(LayoutNode("RichView", "541")
                                  .Set("Caption", "聊天记录")
                                  .Set("Keyword", "KW_CHAT_PANEL_RICH_VIEW")
                                  .Set("Offset", "0,0")
                                  .Set("Size", "200,90")),
              nullptr);
    // The cast fails if the recording writer or another control were still in use, in which case
    // there would be no page to read.
    auto* view = dynamic_cast<uiChatView*>(framework->GetRootPanel()->GetChatView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetBrowserHost(), nullptr);
    // The cast keeps the bits of a colour too large for a positive int. The page drops the top
    // byte, so 0xFFFF0000 becomes #ff0000, and the tag in the text arrives escaped.
    EXPECT_EQ(framework->ShowSystemMessage(static_cast<int>(0xFFFF0000u), "【系统提示】<b>"), 1);
    // The sender's name has a colour of its own, here 0 and so #000000, while 0x00336699 colours
    // the text alone. That is why the page holds two FONT elements for this line.
    EXPECT_EQ(framework->ShowChatMessage(0x00336699, "你好", 0, "张三说:"), 1);
    const std::string page = view->GetBrowserHost()->GetBrowser()->Page()->Source();
    // The page holds its text as the browser keeps it (UTF-8).
    EXPECT_NE(page.find(plat::GbkToUtf8("<FONT COLOR=\"#ff0000\">【系统提示】&lt;b&gt;</FONT><BR>")), std::string::npos);
    EXPECT_NE(page.find(plat::GbkToUtf8("<FONT COLOR=\"#000000\">张三说:</FONT><FONT COLOR=\"#336699\">你好</FONT><BR>")),
              std::string::npos);
    // The game's filter keeps a line out.
    host.gameArea->filterAnswer = 1;
    // The answer 0 tells the caller that the line was not shown. The page's source is fetched
    // again below, since the copy taken earlier could not contain it.
    EXPECT_EQ(framework->ShowSystemMessage(0, "hidden"), 0);
    EXPECT_EQ(view->GetBrowserHost()->GetBrowser()->Page()->Source().find("hidden"), std::string::npos);
}
