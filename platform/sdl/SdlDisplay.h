// The real display over SDL2: top-level windows that show a 32-bit pixel
// surface, and the input that arrives in them as neutral events (client
// coordinates, buttons, virtual keys, typed text already in GBK), the clipboard as GBK text, cursor shapes, the desktop
// work area, the input method's text rectangle and message boxes.
//
// Everything runs on the thread that pumps the events (SDL's video calls
// belong to one thread). The platform's window layer owns the windows and
// turns the events into its messages; this class knows nothing of them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/sdl/SdlKeys.h"

namespace plat::sdl {

struct DisplayEvent {
    enum Kind {
        kMouseMove,    // x, y
        kMouseButton,  // x, y, button (1 left, 2 right, 3 middle), down
        kMouseWheel,   // x, y (client), wheel (+1 away from the user)
        kKey,          // vk, down, repeat
        kText,         // codes: typed characters (SdlKeys.h)
        kFocusGained,
        kFocusLost,
        kMouseEntered,
        kMouseLeft,
        kClose,        // the user asked to close the window
        kMinimized,
        kRestored,
        kResized,      // w, h: the new client size
        kExposed,      // the window must be presented again
    };
    Kind kind = kMouseMove;
    std::uint32_t window = 0; // id given by CreateWindow
    int x = 0;
    int y = 0;
    int button = 0;
    bool down = false;
    int wheel = 0;
    int w = 0;
    int h = 0;
    int vk = 0;
    bool repeat = false;
    std::vector<unsigned> codes;
};

class SdlDisplay {
public:
    // Starts SDL's video; false when no display can be opened (nothing of
    // SDL stays started then).
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }
    ~SdlDisplay() { Close(); }

    // A top-level window with a client area of w x h at screen (x, y),
    // hidden until Show. The title is GBK. Answers an id, 0 on failure.
    std::uint32_t CreateWindow(const std::string& title, int x, int y, int w, int h, bool resizable,
                               bool borderless = false);
    void DestroyWindow(std::uint32_t id);
    void Show(std::uint32_t id, bool show);
    void Minimize(std::uint32_t id);
    void Maximize(std::uint32_t id);
    void Restore(std::uint32_t id);
    void Raise(std::uint32_t id);
    void SetTitle(std::uint32_t id, const std::string& title);
    void Move(std::uint32_t id, int x, int y);
    void Resize(std::uint32_t id, int w, int h);
    void SetTopmost(std::uint32_t id, bool on);
    // Draws the user's attention once (FlashWindow flashes once).
    void Flash(std::uint32_t id);
    // Screen position of the client area's top-left corner.
    POINT ClientOrigin(std::uint32_t id) const;
    bool HasFocus(std::uint32_t id) const;

    // Copies rect (clipped to the window and to the pixels) of a 32-bit
    // top-down image (0x00RRGGBB, `pitch` bytes a row) to the window at the
    // same place and shows it. False when the window is unknown.
    bool Present(std::uint32_t id, const std::uint32_t* pixels, int width, int height, int pitch, const RECT& rect);

    // Shows the window's surface again as it was last presented.
    void Refresh(std::uint32_t id);
    // Holds the mouse for the window while buttons are down outside it.
    void CaptureMouse(bool on);
    void ShowCursor(bool on);
    // Hands a web address to the desktop's browser.
    bool OpenUrl(const std::string& url);

    // Takes every waiting SDL event and hands the translated ones to sink.
    void Pump(const std::function<void(const DisplayEvent&)>& sink);
    // Waits up to ms for an event to arrive (the events stay queued).
    bool WaitEvent(int ms);

    // Cursor shapes by the platform's IDC_* numbers (32512 arrow, ...).
    void SetCursorShape(int idc);
    POINT CursorPos() const;
    bool SetCursorPos(int x, int y);

    // Clipboard text in GBK; empty when there is none.
    std::string ClipboardText() const;
    bool HasClipboardText() const;
    bool SetClipboardText(const std::string& gbk);

    // Desktop work area and whole screen of the first display.
    RECT WorkArea() const;
    SIZE ScreenSize() const;

    // Where the input method shows its composition: client coordinates of
    // the caret in the window that has the keyboard.
    void SetTextInputRect(std::uint32_t id, int x, int y, int h);
    // The last rectangle given to SDL (SDL has no way to read it back).
    SDL_Rect TextInputRect() const { return textInputRect_; }

    // A real message box, blocking until the user answers: the index of the
    // button chosen, -1 when the box was closed without one, kBoxNotShown
    // when it could not be shown. Texts are GBK.
    static constexpr int kBoxNotShown = -2;
    int MessageBox(std::uint32_t parent, const std::string& text, const std::string& caption,
                   const std::vector<std::string>& buttons, int defaultButton, int iconFlags);

private:
    struct Window {
        SDL_Window* sdl = nullptr;
    };
    Window* Find(std::uint32_t id);
    const Window* Find(std::uint32_t id) const;
    std::uint32_t IdOf(Uint32 sdlWindowId) const;

    bool open_ = false;
    std::map<std::uint32_t, Window> windows_;
    std::map<int, SDL_Cursor*> cursors_;
    SDL_Rect textInputRect_{0, 0, 0, 0};
};

} // namespace plat::sdl
