// Input as the platform delivers it: mouse messages to the capture holder
// or the window under the cursor, double clicks for classes that ask, keys
// to the focus window, and input-method characters with their GBK code.
#include <cstdlib>
#include <cstring>

#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/detail/WindowState.h"

namespace plat::input {

using namespace detail;

namespace {

// Turns mouse, wheel, key and text calls into window messages and hands them to PostInput. Mouse
// and key events first update the shared state behind WS(): the cursor point, the down and toggle
// bits of asyncKeys, and the last click. The message is then built from that state, so the update
// has to come before the flags are read. Mouse moves and buttons find their window through
// MouseTarget; keys, the wheel and input-method characters start from KeyTarget. WS().lock is
// taken in short blocks that end before PostInput is called. The four tables below share one
// index, the Button value.
constexpr int kButtonVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};

// MK_* flags from the keys as they are now. Called with the lock held.
WPARAM MouseFlagsLocked()
{
    auto& k = WS().asyncKeys;
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80)
        f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        f |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        f |= MK_CONTROL;
    return f;
}

// With a null hwnd the point is taken as screen coordinates already and comes back unchanged.
POINT ToScreen(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    if (hwnd)
        ClientToScreen(hwnd, &p);
    return p;
}

// Where mouse input at a screen point goes, and the point in its client
// coordinates.
HWND MouseTarget(POINT screen, POINT* client)
{
    // The capture holder wins even when the cursor is outside it, so a drag keeps its window.
    // *client is written only when a target is found; callers must test the answer before using
    // the point.
    HWND target = GetCapture();
    if (!target)
        target = WindowFromPoint(screen);
    if (!target)
        return nullptr;
    *client = screen;
    ScreenToClient(target, client);
    return target;
}

void PostMouse(HWND target, UINT msg, WPARAM wparam, POINT client, POINT screen)
{
    // lParam carries the client point in two 16-bit halves, while the MSG keeps the screen point.
    // Under capture the client point can be negative: x = -1 travels as 0xFFFF, so a receiver has
    // to sign-extend it.
    MSG m{target, msg, wparam, MAKELPARAM(client.x, client.y), GetTickCount(), screen};
    PostInput(target, m, msg == WM_MOUSEMOVE);
}

// Bit 0x80 means down, bit 1 is the toggle. From 0x00 a press gives 0x81, the release 0x01, the
// next press 0x80 and its release 0x00. A repeated press finds 0x80 set and leaves the toggle
// alone. Call it with the lock held.
void SetKey(int vk, bool down)
{
    auto& k = WS().asyncKeys[static_cast<std::size_t>(vk)];
    if (down && !(k & 0x80))
        k ^= 1; // each press flips the toggle
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

} // namespace

void MoveCursorTo(int screenX, int screenY)
{
    std::lock_guard guard(WS().lock);
    WS().cursor = {screenX, screenY};
}

void MouseMove(HWND hwnd, int x, int y)
{
    POINT screen = ToScreen(hwnd, x, y);
    // The cursor is stored before the target is looked up, so the position is kept even when no
    // window takes the move.
    MoveCursorTo(screen.x, screen.y);
    POINT client;
    HWND target = MouseTarget(screen, &client);
    if (!target)
        return;
    WPARAM flags;
    {
        std::lock_guard guard(WS().lock);
        flags = MouseFlagsLocked();
    }
    PostMouse(target, WM_MOUSEMOVE, flags, client, screen);
}

