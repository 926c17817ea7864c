/*
 * Drives the window layer against a headless backend and checks the messages that window
 * procedures receive, in order, along with the resulting state. Tests create windows through the
 * fixture's Top and Child, run an operation, and compare the log in m_seen by way of Names or
 * Take. Entries in m_handlers answer chosen messages in place of the usual handling, which shows
 * what the default handling contributes. Names empties what it reports, so a bare call discards
 * earlier traffic, and a test that needs message parameters copies m_seen first. Focus, capture,
 * activation and z-order are shared between windows, so the order of creation matters.
 */
#include <algorithm>
#include <cstring>

#include "WindowFixture.h"
#include "platform/System.h"
#include "platform/headless/HeadlessBackend.h"

using namespace plat;
using kvtest::NameList;
using kvtest::WindowTest;

namespace {
class Windows : public WindowTest {};
} // namespace

TEST_F(Windows, creating_a_hidden_window_sends_create_size_and_move)
{
    HWND h = Top(200, 100);
    ASSERT_NE(h, nullptr);
    // SIZE and MOVE arrive during creation even though the window is hidden; activation and focus
    // messages do not.
    EXPECT_EQ(Names(h), (NameList{"NCCREATE", "CREATE", "SIZE", "MOVE"}));
    EXPECT_FALSE(IsWindowVisible(h));
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r, (RECT{0, 0, 200, 100}));
    GetWindowRect(h, &r);
    // The window is placed at (10, 20), so 200 by 100 ends at (210, 120). Without a frame, the
    // client area has the same size.
    EXPECT_EQ(r, (RECT{10, 20, 210, 120}));
}

TEST_F(Windows, creating_a_visible_window_shows_and_activates_it)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Names(h), (NameList{"NCCREATE", "CREATE", "SIZE", "MOVE", "SHOWWINDOW", "POSCHANGING", "POSCHANGED",
                               "ACTIVATE", "SETFOCUS"}));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
}

