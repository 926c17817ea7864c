// The chat writer through a real chat view in a headless kernel window, the
// view's browser following the control, the HTML view's address check, and
// the faces: codes, the panel's grid and clicks, the face store's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SocialTestSupport.h"
#include "platform/browser/GifWriter.h"
#include "engine/core/Engine.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "framework/shell/ChatLineWriter.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/LayoutTestSupport.h"
#include "framework/shell/uiPanel.h"
#include "framework/shell/ShellEvents.h"
#include "framework/social/ChatWriter.h"
#include "framework/social/SocialControls.h"
#include "framework/social/FaceArchive.h"
#include "framework/social/uiChatView.h"
#include "framework/social/uiFacePanel.h"
#include "framework/social/uiHtmlView.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"

namespace {

using socialtest::SocialTest;

// A chat view of 300 x 200 at (10, 20) in a headless kernel window. The base class has already set
// the resource directory and written the face archive when this constructor runs, so only the
// template has to be added before the view is made.
class ChatTest : public SocialTest {
protected:
    ChatTest()
    {
        // The body is left unclosed so that lines can be appended to it. The link is a block 12
        // pixels high at the top of the page, which gives the navigation test a known place to
        // click.
        dir.Write("ChatView.html", "<html><head><style>body{margin:0;color:#000000}</style></head><body>"
                                   "<a href=\"mailto:a b\" style=\"display:block;height:12px\">mail</a>");
        EXPECT_EQ(faces.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);
        kernel = new GuiKernel(nullptr);
        hwnd = kernel->CreateNativeWindow("chat", 320, 240, GWF_POPUP, nullptr);
        plat::ShowWindow(hwnd, plat::SW_SHOW);
        view = new uiChatView;
        EXPECT_EQ(view->Create("chat", 1, 1, nullptr, 0), 1);
        EXPECT_EQ(kernel->AppendChild(view, 0, 0), 1);
        view->SetPosition(10, 20);
        view->SetSize(300, 200);
    }
    ~ChatTest() override
    {
        // Runs before the base destructor resets the window system, so the kernel still has its
        // window when it is destroyed.
        if (kernel) kernel->Destroy();
    }
    plat::browser::Browser* B() { return view->GetBrowserHost()->GetBrowser(); }
    std::string Source() { return B()->Page()->Source(); }
    // What the lines wrote after the template.
    std::string Written()
    {
        // Cuts the template off only when the source really begins with it. Otherwise the whole
        // source comes back, and the comparison in the test shows what went wrong.
        const std::string s = Source();
        const std::string& t = view->GetTemplate();
        return s.compare(0, t.size(), t) == 0 ? s.substr(t.size()) : s;
    }
    // resourceDir already ends in a backslash, so two stand before "Faces". The writer is expected
    // to put the same form into the picture's address.
    std::string FaceSrc(int n) { return resourceDir + "\\Faces\\" + std::to_string(n) + ".gif"; }
    std::string Img(int n) { return "<IMG SRC=\"" + FaceSrc(n) + "\" ALT=\"\" BORDER=\"0\" />"; }
    // The markup expected for one run of text: the colour is six lower-case hex digits without the
    // alpha byte.
    static std::string Font(const std::string& text, const char* colour = "000000")
    {
        return std::string("<FONT COLOR=\"#") + colour + "\">" + text + "</FONT>";
    }

