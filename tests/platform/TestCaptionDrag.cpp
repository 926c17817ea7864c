// The caption drag: WM_NCLBUTTONDOWN with HTCAPTION makes a top-level window
// follow the cursor until the left button is released, from injected input
// as from a display's.
#include "WindowFixture.h"
#include "platform/headless/HeadlessBackend.h"

using namespace plat;
using kvtest::WindowTest;

namespace {

class CaptionDrag : public WindowTest {
protected:
    // A shown popup at (10, 20), 200 x 100, pressed at client (30, 5) with
    // the caption drag asked for, as a control on a title bar does.
    HWND PressOnCaption()
    {
        HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE);
        input::MouseMove(h, 30, 5);
        input::MouseButton(h, input::Button::Left, true, 30, 5);
        Pump();
        ReleaseCapture();
        PostMessageA(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(30, 5));
        Pump();
        m_seen.clear();
        return h;
    }
    static RECT WindowRectOf(HWND h)
    {
        RECT r{};
        GetWindowRect(h, &r);
        return r;
    }
    int MouseMessages() const
    {
        int n = 0;
        for (const auto& s : m_seen)
            n += s.msg >= WM_MOUSEFIRST && s.msg <= WM_MOUSELAST && s.msg != WM_MOUSEWHEEL;
        return n;
    }
};

} // namespace

TEST_F(CaptionDrag, the_window_follows_the_cursor_until_the_button_is_released)
{
    HWND h = PressOnCaption();
    EXPECT_EQ(GetCaptionDragWindow(), h);
    EXPECT_EQ(GetCapture(), h);

    // The cursor is at (40, 25) on the screen; the window keeps its offset.
    input::MouseMove(h, 50, 35); // screen (60, 55)
    Pump();
    EXPECT_EQ(WindowRectOf(h).left, 30);
    EXPECT_EQ(WindowRectOf(h).top, 50);
    EXPECT_EQ(Take(WM_MOVE).size(), 1u);
    // Outside the window the capture keeps the moves coming.
    POINT far{700, 400};
    ScreenToClient(h, &far);
    input::MouseMove(h, far.x, far.y);
    Pump();
    EXPECT_EQ(WindowRectOf(h).left, 670);
    EXPECT_EQ(WindowRectOf(h).top, 395);
    EXPECT_EQ(WindowRectOf(h).right - WindowRectOf(h).left, 200);
    const auto* shown = headless::Current()->Window(h);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->client.left, 670);

    // The release ends it; the move loop took every mouse message.
    input::MouseButton(h, input::Button::Left, false, 30, 5);
    Pump();
    EXPECT_EQ(GetCaptionDragWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MouseMessages(), 0);

    input::MouseMove(h, 80, 60);
    Pump();
    EXPECT_EQ(WindowRectOf(h).left, 670);
    EXPECT_EQ(MouseMessages(), 1); // an ordinary move again
}

TEST_F(CaptionDrag, moves_queued_before_the_drag_began_are_followed_too)
{
    HWND h = Top(200, 100, WS_POPUP | WS_VISIBLE);
    input::MouseMove(h, 30, 5);
    input::MouseButton(h, input::Button::Left, true, 30, 5);
    Pump();
    PostMessageA(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(30, 5));
    input::MouseMove(h, 40, 15);
    m_seen.clear();
    Pump();
    EXPECT_EQ(WindowRectOf(h).left, 20);
    EXPECT_EQ(WindowRectOf(h).top, 30);
    EXPECT_EQ(MouseMessages(), 0);
    input::MouseButton(h, input::Button::Left, false, 30, 5);
    Pump();
    EXPECT_EQ(GetCaptionDragWindow(), nullptr);
    EXPECT_EQ(MouseMessages(), 0);
}

struct NoDragCase {
    const char* name;
    bool buttonDown;
    WPARAM hit;
    bool child;
};

TEST_F(CaptionDrag, no_drag_without_the_button_down_for_another_hit_or_on_a_child_window)
{
    const NoDragCase cases[] = {
        {"button already released", false, HTCAPTION, false},
        {"client hit", true, HTCLIENT, false},
        {"child window", true, HTCAPTION, true},
    };
    for (const NoDragCase& c : cases) {
        ResetWindowSystem();
        RegisterClass("KvTest", 0);
        HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
        HWND target = c.child ? Child(top, 10, 10, 50, 50) : top;
        if (c.buttonDown)
            input::MouseButton(target, input::Button::Left, true, 20, 20);
        Pump();
        ReleaseCapture();
        PostMessageA(target, WM_NCLBUTTONDOWN, c.hit, 0);
        Pump();
        EXPECT_EQ(GetCaptionDragWindow(), nullptr) << c.name;
        input::MouseMove(target, 40, 40);
        Pump();
        EXPECT_EQ(WindowRectOf(top).left, 10) << c.name;
    }
}

TEST_F(CaptionDrag, another_window_taking_the_capture_ends_the_drag)
{
    HWND h = PressOnCaption();
    HWND other = Top(50, 50, WS_POPUP | WS_VISIBLE);
    SetCapture(other);
    EXPECT_EQ(GetCaptionDragWindow(), nullptr);
    input::MouseMove(h, 90, 90);
    Pump();
    EXPECT_EQ(WindowRectOf(h).left, 10);
}

TEST_F(CaptionDrag, a_destroyed_window_ends_its_drag)
{
    HWND h = PressOnCaption();
    DestroyWindow(h);
    HWND next = Top(200, 100, WS_POPUP | WS_VISIBLE);
    input::MouseMove(next, 5, 5);
    Pump();
    EXPECT_EQ(GetCaptionDragWindow(), nullptr);
    EXPECT_EQ(Take(WM_MOUSEMOVE).size(), 1u);
}