TEST_F(Windows, a_window_that_handles_activation_itself_gets_no_focus)
{
    // The default handling of WM_ACTIVATE is what gives the focus.
    m_handlers[WM_ACTIVATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    // The handler is installed before creation because a visible window is activated while it is
    // being created.
    HWND h = Top(50, 50, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, a_refused_creation_answers_null_and_destroys_the_window)
{
    // -1 from WM_CREATE refuses the window after it already exists, so it still gets both destroy
    // messages.
    m_handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; };
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Names(), (NameList{"NCCREATE", "CREATE", "DESTROY", "NCDESTROY"}));
    // The WM_CREATE handler is removed first, so that the second null can only come from the 0
    // answered to WM_NCCREATE.
    m_handlers.clear();
    m_handlers[WM_NCCREATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(Windows, create_passes_the_creation_parameter)
{
    int marker = 7;
    void* seen = nullptr;
    // The creation parameter can be reached only through the structure that WM_CREATE points to,
    // so it is picked up while the message is handled.
    m_handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
        seen = reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams;
        return 0;
    };
    HWND h = CreateWindowExA(0, "kvtest", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, &marker);
    ASSERT_NE(h, nullptr); // class names match without regard to case
    EXPECT_EQ(seen, &marker);
}

TEST_F(Windows, bad_creation_arguments_answer_null)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // A child must have a parent. Null is refused, and so is a value that is not a window, which
    // also sets the last error.
    EXPECT_EQ(CreateWindowExA(0, "KvTest", "t", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND fake = reinterpret_cast<HWND>(0x999990);
    EXPECT_EQ(CreateWindowExA(0, "KvTest", "t", WS_CHILD, 0, 0, 10, 10, fake, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, a_popup_child_without_a_parent_is_a_top_level_popup)
{
    // WS_POPUP decides the kind of window when both styles are given, so a missing parent is no
    // error here. 30 + 136 and 40 + 130 give the corner (166, 170), with nothing added for a
    // frame.
    HWND h = CreateWindowExA(0, "KvTest", "popup", WS_POPUP | WS_CHILD, 30, 40, 136, 130, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(GetAncestorRoot(h), h);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(h, &r));
    EXPECT_EQ(r, (RECT{30, 40, 166, 170})) << "no frame: borderless";
    ShowWindow(h, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(Windows, show_and_hide_send_their_sequences_and_answer_the_old_visibility)
{
    HWND h = Top();
    // Throws away the creation messages so that the next comparison sees only what ShowWindow
    // sends.
    Names(h);
    EXPECT_EQ(ShowWindow(h, SW_SHOWNA), 0);
    EXPECT_EQ(Names(h), (NameList{"SHOWWINDOW", "POSCHANGING", "POSCHANGED"})); // no activation
    EXPECT_EQ(ShowWindow(h, SW_SHOWNA), 1);
    EXPECT_EQ(Names(h), NameList{}); // already shown
    // Focusing the window also activates it, so hiding it has both states to give up. That is
    // where KILLFOCUS and ACTIVATE come from in the list below.
    SetFocus(h);
    Names(h);
    EXPECT_EQ(ShowWindow(h, SW_HIDE), 1);
    EXPECT_EQ(Names(h), (NameList{"SHOWWINDOW", "POSCHANGING", "POSCHANGED", "KILLFOCUS", "ACTIVATE"}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(ShowWindow(h, SW_HIDE), 0);
    auto* backend = headless::Current();
    ASSERT_NE(backend, nullptr);
    // The backend keeps its own record of the window, which must follow the change as well.
    EXPECT_FALSE(backend->Window(h)->visible);
}

TEST_F(Windows, moving_and_sizing_send_move_and_size_through_the_default_handling)
{
    HWND h = Top(200, 100);
    Names(h);
    // The zero width and height are ignored because of SWP_NOSIZE; without that flag the window
    // would shrink to nothing.
    ASSERT_TRUE(SetWindowPos(h, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(Names(h), (NameList{"POSCHANGING", "POSCHANGED", "MOVE"}));
    // The position is the same as before, so only SIZE follows. MOVE and SIZE are sent just for
    // the part that really changed.
    ASSERT_TRUE(MoveWindow(h, 30, 40, 300, 150, 1));
    EXPECT_EQ(Names(h), (NameList{"POSCHANGING", "POSCHANGED", "SIZE"}));
    ASSERT_TRUE(MoveWindow(h, 31, 41, 301, 151, 1));
    // Copied before Names empties the log, because the loop below needs the parameters and not
    // only the names.
    auto seen = m_seen;
    EXPECT_EQ(Names(h), (NameList{"POSCHANGING", "POSCHANGED", "MOVE", "SIZE"}));
    for (auto& s : seen)
        if (s.msg == WM_SIZE) {
            EXPECT_EQ(s.wparam, SIZE_RESTORED);
            EXPECT_EQ(LOWORD(s.lparam), 301);
            EXPECT_EQ(HIWORD(s.lparam), 151);
        } else if (s.msg == WM_MOVE) {
            EXPECT_EQ(GET_X_LPARAM(s.lparam), 31);
            EXPECT_EQ(GET_Y_LPARAM(s.lparam), 41);
        }
    // Nothing changes: no move and no size.
    ASSERT_TRUE(MoveWindow(h, 31, 41, 301, 151, 1));
    EXPECT_EQ(Names(h), (NameList{"POSCHANGING", "POSCHANGED"}));
}

TEST_F(Windows, a_window_that_handles_pos_changed_itself_gets_no_size)
{
    // MOVE and SIZE are produced by the default handling of this message, so a window that answers
    // it itself must not expect them.
    m_handlers[WM_WINDOWPOSCHANGED] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    HWND h = Top();
    Names(h);
    MoveWindow(h, 0, 0, 50, 50, 1);
    EXPECT_EQ(Names(h), (NameList{"POSCHANGING", "POSCHANGED"}));
}

TEST_F(Windows, pos_changing_can_change_the_placement)
{
    // The message carries a pointer to the placement still being decided, and whatever the handler
    // writes there is what gets applied. Here the requested width of 500 is cut to 120.
    m_handlers[WM_WINDOWPOSCHANGING] = [](HWND, WPARAM, LPARAM lp) -> LRESULT {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
        wp->cx = std::min(wp->cx, 120);
        return 0;
    };
    HWND h = Top();
    MoveWindow(h, 0, 0, 500, 50, 1);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 120);
}

TEST_F(Windows, minimise_maximise_and_restore_report_their_size_types)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE);
    m_seen.clear();
    // Each step starts from the state the one before it left, so the order matters: both restores
    // must bring back 200 by 100, once from minimised and once from maximised.
    struct {
        int cmd;
        WPARAM type;
        int w, h;
    } steps[] = {
        {SW_MINIMIZE, SIZE_MINIMIZED, 0, 0},
        {SW_RESTORE, SIZE_RESTORED, 200, 100},
        {SW_MAXIMIZE, SIZE_MAXIMIZED, 1280, 984}, // the headless work area
        {SW_RESTORE, SIZE_RESTORED, 200, 100},
    };
    for (auto& s : steps) {
        ShowWindow(h, s.cmd);
        // Exactly one WM_SIZE per step is allowed. The log is cleared at the end of each round, so
        // messages from an earlier step cannot be counted again.
        auto sizes = Take(WM_SIZE);
        ASSERT_EQ(sizes.size(), 1u) << s.cmd;
        EXPECT_EQ(sizes[0].wparam, s.type) << s.cmd;
        EXPECT_EQ(LOWORD(sizes[0].lparam), s.w) << s.cmd;
        EXPECT_EQ(HIWORD(sizes[0].lparam), s.h) << s.cmd;
        m_seen.clear();
    }
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{10, 20, 210, 120})); // back where it was
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(GetFocus(), nullptr); // a minimised window keeps no focus
    // A minimised window has no client area, in line with the 0 by 0 reported in its WM_SIZE.
    GetClientRect(h, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

TEST_F(Windows, the_frame_of_a_style_grows_the_window_around_its_client_area)
{
    // The wanted client area is 200 by 100 at (100, 100). A border adds 1 on each side. The
    // caption style adds 3 at the sides and bottom and 22 at the top. The full overlapped style
    // adds one more all round, giving 4 and 23.
    struct {
        DWORD style;
        RECT expected;
    } cases[] = {
        {WS_POPUP, {100, 100, 300, 200}},
        {WS_POPUP | WS_BORDER, {99, 99, 301, 201}},
        {WS_CAPTION | WS_SYSMENU, {97, 78, 303, 203}},
        {WS_OVERLAPPEDWINDOW, {96, 77, 304, 204}},
    };
    for (auto& c : cases) {
        RECT r{100, 100, 300, 200};
        AdjustWindowRectEx(&r, c.style, 0, 0);
        EXPECT_EQ(r, c.expected) << std::hex << c.style;
        // Creating the window with the grown rectangle has to give back the original client area,
        // size and origin alike. This ties AdjustWindowRectEx to the frame that windows are really
        // given.
        HWND h = CreateWindowExA(0, "KvTest", "f", c.style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                                 nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(h, &client);
        EXPECT_EQ(client, (RECT{0, 0, 200, 100})) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin, (POINT{100, 100})) << std::hex << c.style;
        DestroyWindow(h);
    }
}

TEST_F(Windows, children_sit_in_their_parent_client_area_and_notify_it)
{
    HWND parent = Top(300, 200, WS_POPUP | WS_VISIBLE);
    m_seen.clear();
    HWND child = Child(parent, 5, 6, 50, 40);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    // The parent is told about a new child with WM_CREATE in the low word and the child's handle
    // as the other parameter.
    auto notes = Take(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hwnd, parent);
    EXPECT_EQ(LOWORD(notes[0].wparam), WM_CREATE);
    EXPECT_EQ(notes[0].lparam, reinterpret_cast<LPARAM>(child));
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The parent's client area starts at (10, 20) and the child sits at (5, 6) inside it, which
    // adds up to (15, 26) on the screen.
    EXPECT_EQ(p, (POINT{15, 26}));
    // The child covers x from 15 to 64 and y from 26 to 65, so (16, 27) hits it, while (100, 100)
    // falls through to the parent.
    EXPECT_EQ(WindowFromPoint({16, 27}), child);
    EXPECT_EQ(WindowFromPoint({100, 100}), parent);
    EXPECT_EQ(WindowFromPoint({5000, 5000}), nullptr);
    EXPECT_EQ(GetAncestorRoot(child), parent);
    EXPECT_EQ(GetChildWindows(parent), std::vector<HWND>{child});
    // A hidden parent hides its children.
    ShowWindow(parent, SW_HIDE);
    // Nothing was done to the child itself: visibility is answered for the whole chain of parents,
    // and the hit test follows the same rule.
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_EQ(WindowFromPoint({16, 27}), nullptr);
}

TEST_F(Windows, destroy_tells_parent_window_then_children_and_forgets_them)
{
    HWND parent = Top(300, 200, WS_POPUP | WS_VISIBLE);
    HWND child = Child(parent, 0, 0, 10, 10);
    HWND grandchild = Child(child, 0, 0, 5, 5);
    // The focus is put at the deepest level to show that destroying an ancestor takes it away
    // before any window is told of its destruction.
    SetFocus(grandchild);
    m_seen.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, std::string>> order;
    for (auto& s : m_seen)
        if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY || s.msg == WM_KILLFOCUS)
            order.push_back({s.hwnd, kvtest::MessageName(s.msg)});
    // DESTROY runs from the parent down and NCDESTROY from the innermost window back up. A parent
    // therefore hears of its end while its children still exist, and gets its last message after
    // theirs.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, std::string>>{{grandchild, "KILLFOCUS"},
                                                                 {parent, "DESTROY"},
                                                                 {child, "DESTROY"},
                                                                 {grandchild, "DESTROY"},
                                                                 {grandchild, "NCDESTROY"},
                                                                 {child, "NCDESTROY"},
                                                                 {parent, "NCDESTROY"}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_EQ(GetFocus(), nullptr);
    // The handle is already forgotten, so a second destroy fails and changes nothing.
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(headless::Current()->Window(parent), nullptr);
}

TEST_F(Windows, destroying_a_child_notifies_the_parent_first)
{
    HWND parent = Top();
    HWND child = Child(parent, 0, 0, 10, 10);
    m_seen.clear();
    DestroyWindow(child);
    ASSERT_GE(m_seen.size(), 1u);
    auto notes = Take(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    // The same notification as on creation, now with WM_DESTROY in the low word. By the time
    // DestroyWindow returns, the parent no longer lists the child.
    EXPECT_EQ(LOWORD(notes[0].wparam), WM_DESTROY);
    EXPECT_TRUE(GetChildWindows(parent).empty());
}

TEST_F(Windows, close_destroys_by_default_and_alt_f4_asks_to_close)
{
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    m_seen.clear();
    // Both keys arrive as SYSKEYDOWN, the first for Alt itself. With Alt held, F4 leads to
    // SYSCOMMAND and then CLOSE, whose default handling destroys the window. The pair of position
    // messages comes from hiding it on the way.
    input::KeyDown(VK_MENU);
    input::KeyDown(VK_F4);
    // The keys are only queued until the messages are pumped; the window would still exist without
    // this.
    Pump();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Names(), (NameList{"SYSKEYDOWN", "SYSKEYDOWN", "SYSCOMMAND", "CLOSE", "POSCHANGING", "POSCHANGED",
                              "KILLFOCUS", "DESTROY", "NCDESTROY"}));
}

TEST_F(Windows, focus_moves_with_kill_then_set)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(a, 0, 0, 10, 10);
    EXPECT_EQ(GetFocus(), a);
    m_seen.clear();
    // The answer is the window that had the focus before.
    EXPECT_EQ(SetFocus(child), a);
    auto seen = m_seen;
    EXPECT_EQ(Names(), (NameList{"KILLFOCUS", "SETFOCUS"}));
    EXPECT_EQ(seen[0].hwnd, a);
    // Each message names the other window involved: KILLFOCUS the one gaining the focus, SETFOCUS
    // the one that lost it.
    EXPECT_EQ(seen[0].wparam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(seen[1].hwnd, child);
    EXPECT_EQ(seen[1].wparam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(SetFocus(child), child); // no change, no messages
    EXPECT_EQ(Names(), NameList{});
    // A value that is not a window is refused, and the focus stays where it was instead of being
    // cleared.
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(0x424240)), nullptr);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(Windows, focusing_another_top_level_window_moves_activation)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    // Being created visible, b takes the activation from a, which gives the test something to move
    // back.
    HWND b = Top(100, 100, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), b);
    m_seen.clear();
    SetFocus(a);
    std::vector<std::pair<HWND, std::string>> order;
    for (auto& s : m_seen)
        if (const char* n = kvtest::MessageName(s.msg))
            order.push_back({s.hwnd, n});
    // The window losing the activation is completely finished with, focus included, before the new
    // one hears anything.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, std::string>>{
                         {b, "ACTIVATE"}, {b, "KILLFOCUS"}, {a, "ACTIVATE"}, {a, "SETFOCUS"}}));
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Windows, capture_changes_tell_the_window_that_loses_it)
{
    HWND a = Top();
    HWND b = Top();
    m_seen.clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    // Nobody held the capture before, so there is no window to tell.
    EXPECT_EQ(Names(), NameList{});
    EXPECT_EQ(SetCapture(b), a);
    auto changed = Take(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, a);
    // The message goes to the window that loses the capture and names the one that takes it.
    EXPECT_EQ(changed[0].lparam, reinterpret_cast<LPARAM>(b));
    m_seen.clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(Names(b), NameList{"CAPTURECHANGED"});
    EXPECT_EQ(GetCapture(), nullptr);
    // The backend has to be released as well, not only the window layer's own note of the owner.
    EXPECT_EQ(headless::Current()->Capture(), nullptr);
    SetCapture(a);
    // Destroying the owner must drop the capture, or mouse input would stay tied to a handle that
    // is gone.
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Windows, styles_user_data_and_titles_read_back)
{
    HWND h = Top(10, 10, WS_POPUP | WS_BORDER);
    // WS_POPUP is the top bit, which makes the style negative as a signed long; the cast allows
    // the comparison with the unsigned flags.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), WS_POPUP | WS_BORDER);
    // The setter answers the previous value, which is 0 on a new window.
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 1234);
    ASSERT_TRUE(SetWindowTextA(h, "游戏客户端主框架"));
    char title[64];
    // The length counts bytes and not characters, which is why it is compared with strlen of a
    // double-byte title.
    EXPECT_EQ(GetWindowTextA(h, title, sizeof title), static_cast<int>(std::strlen("游戏客户端主框架")));
    EXPECT_STREQ(title, "游戏客户端主框架");
    EXPECT_EQ(headless::Current()->Window(h)->title, "游戏客户端主框架");
    char small[3];
    // One of the three bytes is kept for the terminator. The two that remain hold exactly one
    // double-byte character.
    EXPECT_EQ(GetWindowTextA(h, small, sizeof small), 2);
    EXPECT_EQ(GetWindowLongA(reinterpret_cast<HWND>(0x5550), GWL_STYLE), 0);
}