    FaceArchive faces;
    GuiKernel* kernel = nullptr;
    plat::HWND hwnd = nullptr;
    uiChatView* view = nullptr;
};

TEST_F(ChatTest, the_view_loads_its_template_and_keeps_the_document_open)
{
    EXPECT_EQ(Source(), view->GetTemplate());
    // The document must stay open after the template, since chat lines are written to its end.
    EXPECT_TRUE(B()->Page()->IsOpen());
    EXPECT_EQ(B()->Url(), "about:blank");
    // Its browser sits inside the control's one-pixel frame.
    plat::RECT r{};
    plat::GetWindowRect(B()->Window(), &r);
    plat::POINT o{0, 0};
    plat::ClientToScreen(hwnd, &o);
    // The view's x of 10 plus the frame's one pixel; likewise 20 + 1 below. The frame takes two
    // pixels off each dimension: 300 becomes 298 and 200 becomes 198.
    EXPECT_EQ(r.left - o.x, 11);
    EXPECT_EQ(r.top - o.y, 21);
    EXPECT_EQ(r.right - r.left, 298);
    EXPECT_EQ(r.bottom - r.top, 198);
}

TEST_F(ChatTest, the_writer_turns_a_line_into_text_runs_faces_a_break_and_the_end)
{
    // A face code is "/em" in either case plus exactly three digits, so "/em0031" is face 3
    // followed by the text "1". Any other slash splits the text into two runs and vanishes. A "<"
    // is escaped, but an entity already in the line passes unchanged. Face 50 is not in the
    // archive, so its code disappears without leaving a picture.
    struct Case {
        const char* line;
        std::string written;
    } cases[] = {
        {"a/em003b", Font("a") + Img(3) + Font("b") + "<BR>"},
        {"1/2", Font("1") + Font("2") + "<BR>"},
        {"/EM010", Img(10) + "<BR>"},
        {"/em0031", Img(3) + Font("1") + "<BR>"},
        {"/", "<BR>"},
        // A "/" that starts no face code is left out.
        {"<b>x</b>", Font("&lt;b&gt;x&lt;") + Font("b&gt;") + "<BR>"},
        {"&lt;", Font("&lt;") + "<BR>"},
        {"x/em050y", Font("x") + Font("y") + "<BR>"},
    };
    for (const Case& c : cases) {
        // Opening the page drops the previous case's lines, and the template is written again
        // because Written expects the source to begin with it.
        B()->Page()->Open();
        view->GetBrowserHost()->WriteHTML(view->GetTemplate().c_str(), 0);
        AppendChatText(view, faces, c.line, 0xFF000000);
        EXPECT_EQ(Written(), c.written) << c.line;
    }
    // Shown: the tag's characters as text, the entity as one less-than sign.
    B()->Page()->Open();
    AppendChatText(view, faces, "<b>x</b>", 0);
    AppendChatText(view, faces, "&lt;", 0);
    // The two lines come out joined, as the page's text has no sign for a line break. The slash of
    // the closing tag is missing because the writer dropped it.
    EXPECT_EQ(B()->Page()->Text(), "<b>x<b><");
}

TEST_F(ChatTest, faces_show_their_pictures_and_the_page_ends_scrolled_down)
{
    for (int i = 0; i < 30; ++i) AppendChatText(view, faces, ("line " + std::to_string(i) + " /em003").c_str(), 0xFFFF0000);
    const plat::POINT p = B()->ScrollPosition();
    int w = 0, h = 0;
    ASSERT_TRUE(B()->GetScrollSize(&w, &h));
    EXPECT_GT(h, 198);
    // 198 is the browser's visible height, so h - 198 is the lowest position it can scroll to.
    EXPECT_EQ(p.y, h - 198);
    // The last line's face, in its own colour, near the bottom.
    int face = 0;
    // Looks only at the lowest 48 rows, where the newest lines must be if the page followed them.
    // One whole face would already give 400 pixels.
    for (int y = 150; y < 198; ++y)
        for (int x = 0; x < 200; ++x) face += Pixel(B()->Window(), x, y) == socialtest::FaceColour(3);
    EXPECT_GT(face, 100);
    // Writing a line with a face also unpacks its picture into the Faces folder, where the page's
    // image address points.
    EXPECT_TRUE(std::filesystem::exists(dir.NativeOf("Faces/3.gif")));
}

TEST_F(ChatTest, a_long_history_scrolls_draws_and_reads_as_one_document_until_a_clear_empties_it)
{
    for (int i = 0; i < 300; ++i)
        AppendChatTextWithPrefix(view, faces, ("line " + std::to_string(i) + " /em003 and /em010 <b>").c_str(),
                                 0xFF202020, "[nick]: ", 0xFF0000FF);
    plat::browser::HtmlPage* page = B()->Page();
    int w = 0, h = 0;
    ASSERT_TRUE(B()->GetScrollSize(&w, &h));
    // A long history is held in several documents. The rest of the test shows that this cannot be
    // noticed from the height, the text or the pixels.
    EXPECT_GT(page->Documents(), 3);
    // The same text as one document, at the browser's page width (its
    // 298 pixels less the scroll bar).
    plat::browser::HtmlPage whole;
    whole.SetWidth(282);
    // The source is turned from UTF-8 into GBK before it is written to the second page. Without
    // this step the two pages would not be given the same bytes.
    whole.Write(plat::Utf8ToGbk(page->Source()));
    EXPECT_EQ(h, whole.ContentSize().cy);
    EXPECT_EQ(B()->ScrollPosition().y, h - 198);
    EXPECT_EQ(page->Text(), whole.Text());
    std::vector<std::uint32_t> px(282u * 198u);
    // Draws the reference at the offset the browser has scrolled to, so both pictures show the
    // same 198 rows at the end.
    whole.Draw(px.data(), 282, 198, 282, 0, h - 198);
    int differ = 0;
    for (int y = 0; y < 198; ++y)
        for (int x = 0; x < 282; ++x) differ += Pixel(B()->Window(), x, y) != px[static_cast<size_t>(y) * 282 + x];
    // Not one pixel may differ: a gap or a shifted line at the seam between two documents would
    // show up here.
    EXPECT_EQ(differ, 0);
    // A clear leaves nothing of any block.
    EXPECT_EQ(view->GetBrowserHost()->Clear(), 1);
    // The template's own link text "mail" is gone too, so a clear does not bring the template
    // back.
    EXPECT_EQ(B()->Page()->Text(), "");
    ASSERT_TRUE(B()->GetScrollSize(&w, &h));
    // An empty page reports the visible height, not 0.
    EXPECT_EQ(h, 198);
    EXPECT_EQ(B()->Page()->Documents(), 1);
    // The cleared page must still accept lines without being set up again.
    AppendChatText(view, faces, "after", 0);
    EXPECT_EQ(B()->Page()->Text(), "after");
}

TEST_F(ChatTest, long_lines_and_runs_are_written_whole_in_the_colour_given)
{
    const std::string run(300, 'r');
    std::string line;
    while (line.size() < 2000) line += "word/em001 ";
    AppendChatText(view, faces, run.c_str(), 0xFFFF0000);
    // The top byte of the colour is ignored: 0x12345678 is written as 345678.
    AppendChatText(view, faces, line.c_str(), 0x12345678);
    const std::string w = Written();
    // The 300 characters must stay within one run, not be split or cut at some buffer size.
    EXPECT_NE(w.find(Font(run, "ff0000") + "<BR>"), std::string::npos);
    EXPECT_NE(w.find(Font("word", "345678") + Img(1) + Font(" word", "345678") + Img(1)), std::string::npos);
    size_t faces1 = 0;
    for (size_t at = 0; (at = w.find(Img(1), at)) != std::string::npos; ++at) ++faces1;
    // Each repeat is 11 characters long. The loop stops at the first length of 2000 or more, which
    // is 182 * 11 = 2002, so 182 faces are expected.
    EXPECT_EQ(faces1, line.size() / 11);
}

TEST_F(ChatTest, a_prefix_comes_first_in_its_own_colour)
{
    AppendChatTextWithPrefix(view, faces, "hi", 0xFF000000, "<nick>: ", 0xFF0000FF);
    // The prefix is escaped like any other text, and prefix and line share one break at the end.
    EXPECT_EQ(Written(), Font("&lt;nick&gt;: ", "0000ff") + Font("hi") + "<BR>");
    // A null view is accepted and the line is dropped, so callers need not check for a view first.
    AppendChatText(nullptr, faces, "nothing", 0);
}

TEST_F(ChatTest, a_navigation_from_the_page_is_refused_with_a_box)
{
    AppendChatText(view, faces, "kept", 0);
    // The point (5, 5) lies on the template's link, which covers the first 12 rows of the page.
    plat::input::Click(B()->Window(), plat::input::Button::Left, 5, 5);
    Pump();
    auto boxes = plat::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The address "mailto:a b" is split at the colon: the scheme becomes the caption and the rest,
    // cut at the blank, the text.
    EXPECT_EQ(boxes[0].text, "a");
    EXPECT_EQ(boxes[0].caption, "mailto");
    EXPECT_EQ(B()->Url(), "about:blank");
    // The refused navigation must leave the history as it was.
    EXPECT_NE(Written().find("kept"), std::string::npos);
}

TEST_F(ChatTest, hiding_collapses_the_browser_and_the_next_move_or_size_restores_it)
{
    auto size = [&] {
        plat::RECT r{};
        plat::GetWindowRect(B()->Window(), &r);
        return plat::SIZE{r.right - r.left, r.bottom - r.top};
    };
    view->Show(0);
    EXPECT_EQ(size().cx, 0);
    view->Show(1);
    // Showing the control does not bring the browser back by itself; it waits for the next
    // position or size.
    EXPECT_EQ(size().cx, 0);
    view->SetPosition(12, 20);
    EXPECT_EQ(size().cx, 298);
    // 200 less 2 for the frame and 20 for the space a move leaves below gives 178. The size change
    // that follows does not take those 20 pixels off: 190 - 2 = 188.
    EXPECT_EQ(size().cy, 178); // a move leaves 20 pixels more below
    view->SetSize(300, 190);
    EXPECT_EQ(size().cy, 188);
    // Hiding through ShowNative answers 1 and collapses the browser as well. Showing answers 0 and
    // restores nothing.
    EXPECT_EQ(view->ShowNative(false), 1);
    EXPECT_EQ(size().cx, 0);
    EXPECT_EQ(view->ShowNative(true), 0);
    EXPECT_EQ(size().cx, 0);
}

TEST_F(ChatTest, a_view_released_to_its_pool_and_taken_again_keeps_its_browser_and_history)
{
    // Registers the factories of both pools and the chat line writer's maker for the whole
    // process. The three calls with nullptr at the end take them out again, so that later tests do
    // not meet them.
    InstallSocialControls();
    ControlPool& pool = GetControlPool(POOL_RICH_VIEW);
    GUI* made = pool.Create("聊天记录", 300, 200, nullptr, 0);
    ASSERT_NE(made, nullptr);
    // The pool hands out plain GUI pointers, so the class is checked before the cast.
    ASSERT_EQ(made->GetRuntimeClass(), &uiChatView::kClass);
    auto* pooled = static_cast<uiChatView*>(made);
    ASSERT_EQ(kernel->AppendChild(pooled, 0, 0), 1);
    ASSERT_NE(pooled->GetBrowserHost(), nullptr);
    AppendChatText(pooled, faces, "history", 0);
    WebBrowserHost* host = pooled->GetBrowserHost();
    pool.Release(pooled);
    // Release takes the control out of its parent but does not destroy it: the browser host stays
    // the same object, and the pointer may still be read.
    EXPECT_EQ(pooled->GetParent(), nullptr);
    EXPECT_EQ(pooled->GetBrowserHost(), host);
    GUI* again = pool.Create("聊天", 0, 0, nullptr, 0);
    // The pool gives the released view out again instead of making a second one, so whoever takes
    // it receives the old history too.
    EXPECT_EQ(again, pooled);
    ASSERT_EQ(kernel->AppendChild(again, 0, 0), 1);
    EXPECT_EQ(pooled->GetBrowserHost(), host);
    EXPECT_NE(pooled->GetBrowserHost()->GetBrowser()->Page()->Source().find("history"), std::string::npos);
    // The HTML view's pool makes HTML views.
    GUI* html = GetControlPool(POOL_HTML_VIEW).Create("网页", 0, 0, nullptr, 0);
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->GetRuntimeClass(), &uiHtmlView::kClass);
    // This control was neither appended to the kernel nor released to its pool, so the test has to
    // delete it.
    delete html;
    (void)SetControlPoolFactory(POOL_RICH_VIEW, nullptr);
    (void)SetControlPoolFactory(POOL_HTML_VIEW, nullptr);
    (void)SetChatLineWriterMaker(nullptr);
}

