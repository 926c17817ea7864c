// The browser's window and its behaviour: navigation with the site's
// events, the document stream, the view (a sunken border unless the host
// flags say no, a vertical scroll bar unless they say SCROLL_NO), scrolling
// by position, wheel, arrows, pages and the dragged thumb, links followed
// on a click and the right button told to the site.
//
// Sections: [window class] [browser] [navigation] [document] [view]
//           [input]
#include "platform/browser/Browser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/browser/HtmlPage.h"

namespace plat::browser {

// [window class] ------------------------------------------------------------

namespace {

// Draws a stored HTML page into a child window and turns mouse input into scrolling and link
// clicks, telling a site object about navigation. The window's user data holds the Browser
// pointer, so BrowserWindowProc can pass messages to OnMessage. Geometry is not cached: Measure
// works it out afresh for painting, hit tests and size queries, from the host flags and the page.
// The scroll offsets may be out of range, or waiting for the end, until ClampScroll has run
// against a fresh Layout. Changes to the view call Invalidate, and the drawing itself follows on
// WM_PAINT.
constexpr const char* kClassName = "KvBrowserView";
// Shared by all Browser objects. While it is set, Navigate stops after announcing the download and
// leaves the state at READYSTATE_LOADING.
bool g_holdNavigations = false;

LRESULT BrowserWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Null while CreateWindowExA is still running and after the pointer has been cleared on
    // destruction; the default procedure answers those messages.
    auto* browser = reinterpret_cast<Browser*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!browser)
        return DefWindowProcA(hwnd, msg, wparam, lparam);
    return browser->OnMessage(msg, wparam, lparam);
}

// Registered on first use, and again after the window system was reset.
bool EnsureClass()
{
    WNDCLASSEXA wc{};
    if (GetClassInfoExA(nullptr, kClassName, &wc))
        return true;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BrowserWindowProc;
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

// The view's parts.
constexpr int kBorder = 2;
// Both the width of the scroll bar and the height of each arrow box at its ends.
constexpr int kBar = 16;
constexpr int kLine = 16;     // an arrow's step
constexpr int kWheelStep = 48; // one notch of the wheel
constexpr int kMinThumb = 8;
// Pixels the pointer may move on either axis between press and release and still count as a click.
constexpr int kClickSlop = 4;

} // namespace

// [browser] ------------------------------------------------------------------

Browser::Browser(HWND parent, BrowserSite* site) : m_parent(parent), m_site(site) {}

// Answers null when the parent is not a window, or when the class or the window cannot be made.
// The caller owns the result, and the window belongs to the object.
std::unique_ptr<Browser> Browser::Create(HWND parent, const RECT& rect, BrowserSite* site)
{
    if (!IsWindow(parent) || !EnsureClass())
        return nullptr;
    std::unique_ptr<Browser> b(new Browser(parent, site));
    b->m_hwnd = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left, rect.top,
                                std::max<LONG>(0, rect.right - rect.left), std::max<LONG>(0, rect.bottom - rect.top),
                                parent, nullptr, nullptr, nullptr);
    if (!b->m_hwnd)
        return nullptr;
    // Stored only once m_hwnd is set, so OnMessage never runs for the messages sent during
    // creation. The raw pointer stays good when the unique_ptr is moved, because the object itself
    // does not move.
    SetWindowLongPtrA(b->m_hwnd, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(b.get()));
    return b;
}