TEST_F(Windows, classes_register_once_and_unregister_when_unused)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    // Differs only in case from the class the other tests create their windows with, and that is
    // enough to clash.
    wc.lpszClassName = "KVTEST";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    wc.lpszClassName = "VeskGuiWindow";
    wc.style = CS_DBLCLKS;
    EXPECT_NE(RegisterClassExA(&wc), 0);
    WNDCLASSEXA info{};
    ASSERT_TRUE(GetClassInfoExA(nullptr, "veskguiwindow", &info));
    EXPECT_EQ(info.style, CS_DBLCLKS);
    HWND h = CreateWindowExA(0, "VeskGuiWindow", "v", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    // A class cannot be removed while one of its windows exists; once the window is destroyed the
    // same call succeeds.
    EXPECT_FALSE(UnregisterClassA("VeskGuiWindow", nullptr));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassA("VeskGuiWindow", nullptr));
    // A class without a window procedure is refused.
    wc.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
}

TEST_F(Windows, screen_metrics_come_from_the_backend)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 1280, 984}));
    // The new size must show up in the very next queries, so the metrics may not be cached. The
    // values the other tests rely on, such as the 1280 by 984 work area, are put back afterwards.
    headless::Current()->SetScreen({800, 600}, {0, 0, 800, 560});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.bottom, 560);
    headless::Current()->SetScreen({1280, 1024}, {0, 0, 1280, 984});
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &work, 0));
}

