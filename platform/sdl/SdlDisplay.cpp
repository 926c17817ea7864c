/*
 * Keeps a table of SDL windows under the ids SDL gave them and passes requests from the window
 * layer on to SDL, converting text between GBK and UTF-8 at the border. Open has to succeed before
 * a window can be made; until then, and again after Close, the calls that depend on an open
 * display do nothing or answer with an empty value. Pixels go out through Present, which copies a
 * clipped rectangle into the window's SDL surface. Input comes back through Pump, which drains
 * SDL's queue, translates what it knows and calls the sink once for each event that survives.
 * Cursors are made on first use and shared by the windows until Close.
 */
#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/Text.h"

namespace plat::sdl {
namespace {

// X input methods turn keys into text by the locale's character type, which
// is "C" (ASCII only) in this program; they read it when SDL starts and
// when a window is made, so UTF-8 is set around those calls only.
class Utf8CharType {
public:
    // The change is process-wide while the object lives, so it is kept to a short scope; the
    // destructor undoes it on early returns too.
    Utf8CharType()
    {
        // The text setlocale answers with may be overwritten by the next setlocale call, so it is
        // copied before the type is changed.
        const char* now = std::setlocale(LC_CTYPE, nullptr);
        saved_ = now != nullptr ? now : "C";
        // C.UTF-8 is not installed everywhere, hence the second name. If neither exists the type
        // stays as it was and the destructor's restore changes nothing.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
    }
    ~Utf8CharType() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    Utf8CharType(const Utf8CharType&) = delete;
    Utf8CharType& operator=(const Utf8CharType&) = delete;

private:
    std::string saved_;
};

// The text is passed as a C string, so it ends at the first zero byte.
std::string ToUtf8(const std::string& gbk) { return GbkToUtf8(gbk.c_str()); }

// Numbers without a case, 32512 (the arrow) among them, give the arrow, so a caller gets a usable
// shape for whatever number it passes.
SDL_SystemCursor SystemCursorOf(int idc)
{
    switch (idc) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW; // IDC_APPSTARTING
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace

bool SdlDisplay::Open()
{
    if (open_) return true;
    // Close leaves SDL's video running, so opening again after a Close ends here, with the hints
    // and text input of the first start still in force.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        open_ = true;
        return true;
    }
    // The frame loop paces itself; SDL must not turn the screen saver off or
    // keep its own ideas about the mouse.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings a window to the front is also delivered to it as a click, instead of
    // being swallowed by the change of focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The program draws every pixel itself: the window's surface goes to the
    // X server as it is. Backed by an OpenGL texture, as SDL would have it,
    // it needs Mesa's software rasteriser where there is no graphics card:
    // two threads per core that outlive the window, LLVM compiling shaders at
    // the first present, and thread-local blocks on the heap that the
    // sanitized build's leak check can misread at exit.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL asks the session bus for the input method. Without a session (a
    // bare X server) libdbus would launch a bus daemon of its own, and it
    // leaks the failed attempt: say there is none.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Must stand before SDL_InitSubSystem, which sets up the input method, and lasts until the
    // function returns.
    Utf8CharType utf8;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without this SDL sends no SDL_TEXTINPUT events, and Pump would report keys but no typed
    // characters.
    SDL_StartTextInput();
    open_ = true;
    return true;
}

void SdlDisplay::Close()
{
    if (!open_) return;
    // The SDL handles are released before the maps are cleared, since the map entries are plain
    // pointers that free nothing themselves.
    for (auto& [id, w] : windows_) SDL_DestroyWindow(w.sdl);
    windows_.clear();
    for (auto& [idc, c] : cursors_) SDL_FreeCursor(c);
    cursors_.clear();
    // SDL's video stays started for the rest of the process: the X libraries
    // it loads keep state that is only released with the process.
    open_ = false;
}

// Null for an id that is not in the table. The callers take that as nothing to do, so a late call
// for a window already destroyed is harmless. The pointer is good until that window is erased.
SdlDisplay::Window* SdlDisplay::Find(std::uint32_t id)
{
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

const SdlDisplay::Window* SdlDisplay::Find(std::uint32_t id) const
{
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

// Ids are SDL's own window numbers, so this is a membership test: an event still queued for a
// destroyed window gets 0, which Pump drops unless it is a key or text.
std::uint32_t SdlDisplay::IdOf(Uint32 sdlWindowId) const
{
    return windows_.count(sdlWindowId) != 0 ? sdlWindowId : 0;
}

std::uint32_t SdlDisplay::CreateWindow(const std::string& title, int x, int y, int w, int h, bool resizable,
                                       bool borderless)
{
    // 0 is the failure answer throughout; SDL numbers its windows from 1, so it cannot clash with
    // a real id.
    if (!open_ || w <= 0 || h <= 0) return 0;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (borderless) flags |= SDL_WINDOW_BORDERLESS;
    // The input method's connection for the window is made inside SDL_CreateWindow and reads the
    // character type there.
    Utf8CharType utf8;
    SDL_Window* sdl = SDL_CreateWindow(ToUtf8(title).c_str(), x, y, w, h, flags);
    if (sdl == nullptr) return 0;
    const std::uint32_t id = SDL_GetWindowID(sdl);
    windows_[id] = Window{sdl};
    return id;
}

void SdlDisplay::DestroyWindow(std::uint32_t id)
{
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    // The handle is destroyed while the iterator still points at it; erasing first would lose the
    // pointer.
    SDL_DestroyWindow(it->second.sdl);
    windows_.erase(it);
}

void SdlDisplay::Show(std::uint32_t id, bool show)
{
    if (Window* w = Find(id)) {
        if (show) {
            SDL_ShowWindow(w->sdl);
        } else {
            SDL_HideWindow(w->sdl);
        }
    }
}

void SdlDisplay::Minimize(std::uint32_t id)
{
    if (Window* w = Find(id)) SDL_MinimizeWindow(w->sdl);
}

void SdlDisplay::Maximize(std::uint32_t id)
{
    if (Window* w = Find(id)) SDL_MaximizeWindow(w->sdl);
}

void SdlDisplay::Restore(std::uint32_t id)
{
    if (Window* w = Find(id)) SDL_RestoreWindow(w->sdl);
}

void SdlDisplay::Raise(std::uint32_t id)
{
    if (Window* w = Find(id)) SDL_RaiseWindow(w->sdl);
}

void SdlDisplay::SetTitle(std::uint32_t id, const std::string& title)
{
    if (Window* w = Find(id)) SDL_SetWindowTitle(w->sdl, ToUtf8(title).c_str());
}

void SdlDisplay::Move(std::uint32_t id, int x, int y)
{
    if (Window* w = Find(id)) SDL_SetWindowPosition(w->sdl, x, y);
}

void SdlDisplay::Resize(std::uint32_t id, int w, int h)
{
    Window* win = Find(id);
    // Empty sizes are ignored and the window keeps the size it has.
    if (win == nullptr || w <= 0 || h <= 0) return;
    // SDL waits for a new size to take: a move that keeps it must not wait.
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(win->sdl, &now_w, &now_h);
    if (now_w != w || now_h != h) SDL_SetWindowSize(win->sdl, w, h);
}

void SdlDisplay::SetTopmost(std::uint32_t id, bool on)
{
    if (Window* w = Find(id)) SDL_SetWindowAlwaysOnTop(w->sdl, on ? SDL_TRUE : SDL_FALSE);
}

void SdlDisplay::Flash(std::uint32_t id)
{
    if (Window* w = Find(id)) SDL_FlashWindow(w->sdl, SDL_FLASH_BRIEFLY);
}

POINT SdlDisplay::ClientOrigin(std::uint32_t id) const
{
    POINT p{0, 0};
    if (const Window* w = Find(id)) {
        int x = 0;
        int y = 0;
        // SDL's window position is that of the client area, without the frame, so it needs no
        // correction. An unknown id answers (0, 0).
        SDL_GetWindowPosition(w->sdl, &x, &y);
        p = {x, y};
    }
    return p;
}

bool SdlDisplay::HasFocus(std::uint32_t id) const
{
    const Window* w = Find(id);
    return w != nullptr && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlDisplay::Present(std::uint32_t id, const std::uint32_t* pixels, int width, int height, int pitch,
                         const RECT& rect)
{
    Window* w = Find(id);
    if (w == nullptr || pixels == nullptr) return false;
    // Fetched anew on each call, because a resize makes the earlier surface invalid; a kept
    // pointer would dangle.
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (surface == nullptr) return false;
    SDL_Rect r;
    r.x = std::max<int>(rect.left, 0);
    r.y = std::max<int>(rect.top, 0);
    // The right and bottom edges are limited by three things: the rectangle, the image and the
    // surface, which can differ in size for a while during a resize. With a rectangle of (-10, 5,
    // 700, 50), an image of 640 x 480 and a surface of 600 x 480, x is 0, y is 5, right is 600 and
    // bottom is 50, so 600 x 45 pixels are copied.
    const int right = std::min({static_cast<int>(rect.right), width, surface->w});
    const int bottom = std::min({static_cast<int>(rect.bottom), height, surface->h});
    r.w = right - r.x;
    r.h = bottom - r.y;
    // Nothing left after clipping counts as success, since there was nothing to show.
    if (r.w <= 0 || r.h <= 0) return true;
    // Offsets are in bytes: y rows of pitch, then 4 bytes a pixel. The same x and y are used in
    // source and target, so the image lands where it was drawn.
    const auto* src = reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<ptrdiff_t>(r.y) * pitch + r.x * 4;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* dst = static_cast<std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(r.y) * surface->pitch +
                r.x * surface->format->BytesPerPixel;
    // SDL_PIXELFORMAT_RGB888 is SDL's name for 32-bit 0x00RRGGBB pixels, not for 3-byte ones. The
    // conversion allows a surface of another format, which is why the target offset uses the
    // surface's own pixel size and pitch.
    const int rc = SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, src, pitch, surface->format->format, dst,
                                     surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (rc != 0) return false;
    return SDL_UpdateWindowSurfaceRects(w->sdl, &r, 1) == 0;
}

void SdlDisplay::Pump(const std::function<void(const DisplayEvent&)>& sink)
{
    if (!open_) return;
    SDL_Event ev;
    // Events are taken one at a time and the sink runs between them, so a window the sink destroys
    // is already unknown when its later events are translated.
    while (SDL_PollEvent(&ev) != 0) {
        DisplayEvent out;
        switch (ev.type) {
        case SDL_MOUSEMOTION:
            out.kind = DisplayEvent::kMouseMove;
            out.window = IdOf(ev.motion.windowID);
            out.x = ev.motion.x;
            out.y = ev.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = DisplayEvent::kMouseButton;
            out.window = IdOf(ev.button.windowID);
            out.x = ev.button.x;
            out.y = ev.button.y;
            out.down = ev.type == SDL_MOUSEBUTTONDOWN;
            out.button = ev.button.button == SDL_BUTTON_LEFT    ? 1
                         : ev.button.button == SDL_BUTTON_RIGHT ? 2
                         : ev.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                 : 0;
            // Other buttons, such as the side ones, have no number in DisplayEvent. The continue
            // belongs to the while loop: it goes to the next event without calling the sink.
            if (out.button == 0) continue;
            break;
        case SDL_MOUSEWHEEL: {
            out.kind = DisplayEvent::kMouseWheel;
            out.window = IdOf(ev.wheel.windowID);
            // With reversed scrolling SDL negates the value and sets the flag, so it is negated
            // back: a flipped -1 becomes +1, away from the user.
            out.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            // A purely sideways scroll has y 0 and is dropped.
            if (out.wheel == 0) continue;
            // The position is asked of SDL's mouse state, which is relative to the window under
            // the mouse.
            SDL_GetMouseState(&out.x, &out.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = DisplayEvent::kKey;
            out.window = IdOf(ev.key.windowID);
            out.vk = VirtualKeyOf(ev.key.keysym);
            out.down = ev.type == SDL_KEYDOWN;
            out.repeat = ev.key.repeat != 0;
            // Keys VirtualKeyOf has no code for are not reported.
            if (out.vk == 0) continue;
            break;
        case SDL_TEXTINPUT:
            out.kind = DisplayEvent::kText;
            out.window = IdOf(ev.text.windowID);
            out.codes = TextCodes(ev.text.text);
            // Empty when the text held nothing but control characters or characters without a GBK
            // code.
            if (out.codes.empty()) continue;
            break;
        case SDL_WINDOWEVENT:
            out.window = IdOf(ev.window.windowID);
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = DisplayEvent::kFocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = DisplayEvent::kFocusLost; break;
            case SDL_WINDOWEVENT_ENTER: out.kind = DisplayEvent::kMouseEntered; break;
            case SDL_WINDOWEVENT_LEAVE: out.kind = DisplayEvent::kMouseLeft; break;
            case SDL_WINDOWEVENT_CLOSE: out.kind = DisplayEvent::kClose; break;
            case SDL_WINDOWEVENT_MINIMIZED: out.kind = DisplayEvent::kMinimized; break;
            case SDL_WINDOWEVENT_RESTORED: out.kind = DisplayEvent::kRestored; break;
            case SDL_WINDOWEVENT_EXPOSED: out.kind = DisplayEvent::kExposed; break;
            // This one is sent for a size set by the program as well as by the user, unlike
            // SDL_WINDOWEVENT_RESIZED, so Resize also leads to a kResized event.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.kind = DisplayEvent::kResized;
                out.w = ev.window.data1;
                out.h = ev.window.data2;
                break;
            // Moves, shows and the like end here; continue skips the sink, where a break would
            // send an event with the default kind, kMouseMove.
            default: continue;
            }
            break;
        default: continue;
        }
        // Keys reach the program's focus even when SDL names no window.
        if (out.window == 0 && out.kind != DisplayEvent::kKey && out.kind != DisplayEvent::kText) continue;
        sink(out);
    }
}

void SdlDisplay::Refresh(std::uint32_t id)
{
    // Shows the whole surface without copying new pixels into it, which suits an exposed window
    // whose picture has not changed.
    if (Window* w = Find(id)) SDL_UpdateWindowSurface(w->sdl);
}

void SdlDisplay::CaptureMouse(bool on)
{
    if (open_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlDisplay::ShowCursor(bool on)
{
    if (open_) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

// Success means that the request was handed over, not that a page was opened.
bool SdlDisplay::OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

bool SdlDisplay::WaitEvent(int ms)
{
    if (!open_) return false;
    // Collects what the system has already delivered, so that the check below sees it and the call
    // returns at once instead of waiting.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    // With a null event SDL leaves what arrived in the queue for Pump. True may also come from an
    // event that Pump then drops.
    return SDL_WaitEventTimeout(nullptr, ms) != 0;
}

void SdlDisplay::SetCursorShape(int idc)
{
    if (!open_) return;
    // Kept by IDC number, so switching back and forth makes no new cursors. They must outlive
    // SDL_SetCursor, as SDL goes on using the one set; Close frees them.
    auto it = cursors_.find(idc);
    if (it == cursors_.end()) {
        SDL_Cursor* c = SDL_CreateSystemCursor(SystemCursorOf(idc));
        // On failure the present shape stays and nothing is stored, so the next call tries again.
        if (c == nullptr) return;
        it = cursors_.emplace(idc, c).first;
    }
    SDL_SetCursor(it->second);
}

POINT SdlDisplay::CursorPos() const
{
    int x = 0;
    int y = 0;
    if (open_) SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

bool SdlDisplay::SetCursorPos(int x, int y) { return open_ && SDL_WarpMouseGlobal(x, y) == 0; }

bool SdlDisplay::HasClipboardText() const { return open_ && SDL_HasClipboardText(); }

std::string SdlDisplay::ClipboardText() const
{
    // SDL answers an empty string both for no text and for a failure, so the question is asked
    // first.
    if (!HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = Utf8ToGbk(text != nullptr ? text : "");
    // The text belongs to the caller and has to go back through SDL's own allocator.
    SDL_free(text);
    return out;
}

bool SdlDisplay::SetClipboardText(const std::string& gbk)
{
    return open_ && SDL_SetClipboardText(ToUtf8(gbk).c_str()) == 0;
}

RECT SdlDisplay::WorkArea() const
{
    SDL_Rect r{0, 0, 0, 0};
    // Falls back to the whole screen where the usable area is not known.
    if (open_ && SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
    // SDL gives a size and RECT wants edges: y 30 with height 1050 becomes bottom 1080.
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

SIZE SdlDisplay::ScreenSize() const
{
    SDL_Rect r{0, 0, 0, 0};
    if (open_) SDL_GetDisplayBounds(0, &r);
    return {r.w, r.h};
}

void SdlDisplay::SetTextInputRect(std::uint32_t id, int x, int y, int h)
{
    (void)id; // SDL keeps one rectangle, for the window with the keyboard
    if (!open_) return;
    // The caret is passed as a rectangle one pixel wide and at least one high, so it is never
    // empty.
    SDL_Rect r{x, y, 1, h > 0 ? h : 1};
    SDL_SetTextInputRect(&r);
    textInputRect_ = r;
}

int SdlDisplay::MessageBox(std::uint32_t parent, const std::string& text, const std::string& caption,
                           const std::vector<std::string>& buttons, int defaultButton, int iconFlags)
{
    if (!open_ || buttons.empty()) return kBoxNotShown;
    std::vector<std::string> labels;
    // All labels are converted before the loop below takes pointers into them; adding to the
    // vector later could move the strings and leave those pointers dangling.
    for (const std::string& b : buttons) labels.push_back(ToUtf8(b));
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < labels.size(); ++i) {
        SDL_MessageBoxButtonData d{};
        d.buttonid = static_cast<int>(i);
        d.text = labels[i].c_str();
        if (static_cast<int>(i) == defaultButton) d.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape picks the last button, so the caller's order matters. With one button both flags
        // fall on it, and Return and Escape both answer 0.
        if (i + 1 == labels.size()) d.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(d);
    }
    const std::string t = ToUtf8(text);
    const std::string c = ToUtf8(caption);
    SDL_MessageBoxData box{};
    box.flags = static_cast<Uint32>(iconFlags);
    const Window* w = Find(parent);
    // An unknown or zero parent gives a box that belongs to no window.
    box.window = w != nullptr ? w->sdl : nullptr;
    box.title = c.c_str();
    box.message = t.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return kBoxNotShown;
    // Button ids are the indexes into buttons, so the answer needs no lookup; a negative one means
    // closed without a choice, distinct from kBoxNotShown.
    return chosen < 0 ? -1 : chosen;
}

} // namespace plat::sdl