TEST_F(ChatTest, panels_navigate_their_web_views_and_take_their_native_windows_along)
{
    InstallSocialControls();
    {
        using layouttest::LayoutNode;
        layouttest::LayoutFiles files; // a resource directory of its own
        kvtools::LayoutElement inner = LayoutNode("CfgGui", "10").Set("Caption", "inner").Set("Offset", "20, 30");
        inner.Add(LayoutNode("HtmlView", "2")
                      .Set("Caption", "ad")
                      .Set("URL", "http://ad.example/page")
                      .Set("Offset", "5, 5")
                      .Set("Size", "100, 60"));
        // The root holds an HTML view with a file address, a chat view and the nested panel. One
        // tree thus covers a refused address, a collapsing browser and a native window one level
        // down.
        kvtools::LayoutElement doc = layouttest::Document(
            {layouttest::Group(0, {LayoutNode("HtmlView", "1").Set("Caption", "local").Set("URL", "file:///etc/passwd"),
                                   LayoutNode("RichView", "3").Set("Caption", "chat").Set("Size", "200, 100"),
                                   inner})});
        uiPanel* root = files.BuildPanel(kernel, doc, 320, 240);

        auto* refused = dynamic_cast<uiHtmlView*>(root->GetRegistered(CK_HTML_VIEW, 1));
        auto* innerPanel = dynamic_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 10));
        ASSERT_NE(refused, nullptr);
        ASSERT_NE(innerPanel, nullptr);
        // The view with number 2 is registered with the inner panel that contains it, so it is
        // looked up there and not in the root.
        auto* ad = dynamic_cast<uiHtmlView*>(innerPanel->GetRegistered(CK_HTML_VIEW, 2));
        auto* chat = dynamic_cast<uiChatView*>(root->GetRegistered(CK_RICH_VIEW, 3));
        ASSERT_NE(ad, nullptr);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(ad->GetBrowserHost()->GetBrowser()->Url(), "http://ad.example/page");
        // A refused address does not stop the layout: the view is made and registered, but its
        // page is not loaded.
        EXPECT_NE(refused->GetBrowserHost()->GetBrowser()->Url(), "file:///etc/passwd");

        // Hiding the panel hides the web views' native windows through the
        // nested panel; showing it brings them back.
        ASSERT_TRUE(plat::IsWindowVisible(ad->GetNativeWindow()));
        // Only the root is hidden, so the call has to travel through the inner panel to reach the
        // web view's native window.
        root->Show(0);
        EXPECT_FALSE(plat::IsWindowVisible(ad->GetNativeWindow()));
        plat::RECT r{};
        plat::GetWindowRect(chat->GetBrowserHost()->GetBrowser()->Window(), &r);
        EXPECT_EQ(r.right - r.left, 0); // the chat view's browser collapsed
        root->Show(1);
        EXPECT_TRUE(plat::IsWindowVisible(ad->GetNativeWindow()));

        // A dragged panel takes the window along.
        innerPanel->SetPosition(60, 70);
        // Native windows do not move with the drawn controls by themselves. The root is told that
        // a drag happened and has to pass this on to the view inside the nested panel.
        root->OnDragMoved();
        plat::GetWindowRect(ad->GetNativeWindow(), &r);
        plat::POINT origin{0, 0};
        plat::ClientToScreen(hwnd, &origin);
        // The native window sits inside the control's one-pixel frame, hence the 1 added to each
        // coordinate.
        EXPECT_EQ(r.left - origin.x, ad->GetAbsX() + 1);
        EXPECT_EQ(r.top - origin.y, ad->GetAbsY() + 1);
        // The panel is removed while the layout files and their resource directory still exist,
        // and the pools are emptied after it.
        kernel->RemoveChild(root, 1);
        ClearControlPools();
    }
    (void)SetControlPoolFactory(POOL_RICH_VIEW, nullptr);
    (void)SetControlPoolFactory(POOL_HTML_VIEW, nullptr);
    (void)SetChatLineWriterMaker(nullptr);
}

