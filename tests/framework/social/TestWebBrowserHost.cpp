// The web-browser host over the platform's browser, headless, with pixels
// read from the browser's child window: the document's write stream,
// scrolling, creation, options, the "app:" links, the right button, the
// listener's cancel flag and the ready-state wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialTestSupport.h"
#include "framework/social/WebBrowserHost.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"

namespace {

using socialtest::SocialTest;

// Runs the host against a real parent window of 200 by 100 and checks result codes, posted
// messages and pixels. Most tests start with Make, which creates the host, opens an empty page and
// leaves its write stream open; tests about creation, options or navigation call Create
// themselves. The listener keeps the reported addresses in order of arrival and can refuse one of
// them. Clicks and posted messages take effect when the queue is pumped, so a test pumps after a
// click and then reads the result with Taken.
class Listener : public WebBrowserListener {
public:
    void OnBeforeNavigate(const char* url, int flags, const char*, const void*, int, const char*, int* cancel) override
    {
        before.push_back(url ? url : "(null)");
        EXPECT_EQ(flags, 0);
        if (cancelFor == before.back()) *cancel = 1;
    }
    void OnDocumentComplete(const char* url) override { complete.push_back(url ? url : "(null)"); }
    void OnDownloadBegin() override { ++begins; }
    std::vector<std::string> before, complete;
    std::string cancelFor;
    int begins = 0;
};

class HostTest : public SocialTest {
protected:
    HostTest()
    {
        // The expected scroll limits and sampled pixels follow from this size, so changing it
        // means recomputing them.
        parent = Window(200, 100);
        // The object exists but has no window yet, which lets tests check calls made before
        // Create.
        host.reset(CreateWebBrowserHost());
    }
    // A created host over the whole parent, no border and no scroll bar
    // unless flags say otherwise, its page open with html written.
    void Make(const char* html, plat::DWORD flags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO)
    {
        ASSERT_EQ(host->Create(parent, &listener), 1);
        host->SetHostFlags(flags);
        // WriteHTML answers 0 while there is no document, so an empty page is loaded first. The 0
        // passed to the write below keeps the stream open, so a test's own writes append.
        ASSERT_EQ(host->LoadHTML(""), 1);
        ASSERT_EQ(host->WriteHTML(html, 0), 1);
    }
    // Looked up on each call, because a test may replace the host and with it the browser.
    plat::browser::Browser* B() { return host->GetBrowser(); }
    plat::HWND View() { return B()->Window(); }