Browser::~Browser()
{
    if (m_hwnd && IsWindow(m_hwnd)) {
        // Cleared before DestroyWindow, so that the messages sent during destruction go to the
        // default procedure and not into an object that is being torn down.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

void Browser::SetRect(const RECT& rect)
{
    if (!m_hwnd)
        return;
    SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left),
                 std::max<LONG>(0, rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answers the previous setting, so a caller can put it back afterwards.
bool Browser::HoldNavigations(bool hold)
{
    bool old = g_holdNavigations;
    g_holdNavigations = hold;
    return old;
}

// Only stores the value for GetOption; an index outside 0 to BROWSER_OPTION_COUNT - 1 is refused.
bool Browser::SetOption(int option, int value)
{
    if (option < 0 || option >= BROWSER_OPTION_COUNT)
        return false;
    m_options[option] = value;
    return true;
}

bool Browser::GetOption(int option, int* value) const
{
    if (option < 0 || option >= BROWSER_OPTION_COUNT || !value)
        return false;
    *value = m_options[option];
    return true;
}

// [navigation] ---------------------------------------------------------------

void Browser::Navigate(const std::string& url)
{
    // The site may veto here, before the address, the state or the page has changed, so a
    // cancelled navigation leaves the present document as it was.
    bool cancel = false;
    if (m_site)
        m_site->BeforeNavigate(url, &cancel);
    if (cancel)
        return;
    if (m_site)
        m_site->DownloadBegin();
    m_url = url;
    m_readyState = READYSTATE_LOADING;
    // A held navigation keeps the old page on view, although m_url already names the new address,
    // and sends no completion events.
    if (g_holdNavigations)
        return;
    // No network: every address completes at once, as a blank document.
    NewDocument();
    m_page->Close();
    // Set before the completion events, so a site that asks for the state from inside one of them
    // finds it complete.
    m_readyState = READYSTATE_COMPLETE;
    Invalidate();
    if (m_site) {
        m_site->NavigateComplete(url);
        m_site->ProgressChange(100, 100);
        m_site->DownloadComplete();
        m_site->DocumentComplete(url);
    }
}

// Takes page coordinates, with the scroll offset already added. The site may replace the address
// through TranslateUrl, and the result still passes through BeforeNavigate in Navigate.
void Browser::FollowLink(int x, int y)
{
    std::string url;
    if (!m_page || !m_page->ClickAt(x, y, &url))
        return;
    std::string translated;
    if (m_site && m_site->TranslateUrl(url, &translated))
        url = translated;
    Navigate(url);
}

// [document] -----------------------------------------------------------------

void Browser::NewDocument()
{
    m_page = std::make_unique<HtmlPage>();
    m_page->Open();
    // The flags are read once per document, so a change in the site's answer affects the border
    // and scroll bar only from the next document on.
    m_hostFlags = m_site ? m_site->HostFlags() : 0;
    m_scrollX = m_scrollY = 0;
    // Drops a scroll to the end that was still waiting for the previous document.
    m_scrollEndX = m_scrollEndY = false;
}

void Browser::Write(std::string_view gbkHtml)
{
    // Writing with no open page starts a new document, which discards the old content and its
    // scroll position; further writes append to the open one.
    if (!m_page || !m_page->IsOpen())
        NewDocument();
    m_page->Write(gbkHtml);
    Invalidate();
}

bool Browser::CloseDocument()
{
    if (!m_page)
        return false;
    m_page->Close();
    return true;
}

void Browser::OpenDocument()
{
    NewDocument();
    Invalidate();
}

// [view] -----------------------------------------------------------------------

struct Browser::Layout {
    int clientW = 0, clientH = 0;
    RECT page{};  // where the page shows, client coordinates
    bool bar = false;
    RECT barRect{};
    int contentW = 0, contentH = 0;
    // The thumb's place in the track (client y) and the track.
    int trackTop = 0, trackBottom = 0;
    // Equal values mean that there is no thumb, because the content fits or the track is too
    // short.
    int thumbTop = 0, thumbBottom = 0;
};

// Lays the page out for the present window size. Example with flags 0, a client area of 200 x 100
// and content 384 high: the page is (2, 2, 182, 98), so the view is 180 x 96, and the track runs
// from 18 to 82, 64 long. The thumb is 64 * 96 / 384 = 16 high. At scroll 144 of a range of 288
// its top is 18 + 48 * 144 / 288 = 42.
Browser::Layout Browser::Measure()
{
    Layout l;
    RECT c{};
    if (m_hwnd)
        GetClientRect(m_hwnd, &c);
    l.clientW = c.right;
    l.clientH = c.bottom;
    const int border = (m_hostFlags & HOSTFLAG_NO3DBORDER) ? 0 : kBorder;
    l.bar = !(m_hostFlags & HOSTFLAG_SCROLL_NO);
    // The right and bottom edges never fall below the border, so a tiny window gives an empty page
    // area and not an inverted one.
    l.page = {border, border, std::max(border, l.clientW - border - (l.bar ? kBar : 0)),
              std::max(border, l.clientH - border)};
    if (l.bar)
        l.barRect = {l.page.right, border, std::max<LONG>(l.page.right, l.clientW - border), l.page.bottom};
    const int viewW = l.page.right - l.page.left, viewH = l.page.bottom - l.page.top;
    if (m_page) {
        // The width must be set before the size is asked for, since the height of the content
        // depends on where its lines wrap.
        m_page->SetWidth(viewW);
        SIZE s = m_page->ContentSize();
        // Content counts as at least the size of the view, which keeps the scroll range from going
        // negative.
        l.contentW = std::max<int>(s.cx, viewW);
        l.contentH = std::max<int>(s.cy, viewH);
    }
    if (l.bar) {
        l.trackTop = l.barRect.top + kBar;
        l.trackBottom = std::max<int>(l.trackTop, l.barRect.bottom - kBar);
        const int track = l.trackBottom - l.trackTop;
        if (l.contentH > viewH && viewH > 0 && track > kMinThumb) {
            int thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * viewH / l.contentH));
            const int range = l.contentH - viewH;
            // Clamped in a local copy, because callers may measure before ClampScroll has
            // corrected m_scrollY.
            const int scroll = std::clamp(m_scrollY, 0, range);
            l.thumbTop = l.trackTop + static_cast<int>(static_cast<long long>(track - thumb) * scroll / range);
            l.thumbBottom = l.thumbTop + thumb;
        }
    }
    return l;
}

// Settles a waiting scroll to the end, then limits both offsets to the layout given. With content
// 384 and a view of 96, a waiting end first sets m_scrollY to 384 and the clamp brings it to 288.
void Browser::ClampScroll(const Layout& l)
{
    const int viewW = l.page.right - l.page.left, viewH = l.page.bottom - l.page.top;
    if (m_scrollEndX)
        m_scrollX = l.contentW;
    if (m_scrollEndY)
        m_scrollY = l.contentH;
    // The request is used up here; content added later does not pull the view down unless ScrollTo
    // is called again.
    m_scrollEndX = m_scrollEndY = false;
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, l.contentW - viewW));
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, l.contentH - viewH));
}