TEST(ChatViewWithoutWindow, a_browser_that_cannot_be_made_leaves_the_view_empty_and_the_start_going)
{
    ctltest::ControlKernel kernel(640, 480, guitest::KernelWindow::None); // no native window
    auto* view = new uiChatView;
    ASSERT_EQ(view->Create("chat", 10, 10, nullptr, 0), 1);
    // Appending still succeeds without a browser, so a kernel can go on building its other
    // controls. The writing methods then answer 0 in place of failing hard.
    EXPECT_EQ(kernel.AppendChild(view, 0, 0), 1);
    EXPECT_EQ(view->GetBrowserHost(), nullptr);
    EXPECT_EQ(view->AppendText("x", 0), 0);
    EXPECT_EQ(view->AppendLineBreak(), 0);
    EXPECT_EQ(view->ScrollToEnd(), 0);
    // The archive is left unopened on purpose of the case: without a browser the line is lost,
    // whatever faces it might need.
    FaceArchive faces;
    AppendChatText(view, faces, "lost", 0);
}

TEST_F(ChatTest, the_html_view_shows_web_pages_only)
{
    auto* html = new uiHtmlView;
    ASSERT_EQ(html->Create("ad", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(html, 0, 0), 1);
    ASSERT_NE(html->GetNativeWindow(), nullptr);
    html->SetSize(102, 52);
    plat::RECT r{};
    plat::GetWindowRect(html->GetNativeWindow(), &r);
    EXPECT_EQ(r.right - r.left, 100);
    // Only http and https addresses, in either case, and exactly "about:blank" pass. Other
    // schemes, other "about:" pages, plain file names, an empty address and null are refused.
    struct Case {
        const char* url;
        int answer;
    } cases[] = {
        {"http://ad.example/", 1}, {"HTTPS://ad.example/x", 1}, {"about:blank", 1}, {"", 0}, {nullptr, 0},
        {"file:///etc/passwd", 0}, {"javascript:alert(1)", 0}, {"res:x", 0}, {"about:config", 0}, {"ad.html", 0},
    };
    plat::browser::Browser* b = html->GetBrowserHost()->GetBrowser();
    for (const Case& c : cases) {
        // Kept so that a refused address can be shown to leave the browser on its previous page.
        const std::string before = b->Url();
        EXPECT_EQ(html->Navigate(c.url), c.answer) << (c.url ? c.url : "(null)");
        // The string is built from the case's address only when it was accepted, because making a
        // std::string from the null entry would be undefined.
        EXPECT_EQ(b->Url(), c.answer ? std::string(c.url) : before) << (c.url ? c.url : "(null)");
    }
    EXPECT_EQ(html->GetBrowserHost()->GetHostFlags(), DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO);
    html->Show(0);
    EXPECT_FALSE(plat::IsWindowVisible(html->GetNativeWindow()));
    // A request to show the native window does not override a hidden control; the control itself
    // has to be shown first.
    EXPECT_EQ(html->ShowNative(true), 0);
    html->Show(1);
    EXPECT_TRUE(plat::IsWindowVisible(html->GetNativeWindow()));
}

TEST_F(ChatTest, the_html_view_s_window_stays_hidden_until_its_first_page)
{
    auto* html = new uiHtmlView;
    ASSERT_EQ(html->Create("ad", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(html, 0, 0), 1);
    const plat::HWND window = html->GetNativeWindow();
    ASSERT_NE(window, nullptr);
    html->SetSize(102, 52);
    EXPECT_FALSE(plat::IsWindowVisible(window)) << "an empty browser is a blank box";
    // Hiding and showing must not count as a first page, or the blank box would appear after all.
    html->Show(0);
    html->Show(1);
    EXPECT_EQ(html->ShowNative(true), 0);
    EXPECT_FALSE(plat::IsWindowVisible(window)) << "showing the control brings no page";
    EXPECT_EQ(html->Navigate(""), 0);
    EXPECT_EQ(html->Navigate("file:///etc/passwd"), 0);
    EXPECT_FALSE(html->HasPage());
    EXPECT_FALSE(plat::IsWindowVisible(window)) << "a missing or refused address is no page";
    html->Show(0);
    // The page is accepted while the control is hidden. Two conditions decide whether the window
    // is visible, a page and a shown control, and here only the first is met.
    EXPECT_EQ(html->Navigate("http://ad.example/"), 1);
    EXPECT_TRUE(html->HasPage());
    EXPECT_FALSE(plat::IsWindowVisible(window)) << "a hidden control keeps its window hidden";
    html->Show(1);
    EXPECT_TRUE(plat::IsWindowVisible(window)) << "its page shows with it";
    EXPECT_EQ(html->Navigate("javascript:alert(1)"), 0);
    EXPECT_TRUE(plat::IsWindowVisible(window)) << "a refused address keeps the page shown";
}

// [faces] ----------------------------------------------------------------------

TEST(FaceCode, codes_share_one_buffer)
{
    EXPECT_STREQ(GetFaceCode(7), "/em007");
    const char* first = GetFaceCode(1);
    // The second call overwrites the text that the first pointer refers to, so a caller must use
    // or copy a code before asking for the next one.
    const char* second = GetFaceCode(95);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "/em095");
}

// Tests the face store through the files it leaves on disk. ReadFace gives an empty string when a
// file is missing, so such a case fails in the comparison.
class FaceStoreTest : public SocialTest {
protected:
    std::string FacePath(int n) { return resourceDir + "\\Faces\\" + std::to_string(n) + ".gif"; }
    std::string ReadFace(int n)
    {
        std::ifstream in(dir.NativeOf("Faces/" + std::to_string(n) + ".gif"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FaceStoreTest, a_face_is_written_once_per_run_and_again_by_a_new_store)
{
    FaceArchive store;
    ASSERT_EQ(store.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);
    EXPECT_TRUE(store.ExtractFace(FacePath(3).c_str(), "3.gif"));
    const std::string written = ReadFace(3);
    EXPECT_EQ(written, giftest::SolidGif(20, 20, socialtest::FaceColour(3)));
    dir.Write("Faces/3.gif", "changed");
    // The answer is true although the file now holds other bytes: the store goes by its own memory
    // of having written the face, not by the disk. A new store has no such memory and writes the
    // picture again.
    EXPECT_TRUE(store.ExtractFace(FacePath(3).c_str(), "3.gif"));
    EXPECT_EQ(ReadFace(3), "changed");
    FaceArchive again;
    ASSERT_EQ(again.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);
    EXPECT_TRUE(again.ExtractFace(FacePath(3).c_str(), "3.gif"));
    EXPECT_EQ(ReadFace(3), written);
}

TEST_F(FaceStoreTest, a_missing_entry_or_archive_answers_false_every_time)
{
    FaceArchive store;
    ASSERT_EQ(store.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);
    // Asked twice so that a failed first attempt cannot be remembered as a face already written.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(store.ExtractFace(FacePath(socialtest::kMissingFace).c_str(), "50.gif"));
    FaceArchive none;
    // A store whose archive did not open must refuse faces too, even those with a proper path.
    EXPECT_EQ(none.Open(MakeFullPath("NoSuch.Ani", nullptr), 0), 0);
    EXPECT_FALSE(none.ExtractFace(FacePath(3).c_str(), "3.gif"));
    EXPECT_FALSE(none.ExtractFace("", "3.gif"));
    EXPECT_FALSE(none.ExtractFace(nullptr, "3.gif"));
}

TEST_F(FaceStoreTest, only_the_entry_s_own_file_in_the_faces_folder_is_written)
{
    FaceArchive store;
    ASSERT_EQ(store.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);
    // The path and the entry name must agree. The target has to be the Faces folder of the
    // resource directory plus the entry's own name, and neither may lead elsewhere. resourceDir
    // ends in a backslash, so the first case names a folder "Other" beside Faces.
    struct Case {
        const char* name;
        std::string path, entry;
    } cases[] = {
        {"another folder", resourceDir + "Other\\3.gif", "3.gif"},
        {"a climbing entry", resourceDir + "\\Faces\\..\\3.gif", "..\\3.gif"},
        {"another file than the entry", resourceDir + "\\Faces\\4.gif", "3.gif"},
        {"a path past the platform's limit", resourceDir + "\\Faces\\" + std::string(300, 'a') + "3.gif", "3.gif"},
    };
    for (const Case& c : cases) EXPECT_FALSE(store.ExtractFace(c.path.c_str(), c.entry.c_str())) << c.name;
    // Not even the folder may be made for a refused path.
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("Other")));
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("3.gif")));
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("Faces/4.gif")));
}

