// The seam between the window system in memory (Window.h, Gdi.h) and what
// shows it. The generic layer keeps every window, message, focus, capture
// and surface itself and checks every handle before it calls a backend, so
// a backend stays thin: it mirrors top-level windows, shows presented
// pixels, and turns native events into the platform's input by calling the
// plat::input functions of Window.h.
//
// Two backends: headless (platform/headless/, the default: no screen,
// answers at once) and SDL2 (platform/sdl/, its own CMake target). A
// program picks one with SetDisplayBackend before it creates a window.
//
// Threads: every call comes from the thread that made the window operation
// (the user-interface thread in this system). Calls are made while the layer
// holds no lock of its own, so a backend may call any platform function from
// inside (PumpEvents does, to inject input) - except SurfacePresented, which
// runs under the window lock so that the pixels hold still: it must only
// copy them. Text arguments are GBK bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace plat {

// What a backend is told of a top-level window when it is created.
struct BackendWindowInfo {
    HWND hwnd;
    std::string title;  // GBK
    DWORD style;        // WS_* (WS_VISIBLE is never set yet)
    DWORD exStyle;
    RECT client;        // client area in screen coordinates
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // "headless", "sdl".
    virtual const char* Name() const = 0;

    // Size of the screen, and the part left for windows (without task bars).
    // Asked whenever the layer needs them (placing, maximising, metrics).
    virtual SIZE ScreenSize() = 0;
    virtual RECT WorkArea() = 0;

    // A top-level window was created (still hidden) or destroyed. Child
    // windows stay inside the layer and are never announced.
    virtual void WindowCreated(const BackendWindowInfo& info) = 0;
    virtual void WindowDestroyed(HWND hwnd) = 0;
    // Shown or hidden; minimised and maximised come with their flags.
    virtual void WindowShown(HWND hwnd, bool visible, bool minimized, bool maximized) = 0;
    // The client area moved or changed size (screen coordinates).
    virtual void WindowMoved(HWND hwnd, const RECT& client) = 0;
    virtual void WindowTitleChanged(HWND hwnd, const std::string& title) = 0;
    // WS_EX_TOPMOST was set or cleared (SetWindowPos with HWND_TOPMOST or
    // HWND_NOTOPMOST): the window stays above the others, or no longer.
    virtual void WindowTopMostChanged(HWND hwnd, bool topMost) = 0;
    // FlashWindow asked the window to draw the user's attention once.
    virtual void WindowFlashed(HWND hwnd) = 0;

    // Pixels were copied into a top-level window's surface (a present).
    // pixels is the whole client surface, 0x00RRGGBB, rows top first, pitch
    // bytes apart, valid only during the call; dirty is the part that
    // changed. Copy and return: no platform call may be made from here.
    // Child windows keep their surfaces in the layer and are not shown.
    virtual void SurfacePresented(HWND hwnd, const RECT& dirty, const std::uint32_t* pixels, int width, int height,
                                  int pitch) = 0;

    // The cursor shape to show: a stock cursor number (IDC_*), 0 for none.
    virtual void CursorChanged(int cursorId) = 0;
    // A window of this process took (non-null) or released the mouse
    // capture: the backend keeps mouse input coming while buttons are held
    // outside the window.
    virtual void CaptureChanged(HWND capture) = 0;
    // The input method's composition window belongs at this client point.
    virtual void ImePositionChanged(HWND hwnd, POINT client) = 0;

    // Turns pending native events into plat::input calls. Called by
    // PeekMessageA, GetMessageA and WaitMessage on the thread that created
    // the windows, before they look at the queue.
    virtual void PumpEvents() = 0;
    // How long GetMessageA may wait on the queue before it pumps again:
    // INFINITE when all input comes through plat::input (headless), a few
    // milliseconds for a backend that must poll its native events.
    virtual DWORD PollIntervalMs() = 0;

    // The clipboard as text. Get answers false when it holds no text.
    virtual bool SetClipboardText(const std::string& gbk) = 0;
    virtual bool GetClipboardText(std::string* gbk) = 0;

    // A message box: the id of the button chosen. Headless answers
    // defaultAnswer at once; the layer has already logged and recorded it.
    virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
                               int defaultAnswer) = 0;

    // Opens a document or web address with the desktop's handler; true when
    // the request was handed over.
    virtual bool ShellOpen(const std::string& target) = 0;
};

// The backend in use; headless until another is set. Setting one while
// windows exist is refused (false); null goes back to headless.
bool SetDisplayBackend(std::unique_ptr<DisplayBackend> backend);
DisplayBackend& GetDisplayBackend();

} // namespace plat
