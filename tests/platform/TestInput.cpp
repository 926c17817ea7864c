/*
 * Feeds simulated mouse and keyboard input to the headless windows and checks the messages that
 * reach their procedures. The input calls queue their events, Pump dispatches them, and the
 * fixture records what arrives in m_seen, from which Take and Names pick. Most tests clear m_seen
 * after creating their windows so that messages from creation and activation do not mix with the
 * input. The key and cursor tests also look at state kept outside the messages, such as key
 * states, focus and the current cursor.
 */
#include "WindowFixture.h"
#include "platform/Text.h"
#include "platform/headless/HeadlessBackend.h"

using namespace plat;
using kvtest::NameList;
using kvtest::WindowTest;

namespace {
class Input : public WindowTest {};
} // namespace

TEST_F(Input, mouse_messages_carry_client_coordinates_and_button_flags)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE); // client at (10, 20) on the screen
    m_seen.clear();
    input::MouseMove(h, 5, 6);
    // The flags describe the buttons after the event: a press includes its own button, a release
    // no longer does. With left and right both down, releasing the left therefore leaves
    // MK_RBUTTON alone.
    input::MouseButton(h, input::Button::Left, true, 5, 6);
    input::MouseButton(h, input::Button::Right, true, 5, 6);
    input::MouseButton(h, input::Button::Left, false, 5, 6);
    input::MouseButton(h, input::Button::Right, false, 5, 6);
    Pump();
    struct Expect {
        UINT msg;
        WPARAM flags;
    } expected[] = {{WM_MOUSEMOVE, 0},
                    {WM_LBUTTONDOWN, MK_LBUTTON},
                    {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
                    {WM_LBUTTONUP, MK_RBUTTON},
                    {WM_RBUTTONUP, 0}};
    std::vector<Seen> mouse;
    // Leaves out other messages the same input may cause, such as those about the cursor shape, so
    // that the positions match the expected table.
    for (auto& s : m_seen)
        if (s.msg >= WM_MOUSEFIRST && s.msg <= WM_MOUSELAST)
            mouse.push_back(s);
    ASSERT_EQ(mouse.size(), std::size(expected));
    for (std::size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].msg, expected[i].msg) << i;
        EXPECT_EQ(mouse[i].wparam, expected[i].flags) << i;
        EXPECT_EQ(GET_X_LPARAM(mouse[i].lparam), 5) << i;
        EXPECT_EQ(GET_Y_LPARAM(mouse[i].lparam), 6) << i;
    }
    POINT p;
    GetCursorPos(&p);
    // The cursor is kept in screen coordinates: 10 + 5 and 20 + 6.
    EXPECT_EQ(p, (POINT{15, 26}));
}

// Moves still waiting in the queue collapse into one that carries the newest position. A handler
// therefore cannot count moves or rebuild the path from them.
TEST_F(Input, waiting_mouse_moves_merge_into_the_last)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    m_seen.clear();
    input::MouseMove(h, 1, 1);
    input::MouseMove(h, 2, 2);
    input::MouseMove(h, 3, 4);
    Pump();
    auto moves = Take(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), 3);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), 4);
}

TEST_F(Input, the_window_under_the_cursor_gets_the_input_unless_one_holds_the_capture)
{
    HWND parent = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(parent, 50, 0, 50, 50);
    Pump();
    m_seen.clear();
    // The point is given relative to parent but delivered relative to child, whose left edge is at
    // 50: 60 - 50 = 10.
    input::MouseMove(parent, 60, 10); // over the child
    Pump();
    auto moves = Take(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), 10);
    // Outside every window nothing comes, until a window takes the capture:
    // then it gets the point in its own coordinates, negative too.
    m_seen.clear();
    // With the client area at (10, 20) this is (-30, -10) on the screen, outside both windows.
    input::MouseMove(parent, -40, -30);
    Pump();
    EXPECT_TRUE(Take(WM_MOUSEMOVE).empty());
    SetCapture(parent);
    input::MouseMove(parent, -40, -30);
    input::MouseButton(parent, input::Button::Left, false, -40, -30);
    Pump();
    moves = Take(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, parent);
    // The macros sign-extend each 16-bit half; reading it as unsigned would turn -40 into 65496.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), -40);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), -30);
    EXPECT_EQ(Take(WM_LBUTTONUP).size(), 1u);
    ReleaseCapture();
    // The cursor left the window: the window under it is none.
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(WindowFromPoint(p), nullptr);
}