TEST_F(FaceStoreTest, a_resource_directory_with_capitals_and_chinese_in_its_path_reaches_its_folders)
{
    // "丄" is 0x81 0x41 in GBK: its trail byte looks like a capital A. The
    // layer keeps GBK names as their bytes on disk.
    const std::string sub = "Res丄Dir";
    // The literal is split in two because A and D are hex digits: written as one string, the
    // escape would swallow them and no longer mean the single byte 0x81.
    const std::string native = "Res\x81" "ADir";
    std::filesystem::create_directories(dir.Native() / native / "Faces");
    ASSERT_EQ(SetResourceDirectory((resourceDir + sub).c_str()), 1);
    FaceArchive store;
    // The archive still lies in the test's outer folder, not in the new resource directory, so its
    // full path is given.
    ASSERT_EQ(store.Open((resourceDir + "Emotion.Ani").c_str(), 0), 1);
    const std::string path = std::string(GetResourceDirectory()) + "\\Faces\\3.gif";
    EXPECT_TRUE(store.ExtractFace(path.c_str(), "3.gif"));
    // Changing the case of path bytes one by one would turn the trail byte 0x41 into 0x61 and miss
    // this folder.
    EXPECT_TRUE(std::filesystem::exists(dir.Native() / native / "Faces" / "3.gif"));
}

