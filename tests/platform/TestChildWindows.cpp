// Child windows as the display shows them: a child's surface drawn over its
// parent's and clipped to it, moved, restacked and hidden with the window
// calls; mouse input over a child reaching the child, its parents told of a
// press; and the system's "static" class.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"
#include "WindowFixture.h"

namespace {

using namespace plat;

// Paints the whole client area of a window one colour (0x00RRGGBB).
void Paint(HWND hwnd, std::uint32_t colour)
{
    // A failed ASSERT here leaves only Paint; the calling test goes on.
    RECT c{};
    ASSERT_TRUE(GetClientRect(hwnd, &c));
    std::vector<std::uint32_t> px(static_cast<size_t>(c.right) * c.bottom, colour);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = c.right;
    // A negative height marks the rows as top first.
    bi.bmiHeader.biHeight = -c.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(hwnd);
    SetDIBitsToDevice(dc, 0, 0, c.right, c.bottom, 0, 0, 0, c.bottom, px.data(), &bi, 0);
    ReleaseDC(hwnd, dc);
}

// Comparing rectangles as text makes a failure print all four edges.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The pixel as displayed, with the children drawn in, at client coordinates of the top-level
// window; GetWindowPixel in contrast reads one window's own surface. Without a surface or outside
// it the result is 0xFFFFFFFF, which equals none of the test colours, so a bad position fails the
// comparison.
std::uint32_t Shown(HWND top, int x, int y)
{
    WindowSurface s;
    if (!ReadShownSurface(top, &s) || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0xFFFFFFFF;
    return s.pixels[static_cast<size_t>(y) * s.width + x];
}

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kGrey = 0x808080;

class ChildWindows : public kvtest::WindowTest {};

TEST_F(ChildWindows, a_child_is_drawn_over_its_parent_and_clipped_to_the_parent_client_area)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 20, 20, 50, 30);
    // Placed relative to the child, this is (60, 30) to (100, 70) in the top-level window. The
    // child ends at (70, 50), so only the part from (60, 30) to (70, 50) may show.
    HWND grandchild = Child(child, 40, 10, 40, 40);
    Paint(top, kRed);
    Paint(child, kBlue);
    Paint(grandchild, kGreen);

    struct Case {
        const char* name;
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {"the top-level window alone", 5, 5, kRed},
        {"the child", 25, 25, kBlue},
        {"the grandchild inside the child", 65, 40, kGreen},
        {"the grandchild beyond its parent is cut off", 80, 40, kRed},
        {"below the child", 25, 60, kRed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(top, c.x, c.y), c.expected) << c.name;
    // The window's own surface keeps only what was drawn into it.
    EXPECT_EQ(GetWindowPixel(top, 25, 25), kRed);
    // (5, 5) of the child is the same spot as (25, 25) of its parent, whose own surface is still
    // red there.
    EXPECT_EQ(GetWindowPixel(child, 5, 5), kBlue);
}

TEST_F(ChildWindows, moving_and_hiding_a_child_shows_what_it_covered)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 10, 10, 30, 30);
    Paint(top, kRed);
    Paint(child, kBlue);
    auto* headless = headless::Current();
    ASSERT_NE(headless, nullptr);

    // Nothing is painted after the move: the child's surface has to travel with it, and the red it
    // covered has to come back from the parent's surface.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 100, 50, 30, 30, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(Shown(top, 15, 15), kRed);
    EXPECT_EQ(Shown(top, 105, 55), kBlue);
    // The backend was shown the old and the new place at once.
    const RECT dirty = headless->Window(top)->lastDirty;
    // The smallest rectangle around the old place, 10,10 to 40,40, and the new one, 100,50 to
    // 130,80.
    EXPECT_EQ(RectText(dirty), "10,10,130,80");

    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(Shown(top, 105, 55), kRed);
    // The blue returns without a new Paint, so hiding must keep the child's surface.
    ShowWindow(child, SW_SHOW);
    EXPECT_EQ(Shown(top, 105, 55), kBlue);

    // A child sized to nothing covers nothing.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(Shown(top, 105, 55), kRed);
    // The empty child now stands at (0, 0), and even that pixel remains the parent's.
    EXPECT_EQ(Shown(top, 0, 0), kRed);
}

TEST_F(ChildWindows, a_later_sibling_lies_over_an_earlier_one_until_restacked)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND first = Child(top, 10, 10, 40, 40);
    HWND second = Child(top, 30, 30, 40, 40);
    Paint(top, kRed);
    Paint(first, kBlue);
    Paint(second, kGreen);
    // The siblings overlap from (30, 30) to (50, 50), so this point belongs to both and shows
    // whichever is on top.
    EXPECT_EQ(Shown(top, 35, 35), kGreen);
    // With SWP_NOMOVE and SWP_NOSIZE the zeros are ignored and only the stacking order changes.
    ASSERT_TRUE(SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(Shown(top, 35, 35), kBlue);
}