void MouseButton(HWND hwnd, Button button, bool down, int x, int y)
{
    int b = static_cast<int>(button);
    POINT screen = ToScreen(hwnd, x, y);
    POINT now;
    GetCursorPos(&now);
    // A button at a new place first sends a move there, so the window sees the cursor arrive
    // before the press. That move still carries the old button flags, because SetKey runs further
    // down.
    if (now.x != screen.x || now.y != screen.y)
        MouseMove(hwnd, x, y);
    POINT client;
    HWND target = MouseTarget(screen, &client);
    UINT msg = down ? kDown[b] : kUp[b];
    WPARAM flags;
    bool dblclks = false;
    {
        std::lock_guard guard(WS().lock);
        // The key state changes before the flags are read: a press message includes its own
        // button's MK_ flag and a release message does not. It also changes when there is no
        // target, so a release outside the windows does not leave the button down.
        SetKey(kButtonVk[b], down);
        flags = MouseFlagsLocked();
        if (!target)
            return;
        if (Win* w = FindWinLocked(target))
            dblclks = w->cls && (w->cls->style & CS_DBLCLKS);
        if (down) {
            auto& ws = WS();
            DWORD tick = GetTickCount();
            // A second press pairs with the first when window and button match, the time is within
            // GetDoubleClickTime and each axis moved at most 2 pixels: from x = 100, 102 still
            // pairs and 103 does not. If the class lacks CS_DBLCLKS, the press is recorded as a
            // new first click instead.
            bool again = ws.clickCanDouble && ws.clickWindow == target && ws.clickButton == b &&
                         tick - ws.clickTime <= GetDoubleClickTime() && std::abs(screen.x - ws.clickPoint.x) <= 2 &&
                         std::abs(screen.y - ws.clickPoint.y) <= 2;
            if (again && dblclks) {
                msg = kDouble[b];
                ws.clickCanDouble = false; // a third press starts over
            } else {
                ws.clickWindow = target;
                ws.clickButton = b;
                ws.clickTime = tick;
                ws.clickPoint = screen;
                ws.clickCanDouble = true;
            }
        }
    }
    if (down) {
        // A press activates the target's top-level window before the button message is posted.
        // This runs after the lock block has ended.
        HWND root = GetAncestorRoot(target);
        if (root && root != GetActiveWindow())
            SetActiveWindow(root);
    }
    PostMouse(target, msg, flags, client, screen);
}

void Click(HWND hwnd, Button button, int x, int y)
{
    MouseButton(hwnd, button, true, x, y);
    MouseButton(hwnd, button, false, x, y);
}

namespace {

HWND KeyTarget(bool* sys)
{
    HWND target = GetFocus();
    *sys = false;
    if (!target) {
        // Without a focus the active window gets the keys as system keys.
        target = GetActiveWindow();
        *sys = true;
    }
    return target;
}

} // namespace

void MouseWheel(HWND hwnd, int delta, int x, int y)
{
    POINT screen = ToScreen(hwnd, x, y);
    // The cursor moves without a WM_MOUSEMOVE being posted.
    MoveCursorTo(screen.x, screen.y);
    bool sys;
    HWND target = KeyTarget(&sys);
    if (!target)
        return;
    // A window inside the focus window's top-level window that lies under
    // the cursor scrolls itself, as desktops scroll what the mouse is over.
    if (HWND under = WindowFromPoint(screen); under && under != target && GetParent(under) &&
        GetAncestorRoot(under) == GetAncestorRoot(target))
        target = under;
    WPARAM flags;
    {
        std::lock_guard guard(WS().lock);
        flags = MouseFlagsLocked();
    }
    // Unlike the button and move messages, the wheel puts the screen point into lParam. The high
    // word of wParam is the delta, the low word the MK_ flags.
    MSG m{target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), delta), MAKELPARAM(screen.x, screen.y),
          GetTickCount(), screen};
    PostInput(target, m, false);
}