// A negative coordinate asks for the end of that axis. Other values are stored unchecked and
// limited by the next ClampScroll.
bool Browser::ScrollTo(int x, int y)
{
    if (!m_page)
        return false;
    // The end is found when the page is next laid out, so that a run of
    // lines each followed by a scroll to the end lays the page out once.
    m_scrollEndX = x < 0;
    m_scrollEndY = y < 0;
    if (x >= 0)
        m_scrollX = x;
    if (y >= 0)
        m_scrollY = y;
    Invalidate();
    return true;
}

// Either pointer may be null. The sizes are never smaller than the view, even for a short page.
bool Browser::GetScrollSize(int* width, int* height)
{
    if (!m_page)
        return false;
    Layout l = Measure();
    if (width)
        *width = l.contentW;
    if (height)
        *height = l.contentH;
    return true;
}

// Not a plain getter: it lays the page out and settles a waiting scroll to the end, so the answer
// is the offset that painting would use.
POINT Browser::ScrollPosition()
{
    if (m_page)
        ClampScroll(Measure());
    return POINT{m_scrollX, m_scrollY};
}

void Browser::Invalidate()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, 0);
}

namespace {

// The pitch is in pixels, and the number of rows follows from the buffer's size. Right and bottom
// are exclusive, and the rectangle is clipped to the buffer, so callers may pass edges that lie
// outside it.
void FillRect32(std::vector<std::uint32_t>& px, int pitch, RECT r, std::uint32_t colour)
{
    const int rows = static_cast<int>(px.size()) / std::max(1, pitch);
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, pitch);
    r.bottom = std::min<LONG>(r.bottom, rows);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(px.begin() + static_cast<std::ptrdiff_t>(y) * pitch + r.left,
                  px.begin() + static_cast<std::ptrdiff_t>(y) * pitch + r.right, colour);
}