TEST_F(ChildWindows, a_child_that_paints_later_is_shown_through_its_top_level_window)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 10, 10, 30, 30);
    Paint(top, kRed);
    auto* headless = headless::Current();
    // Taken after the parent's paint, so that a higher count can only come from the child's.
    const int before = headless->Window(top)->presents;
    Paint(child, kGrey);
    EXPECT_GT(headless->Window(top)->presents, before);
    // The changed area is given in the top-level window's coordinates, not the child's, where it
    // would start at 0,0.
    EXPECT_EQ(RectText(headless->Window(top)->lastDirty), "10,10,40,40");
    EXPECT_EQ(Shown(top, 12, 12), kGrey);
    // A hidden child paints into its own surface only.
    ShowWindow(child, SW_HIDE);
    // The child's surface still accepts drawing while hidden; the top-level window goes on showing
    // its own red.
    Paint(child, kBlue);
    EXPECT_EQ(Shown(top, 12, 12), kRed);
    EXPECT_EQ(GetWindowPixel(child, 2, 2), kBlue);
}

TEST_F(ChildWindows, mouse_input_over_a_child_goes_to_the_child_and_its_parent_hears_of_the_press)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 50, 20, 60, 40);
    // The same kind of child, but with the style that keeps its parent from being notified.
    HWND quiet = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "KvTest", "quiet", WS_CHILD | WS_VISIBLE, 120, 20, 40, 40,
                                 top, nullptr, nullptr, nullptr);
    // Creating a child can itself send WM_PARENTNOTIFY, so earlier messages are handled and
    // forgotten before the clicks are counted.
    Pump();
    m_seen.clear();

    // The click is given in the top-level window's coordinates. The child starts at (50, 20), so
    // it receives the press at (10, 10).
    input::Click(top, input::Button::Left, 60, 30);
    Pump();
    auto downs = Take(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lparam), 10);
    auto notes = Take(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hwnd, top);
    // The notification names the press in the low word of wParam and gives its place in the
    // parent's coordinates, hence (60, 30) again.
    EXPECT_EQ(LOWORD(notes[0].wparam), WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(notes[0].lparam), 60);
    EXPECT_EQ(GET_Y_LPARAM(notes[0].lparam), 30);

    m_seen.clear();
    // x 130 lies in the second child, which spans 120 to 160. It gets the press, and its parent
    // hears nothing.
    input::Click(top, input::Button::Right, 130, 30);
    Pump();
    auto rdowns = Take(WM_RBUTTONDOWN);
    ASSERT_EQ(rdowns.size(), 1u);
    EXPECT_EQ(rdowns[0].hwnd, quiet);
    EXPECT_TRUE(Take(WM_PARENTNOTIFY).empty());

    // Outside every child the top-level window gets it.
    m_seen.clear();
    input::Click(top, input::Button::Left, 5, 5);
    Pump();
    downs = Take(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, top);
}

TEST_F(ChildWindows, the_wheel_over_a_child_scrolls_the_child_and_elsewhere_the_focus_window)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 50, 20, 60, 40);
    // With the focus on the top-level window, a wheel message that arrives at the child can only
    // have been directed there by the cursor's position.
    SetFocus(top);
    Pump();
    struct Case {
        const char* name;
        int x, y;
        HWND expected;
    } cases[] = {
        {"over the child", 60, 30, child},
        {"beside it", 5, 5, top},
    };
    for (const Case& c : cases) {
        m_seen.clear();
        // 120 is one notch of the wheel, WHEEL_DELTA.
        input::MouseWheel(top, 120, c.x, c.y);
        Pump();
        auto wheels = Take(WM_MOUSEWHEEL);
        ASSERT_EQ(wheels.size(), 1u) << c.name;
        EXPECT_EQ(wheels[0].hwnd, c.expected) << c.name;
    }
}

TEST_F(ChildWindows, the_static_class_is_always_there_and_paints_its_face_and_title)
{
    HWND top = Top(200, 100, WS_POPUP | WS_VISIBLE);
    // Class names are matched without regard to case, so both spellings must create the window.
    for (const char* name : {"static", "STATIC"}) {
        HWND s = CreateWindowExA(0, name, "AD", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 100,
                                 100, top, nullptr, nullptr, nullptr);
        ASSERT_NE(s, nullptr) << name;
        // Has the window painted at once, without pumping messages, so its pixels can be read
        // next.
        ASSERT_TRUE(UpdateWindow(s));
        // (90, 90) is far from the short title and shows the bare face colour.
        EXPECT_EQ(GetWindowPixel(s, 90, 90), 0xF0F0F0u) << name;
        // The title's first letter lies in the top-left corner, in black.
        int dark = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x)
                dark += GetWindowPixel(s, x, y) == 0;
        // A threshold rather than an exact count, so the check does not depend on the precise
        // shape of the glyph.
        EXPECT_GT(dark, 4) << name;
        // The child sits at (0, 0), so the same coordinates hold in its parent.
        EXPECT_EQ(Shown(top, 90, 90), 0xF0F0F0u) << name;
        // Removed so that the next spelling is not checked against pixels of this window.
        DestroyWindow(s);
    }
    WNDCLASSEXA wc{};
    EXPECT_TRUE(GetClassInfoExA(nullptr, "Static", &wc));
    // The class must be found after a reset too, with no registration by the test.
    ResetWindowSystem();
    EXPECT_TRUE(GetClassInfoExA(nullptr, "static", &wc));
}

} // namespace
