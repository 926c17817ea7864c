// Windows and messages, kept in memory with the platform's rules; a display
// backend (DisplayBackend.h) shows them and feeds real input, or none does
// (headless) and tests inject input with the calls at the end.
//
// The order of what a window is told follows the platform:
//   CreateWindowExA: WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE; with
//     WS_VISIBLE then the show sequence; a child's parent gets
//     WM_PARENTNOTIFY(WM_CREATE) after the child's WM_CREATE.
//   child windows: drawn over their parent's client area (clipped to it)
//     wherever the backend shows the top-level window; mouse input over a
//     visible child goes to it, and a press in it is told to each parent
//     first (WM_PARENTNOTIFY with the button-down message) unless the child
//     has WS_EX_NOPARENTNOTIFY.
//   the class "static" is always there: it paints its background and its
//     title.
//   show (hidden -> visible): WM_SHOWWINDOW(1), WM_WINDOWPOSCHANGING,
//     WM_WINDOWPOSCHANGED (SWP_SHOWWINDOW); a top-level window shown with
//     activation then gets WM_ACTIVATE(WA_ACTIVE) (whose default handling
//     gives it the focus: WM_SETFOCUS).
//   hide: WM_SHOWWINDOW(0), WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED
//     (SWP_HIDEWINDOW); a hidden window loses the focus and activation.
//   move and size (SetWindowPos, MoveWindow, minimise, maximise, restore):
//     WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED; DefWindowProcA of the
//     latter sends WM_MOVE and WM_SIZE (SIZE_RESTORED, SIZE_MINIMIZED with
//     0 x 0, SIZE_MAXIMIZED), so a window that handles WM_WINDOWPOSCHANGED
//     itself gets neither.
//   focus: WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new.
//   capture: WM_CAPTURECHANGED to the window that loses it.
//   DestroyWindow: hidden first (as above), the parent gets
//     WM_PARENTNOTIFY(WM_DESTROY), then WM_DESTROY to the window and then to
//     its children, WM_NCDESTROY children first; timers, captures, focus and
//     queued messages of the window go with it.
// Messages are retrieved in this order: messages sent from other threads,
// posted and input messages (one queue, in order), WM_QUIT, WM_PAINT,
// WM_TIMER. Consecutive WM_MOUSEMOVE for one window are merged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat {

using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
using TIMERPROC = void (*)(HWND hwnd, UINT msg, UINT_PTR id, DWORD tick);
using ATOM = WORD;

constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// [classes] ------------------------------------------------------------------

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style; // CS_DBLCLKS: double-click messages
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// Class names match without regard to case. 0 for a missing name or
// procedure, or a class that exists (ERROR_CLASS_ALREADY_EXISTS).
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// 0 while a window of the class exists or for an unknown class.
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* out);

// [windows] ------------------------------------------------------------------

// x, y: screen position of the window rectangle for a top-level window,
// parent client position for a child (WS_CHILD needs a parent, except with
// WS_POPUP: without a parent that is a top-level popup);
// CW_USEDEFAULT places a top-level window at (0, 0) and, as width, gives
// 640 x 480. param reaches WM_NCCREATE and WM_CREATE in CREATESTRUCTA.
// 0 when the class is unknown, the parent is not a window, or WM_NCCREATE
// answers 0 or WM_CREATE answers -1 (the window is then destroyed again).
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Visible: WS_VISIBLE on the window and every parent.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
HWND GetParent(HWND hwnd);
// The top-level window holding hwnd (hwnd itself for a top-level one).
HWND GetAncestorRoot(HWND hwnd);
// Children in z order, top first.
std::vector<HWND> GetChildWindows(HWND hwnd);
// The desktop: stands for the screen (GetWindowRect gives its size).
HWND GetDesktopWindow();
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd);
// Without SWP_NOACTIVATE a visible top-level window is also activated.
// Unless SWP_NOZORDER, insertAfter HWND_TOPMOST sets WS_EX_TOPMOST of a
// top-level window and HWND_NOTOPMOST clears it (a change is told to the
// backend); other values keep it.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Window rectangle in screen coordinates; client rectangle {0, 0, w, h}.
BOOL GetWindowRect(HWND hwnd, RECT* out);
BOOL GetClientRect(HWND hwnd, RECT* out);
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
// Grows a client rectangle to the window rectangle of that style: a border
// (WS_BORDER) is 1 pixel, a dialog frame (WS_DLGFRAME) 3, a sizing frame
// (WS_THICKFRAME) 4, a caption (WS_CAPTION) 19 high above the client area.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The deepest visible window under a screen point, 0 for none.
HWND WindowFromPoint(POINT p);