TEST_F(Windows, showing_through_set_window_pos_activates_unless_asked_not_to)
{
    HWND a = Top();
    HWND b = Top();
    m_seen.clear();
    // Unlike ShowWindow, this way of showing a window sends no SHOWWINDOW message. The zero
    // position and size are ignored because of the two flags.
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(Names(a), (NameList{"POSCHANGING", "POSCHANGED", "ACTIVATE", "SETFOCUS"}));
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(GetActiveWindow(), a);
    ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(GetActiveWindow(), a);
    // A shown window has everything to paint.
    RECT update;
    // The window was hidden until now, so its whole 200 by 100 client area is waiting to be
    // painted.
    EXPECT_TRUE(GetUpdateRect(b, &update, 0));
    EXPECT_EQ(update, (RECT{0, 0, 200, 100}));
}

TEST_F(Windows, z_order_follows_insert_after)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HWND b = Top(100, 100, WS_POPUP | WS_VISIBLE); // on top of a
    // Both windows cover the same place, from (10, 20) to (110, 120), so the hit test at this
    // point tells which one is on top.
    POINT inside{50, 50};
    EXPECT_EQ(WindowFromPoint(inside), b);
    // Activation is held off so that only the z-order request itself can have changed the result.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(inside), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(inside), b);
}

TEST_F(Windows, set_window_pos_sets_and_clears_the_top_most_state_and_tells_the_backend)
{
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    // The record is fetched once and read again after each call, so it has to show the backend's
    // current state throughout.
    const auto* record = headless::Current()->Window(h);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->topMost);
    RECT before{};
    GetWindowRect(h, &before);

    // The odd position and size are there to be ignored: if either flag were not honoured, the
    // rectangle compared below would differ.
    ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 300, 300, 5, 5, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(record->topMost);
    RECT after{};
    GetWindowRect(h, &after);
    EXPECT_EQ(after, before); // neither moved nor sized

    ASSERT_TRUE(SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(record->topMost);
}