namespace {

// Keys whose messages carry bit 24 of lParam. The VK_PRIOR to VK_DOWN range covers Page Up, Page
// Down, End, Home and the four arrows.
bool IsExtended(int vk)
{
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_RCONTROL ||
           vk == VK_RMENU || vk == VK_DIVIDE;
}

void PostKey(int vk, bool down, bool repeat)
{
    bool altDown, wasDown;
    {
        std::lock_guard guard(WS().lock);
        // Read before SetKey overwrites it; afterwards a press would always look like a repeat.
        wasDown = WS().asyncKeys[static_cast<std::size_t>(vk & 0xFF)] & 0x80;
        SetKey(vk & 0xFF, down);
        // The generic modifiers follow their left and right keys.
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            SetKey(VK_SHIFT, down);
        if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            SetKey(VK_CONTROL, down);
        if (vk == VK_LMENU || vk == VK_RMENU)
            SetKey(VK_MENU, down);
        altDown = WS().asyncKeys[VK_MENU] & 0x80;
    }
    bool sys;
    HWND target = KeyTarget(&sys);
    if (!target)
        return;
    bool altKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10;
    // An Alt release is still a system key (Alt was down for it).
    sys = sys || altKey || altDown || (!down && vk == VK_MENU);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1. Bit 24 marks an extended key, bit 29 Alt held during a
    // press, bit 30 a key that was down before, bit 31 a release. A first plain press gives
    // 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
    LPARAM lp = 1;
    if (IsExtended(vk))
        lp |= 1 << 24;
    if (altDown && down)
        lp |= 1 << 29;
    if (down ? (repeat || wasDown) : true)
        lp |= 1 << 30;
    if (!down)
        lp |= static_cast<LPARAM>(1u << 31);
    POINT cursor;
    GetCursorPos(&cursor);
    // The cast through a 32-bit integer sign-extends bit 31 where LPARAM is wider, so a release
    // has a negative lParam.
    MSG m{target, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(static_cast<std::int32_t>(lp)), GetTickCount(),
          cursor};
    PostInput(target, m, false);
}

// The key and Shift of an ASCII character on a US keyboard; false for none.
bool KeyOf(char ch, int* vk, bool* shift, bool* ctrl)
{
    *shift = false;
    *ctrl = false;
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
        *vk = c - 'a' + 'A';
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = c;
        *shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *vk = c;
        return true;
    }
    // Control codes become Ctrl with a letter: 3 gives 'A' + 2, which is Ctrl+C. Backspace, Tab,
    // Return and line feed lie in this range too but are left to the switch below, which gives
    // them their own keys.
    if (c >= 1 && c <= 26 && c != '\b' && c != '\t' && c != '\r' && c != '\n') {
        *vk = 'A' + c - 1;
        *ctrl = true;
        return true;
    }
    for (int i = 0; i < 10; ++i)
        if (kShiftedDigits[i] == ch) {
            *vk = '0' + i;
            *shift = true;
            return true;
        }
    for (auto& o : kPunctuationKeys) {
        if (o.plain == ch) {
            *vk = o.vk;
            return true;
        }
        if (o.shifted == ch) {
            *vk = o.vk;
            *shift = true;
            return true;
        }
    }
    switch (c) {
    case ' ': *vk = VK_SPACE; return true;
    case '\r': *vk = VK_RETURN; return true;
    case '\n': *vk = VK_RETURN; *ctrl = true; return true;
    case '\b': *vk = VK_BACK; return true;
    case '\t': *vk = VK_TAB; return true;
    case 27: *vk = VK_ESCAPE; return true;
    default: return false;
    }
}

} // namespace

void KeyDown(int vk, bool repeat) { PostKey(vk, true, repeat); }
void KeyUp(int vk) { PostKey(vk, false, false); }

// Posts key messages only, no character message. The modifiers go down before the key and come up
// after it in reverse order, so the key is posted while they are held. A character KeyOf does not
// know is dropped.
void TypeChar(char ch)
{
    int vk;
    bool shift, ctrl;
    if (!KeyOf(ch, &vk, &shift, &ctrl))
        return;
    if (shift)
        KeyDown(VK_SHIFT);
    if (ctrl)
        KeyDown(VK_CONTROL);
    KeyDown(vk);
    KeyUp(vk);
    if (ctrl)
        KeyUp(VK_CONTROL);
    if (shift)
        KeyUp(VK_SHIFT);
}

void ImeChar(unsigned code)
{
    bool sys;
    HWND target = KeyTarget(&sys);
    if (!target)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The code is cut to 16 bits, lead byte high. The system-key answer of KeyTarget plays no part
    // here.
    PostInput(target, MSG{target, WM_IME_CHAR, static_cast<WPARAM>(code & 0xFFFF), 1, GetTickCount(), cursor}, false);
}

void TypeText(const char* gbk)
{
    if (!gbk)
        return;
    for (const char* p = gbk; *p;) {
        const char* next = CharNextA(p);
        auto lead = static_cast<unsigned char>(p[0]);
        // A two-byte step is a double-byte character: bytes 0xB0 0xA1 go out as 0xB0A1. A single
        // byte above 0x7F has no key to press and also goes out as an input-method character.
        if (next - p == 2)
            ImeChar((lead << 8) | static_cast<unsigned char>(p[1]));
        else if (lead > 0x7F)
            ImeChar(lead);
        else
            TypeChar(*p);
        p = next;
    }
}

} // namespace plat::input