LONG GetWindowLongA(HWND hwnd, int index);     // GWL_STYLE, GWL_EXSTYLE
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
std::intptr_t GetWindowLongPtrA(HWND hwnd, int index); // also GWLP_USERDATA
std::intptr_t SetWindowLongPtrA(HWND hwnd, int index, std::intptr_t value);
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* buffer, int size);

// [painting] -----------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Null rect: the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// [messages] -----------------------------------------------------------------

// The window's procedure; unknown windows answer 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Into the window's thread queue; a null window posts to the calling
// thread's queue (a thread message). 0 for a window that does not exist.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exitCode);
// filter: null all messages of the thread, a window its messages only;
// min = max = 0 means all ids. WM_QUIT comes only unfiltered.
BOOL PeekMessageA(MSG* msg, HWND filter, UINT min, UINT max, UINT remove);
// Waits for a message: 0 for WM_QUIT, -1 for a bad filter window, else 1.
BOOL GetMessageA(MSG* msg, HWND filter, UINT min, UINT max);
// Waits until a message arrives for the calling thread.
BOOL WaitMessage();
// WM_KEYDOWN and WM_SYSKEYDOWN of a key with a character post WM_CHAR
// (WM_SYSCHAR) for it, as a US keyboard gives it (Shift and Caps Lock,
// Ctrl+letter as 1 to 26). Answers whether it posted.
BOOL TranslateMessage(const MSG* msg);
// The window's procedure, or the timer procedure of a WM_TIMER with one.
LRESULT DispatchMessageA(const MSG* msg);
// The platform's default handling: WM_CLOSE destroys the window;
// WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; WM_ACTIVATE focuses the
// window; WM_IME_CHAR posts its bytes as WM_CHAR (lead byte first);
// Alt+F4 (WM_SYSKEYDOWN) and SC_CLOSE send WM_CLOSE; WM_PAINT validates;
// WM_ERASEBKGND answers 1; WM_NCHITTEST HTCLIENT; WM_NCLBUTTONDOWN with
// HTCAPTION on a top-level window while the left button is down starts the
// caption drag (below); the rest 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// The time (tick count) of the last message retrieved by this thread.
LONG GetMessageTime();
// The system's requests that the program end (SIGTERM, SIGINT, SIGHUP)
// delivered as a user's close: WM_CLOSE posted to every visible top-level
// window of the user-interface thread, at that thread's next message
// retrieval. A program calls it once at start-up; without it the signals
// keep their default action.
void CloseWindowsOnTermination();
// The cursor (screen, x low and y high word) of the last posted message
// this thread retrieved, as it was when the message was posted.
DWORD GetMessagePos();

// [timers] -------------------------------------------------------------------

// A timer delivers WM_TIMER(id, proc) through the queue when its time has
// come and the queue holds nothing else, at most once per period (missed
// periods are not made up). Setting an existing id again restarts it. A
// null window gets a new id. ms below 10 become 10. Answers the id, 0 on
// failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// [focus, activation, capture] -----------------------------------------------

// Answers the old focus window (0 when hwnd is not a window: nothing
// changes). Null removes the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// invert non-zero: the window's top-level window draws the user's
// attention once (the backend flashes it); 0 changes nothing. Answers
// whether that window was the active one before the call (0 also for a
// handle that is not a window).
BOOL FlashWindow(HWND hwnd, BOOL invert);
// While a window holds the capture, mouse input goes to it wherever the
// cursor is. Answers the old holder.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The caption drag, the platform's move loop: from WM_NCLBUTTONDOWN with
// HTCAPTION the window holds the capture and follows the cursor, keeping
// its offset from it, until the left button is released. The mouse
// messages of the drag (moves, the release, any other button) are taken by
// DispatchMessageA and never reach the window's procedure; the window gets
// WM_MOVE as it moves. A capture taken by another window, or released, ends
// the drag. The window being dragged, null when none.
HWND GetCaptionDragWindow();

// [cursor and keys] ----------------------------------------------------------

