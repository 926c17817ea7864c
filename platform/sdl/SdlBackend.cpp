// Mirrors the layer's top-level windows as SDL windows and turns what SDL
// reports into the layer's input. Client coordinates pass unchanged: the
// layer keeps its own idea of where a window is on the screen, which a
// window manager may not share.
#include "platform/sdl/SdlBackend.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/DisplayChoice.h"

namespace plat::sdl {
namespace {

bool IsWebAddress(const std::string& target)
{
    std::string head;
    for (char c : target.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

int BoxIconFlags(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
    }
}

} // namespace

std::vector<MessageBoxButton> MessageBoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"确定", IDOK}, {"取消", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"中止", IDABORT}, {"重试", IDRETRY}, {"忽略", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"是", IDYES}, {"否", IDNO}, {"取消", IDCANCEL}};
    case MB_YESNO: return {{"是", IDYES}, {"否", IDNO}};
    case MB_RETRYCANCEL: return {{"重试", IDRETRY}, {"取消", IDCANCEL}};
    default: return {{"确定", IDOK}};
    }
}

int MessageBoxAnswer(UINT type, int chosen, int defaultAnswer)
{
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    if (chosen >= 0 && chosen < static_cast<int>(buttons.size())) return buttons[static_cast<size_t>(chosen)].id;
    if (chosen == -1) {
        for (const MessageBoxButton& b : buttons) {
            if (b.id == IDCANCEL) return IDCANCEL;
        }
        if (buttons.size() == 1) return IDOK;
    }
    return defaultAnswer;
}

std::unique_ptr<SdlBackend> SdlBackend::Open()
{
    std::unique_ptr<SdlBackend> backend(new SdlBackend);
    if (!backend->display_.Open()) return nullptr;
    return backend;
}

SdlBackend::~SdlBackend() { display_.Close(); }

SIZE SdlBackend::ScreenSize() { return display_.ScreenSize(); }

RECT SdlBackend::WorkArea() { return display_.WorkArea(); }

std::uint32_t SdlBackend::WindowId(HWND hwnd) const
{
    auto it = ids_.find(hwnd);
    return it == ids_.end() ? 0 : it->second;
}

HWND SdlBackend::HwndOf(std::uint32_t id) const
{
    auto it = hwnds_.find(id);
    return it == hwnds_.end() ? nullptr : it->second;
}

void SdlBackend::WindowCreated(const BackendWindowInfo& info)
{
    const int w = info.client.right - info.client.left;
    const int h = info.client.bottom - info.client.top;
    const std::uint32_t id = display_.CreateWindow(info.title, info.client.left, info.client.top, w > 0 ? w : 1,
                                                   h > 0 ? h : 1, (info.style & WS_THICKFRAME) != 0,
                                                   (info.style & WS_CAPTION) != WS_CAPTION);
    if (id == 0) return; // the window lives on in the layer, unseen
    ids_[info.hwnd] = id;
    hwnds_[id] = info.hwnd;
    if (info.exStyle & WS_EX_TOPMOST) display_.SetTopmost(id, true);
}

void SdlBackend::WindowDestroyed(HWND hwnd)
{
    const std::uint32_t id = WindowId(hwnd);
    savedFocus_.erase(hwnd);
    if (id == 0) return;
    display_.DestroyWindow(id);
    ids_.erase(hwnd);
    hwnds_.erase(id);
}

void SdlBackend::WindowShown(HWND hwnd, bool visible, bool minimized, bool maximized)
{
    const std::uint32_t id = WindowId(hwnd);
    if (id == 0 || fromDisplay_) return;
    if (!visible) {
        display_.Show(id, false);
        return;
    }
    display_.Show(id, true);
    if (minimized) {
        display_.Minimize(id);
    } else if (maximized) {
        display_.Maximize(id);
    } else {
        display_.Restore(id);
    }
}

void SdlBackend::WindowMoved(HWND hwnd, const RECT& client)
{
    const std::uint32_t id = WindowId(hwnd);
    if (id == 0 || fromDisplay_) return;
    display_.Move(id, client.left, client.top);
    display_.Resize(id, client.right - client.left, client.bottom - client.top);
}