TEST_F(Windows, the_top_most_state_stays_without_a_z_order_change_or_with_other_insert_after_values)
{
    struct Case {
        const char* name;
        HWND insertAfter;
        UINT flags;
    };
    // In the first row SWP_NOZORDER makes the insert-after value count for nothing, so even
    // HWND_NOTOPMOST must not clear the state. The other two rows move the window without touching
    // it, bottom included.
    const Case cases[] = {
        {"no z order", HWND_NOTOPMOST, SWP_NOZORDER},
        {"top", HWND_TOP, 0},
        {"bottom", HWND_BOTTOM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row, so that no row starts with the state another one left.
        HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
        ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        ASSERT_TRUE(SetWindowPos(h, c.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | c.flags));
        EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(headless::Current()->Window(h)->topMost);
        DestroyWindow(h);
    }
}

TEST_F(Windows, a_child_window_never_becomes_top_most)
{
    HWND top = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 0, 0, 10, 10);
    // The call succeeds but sets nothing, on the child or on the top-level window above it.
    ASSERT_TRUE(SetWindowPos(child, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_FALSE(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(headless::Current()->Window(top)->topMost);
}

TEST_F(Windows, a_window_created_top_most_is_reported_so)
{
    // The window is hidden and never repositioned, so the backend can have learned of the state
    // only from its creation.
    HWND h = CreateWindowExA(WS_EX_TOPMOST, "KvTest", "top", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(headless::Current()->Window(h)->topMost);
}

TEST_F(Windows, flash_window_flashes_the_top_level_window_and_answers_whether_it_was_active)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HWND b = Top(100, 100, WS_POPUP | WS_VISIBLE); // active now
    // Creating a child in a leaves the activation with b, as the next check confirms before the
    // answers of FlashWindow are read.
    HWND child = Child(a, 0, 0, 10, 10);
    ASSERT_EQ(GetForegroundWindow(), b);

    // The answer tells whether the window was active before the call, not whether the flash
    // worked: a is flashed and counted although it answers false.
    EXPECT_FALSE(FlashWindow(a, 1));
    EXPECT_EQ(headless::Current()->Window(a)->flashes, 1);
    EXPECT_TRUE(FlashWindow(b, 1));
    EXPECT_EQ(headless::Current()->Window(b)->flashes, 1);
    // A child's flash is its top-level window's.
    EXPECT_FALSE(FlashWindow(child, 1));
    // The count on a goes from 1 to 2, because the request for its child was passed up to it.
    EXPECT_EQ(headless::Current()->Window(a)->flashes, 2);
    // invert 0 changes nothing.
    EXPECT_FALSE(FlashWindow(a, 0));
    EXPECT_EQ(headless::Current()->Window(a)->flashes, 2);
    // Not a window.
    DestroyWindow(child);
    // A destroyed child can no longer be traced to its top-level window, so the count on a stays
    // at 2.
    EXPECT_FALSE(FlashWindow(child, 1));
    EXPECT_EQ(headless::Current()->Window(a)->flashes, 2);
}