// Screen position of the cursor.
BOOL GetCursorPos(POINT* p);
// Moves the cursor; the window under it gets WM_MOUSEMOVE as for input.
BOOL SetCursorPos(int x, int y);
// Stock cursors and icons by resource number (IDC_*, IDI_*); the instance
// is ignored. 0 for an unknown number.
HCURSOR LoadCursorA(HINSTANCE instance, int id);
HICON LoadIconA(HINSTANCE instance, int id);
// The resource number of a stock cursor (0 for none).
int GetCursorId(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// High bit: down; low bit: toggled. GetKeyState is the state as of the
// last input message the thread retrieved; GetAsyncKeyState the state now.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
UINT GetDoubleClickTime(); // 500 ms

// [screen] -------------------------------------------------------------------

int GetSystemMetrics(int index); // SM_CXSCREEN, SM_CYSCREEN, SM_CXDOUBLECLK, SM_CYDOUBLECLK
// SPI_GETWORKAREA into a RECT; other actions answer 0.
BOOL SystemParametersInfoA(UINT action, UINT param, void* out, UINT winIni);

// [clipboard] ----------------------------------------------------------------

// Movable memory blocks as the clipboard takes them.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block); // non-zero while still locked
HGLOBAL GlobalFree(HGLOBAL block); // null on success
std::size_t GlobalSize(HGLOBAL block);

// One thread at a time holds the clipboard open (owner may be null).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_TEXT only: the block (zero-terminated GBK text) belongs to the
// clipboard from then on. Answers the block, null on failure.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// The clipboard's own block (the caller must not free it); null when empty.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// [shell] --------------------------------------------------------------------

// The "open" verb of a document or web address; answers a value above 32 on
// success (as an instance handle), 2 when it cannot be opened. The display
// backend opens it; headless it is only recorded.
HINSTANCE ShellExecuteA(HWND hwnd, const char* verb, const char* file, const char* params, const char* dir,
                        int show);

// [input] --------------------------------------------------------------------
// Input as the platform delivers it, from a display backend or a test.
// Coordinates are client coordinates of hwnd (a window that may be covered
// or not even under the point: delivery follows the capture and what lies
// under the point on the screen, as for real input).
namespace input {

enum class Button { Left, Right, Middle };

// Moves the cursor and posts WM_MOUSEMOVE to the capture holder or the
// window under the point (merged with a WM_MOUSEMOVE still queued for it).
void MouseMove(HWND hwnd, int x, int y);
// Posts WM_xBUTTONDOWN / WM_xBUTTONUP at the point. A second press of the
// same button on the same window within the double-click time and
// rectangle becomes WM_xBUTTONDBLCLK when the window's class has
// CS_DBLCLKS (a third press starts over). A press activates the window's
// top-level window when it is not active.
void MouseButton(HWND hwnd, Button button, bool down, int x, int y);
// A press and a release.
void Click(HWND hwnd, Button button, int x, int y);
// WM_MOUSEWHEEL with screen coordinates in lparam to the focus window, or
// to a child window of the same top-level window under the point.
void MouseWheel(HWND hwnd, int delta, int x, int y);
// Moves the cursor to a screen point without any message (leaving).
void MoveCursorTo(int screenX, int screenY);

// WM_KEYDOWN / WM_KEYUP to the focus window (WM_SYSKEYDOWN / WM_SYSKEYUP
// while Alt is down, or for Alt and F10 themselves; to the active window
// when nothing has the focus). repeat marks an auto-repeat.
void KeyDown(int vk, bool repeat = false);
void KeyUp(int vk);
// The keys of one ASCII character (with Shift when it needs it), so that
// TranslateMessage makes its WM_CHAR.
void TypeChar(char ch);
// One input-method character: WM_IME_CHAR with the GBK code, lead byte
// high ("中" is 0xD6D0).
void ImeChar(unsigned code);
// A GBK text: ASCII characters as keys, every other character (a byte
// above 0x7F or a double-byte character) as one ImeChar.
void TypeText(const char* gbk);

} // namespace input

// [tests] --------------------------------------------------------------------

// Every window, class, timer, queue, capture, focus, clipboard and input
// state back to the start (between tests).
void ResetWindowSystem();

// The per-window surface that copies to a window DC land in (the painter's
// present); 0x00RRGGBB pixels of the client area, rows top first.
struct WindowSurface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int presents = 0; // copies into it so far
};
bool ReadWindowSurface(HWND hwnd, WindowSurface* out);
// The pixel at a client point, 0xFFFFFFFF outside the surface.
std::uint32_t GetWindowPixel(HWND hwnd, int x, int y);
// What the backend is shown of a top-level window: its surface with every
// visible child window's surface drawn over it (children over their parent,
// later siblings under earlier ones, each clipped to its parent's client
// area). A child window's handle gives its own surface.
bool ReadShownSurface(HWND hwnd, WindowSurface* out);
// Writes the surface as a 32-bit BMP file (Windows path).
BOOL SaveWindowSurfaceBmp(HWND hwnd, const char* path);

// Every ShellExecuteA so far (the file or address asked for), oldest first.
std::vector<std::string> GetShellRequests();

} // namespace plat
