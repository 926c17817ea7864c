// The window system's shared state, for the window, input and GDI code.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace plat::detail {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HINSTANCE instance = nullptr;
    int windows = 0;
};

struct Win {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    HWND parent = nullptr;
    std::vector<HWND> children; // z order, top first
    RECT rect{};                // screen (top-level) or parent client coordinates
    RECT restore{};             // the normal rectangle while minimised or maximised
    DWORD thread = 0;
    WNDPROC proc = nullptr;
    std::intptr_t userData = 0;
    RECT update{}; // empty: nothing to paint
    bool erase = false;
    bool destroying = false;
    // The client surface that window DCs draw into.
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::vector<std::uint32_t> pixels;
    int presents = 0;
    // A top-level window's surface with its visible child windows drawn
    // over it: what the backend is shown (empty while it has none).
    std::vector<std::uint32_t> shown;
};

using KeyState = std::array<BYTE, 256>;

// The punctuation keys of a US keyboard and the digits' shifted characters,
// for TranslateMessage and for typing text.
struct PunctuationKey {
    int vk;
    char plain;
    char shifted;
};
inline constexpr PunctuationKey kPunctuationKeys[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'},
    {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
inline constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct WindowSystem {
    std::recursive_mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<Win>> windows;
    std::uintptr_t nextId = 0x10010;
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by upper-case name
    std::vector<HWND> topLevel; // z order, top first
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    DWORD uiThread = 0; // the thread of the first window: the one that pumps the backend
    POINT cursor{0, 0};
    HCURSOR cursorShape = nullptr;
    KeyState asyncKeys{};
    KeyState syncKeys{};
    // The last press, for double clicks.
    HWND clickWindow = nullptr;
    int clickButton = -1;
    DWORD clickTime = 0;
    POINT clickPoint{0, 0};
    bool clickCanDouble = false;
    // The caption drag: the window, and the cursor and the window's
    // top-left (screen) when it began.
    HWND dragWindow = nullptr;
    POINT dragCursor{0, 0};
    POINT dragOrigin{0, 0};
    std::vector<std::string> shellRequests;
};

WindowSystem& WS();

// Null when hwnd is no window. Takes the lock for the lookup only.
std::shared_ptr<Win> FindWin(HWND hwnd);
// With the lock held by the caller.
Win* FindWinLocked(HWND hwnd);

// The top-level window holding h (h itself for one), null for no window.
HWND RootOfLocked(HWND h);
// WS_VISIBLE on the window and every parent.
bool VisibleLocked(HWND h);

// Client area in screen coordinates (empty while minimised).
RECT ClientOnScreen(const Win& w);
// Client size of the window rectangle for the window's style.
SIZE ClientSize(const Win& w);

// Posting with the state of the keys at the time of the input, so that
// GetKeyState answers as of the message being handled.
bool PostInput(HWND hwnd, const MSG& msg, bool mergeMoves);

// Copies into a window surface end here: counts the present and shows it
// (a child window's through its top-level window). Called with the window
// lock held.
void WindowSurfaceChanged(HWND hwnd, const RECT& dirty);
// Shows a part of a top-level window again (client coordinates), child
// windows drawn over its own pixels, after a child window moved, changed
// size, was shown, hidden or restacked. Called with the window lock held.
void ShowTopLevelArea(HWND topLevel, const RECT& area);
// Client rectangle of a window in the client coordinates of its top-level
// window. Called with the window lock held.
RECT ClientOnTopLevel(const Win& w);

// The procedure of the system's "static" class: its background and title.
LRESULT StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The clipboard's open state and text back to empty (Gdi.cpp).
void ResetClipboardAndGdi();

} // namespace plat::detail
