// The headless display backend: the default for tests and for runs
// without a screen.
#include "platform/headless/HeadlessBackend.h"

namespace plat::headless {

// Keeps one record per window, keyed by handle, that the notifications update and Window reads
// back. WindowCreated makes the record and WindowDestroyed drops it; the updates between them
// ignore an unknown handle rather than create an entry. Clipboard and screen values are held apart
// from the windows. Nothing here locks, so calls must not overlap across threads.
void HeadlessBackend::WindowCreated(const BackendWindowInfo& info)
{
    auto& w = m_windows[info.hwnd];
    // A handle used again starts afresh, with no counts or flags left from its earlier window.
    w = WindowRecord{};
    w.title = info.title;
    w.client = info.client;
    w.topMost = (info.exStyle & WS_EX_TOPMOST) != 0;
}

void HeadlessBackend::WindowDestroyed(HWND hwnd) { m_windows.erase(hwnd); }

void HeadlessBackend::WindowShown(HWND hwnd, bool visible, bool minimized, bool maximized)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    it->second.visible = visible;
    it->second.minimized = minimized;
    it->second.maximized = maximized;
}

void HeadlessBackend::WindowMoved(HWND hwnd, const RECT& client)
{
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        it->second.client = client;
}

void HeadlessBackend::WindowTitleChanged(HWND hwnd, const std::string& title)
{
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        it->second.title = title;
}

void HeadlessBackend::WindowTopMostChanged(HWND hwnd, bool topMost)
{
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        it->second.topMost = topMost;
}

void HeadlessBackend::WindowFlashed(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        ++it->second.flashes;
}

// The pixels are ignored; lastDirty holds the latest rectangle, not a union of them.
void HeadlessBackend::SurfacePresented(HWND hwnd, const RECT& dirty, const std::uint32_t*, int, int, int)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    ++it->second.presents;
    it->second.lastDirty = dirty;
}

void HeadlessBackend::ImePositionChanged(HWND hwnd, POINT client)
{
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        it->second.imePosition = client;
}

bool HeadlessBackend::SetClipboardText(const std::string& gbk)
{
    m_clipboard = gbk;
    // A flag of its own lets an empty string count as clipboard content.
    m_hasClipboard = true;
    return true;
}

bool HeadlessBackend::GetClipboardText(std::string* gbk)
{
    // On failure the caller's string is left untouched.
    if (!m_hasClipboard)
        return false;
    *gbk = m_clipboard;
    return true;
}

void HeadlessBackend::SetScreen(SIZE screen, RECT workArea)
{
    m_screen = screen;
    m_workArea = workArea;
}

// The pointer leads into the map: it survives other windows coming and going, but not this
// window's destruction.
const HeadlessBackend::WindowRecord* HeadlessBackend::Window(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : &it->second;
}

// Casting the pointer, not the reference, gives null instead of an exception for another backend.
HeadlessBackend* Current() { return dynamic_cast<HeadlessBackend*>(&GetDisplayBackend()); }

} // namespace plat::headless