class FacePanelTest : public ::testing::Test {
protected:
    FacePanelTest()
    {
        // The nine background parts are 6 x 6 pixels, which sets the panel's border. They and the
        // face textures are added before the panel is created.
        for (const char* part : {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"})
            animations.Add(std::string("Emotion.Back_") + part, {{6, 6}});
        animations.AddTexture("Emotion.Target");
        for (int n = 0; n < kFaceCount; ++n) animations.AddTexture("Emotion.e" + std::to_string(n));
        EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);
        panel = new uiFacePanel;
        EXPECT_EQ(panel->Create("表情面板", 1, 1, &receiver, 0), 1);
        EXPECT_EQ(kernel.AppendChild(panel, 10, 20), 1);
    }

    // Stands in for the control that owns the panel and writes down each event it is sent.
    struct Receiver : GUI {
        int OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM lparam) override
        {
            events.push_back({code, static_cast<int>(wparam), static_cast<int>(lparam)});
            return 0;
        }
        struct Event {
            int code, wparam, lparam;
        };
        std::vector<Event> events;
    };

    // Declared before the kernel and therefore destroyed after it, so the animations and textures
    // stay available as long as the kernel exists.
    ctltest::Animations animations;
    ctltest::ControlKernel kernel;
    Receiver receiver;
    uiFacePanel* panel = nullptr;
};