// A small triangle pointing up or down, centred in the box.
void Arrow(std::vector<std::uint32_t>& px, int pitch, RECT box, bool up)
{
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Four rows, 1, 3, 5 and 7 pixels wide, starting from the tip. An up arrow with cy = 10 fills
    // rows 8 to 11, a down arrow rows 11 to 8.
    for (int i = 0; i < 4; ++i) {
        const int y = up ? cy - 2 + i : cy + 1 - i;
        FillRect32(px, pitch, {cx - i, y, cx + i + 1, y + 1}, 0x404040);
    }
}

} // namespace

// Composes the whole client area in memory and copies it in one call, so no half-drawn state
// reaches the screen. Without a page the area is plain white.
void Browser::Paint()
{
    if (!m_hwnd)
        return;
    Layout l = m_page ? Measure() : Layout{};
    if (!m_page) {
        RECT c{};
        GetClientRect(m_hwnd, &c);
        l.clientW = c.right;
        l.clientH = c.bottom;
    }
    if (l.clientW <= 0 || l.clientH <= 0)
        return;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(l.clientW) * l.clientH, 0xFFFFFFu);
    if (m_page) {
        ClampScroll(l);
        // Measured again because ClampScroll may have changed m_scrollY, and the thumb's place is
        // derived from it.
        l = Measure();
        const int viewW = l.page.right - l.page.left, viewH = l.page.bottom - l.page.top;
        if (viewW > 0 && viewH > 0)
            m_page->Draw(px.data() + static_cast<std::size_t>(l.page.top) * l.clientW + l.page.left, viewW, viewH,
                         l.clientW, m_scrollX, m_scrollY);
        // The page's left edge equals the border width, so this is true only when the border is
        // wanted.
        if (l.page.left > 0) {
            // The sunken border: dark above and left, light below and right.
            const int w = l.clientW, h = l.clientH;
            FillRect32(px, w, {0, 0, w, 1}, 0xA0A0A0);
            FillRect32(px, w, {0, 0, 1, h}, 0xA0A0A0);
            FillRect32(px, w, {1, 1, w - 1, 2}, 0x696969);
            FillRect32(px, w, {1, 1, 2, h - 1}, 0x696969);
            FillRect32(px, w, {0, h - 1, w, h}, 0xFFFFFF);
            FillRect32(px, w, {w - 1, 0, w, h}, 0xFFFFFF);
            FillRect32(px, w, {1, h - 2, w - 1, h - 1}, 0xE3E3E3);
            FillRect32(px, w, {w - 2, 1, w - 1, h - 1}, 0xE3E3E3);
        }
        if (l.bar) {
            FillRect32(px, l.clientW, l.barRect, 0xF0F0F0);
            RECT up{l.barRect.left, l.barRect.top, l.barRect.right, l.barRect.top + kBar};
            RECT down{l.barRect.left, l.barRect.bottom - kBar, l.barRect.right, l.barRect.bottom};
            FillRect32(px, l.clientW, up, 0xE0E0E0);
            FillRect32(px, l.clientW, down, 0xE0E0E0);
            Arrow(px, l.clientW, up, true);
            Arrow(px, l.clientW, down, false);
            if (l.thumbBottom > l.thumbTop)
                FillRect32(px, l.clientW, {l.barRect.left + 2, l.thumbTop, l.barRect.right - 2, l.thumbBottom},
                           0xC0C0C0);
        }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = l.clientW;
    // A negative height marks the rows as top first, which is how px is filled.
    bi.bmiHeader.biHeight = -l.clientH;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(m_hwnd);
    SetDIBitsToDevice(dc, 0, 0, l.clientW, l.clientH, 0, 0, 0, l.clientH, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(m_hwnd, dc);
}

// [input] -----------------------------------------------------------------------

void Browser::ScrollBy(int dy)
{
    if (!m_page)
        return;
    Layout l = Measure();
    // Settles a waiting end or an offset out of range before the step is added. With a range of
    // 288 and an end waiting, one notch up gives 288 - 48 = 240; without this the step would be
    // lost to the end request.
    ClampScroll(l);
    m_scrollY += dy;
    ClampScroll(l);
    Invalidate();
}

void Browser::OnLeftDown(int x, int y)
{
    m_pressInPage = false;
    m_draggingThumb = false;
    if (!m_page)
        return;
    Layout l = Measure();
    POINT p{x, y};
    if (l.bar && PtInRect(&l.barRect, p)) {
        const int viewH = l.page.bottom - l.page.top;
        if (y < l.trackTop)
            ScrollBy(-kLine);
        else if (y >= l.trackBottom)
            ScrollBy(kLine);
        else if (l.thumbBottom > l.thumbTop && y >= l.thumbTop && y < l.thumbBottom) {
            // The distance from the thumb's top to the pointer is kept, so the thumb does not jump
            // when the drag starts. The capture keeps the mouse messages coming when the pointer
            // leaves the window.
            m_draggingThumb = true;
            m_grabY = y - l.thumbTop;
            SetCapture(m_hwnd);
        } else if (l.thumbBottom > l.thumbTop) {
            // A press on the track beside the thumb moves by one view height towards the pointer.
            ScrollBy(y < l.thumbTop ? -viewH : viewH);
        }
        return;
    }
    if (PtInRect(&l.page, p)) {
        m_pressInPage = true;
        m_press = p;
    }
}

// Acts only during a thumb drag. It reverses the thumb formula in Measure: with a track of 64 and
// a thumb of 16 there is room for 48, so a thumb 24 below the track's top gives 288 * 24 / 48 =
// 144.
void Browser::OnMouseMove(int, int y)
{
    if (!m_draggingThumb || !m_page)
        return;
    Layout l = Measure();
    const int viewH = l.page.bottom - l.page.top;
    const int thumb = l.thumbBottom - l.thumbTop;
    const int room = l.trackBottom - l.trackTop - thumb;
    // Leaves before the division below when the thumb has nowhere to move.
    if (room <= 0)
        return;
    const int top = std::clamp(y - m_grabY - l.trackTop, 0, room);
    m_scrollY = static_cast<int>(static_cast<long long>(l.contentH - viewH) * top / room);
    ClampScroll(l);
    Invalidate();
}

void Browser::OnLeftUp(int x, int y)
{
    if (m_draggingThumb) {
        // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED. The end of a drag
        // returns here and is never taken for a click on a link.
        m_draggingThumb = false;
        ReleaseCapture();
        return;
    }
    if (!m_pressInPage)
        return;
    m_pressInPage = false;
    if (std::abs(x - m_press.x) > kClickSlop || std::abs(y - m_press.y) > kClickSlop)
        return;
    Layout l = Measure();
    ClampScroll(l);
    // Turns client coordinates into page coordinates: with the border of 2 and m_scrollY at 144, a
    // release at (30, 50) asks for (28, 192).
    FollowLink(x - l.page.left + m_scrollX, y - l.page.top + m_scrollY);
}

LRESULT Browser::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint mark the window as painted even when Paint returns early;
        // without them WM_PAINT would keep coming.
        BeginPaint(m_hwnd, &ps);
        Paint();
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
        Invalidate();
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_RBUTTONUP:
        if (m_site) {
            POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            // The site receives the point in screen coordinates, while the message carries client
            // ones.
            ClientToScreen(m_hwnd, &p);
            m_site->ContextMenu(p);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // The high word is signed, and a positive value means the wheel was turned away from the
        // user, hence the minus sign below. Multiplying first keeps part notches: a delta of 40
        // gives -40 * 48 / 120 = -16.
        const int delta = static_cast<short>(HIWORD(static_cast<DWORD>(wparam)));
        ScrollBy(-delta * kWheelStep / WHEEL_DELTA);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window may take the capture in mid-drag; the button's release might then never
        // arrive here, so the drag ends now.
        m_draggingThumb = false;
        return 0;
    case WM_NCDESTROY:
        // A parent's destruction took the window first.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
        // The Browser object outlives its window. With the handle null, SetRect, Invalidate and
        // Paint do nothing, and the destructor does not destroy the window a second time.
        m_hwnd = nullptr;
        return 0;
    default:
        return DefWindowProcA(m_hwnd, msg, wparam, lparam);
    }
}

} // namespace plat::browser