    plat::HWND parent = nullptr;
    Listener listener;
    // Declared after the listener, so it is destroyed first and the listener outlives the host
    // that was given its address.
    WebBrowserHostPtr host;
};

// The body is left open so that later writes add to it. With no margin and blocks of 10 pixels,
// the first block covers rows 0 to 9 and the second rows 10 to 19.
const char* kBlocks = "<html><head><style>body{margin:0}div{height:10px}</style></head><body>";

TEST_F(HostTest, open_writes_append_in_order_a_write_after_close_replaces_and_clear_empties)
{
    Make(kBlocks);
    ASSERT_EQ(host->WriteHTML("<div style=\"background:#ff0000\"></div>", 0), 1);
    ASSERT_EQ(host->WriteHTML("<div style=\"background:#0000ff\"></div>", 0), 1);
    EXPECT_EQ(Pixel(View(), 50, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(View(), 50, 15), 0x0000FFu);

    // The 1 closes the document, so the next write starts a new one instead of appending.
    ASSERT_EQ(host->WriteHTML("", 1), 1);
    // The height is given inline because the style sheet of kBlocks went with the old document.
    ASSERT_EQ(host->WriteHTML("<div style=\"height:10px;background:#00ff00\"></div>", 0), 1);
    // The new document has none of the old one's style: the page's margin.
    EXPECT_EQ(Pixel(View(), 50, 3), 0xFFFFFFu);
    EXPECT_EQ(Pixel(View(), 50, 12), 0x00FF00u);
    EXPECT_EQ(Pixel(View(), 50, 25), 0xFFFFFFu);

    ASSERT_EQ(host->Clear(), 1);
    EXPECT_EQ(Pixel(View(), 50, 5), 0xFFFFFFu);
    // Clear empties the page but leaves it open, so the next write needs no new load and its text
    // stands alone.
    EXPECT_TRUE(B()->Page()->IsOpen());
    ASSERT_EQ(host->WriteHTML("after", 0), 1);
    EXPECT_EQ(B()->Page()->Text(), "after");
}

TEST_F(HostTest, scrolling_to_minus_one_reaches_the_end_and_every_position_stays_inside_the_content)
{
    Make("<html><body style=\"margin:0\"><div style=\"width:500px;height:1000px;background:#00ff00\"></div>"
         "<div style=\"width:500px;height:10px;background:#ff0000\"></div>");
    int w = 0, h = 0;
    ASSERT_EQ(host->GetScrollSize(&w, &h), 1);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 1010);
    // A coordinate of -1 means the furthest position, which is content minus view: 1010 - 100 =
    // 910 down and 500 - 200 = 300 across. Larger values are clamped to the same limits.
    struct Case {
        const char* name;
        int x, y;
        plat::POINT expected;
    } cases[] = {
        {"(0, -1): the bottom", 0, -1, {0, 910}},
        {"(-1, -1): the bottom-right corner", -1, -1, {300, 910}},
        {"beyond the end", 9999, 9999, {300, 910}},
        {"a place inside", 40, 30, {40, 30}},
        {"back to the top", 0, 0, {0, 0}},
    };
    // The cases share one host, so each starts from the position the last one left; the return to
    // the top really moves back from (40, 30).
    for (const Case& c : cases) {
        ASSERT_EQ(host->ScrollTo(c.x, c.y), 1) << c.name;
        const plat::POINT p = B()->ScrollPosition();
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
    host->ScrollTo(0, -1);
    // At offset 910, view row 95 shows content row 1005, inside the red strip that starts at 1000.
    // Row 85 shows row 995, still green.
    EXPECT_EQ(Pixel(View(), 10, 95), 0xFF0000u);
    EXPECT_EQ(Pixel(View(), 10, 85), 0x00FF00u);
}

TEST_F(HostTest, a_scroll_bar_and_a_border_show_unless_the_host_flags_say_no)
{
    // Flags of 0 allow both the border and the bar, and a block of 500 pixels in a view of 100
    // gives the bar something to scroll.
    Make("<html><body style=\"margin:0;background:#00ff00\"><div style=\"height:500px\"></div>", 0);
    EXPECT_EQ(Pixel(View(), 0, 50), 0xA0A0A0u);    // the border
    EXPECT_EQ(Pixel(View(), 190, 24), 0xC0C0C0u);  // the thumb at the top of its track
    EXPECT_EQ(Pixel(View(), 190, 60), 0xF0F0F0u);  // the track below it
    EXPECT_EQ(Pixel(View(), 100, 50), 0x00FF00u);  // the page
}

TEST_F(HostTest, create_refuses_a_non_window_and_a_second_time)
{
    EXPECT_EQ(host->Create(nullptr, nullptr), 0);
    EXPECT_EQ(host->Create(reinterpret_cast<plat::HWND>(0x12345), nullptr), 0);
    // Refused calls must leave no parent behind, or the valid Create that follows would count as a
    // second one.
    EXPECT_EQ(host->GetParentWindow(), nullptr);
    ASSERT_EQ(host->Create(parent, nullptr), 1);
    plat::HWND other = Window(50, 50);
    EXPECT_EQ(host->Create(other, nullptr), 0);
    EXPECT_EQ(host->GetParentWindow(), parent);
    // Without a document, writes and scrolls answer 0.
    EXPECT_EQ(host->WriteHTML("x", 0), 0);
    EXPECT_EQ(host->ScrollTo(0, -1), 0);
    EXPECT_EQ(host->GetScrollSize(nullptr, nullptr), 0);
    // A closed host can be created again.
    EXPECT_EQ(host->Close(), 1);
    // A different parent is used here to show that Close releases the tie to the first window.
    EXPECT_EQ(host->Create(other, nullptr), 1);
}

TEST_F(HostTest, options_zero_to_seven_keep_their_value_and_eight_is_refused)
{
    // The value -5 is neither 0 nor 1, so a result that was never written cannot pass for a stored
    // option.
    int on = -5;
    EXPECT_EQ(host->SetOption(BO_SILENT, 1), 0);
    EXPECT_EQ(host->GetOption(BO_SILENT, &on), 0);
    ASSERT_EQ(host->Create(parent, nullptr), 1);
    // The loop runs one past the last accepted option, so 8 checks the upper bound for both the
    // setter and the getter.
    for (int option = 0; option <= 8; ++option) {
        const int expected = option <= 7 ? 1 : 0;
        EXPECT_EQ(host->SetOption(static_cast<BrowserOption>(option), 1), expected) << option;
        on = -5;
        EXPECT_EQ(host->GetOption(static_cast<BrowserOption>(option), &on), expected) << option;
        if (expected) {
            EXPECT_EQ(on, 1) << option;
            // Writing 0 after 1 proves that the value is stored both ways, not merely that the
            // getter answers 1.
            EXPECT_EQ(host->SetOption(static_cast<BrowserOption>(option), 0), 1) << option;
            EXPECT_EQ(host->GetOption(static_cast<BrowserOption>(option), &on), 1) << option;
            EXPECT_EQ(on, 0) << option;
        }
    }
    // The answer here is 0 although the flags are taken, so unlike SetOption's result it must not
    // be read as a success code.
    EXPECT_EQ(host->SetHostFlags(12), 0u);
    EXPECT_EQ(host->GetHostFlags(), 12u);
}

TEST_F(HostTest, app_links_post_their_number_and_show_the_blank_page)
{
    struct Case {
        const char* href;
        bool app;
        plat::WPARAM number;
        const char* navigatedTo;
    } cases[] = {
        {"app:42", true, 42, "about:blank"},
        {"APP: 7", true, 7, "about:blank"},
        {"app:x", true, 0, "about:blank"},
        {"app", false, 0, "app"},
    };
    for (const Case& c : cases) {
        // Create refuses a second call on the same host, so each case needs a new one. The
        // listener is shared, so its record is cleared as well.
        host.reset(CreateWebBrowserHost());
        listener.before.clear();
        Make((std::string(kBlocks) + "<a href=\"" + c.href + "\" style=\"display:block;height:20px\">link</a>").c_str());
        // Messages left from creating the page are handled and dropped first, so the count below
        // covers the click alone.
        Pump();
        (void)Taken(plat::WM_APP);
        // The link is a block 20 pixels high at the top of a page without margin, so (5, 5) falls
        // on it.
        plat::input::Click(View(), plat::input::Button::Left, 5, 5);
        Pump();
        auto posted = Taken(plat::WM_APP);
        if (c.app) {
            // This must stop the test on failure, since posted[0] is read next.
            ASSERT_EQ(posted.size(), 1u) << c.href;
            EXPECT_EQ(posted[0].hwnd, parent) << c.href;
            EXPECT_EQ(posted[0].wparam, c.number) << c.href;
            EXPECT_EQ(posted[0].lparam, 0) << c.href;
        } else {
            EXPECT_TRUE(posted.empty()) << c.href;
        }
        ASSERT_FALSE(listener.before.empty()) << c.href;
        // An app link ends on the blank page, not on its own address, while "app" without a colon
        // is navigated to as an ordinary address.
        EXPECT_EQ(listener.before.back(), c.navigatedTo) << c.href;
        EXPECT_EQ(B()->Url(), c.navigatedTo) << c.href;
        EXPECT_EQ(B()->Page()->Text(), "") << c.href;
    }
}

TEST_F(HostTest, the_right_button_posts_the_context_menu_message_with_the_screen_point)
{
    Make(kBlocks);
    // The browser covers only part of the parent, so the point (30, 25) in the parent is (10, 15)
    // in the browser. The message must still go to the parent.
    host->SetPosition(20, 10, 100, 50);
    Pump();
    plat::input::Click(parent, plat::input::Button::Right, 30, 25);
    Pump();
    auto menus = Taken(plat::WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 1u);
    plat::POINT expected{30, 25};
    plat::ClientToScreen(parent, &expected);
    EXPECT_EQ(menus[0].hwnd, parent);
    // The point is split, x in wparam and y in lparam, unlike the standard Windows message, which
    // carries a window handle and a packed point.
    EXPECT_EQ(menus[0].wparam, static_cast<plat::WPARAM>(expected.x));
    EXPECT_EQ(menus[0].lparam, static_cast<plat::LPARAM>(expected.y));
}

TEST_F(HostTest, the_listener_hears_before_a_navigation_and_its_cancel_flag_stops_it)
{
    ASSERT_EQ(host->Create(parent, &listener), 1);
    ASSERT_EQ(host->Navigate("https://example.com/"), 1);
    EXPECT_EQ(listener.before, (std::vector<std::string>{"https://example.com/"}));
    // The navigation's document and its completion both arrive.
    EXPECT_EQ(listener.complete, (std::vector<std::string>{"https://example.com/", "https://example.com/"}));
    EXPECT_EQ(B()->ReadyState(), plat::browser::READYSTATE_COMPLETE);
    EXPECT_EQ(B()->Page()->Text(), "");

    listener.cancelFor = "http://stop/";
    listener.complete.clear();
    // A cancelled navigation still answers 1, so the result does not tell whether the page
    // changed; the address and the missing completion do.
    ASSERT_EQ(host->Navigate("http://stop/"), 1);
    EXPECT_EQ(listener.before.back(), "http://stop/");
    EXPECT_TRUE(listener.complete.empty());
    EXPECT_EQ(B()->Url(), "https://example.com/");
}

TEST_F(HostTest, the_ready_state_wait_answers_at_once_after_the_time_out_or_when_the_window_goes)
{
    ASSERT_EQ(host->Create(parent, &listener), 1);
    ASSERT_EQ(host->Navigate("about:blank"), 1);
    // Complete already: no message is pumped.
    ASSERT_TRUE(plat::PostMessageA(parent, plat::WM_USER, 1, 0));
    // The message posted above is a probe: had the wait pumped the queue, Taken would find it now
    // rather than after the Pump below.
    EXPECT_EQ(WaitForReadyState(parent, plat::browser::READYSTATE_COMPLETE, 1000, B()), 0);
    EXPECT_TRUE(Taken(plat::WM_USER).empty());
    Pump();
    EXPECT_EQ(Taken(plat::WM_USER).size(), 1u);

    plat::UseTestClock(1000);
    // Holding navigations keeps the state at loading, so the wait can end only by its time-out.
    plat::browser::Browser::HoldNavigations(true);
    ASSERT_EQ(host->Navigate("about:blank"), 1);
    EXPECT_EQ(B()->ReadyState(), plat::browser::READYSTATE_LOADING);
    const plat::DWORD start = plat::GetTickCount();
    EXPECT_EQ(WaitForReadyState(parent, plat::browser::READYSTATE_COMPLETE, 200, B()), -1);
    const plat::DWORD waited = plat::GetTickCount() - start;
    // The wait gives up once more than the limit has passed, and may overshoot it by up to 20
    // ticks.
    EXPECT_GT(waited, 200u);
    EXPECT_LE(waited, 220u);
    // The page's write still comes after a wait that timed out.
    EXPECT_EQ(host->LoadHTML("late"), 1);
    EXPECT_EQ(B()->Page()->Text(), "late");

    // A message that destroys the window while waiting.
    plat::HWND doomed = Window(40, 40);
    auto* browser = B();
    // The close is posted, not sent, so that it is handled by the wait's own pumping. The answer
    // -2 then tells a lost window from the -1 of a time-out.
    ASSERT_TRUE(plat::PostMessageA(doomed, plat::WM_CLOSE, 0, 0));
    EXPECT_EQ(WaitForReadyState(doomed, plat::browser::READYSTATE_COMPLETE, 0, browser), -2);
    EXPECT_FALSE(plat::IsWindow(doomed));
    // A null browser gives the same -1 as a time-out, so the code alone does not separate the two.
    EXPECT_EQ(WaitForReadyState(parent, plat::browser::READYSTATE_COMPLETE, 0, nullptr), -1);
}

TEST(AppLink, the_number_after_app_colon)
{
    // Case is ignored, blanks and tabs after the colon are skipped, and digits are read up to the
    // first other character, so "App:\t\t12abc" gives 12. No digits give 0 and still count as an
    // app link, but the colon must directly follow "app".
    struct Case {
        const char* url;
        bool app;
        plat::WPARAM number;
    } cases[] = {
        {"app:42", true, 42}, {"APP: 7", true, 7}, {"App:\t\t12abc", true, 12}, {"app:x", true, 0},
        {"app:", true, 0},    {"app", false, 0},   {"apps:1", false, 0},      {"http://a", false, 0},
    };
    for (const Case& c : cases) {
        plat::WPARAM n = 99;
        EXPECT_EQ(ParseAppLink(c.url, &n), c.app) << c.url;
        // The number is checked only for an accepted link; for the others the test promises
        // nothing about it.
        if (c.app) {
            EXPECT_EQ(n, c.number) << c.url;
        }
    }
}

} // namespace