TEST_F(Input, a_double_click_class_gets_down_up_dblclk_up)
{
    // Each case makes two clicks; the second comes gapMs later at secondX, the first being at x =
    // 5. The limits are inclusive: 500 ms and 2 pixels still pair, 501 ms and 3 pixels do not. A
    // class without double clicks gets a plain second press.
    struct {
        const char* cls;
        int secondX;
        DWORD gapMs;
        NameList expected;
    } cases[] = {
        {"KvTestDbl", 5, 100, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
        {"KvTest", 5, 100, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
        {"KvTestDbl", 5, 501, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}}, // too slow
        {"KvTestDbl", 5, 500, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
        {"KvTestDbl", 8, 100, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}}, // moved too far
        {"KvTestDbl", 7, 100, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
    };
    for (auto& c : cases) {
        // A controlled clock makes the gap exact; with real time, 500 and 501 ms could not be told
        // apart.
        UseTestClock(10000);
        HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE, c.cls);
        Pump();
        input::Click(h, input::Button::Left, 5, 5);
        AdvanceTestClock(c.gapMs);
        input::Click(h, input::Button::Left, c.secondX, 5);
        // Cleared after the clicks but before Pump: messages sent directly while the window was
        // created and clicked go away, while the queued button messages are still to come.
        m_seen.clear();
        Pump();
        NameList buttons;
        for (auto& n : Names(h))
            if (n.find("BUTTON") != std::string::npos)
                buttons.push_back(n);
        EXPECT_EQ(buttons, c.expected) << c.cls << " " << c.secondX << " " << c.gapMs;
        DestroyWindow(h);
        // Far away, so the next case starts with a fresh press.
        AdvanceTestClock(10000);
    }
}

// A double click uses up both of its presses, so the third press pairs with the fourth and not
// with the second.
TEST_F(Input, a_third_press_starts_a_new_double_click)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE, "KvTestDbl");
    for (int i = 0; i < 4; ++i)
        input::Click(h, input::Button::Right, 3, 3);
    m_seen.clear();
    Pump();
    NameList downs;
    for (auto& n : Names(h))
        if (n == "RBUTTONDOWN" || n == "RBUTTONDBLCLK")
            downs.push_back(n);
    EXPECT_EQ(downs, (NameList{"RBUTTONDOWN", "RBUTTONDBLCLK", "RBUTTONDOWN", "RBUTTONDBLCLK"}));
}

TEST_F(Input, a_press_activates_the_window_it_lands_in)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    // Placed away from the first window so that the click below lands in a and not in b. Being
    // created last, b starts as the active window.
    HWND b = CreateWindowExA(0, "KvTest", "b", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_EQ(GetActiveWindow(), b);
    input::Click(a, input::Button::Left, 1, 1);
    // There is no Pump before this check: activation happens while the click is being made, not
    // when its messages are handled.
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Input, keys_go_to_the_focus_window_with_their_lparam_bits)
{
    HWND a = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(a, 0, 0, 10, 10);
    SetFocus(child);
    Pump();
    m_seen.clear();
    input::KeyDown(VK_LEFT);
    // The second argument marks an auto-repeat; it shows up as bit 30 of lParam, the key's
    // previous state.
    input::KeyDown(VK_LEFT, true);
    input::KeyUp(VK_LEFT);
    Pump();
    auto downs = Take(WM_KEYDOWN);
    auto ups = Take(WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(downs[0].wparam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(downs[0].lparam & 0xFFFF, 1);                 // repeat count
    EXPECT_NE(downs[0].lparam & (1 << 24), 0);              // an extended key
    EXPECT_EQ(downs[0].lparam & (1 << 30), 0);              // was up before
    EXPECT_NE(downs[1].lparam & (1 << 30), 0);              // auto-repeat: was down
    // A release sets bit 30, was down, and bit 31, is going up.
    EXPECT_EQ(static_cast<DWORD>(ups[0].lparam) & 0xC0000000u, 0xC0000000u);
}

TEST_F(Input, without_a_focus_keys_reach_the_active_window_as_system_keys)
{
    // Default handling of WM_ACTIVATE gives the activated window the focus. Answering the message
    // here skips that and leaves h active with no focus window.
    m_handlers[WM_ACTIVATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetFocus(), nullptr);
    m_seen.clear();
    input::KeyDown('A');
    Pump();
    auto sys = Take(WM_SYSKEYDOWN);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].hwnd, h);
}