TEST_F(FacePanelTest, the_panel_is_a_framed_grid_and_a_click_on_a_face_sends_its_number)
{
    // A grid of 200 pixels and a border of 6 on either side.
    EXPECT_EQ(panel->GetWidth(), 212);
    EXPECT_EQ(panel->GetHeight(), 212);
    uiFaceIcon* cell = panel->GetCell(57);
    ASSERT_NE(cell, nullptr);
    // Ten cells of 20 pixels make a row, so cell 57 is in column 7 of row 5: 6 + 7 * 20 = 146 and
    // 6 + 5 * 20 = 106.
    EXPECT_EQ(cell->GetX(), 146);
    EXPECT_EQ(cell->GetY(), 106);
    EXPECT_EQ(cell->GetWidth(), 20);
    EXPECT_EQ(panel->GetPart(uiFacePanel::TC)->GetWidth(), 200);
    EXPECT_EQ(panel->GetPart(uiFacePanel::BR)->GetX(), 206);
    EXPECT_EQ(panel->GetPart(uiFacePanel::ML)->GetHeight(), 200);

    // The panel's position, the cell's place in it and 5 pixels more, which puts the mouse at
    // (161, 131), inside cell 57.
    const int x = 10 + 146 + 5, y = 20 + 106 + 5;
    kernel.Mouse(plat::WM_MOUSEMOVE, x, y);
    EXPECT_TRUE(cell->IsHovered());
    EXPECT_TRUE(cell->GetHoverFrame()->IsVisible());
    kernel.Mouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    kernel.Mouse(plat::WM_LBUTTONUP, x, y);
    // Pressing and releasing the button on a cell makes one event, not two, and its wparam carries
    // the face number.
    ASSERT_EQ(receiver.events.size(), 1u);
    EXPECT_EQ(receiver.events[0].code, EV_FACE_CHOSEN);
    EXPECT_EQ(receiver.events[0].wparam, 57);
    EXPECT_EQ(receiver.events[0].lparam, 0);
    kernel.Mouse(plat::WM_MOUSEMOVE, 1, 1);
    EXPECT_FALSE(cell->IsHovered());
    EXPECT_FALSE(cell->GetHoverFrame()->IsVisible());
    // No mouse enter or leave reached the receiver.
    EXPECT_EQ(receiver.events.size(), 1u);
    // A sender that is no cell gives face 0; a null sender nothing.
    panel->OnEvent(&receiver, EV_LBUTTON, BTN_CLICK, 0);
    panel->OnEvent(nullptr, EV_LBUTTON, BTN_CLICK, 0);
    ASSERT_EQ(receiver.events.size(), 2u);
    EXPECT_EQ(receiver.events[1].wparam, 0);
}

} // namespace