void SdlBackend::WindowTitleChanged(HWND hwnd, const std::string& title)
{
    if (const std::uint32_t id = WindowId(hwnd)) display_.SetTitle(id, title);
}

void SdlBackend::WindowTopMostChanged(HWND hwnd, bool topMost)
{
    if (const std::uint32_t id = WindowId(hwnd)) display_.SetTopmost(id, topMost);
}

void SdlBackend::WindowFlashed(HWND hwnd)
{
    if (const std::uint32_t id = WindowId(hwnd)) display_.Flash(id);
}

void SdlBackend::SurfacePresented(HWND hwnd, const RECT& dirty, const std::uint32_t* pixels, int width, int height,
                                  int pitch)
{
    if (const std::uint32_t id = WindowId(hwnd)) display_.Present(id, pixels, width, height, pitch, dirty);
}

void SdlBackend::CursorChanged(int cursorId)
{
    display_.ShowCursor(cursorId != 0);
    if (cursorId != 0) display_.SetCursorShape(cursorId);
}

void SdlBackend::CaptureChanged(HWND capture) { display_.CaptureMouse(capture != nullptr); }

void SdlBackend::ImePositionChanged(HWND hwnd, POINT client)
{
    // The layer gives the caret of a window; SDL wants its top-level
    // window's client coordinates.
    HWND root = GetAncestorRoot(hwnd);
    POINT p = client;
    if (root != nullptr && root != hwnd) {
        ClientToScreen(hwnd, &p);
        ScreenToClient(root, &p);
    }
    // A line of the default font high, so the candidates open below it.
    if (const std::uint32_t id = WindowId(root)) display_.SetTextInputRect(id, p.x, p.y, 12);
}

void SdlBackend::PumpEvents()
{
    std::vector<DisplayEvent> events;
    display_.Pump([&events](const DisplayEvent& e) { events.push_back(e); });
    for (const DisplayEvent& e : events) Deliver(e);
}