// GetKeyState changes as the thread takes input messages from its queue, GetAsyncKeyState as soon
// as the input is made. The events are queued first and handled later so that the two can
// disagree.
TEST_F(Input, key_state_follows_the_messages_handled_and_async_state_the_input)
{
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    short seenInHandler = 0;
    m_handlers[WM_LBUTTONDOWN] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        seenInHandler = GetKeyState(VK_SHIFT);
        return 0;
    };
    input::KeyDown(VK_SHIFT);
    input::MouseButton(h, input::Button::Left, true, 1, 1);
    input::KeyUp(VK_SHIFT);
    // Nothing handled yet: the thread's state has not moved, the async has.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // Shift has already been pressed and released, and the left button is still held, although no
    // message has been handled.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    Pump();
    // Shift was down when the press was made, so its handler sees it down.
    EXPECT_NE(seenInHandler & 0x8000, 0);
    // Once the queue is empty the thread's state has caught up: shift is up again, and the button,
    // which was never released, is down.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_LBUTTON) & 0x8000, 0);
    // Codes outside the key table, below and above it, answer 0.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(999), 0);
}

TEST_F(Input, double_byte_characters_arrive_as_one_ime_char_with_the_lead_byte_high)
{
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    // The kernel of the engine answers WM_IME_CHAR itself.
    m_handlers[WM_IME_CHAR] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    m_seen.clear();
    // The literal is split because B is a hexadecimal digit and would otherwise become part of the
    // \x80 escape. 0x80 is not joined with the byte after it: it arrives alone as a WM_IME_CHAR.
    input::TypeText("a中\x80" "B");
    Pump();
    // Both message types are collected in one pass because their order matters; separate Take
    // calls would lose it.
    std::vector<std::pair<std::string, WPARAM>> got;
    for (auto& s : m_seen)
        if (s.msg == WM_CHAR || s.msg == WM_IME_CHAR)
            got.push_back({kvtest::MessageName(s.msg), s.wparam});
    EXPECT_EQ(got, (std::vector<std::pair<std::string, WPARAM>>{
                       {"CHAR", 'a'}, {"IME_CHAR", 0xD6D0}, {"IME_CHAR", 0x80}, {"CHAR", 'B'}}));
    for (auto& s : m_seen) {
        if (s.msg == WM_IME_CHAR || s.msg == WM_CHAR) {
            EXPECT_EQ(s.hwnd, h);
        }
    }
}

// The same character without a handler of its own: default processing turns it into two WM_CHAR
// messages, lead byte first.
TEST_F(Input, the_default_handling_of_an_ime_char_posts_its_two_bytes)
{
    Top(100, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    m_seen.clear();
    input::ImeChar(0xD6D0);
    Pump();
    auto chars = Take(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wparam, 0xD6u);
    EXPECT_EQ(chars[1].wparam, 0xD0u);
}

TEST_F(Input, the_wheel_goes_to_the_focus_window_with_screen_coordinates)
{
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    m_seen.clear();
    // The point is passed in client coordinates, but a wheel message carries screen coordinates,
    // unlike moves and presses: 10 + 3 = 13 and 20 + 4 = 24.
    input::MouseWheel(h, -120, 3, 4);
    Pump();
    auto wheel = Take(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    // The delta is the signed high half of wParam, so turning the wheel back stays -120.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wparam), -120);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lparam), 13);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lparam), 24);
}

// Stock cursors are shared: loading the same shape again answers the same handle, and an unknown
// number answers null.
TEST_F(Input, cursor_shapes_are_stock_numbers)
{
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), hand);
    EXPECT_EQ(GetCursorId(hand), IDC_HAND);
    EXPECT_EQ(LoadCursorA(nullptr, 12345), nullptr);
    // Sets a known cursor first, because the next call is checked by the previous cursor it
    // returns.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(headless::Current()->CursorId(), IDC_HAND);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}