void SdlBackend::Deliver(const DisplayEvent& e)
{
    // Keys and text follow the layer's focus, whatever window SDL names.
    switch (e.kind) {
    case DisplayEvent::kKey:
        if (e.down) {
            input::KeyDown(e.vk, e.repeat);
        } else {
            input::KeyUp(e.vk);
        }
        return;
    case DisplayEvent::kText:
        // ASCII comes as keys, which TranslateMessage turns into characters.
        for (unsigned code : e.codes) {
            if (code > 0x7F) input::ImeChar(code);
        }
        return;
    default: break;
    }

    HWND hwnd = HwndOf(e.window);
    if (hwnd == nullptr || !IsWindow(hwnd)) return;
    // While the window is dragged by its caption it moves under the
    // pointer. A move's coordinates are the display's against where it
    // shows the window (also where the layer placed it elsewhere before it
    // was shown); a button's are where SDL last saw the pointer in the
    // window, from before the window moved, so the release comes where the
    // last move left the cursor.
    POINT at{e.x, e.y};
    if (GetCaptionDragWindow() == hwnd) {
        if (e.kind == DisplayEvent::kMouseMove) {
            const POINT shown = display_.ClientOrigin(e.window);
            POINT placed{0, 0};
            ClientToScreen(hwnd, &placed);
            at = {e.x + shown.x - placed.x, e.y + shown.y - placed.y};
        } else if (e.kind == DisplayEvent::kMouseButton) {
            GetCursorPos(&at);
            ScreenToClient(hwnd, &at);
        }
    }
    switch (e.kind) {
    case DisplayEvent::kMouseMove: input::MouseMove(hwnd, at.x, at.y); break;
    case DisplayEvent::kMouseButton: {
        const input::Button b = e.button == 2 ? input::Button::Right
                                : e.button == 3 ? input::Button::Middle
                                                : input::Button::Left;
        input::MouseButton(hwnd, b, e.down, at.x, at.y);
        break;
    }
    case DisplayEvent::kMouseWheel: input::MouseWheel(hwnd, e.wheel * WHEEL_DELTA, e.x, e.y); break;
    case DisplayEvent::kMouseLeft: {
        // The cursor is somewhere else on the screen now: place it just
        // outside the window, so the window sees the mouse leave.
        POINT p{-1, -1};
        ClientToScreen(hwnd, &p);
        input::MoveCursorTo(p.x, p.y);
        break;
    }
    case DisplayEvent::kFocusGained: {
        if (GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
        auto it = savedFocus_.find(hwnd);
        if (it != savedFocus_.end()) {
            HWND focus = it->second;
            savedFocus_.erase(it);
            if (IsWindow(focus) && GetAncestorRoot(focus) == hwnd && GetFocus() == nullptr) SetFocus(focus);
        }
        break;
    }
    case DisplayEvent::kFocusLost: {
        HWND focus = GetFocus();
        if (focus != nullptr && GetAncestorRoot(focus) == hwnd) {
            savedFocus_[hwnd] = focus;
            SetFocus(nullptr);
        }
        break;
    }
    case DisplayEvent::kClose: PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case DisplayEvent::kMinimized:
        if (!IsIconic(hwnd)) {
            fromDisplay_ = true;
            ShowWindow(hwnd, SW_SHOWMINIMIZED);
            fromDisplay_ = false;
        }
        break;
    case DisplayEvent::kRestored:
        if (IsIconic(hwnd)) {
            fromDisplay_ = true;
            ShowWindow(hwnd, SW_RESTORE);
            fromDisplay_ = false;
        }
        display_.Refresh(e.window);
        InvalidateRect(hwnd, nullptr, 0);
        break;
    case DisplayEvent::kResized: {
        RECT now{};
        GetClientRect(hwnd, &now);
        if (now.right != e.w || now.bottom != e.h) {
            RECT r{0, 0, e.w, e.h};
            AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), 0,
                               static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
            fromDisplay_ = true;
            SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            fromDisplay_ = false;
        }
        break;
    }
    case DisplayEvent::kExposed:
        // What SDL kept is shown at once; the program paints it anew, as
        // it would for an uncovered window.
        display_.Refresh(e.window);
        InvalidateRect(hwnd, nullptr, 0);
        break;
    default: break;
    }
}

bool SdlBackend::SetClipboardText(const std::string& gbk) { return display_.SetClipboardText(gbk); }

bool SdlBackend::GetClipboardText(std::string* gbk)
{
    if (gbk == nullptr || !display_.HasClipboardText()) return false;
    *gbk = display_.ClipboardText();
    return true;
}

int SdlBackend::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
                               int defaultAnswer)
{
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    std::vector<std::string> labels;
    int defaultIndex = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        labels.emplace_back(buttons[i].label);
        if (buttons[i].id == defaultAnswer) defaultIndex = static_cast<int>(i);
    }
    const int chosen = display_.MessageBox(WindowId(GetAncestorRoot(owner)), text, caption, labels, defaultIndex,
                                           BoxIconFlags(type));
    // A box SDL could not show answers as a headless one does.
    if (chosen == SdlDisplay::kBoxNotShown) return defaultAnswer;
    return MessageBoxAnswer(type, chosen, defaultAnswer);
}

bool SdlBackend::ShellOpen(const std::string& target)
{
    // Addresses come from the game server: only web pages are handed to
    // the desktop, never programs or files.
    if (!IsWebAddress(target)) return false;
    return display_.OpenUrl(target);
}

} // namespace plat::sdl

namespace plat {

const char* ChooseDisplayBackend()
{
    const char* headless = std::getenv("KV_HEADLESS");
    if (headless == nullptr || headless[0] == '\0' || (headless[0] == '0' && headless[1] == '\0')) {
        if (std::unique_ptr<sdl::SdlBackend> backend = sdl::SdlBackend::Open()) {
            if (SetDisplayBackend(std::move(backend))) return "sdl";
        }
    }
    SetDisplayBackend(nullptr);
    return GetDisplayBackend().Name();
}

} // namespace plat
