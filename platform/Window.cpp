// Windows, classes, message queues, timers, focus, activation and capture,
// kept in memory with the platform's message order (see Window.h).
//
// Sections: [state] [geometry] [classes] [queues] [messages] [windows]
//           [showing and placing] [painting] [timers] [focus] [cursor]
//           [screen] [reset]
#include "platform/Window.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>

#include "platform/DisplayBackend.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/detail/Handles.h"
#include "platform/detail/WindowState.h"

namespace plat {

using namespace detail;

// Keeps windows, classes, timers and message queues in memory and passes messages between threads,
// window procedures and a display backend. Window records, focus, capture and key states are
// guarded by the WS() lock, the per-thread queues by WaitMutex(). Posted messages and input go
// into a queue, PeekMessageA picks the next one by priority, and DispatchMessageA hands it to the
// window's procedure, while SendMessageA calls the procedure itself or waits for the owning
// thread. Procedures run with neither lock held, because they call back into these functions. Code
// that needs both locks takes WaitMutex() first.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
// PlaceWindow adds these two bits to the WINDOWPOS flags after comparing the old and new client
// areas. DefWindowProcA reads them to leave out WM_SIZE or WM_MOVE when that part did not change.
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// [state] --------------------------------------------------------------------

namespace detail {

WindowSystem& WS()
{
    // Allocated once and not deleted, so the state stays usable while other static objects are
    // destroyed at exit.
    static WindowSystem* ws = new WindowSystem;
    return *ws;
}

// Takes the lock itself, so code that already holds it uses FindWinLocked. The shared pointer
// keeps the record alive even if DestroyWindow erases it from the map in the meantime.
std::shared_ptr<Win> FindWin(HWND hwnd)
{
    auto& ws = WS();
    std::lock_guard guard(ws.lock);
    auto it = ws.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == ws.windows.end() ? nullptr : it->second;
}

// The caller holds WS().lock. The raw pointer is good until that lock is released: a message sent
// in between may destroy the window, so callers look the handle up again afterwards.
Win* FindWinLocked(HWND hwnd)
{
    auto& ws = WS();
    auto it = ws.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == ws.windows.end() ? nullptr : it->second.get();
}

} // namespace detail

namespace {

// Makes the key of the class map, so that "Button" and "BUTTON" name the same class. Null becomes
// the empty string. The cast to unsigned char is needed because toupper is undefined for negative
// char values.
std::string Upper(const char* s)
{
    std::string out = s ? s : "";
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsChildStyle(DWORD style) { return (style & WS_CHILD) != 0; }

// [geometry] -------------------------------------------------------------------

struct Insets {
    int side;
    int top;
};

// Frame thickness by style, the thickest frame winning. One value serves the left, right and
// bottom edges; the top adds the caption. A caption with WS_THICKFRAME gives side 4 and top 4 + 19
// = 23.
Insets FrameInsets(DWORD style)
{
    int side = 0;
    if (style & WS_THICKFRAME)
        side = 4;
    else if (style & WS_DLGFRAME)
        side = 3;
    else if (style & WS_BORDER)
        side = 1;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask must match.
    // Testing for a nonzero result would give a caption to a window that has just a border.
    int top = side + ((style & WS_CAPTION) == WS_CAPTION ? 19 : 0);
    return {side, top};
}

// Screen position of the area a window's rect is relative to: the parent's client corner, or (0,
// 0) for a top-level window. It recurses up the chain through ClientOnScreen and WindowOnScreen,
// so the caller must hold the lock for the whole walk.
POINT ParentClientOrigin(const Win& w)
{
    if (!w.parent)
        return {0, 0};
    Win* p = FindWinLocked(w.parent);
    if (!p)
        return {0, 0};
    RECT c = ClientOnScreen(*p);
    return {c.left, c.top};
}

// Window rectangle in screen coordinates.
RECT WindowOnScreen(const Win& w)
{
    POINT o = ParentClientOrigin(w);
    RECT r = w.rect;
    OffsetRect(&r, o.x, o.y);
    return r;
}

} // namespace

namespace detail {

// Derived from rect and style at each call and not stored, so it follows a style change at once. A
// 640 x 480 window with caption and thick frame has a client area of 640 - 8 = 632 by 480 - 23 - 4
// = 453. A window smaller than its frame gives 0, not a negative size, and a minimised one has no
// client area.
SIZE ClientSize(const Win& w)
{
    if (w.style & WS_MINIMIZE)
        return {0, 0};
    Insets in = FrameInsets(w.style);
    LONG cx = std::max<LONG>(0, w.rect.right - w.rect.left - 2 * in.side);
    LONG cy = std::max<LONG>(0, w.rect.bottom - w.rect.top - in.top - in.side);
    return {cx, cy};
}

// The corner is the window's corner on the screen plus the left and top insets; the far edges come
// from ClientSize. For a minimised window the rectangle is therefore empty, but its corner still
// means something.
RECT ClientOnScreen(const Win& w)
{
    RECT r = WindowOnScreen(w);
    Insets in = FrameInsets(w.style);
    SIZE s = ClientSize(w);
    return {r.left + in.side, r.top + in.top, r.left + in.side + s.cx, r.top + in.top + s.cy};
}

namespace {

// Climbs to the window without a parent and returns its client corner on the screen. If a parent
// is no longer in the map, the climb stops at the last window found.
POINT TopLevelClientOrigin(const Win& w)
{
    const Win* top = &w;
    while (top->parent) {
        const Win* p = FindWinLocked(top->parent);
        if (!p)
            break;
        top = p;
    }
    RECT c = ClientOnScreen(*top);
    return {c.left, c.top};
}

} // namespace

// Both rectangles are worked out in screen coordinates and then subtracted, so nesting depth and
// the frames in between need no handling of their own.
RECT ClientOnTopLevel(const Win& w)
{
    RECT r = ClientOnScreen(w);
    POINT o = TopLevelClientOrigin(w);
    OffsetRect(&r, -o.x, -o.y);
    return r;
}

} // namespace detail

namespace {

// Window rectangle in the client coordinates of its top-level window.
RECT WindowOnTopLevel(const Win& w)
{
    RECT r = WindowOnScreen(w);
    POINT o = TopLevelClientOrigin(w);
    OffsetRect(&r, -o.x, -o.y);
    return r;
}

} // namespace

namespace {

// Brings the pixel buffer to the current client size, keeping the overlap at the top left and
// filling new pixels with 0. Afterwards pixels holds surfaceWidth * surfaceHeight values, row by
// row. The caller holds the lock and calls this after each change to the rectangle or the state
// bits.
void ResizeSurface(Win& w)
{
    SIZE s = ClientSize(w);
    if (s.cx == w.surfaceWidth && s.cy == w.surfaceHeight)
        return;
    // A minimised window keeps its pixels for the restore.
    if (s.cx == 0 && s.cy == 0 && (w.style & WS_MINIMIZE))
        return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy), 0);
    // The row stride differs between the buffers, so each pixel is indexed with its own width:
    // growing from 10 to 20 wide moves pixel (3, 2) from index 23 to index 43.
    for (int y = 0; y < std::min<int>(s.cy, w.surfaceHeight); ++y)
        for (int x = 0; x < std::min<int>(s.cx, w.surfaceWidth); ++x)
            pixels[static_cast<std::size_t>(y) * s.cx + x] = w.pixels[static_cast<std::size_t>(y) * w.surfaceWidth + x];
    w.pixels = std::move(pixels);
    w.surfaceWidth = s.cx;
    w.surfaceHeight = s.cy;
}

// Climbs from h towards the top, so the cost is the nesting depth and not the size of the tree.
// The root counts as inside its own tree; a null or unknown handle gives false.
bool IsInTree(HWND root, HWND h)
{
    while (h) {
        if (h == root)
            return true;
        Win* w = FindWinLocked(h);
        if (!w)
            return false;
        h = w->parent;
    }
    return false;
}

} // namespace

namespace detail {

// Returns the handle itself for a top-level window and null for a handle that is not a window. The
// caller holds the lock.
HWND RootOfLocked(HWND h)
{
    Win* w = FindWinLocked(h);
    while (w && w->parent) {
        Win* p = FindWinLocked(w->parent);
        if (!p)
            break;
        h = w->parent;
        w = p;
    }
    return w ? h : nullptr;
}

// A window counts as visible when its own WS_VISIBLE bit and that of each ancestor are set. Hiding
// a parent thus hides its children without touching their bits, and they come back with it.
bool VisibleLocked(HWND h)
{
    for (Win* w = FindWinLocked(h); w; w = w->parent ? FindWinLocked(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE))
            return false;
    // The loop does not run at all for an unknown handle, so this lookup makes the answer false in
    // that case.
    return FindWinLocked(h) != nullptr;
}

} // namespace detail

namespace {

DisplayBackend& Backend() { return GetDisplayBackend(); }

// Backend calls happen outside the lock; these collect what to tell.
void TellMoved(HWND h)
{
    RECT client;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(h);
        // Child windows are skipped: the backend is told of the position of top-level windows,
        // whose client area the children are drawn over.
        if (!w || w->parent)
            return;
        client = ClientOnScreen(*w);
    }
    Backend().WindowMoved(h, client);
}

// Reads the three state bits in one locked step, so the backend gets a consistent set. Like
// TellMoved, it does nothing for child windows and for windows that have gone.
void TellShown(HWND h)
{
    bool visible, minimized, maximized;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(h);
        if (!w || w->parent)
            return;
        visible = (w->style & WS_VISIBLE) != 0;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
    }
    Backend().WindowShown(h, visible, minimized, maximized);
}

// [queues] ---------------------------------------------------------------------

struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    // Written by the receiving thread together with done, under WaitMutex(). The sender reads
    // result once done is true.
    LRESULT result = 0;
    bool done = false;
};

// Messages from PostInput carry a snapshot of the keys; the others have null here, and taking them
// leaves the key state of GetKeyState alone.
struct QueuedMessage {
    MSG msg;
    std::shared_ptr<KeyState> keys; // input messages: the keys at that time
};

// A timer lives in the queue of the window's thread, or of the calling thread when hwnd is null.
// It is found again by hwnd and id together, and due is an absolute time on ClockMs().
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    std::uint64_t due;
    TIMERPROC proc;
};

// What one thread has waiting. The quit request is a flag and not an entry in posted, so WM_QUIT
// is handed out after the posted messages however early PostQuitMessage was called.
struct Queue {
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    LONG lastTime = 0;
    POINT lastPos{0, 0}; // the cursor of the last posted message retrieved
};

// Guarded by WaitMutex(), so that the test clock wakes waiting pumps.
std::map<DWORD, Queue>& Queues()
{
    // References into a std::map stay valid when other threads add their queues. Looking up a
    // thread id with [] creates an empty queue, so no thread has to register first.
    static auto* queues = new std::map<DWORD, Queue>;
    return *queues;
}

// Raised before use, so the first timer without a window gets id 0x8000.
UINT_PTR g_nextThreadTimer = 0x7FFF;

void Notify() { WaitCondition().notify_all(); }

// The limits 0 and 0 mean no limit on the message number, as in InRange. A window filter compares
// the exact handle, so messages for its child windows do not match.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max)
{
    if (filter && m.hwnd != filter)
        return false;
    if (min == 0 && max == 0)
        return true;
    return m.message >= min && m.message <= max;
}

bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// Returns 0 for a handle that is not a window, which the callers use as their check that the
// window exists.
DWORD ThreadOf(HWND h)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(h);
    return w ? w->thread : 0;
}

// Copies the procedure under the lock and calls it after release, since the procedure may create,
// move or destroy windows, which takes the lock again. A window that has gone meanwhile answers 0.
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC proc;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(h);
        if (!w)
            return 0;
        proc = w->proc;
    }
    return proc ? proc(h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

// Handles the messages other threads sent to this one; answers whether any.
bool ProcessIncoming()
{
    DWORD me = GetCurrentThreadId();
    bool any = false;
    for (;;) {
        // Messages are taken one at a time with the mutex released around the call. A handler may
        // itself send or pump messages, which runs this loop again inside it, and the entry is
        // already off the queue by then.
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard guard(WaitMutex());
            auto& q = Queues()[me];
            if (q.incoming.empty())
                return any;
            sent = q.incoming.front();
            q.incoming.pop_front();
        }
        any = true;
        LRESULT result = CallProc(sent->hwnd, sent->msg, sent->wparam, sent->lparam);
        {
            // The result and the done flag change under the mutex the sender waits with, so it
            // cannot see done without the result. The shared pointer keeps the entry valid even if
            // the sender has already given up.
            std::lock_guard guard(WaitMutex());
            sent->result = result;
            sent->done = true;
        }
        Notify();
    }
}

std::atomic<bool> g_terminationRequested{false};

// Runs as a signal handler, where locking a mutex or allocating is not allowed. It just sets a
// flag, which the user-interface thread picks up in PumpBackend.
void OnTerminationSignal(int) { g_terminationRequested = true; }

// A termination request becomes WM_CLOSE to the user-interface thread's
// visible top-level windows (hidden ones, such as message windows, are left
// alone).
void DeliverTerminationRequest()
{
    // exchange reads and clears the flag in one step, so a signal that arrives during the rest of
    // the function is kept for the next pump.
    if (!g_terminationRequested.exchange(false))
        return;
    // The handles are collected first and posted to after the lock is released, because
    // PostMessageA takes the same lock to find the window's thread.
    std::vector<HWND> targets;
    {
        std::lock_guard guard(WS().lock);
        for (HWND h : WS().topLevel) {
            Win* w = FindWinLocked(h);
            if (w && w->thread == GetCurrentThreadId() && (w->style & WS_VISIBLE))
                targets.push_back(h);
        }
    }
    for (HWND h : targets)
        PostMessageA(h, WM_CLOSE, 0, 0);
}

// Backend events are pumped on one thread, the one that created the first top-level window. Other
// threads pass through without touching the backend.
void PumpBackend()
{
    bool ui;
    {
        std::lock_guard guard(WS().lock);
        ui = WS().uiThread == GetCurrentThreadId();
    }
    if (ui) {
        Backend().PumpEvents();
        DeliverTerminationRequest();
    }
}

// After an input message is taken: GetKeyState answers as of it.
void TakeKeys(const QueuedMessage& q)
{
    if (!q.keys)
        return;
    std::lock_guard guard(WS().lock);
    WS().syncKeys = *q.keys;
}

// Adds a message to a thread's queue and wakes the waiting threads. With mergeMoves the new
// message replaces a WM_MOUSEMOVE for the same window at the end of the queue, so a slow reader
// gets the latest position and not a backlog. The new message's own type is not looked at, so
// callers must set mergeMoves for moves alone.
bool PostQueued(DWORD thread, QueuedMessage q, bool mergeMoves)
{
    {
        std::lock_guard guard(WaitMutex());
        auto& queue = Queues()[thread];
        if (mergeMoves && !queue.posted.empty()) {
            // Only the last entry is looked at. With move, press queued, a new move goes behind
            // the press; merging it into the first move would change where the press seems to
            // happen.
            auto& last = queue.posted.back();
            if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == q.msg.hwnd) {
                last = std::move(q);
                Notify();
                return true;
            }
        }
        queue.posted.push_back(std::move(q));
    }
    Notify();
    return true;
}

} // namespace

namespace detail {

// Queues an input message along with the key state of this moment. PeekMessageA makes that
// snapshot the one GetKeyState reads when the message is taken, so a Shift released before the
// message is handled still counts as held for it. False when the window does not exist.
bool PostInput(HWND hwnd, const MSG& msg, bool mergeMoves)
{
    DWORD thread = ThreadOf(hwnd);
    if (!thread)
        return false;
    QueuedMessage q{msg, nullptr};
    {
        std::lock_guard guard(WS().lock);
        q.keys = std::make_shared<KeyState>(WS().asyncKeys);
    }
    return PostQueued(thread, std::move(q), mergeMoves);
}

} // namespace detail

// [messages] -------------------------------------------------------------------

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    DWORD thread = ThreadOf(hwnd);
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Within one thread the procedure is called directly, so a sent message overtakes everything
    // in the posted queue.
    if (thread == GetCurrentThreadId())
        return CallProc(hwnd, msg, wparam, lparam);
    // Another thread's window: it handles the message when it next looks at
    // its queue; meanwhile this thread still answers what is sent to it.
    auto sent = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wparam, lparam});
    {
        std::lock_guard guard(WaitMutex());
        Queues()[thread].incoming.push_back(sent);
    }
    Notify();
    // Waits for the answer while running what other threads send here. Two threads that send to
    // each other at the same time would otherwise both wait forever.
    for (;;) {
        ProcessIncoming();
        std::unique_lock lock(WaitMutex());
        if (sent->done)
            return sent->result;
        // Checked under the same lock as the wait below: a message that came in after
        // ProcessIncoming returned is handled now and not after a wait.
        if (!Queues()[GetCurrentThreadId()].incoming.empty())
            continue;
        WaitCondition().wait_for(lock, std::chrono::milliseconds(20));
        if (sent->done)
            return sent->result;
        // The window may have gone with its thread's queue never looked at.
        lock.unlock();
        if (!IsWindow(hwnd))
            return 0;
    }
}

// A null window posts to the calling thread's own queue. The message is stamped with the current
// tick count and cursor position, which GetMessageTime and GetMessagePos report once it has been
// retrieved.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    DWORD thread = hwnd ? ThreadOf(hwnd) : GetCurrentThreadId();
    if (!thread) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    POINT pt;
    {
        std::lock_guard guard(WS().lock);
        pt = WS().cursor;
    }
    return PostQueued(thread, {MSG{hwnd, msg, wparam, lparam, GetTickCount(), pt}, nullptr}, false);
}

// The target thread is not looked up, as its queue is created on first use. Nonzero ids are
// therefore accepted, and the position in the message is (0, 0) and not the cursor.
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (threadId == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return PostQueued(threadId, {MSG{nullptr, msg, wparam, lparam, GetTickCount(), {0, 0}}, nullptr}, false);
}

// Sets a flag in the calling thread's queue. A second call before the flag is consumed replaces
// the exit code, and one WM_QUIT is delivered.
void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard guard(WaitMutex());
        auto& q = Queues()[GetCurrentThreadId()];
        q.quit = true;
        q.quitCode = exitCode;
    }
    Notify();
}

namespace {

// A window of this thread that needs painting, 0 for none.
HWND FindPaint(DWORD thread, HWND filter)
{
    std::lock_guard guard(WS().lock);
    // Paint requests are not queued but worked out from the update areas each time. A window whose
    // procedure leaves its update area non-empty is therefore reported again and again. Hidden
    // windows are passed over and painted once they are visible.
    for (auto& [id, w] : WS().windows)
        if (w->thread == thread && !IsRectEmpty(&w->update) && (!filter || w->hwnd == filter) && VisibleLocked(w->hwnd))
            return w->hwnd;
    return nullptr;
}

} // namespace

// Looks for work in a fixed order: messages sent by other threads, which run at once whatever the
// filter, then posted messages and input, WM_QUIT, WM_PAINT and last WM_TIMER. Paints and timers
// thus wait until the queue holds nothing that matches. Without PM_REMOVE the message stays where
// it is, and a later call finds it again.
BOOL PeekMessageA(MSG* out, HWND filter, UINT min, UINT max, UINT remove)
{
    if (!out)
        return 0;
    PumpBackend();
    ProcessIncoming();
    DWORD me = GetCurrentThreadId();
    bool take = (remove & PM_REMOVE) != 0;
    {
        std::lock_guard guard(WaitMutex());
        auto& q = Queues()[me];
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!Matches(it->msg, filter, min, max))
                continue;
            *out = it->msg;
            // Time and position are recorded even when the message is just looked at and not
            // removed.
            q.lastTime = static_cast<LONG>(out->time);
            q.lastPos = out->pt;
            if (take) {
                QueuedMessage taken = std::move(*it);
                q.posted.erase(it);
                // This takes WS().lock while WaitMutex() is held. Code that took the two in the
                // opposite order could deadlock with it.
                TakeKeys(taken);
            }
            return 1;
        }
        // A window filter hides WM_QUIT, since it belongs to the thread and not to a window.
        // Taking it clears the flag, so it is reported once.
        if (q.quit && !filter && InRange(WM_QUIT, min, max)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
            if (take)
                q.quit = false;
            return 1;
        }
    }
    // The lock on the queue has been released here. PM_REMOVE makes no difference for WM_PAINT,
    // because it goes away when the window's update area is emptied.
    if (InRange(WM_PAINT, min, max))
        if (HWND paint = FindPaint(me, filter)) {
            *out = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
            return 1;
        }
    if (InRange(WM_TIMER, min, max)) {
        std::lock_guard guard(WaitMutex());
        auto& q = Queues()[me];
        std::uint64_t now = ClockMs();
        Timer* due = nullptr;
        // Picks the timer that has been due the longest, so a fast timer cannot keep a slower one
        // from its turn. Timers without a window do not match a window filter.
        for (auto& t : q.timers)
            if (t.due <= now && (!filter || t.hwnd == filter) && (!due || t.due < due->due))
                due = &t;
        if (due) {
            *out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now),
                       {0, 0}};
            q.lastTime = static_cast<LONG>(out->time);
            // The next time counts from now and not from the missed time, so late ticks are not
            // made up for. With an interval of 100 due at 1000 and taken at 1250, the next tick is
            // due at 1350, and the one due at 1100 is dropped.
            if (take)
                due->due = now + due->interval;
            return 1;
        }
    }
    return 0;
}

namespace {

// Waits until something may have arrived for this thread: a message, a
// timer's time, or the backend's poll interval.
void WaitForWork()
{
    DWORD poll = Backend().PollIntervalMs();
    std::unique_lock lock(WaitMutex());
    auto& q = Queues()[GetCurrentThreadId()];
    // Checked under the mutex that is then waited with, so a message posted after PeekMessageA
    // found nothing is not slept through.
    if (!q.posted.empty() || !q.incoming.empty() || q.quit)
        return;
    std::uint64_t now = ClockMs();
    // An infinite poll interval is handled apart, as adding it to now would give a real deadline.
    // The earliest timer then shortens the wait: with a poll of 30 ms and a timer due in 12 ms,
    // the wait is 12 ms.
    std::uint64_t deadline = poll == INFINITE ? UINT64_MAX : now + poll;
    for (auto& t : q.timers)
        deadline = std::min(deadline, t.due);
    if (deadline <= now)
        return;
    std::uint64_t wait = std::min<std::uint64_t>(deadline - now, 50);
    // The test clock notifies when it moves; a real wait of at most 50 ms
    // keeps both clocks honest.
    WaitCondition().wait_for(lock, std::chrono::milliseconds(IsTestClock() ? 50 : wait));
}

} // namespace

// Returns 1 for a message, 0 for WM_QUIT and -1 for a null out or an unknown window filter. A loop
// that tests just for nonzero would go on after an error, so callers need to check for -1.
BOOL GetMessageA(MSG* out, HWND filter, UINT min, UINT max)
{
    if (!out)
        return -1;
    if (filter && !IsWindow(filter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        if (PeekMessageA(out, filter, min, max, PM_REMOVE))
            return out->message == WM_QUIT ? 0 : 1;
        WaitForWork();
    }
}

// Looks without removing, so the message that ended the wait is still there for the next
// GetMessageA. Messages sent by other threads are handled during the wait but do not end it.
BOOL WaitMessage()
{
    MSG m;
    while (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE))
        WaitForWork();
    return 1;
}

// Replaces the default action of the three signals, which would end the process at once. After
// this call they turn into WM_CLOSE the next time the user-interface thread pumps, so a window can
// ask or save first.
void CloseWindowsOnTermination()
{
    struct sigaction sa{};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

LONG GetMessageTime()
{
    std::lock_guard guard(WaitMutex());
    return Queues()[GetCurrentThreadId()].lastTime;
}

DWORD GetMessagePos()
{
    // The two coordinates are packed as 16-bit halves. Readers must take them out as signed
    // values, as BeginCaptionDrag does with GET_X_LPARAM, or positions left of or above the
    // screen's origin come out large and positive.
    std::lock_guard guard(WaitMutex());
    const POINT p = Queues()[GetCurrentThreadId()].lastPos;
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

namespace {

// The character of a key on a US keyboard, 0 for none.
int KeyChar(int vk, bool shift, bool ctrl, bool caps)
{
    // Virtual key codes of letters are the upper-case characters. With Ctrl they give the control
    // codes 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3, whatever Shift and Caps Lock say.
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other: one of them gives upper case, both or neither
        // lower case.
        return (shift != caps) ? vk : vk - 'A' + 'a';
    }
    // Apart from letters, Return is the one key that gives a character with Ctrl. This test must
    // come before the digits and punctuation, which would otherwise ignore Ctrl.
    if (ctrl) {
        if (vk == VK_RETURN)
            return '\n';
        return 0;
    }
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + vk - VK_NUMPAD0;
    for (auto& o : kPunctuationKeys)
        if (o.vk == vk)
            return shift ? o.shifted : o.plain;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return 0;
    }
}

} // namespace

// Turns a key press into a character message for the same window, with the key's time and
// position. It uses the key state of the last input message taken, so it should be called right
// after that message is retrieved and before another one is. Keys without a character return 0 and
// queue nothing.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    KeyState keys;
    {
        std::lock_guard guard(WS().lock);
        keys = WS().syncKeys;
    }
    bool shift = keys[VK_SHIFT] & 0x80, ctrl = keys[VK_CONTROL] & 0x80, caps = keys[VK_CAPITAL] & 1;
    int ch = KeyChar(static_cast<int>(msg->wParam), shift, ctrl, caps);
    if (!ch)
        return 0;
    // A key pressed as WM_SYSKEYDOWN gives WM_SYSCHAR, so the window can tell it from typed text.
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    DWORD thread = msg->hwnd ? ThreadOf(msg->hwnd) : GetCurrentThreadId();
    if (!thread)
        return 0;
    {
        // The character comes next, before anything queued after the key.
        std::lock_guard guard(WaitMutex());
        Queues()[thread].posted.push_front(
            {MSG{msg->hwnd, charMsg, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt}, nullptr});
    }
    Notify();
    return 1;
}

namespace {

// A press in a child window is told to each parent up the chain (with the
// point in that parent's client coordinates) until a window that asked not
// to notify: a parent learns of clicks in the windows inside it.
void NotifyParentsOfPress(HWND hwnd, UINT msg, LPARAM lparam)
{
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    // Kept in screen coordinates for the whole climb, because each parent needs the point relative
    // to its own client corner.
    ClientToScreen(hwnd, &p);
    for (HWND h = hwnd;;) {
        HWND parent;
        {
            std::lock_guard guard(WS().lock);
            Win* w = FindWinLocked(h);
            // The style is tested on the window below the parent: a window with
            // WS_EX_NOPARENTNOTIFY still hears of presses in its children but does not pass them
            // further up.
            if (!w || !w->parent || (w->exStyle & WS_EX_NOPARENTNOTIFY))
                return;
            parent = w->parent;
        }
        POINT c = p;
        ScreenToClient(parent, &c);
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(msg, 0), MAKELPARAM(c.x, c.y));
        h = parent;
    }
}

} // namespace

// [caption drag] ---------------------------------------------------------------

namespace {

// Ends the drag; the capture goes when the dragged window still holds it.
void EndCaptionDrag()
{
    HWND dragged;
    {
        std::lock_guard guard(WS().lock);
        dragged = WS().dragWindow;
        // Cleared before the capture is looked at, so the WM_CAPTURECHANGED sent by ReleaseCapture
        // finds no drag under way.
        WS().dragWindow = nullptr;
    }
    if (dragged && GetCapture() == dragged)
        ReleaseCapture();
}

// Starts a move by the caption, which then runs through the normal message loop and not in a loop
// of its own. It records the window's corner and the cursor at the start; TakeCaptionDragMessage
// works from these two. Child and minimised windows are not dragged.
void BeginCaptionDrag(HWND hwnd)
{
    // The loop starts where the cursor was when the message was posted:
    // moves that came after it are followed.
    const DWORD pos = GetMessagePos();
    {
        std::lock_guard guard(WS().lock);
        auto& ws = WS();
        const Win* w = FindWinLocked(hwnd);
        // The move loop ends at once when the button is up already.
        if (!w || w->parent || (w->style & WS_MINIMIZE) || !(ws.asyncKeys[VK_LBUTTON] & 0x80))
            return;
        ws.dragWindow = hwnd;
        ws.dragCursor = {GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
        ws.dragOrigin = {w->rect.left, w->rect.top};
    }
    // Comes after dragWindow is set: SetCapture drops a drag that belongs to another window but
    // keeps the one of the window it is called for.
    SetCapture(hwnd);
}

// A mouse message of the drag: the window follows a move, a button ends it.
// False for every other message, which is dispatched as usual.
bool TakeCaptionDragMessage(const MSG& msg)
{
    const UINT m = msg.message;
    if (m < WM_MOUSEMOVE || m > WM_MBUTTONDBLCLK)
        return false;
    POINT to{};
    HWND dragged;
    {
        std::lock_guard guard(WS().lock);
        auto& ws = WS();
        dragged = ws.dragWindow;
        // Messages for child windows of the dragged window count as part of the drag, hence the
        // comparison of roots.
        if (!dragged || RootOfLocked(msg.hwnd) != dragged)
            return false;
        if (!FindWinLocked(dragged)) {
            ws.dragWindow = nullptr;
            return false;
        }
        // The position comes from the start of the drag and not from the last step, so skipped or
        // merged moves add no error. With the window at (100, 50), the drag begun at (120, 60) and
        // the cursor now at (150, 65), the new corner is (130, 55).
        to = {ws.dragOrigin.x + msg.pt.x - ws.dragCursor.x, ws.dragOrigin.y + msg.pt.y - ws.dragCursor.y};
    }
    if (m == WM_MOUSEMOVE) {
        SetWindowPos(dragged, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!(msg.wParam & MK_LBUTTON))
            EndCaptionDrag(); // released where no message told it
        return true;
    }
    // Whatever button message arrives ends the drag, a press of another button included, and it is
    // consumed and not passed to the window.
    EndCaptionDrag();
    return true;
}

} // namespace

HWND GetCaptionDragWindow()
{
    std::lock_guard guard(WS().lock);
    return WS().dragWindow;
}

// Delivers one message. Timer callbacks come before the window check, since a timer may have no
// window; then the caption drag may consume the message; then the parents hear of a press before
// the window itself handles it.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // Messages posted to a thread and WM_QUIT have no window, so there is no procedure to call.
    if (!msg->hwnd)
        return 0;
    if (TakeCaptionDragMessage(*msg))
        return 0;
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN)
        NotifyParentsOfPress(msg->hwnd, msg->message, msg->lParam);
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return proc ? proc(hwnd, msg, wparam, lparam) : DefWindowProcA(hwnd, msg, wparam, lparam);
}

// What a window does with messages its own procedure leaves alone. Several cases turn one message
// into the next: Alt+F4 becomes WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow. Each step is
// sent to the window again, so a procedure can step in at any point of the chain.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    // Anything but 0 lets CreateWindowExA go on.
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        if (wparam == static_cast<WPARAM>(HTCAPTION))
            BeginCaptionDrag(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lparam);
        if (!wp)
            return 0;
        WPARAM type = SIZE_RESTORED;
        SIZE client{};
        POINT origin{};
        {
            std::lock_guard guard(WS().lock);
            Win* w = FindWinLocked(hwnd);
            if (!w)
                return 0;
            type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            client = ClientSize(*w);
            RECT c = ClientOnScreen(*w);
            POINT po = ParentClientOrigin(*w);
            origin = {c.left - po.x, c.top - po.y};
        }
        // WM_MOVE and WM_SIZE come from here when a window is moved or sized. A procedure that
        // handles WM_WINDOWPOSCHANGED without passing it on does not get them from a placement.
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        if (!(wp->flags & SWP_NOCLIENTSIZE))
            SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(client.cx, client.cy));
        return 0;
    }
    case WM_ACTIVATE:
        // The high word is nonzero when the window is activated while minimised; it then gets no
        // focus.
        if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam))
            SetFocus(hwnd);
        return 0;
    case WM_IME_CHAR:
        // An ANSI window gets the character's bytes, lead byte first.
        if (wparam > 0xFF)
            PostMessageA(hwnd, WM_CHAR, (wparam >> 8) & 0xFF, lparam);
        PostMessageA(hwnd, WM_CHAR, wparam & 0xFF, lparam);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lparam says that Alt was held with the key.
        if (wparam == static_cast<WPARAM>(VK_F4) && (lparam & (1 << 29)))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system's own use, so they are
        // masked off before comparing.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETTEXT:
        return SetWindowTextA(hwnd, reinterpret_cast<const char*>(lparam));
    case WM_GETTEXT:
        return GetWindowTextA(hwnd, reinterpret_cast<char*>(lparam), static_cast<int>(wparam));
    default:
        return 0;
    }
}

// [classes] --------------------------------------------------------------------

namespace {

// The class of that name; the system's own "static" class is there
// whenever it is asked for (and again after a reset). Lock held.
std::shared_ptr<WindowClass> FindClassLocked(const char* className)
{
    auto& ws = WS();
    std::string key = Upper(className);
    auto it = ws.classes.find(key);
    if (it != ws.classes.end())
        return it->second;
    if (key != "STATIC")
        return nullptr;
    auto cls = std::make_shared<WindowClass>();
    cls->name = "Static";
    cls->proc = StaticWindowProc;
    ws.classes[key] = cls;
    return cls;
}

} // namespace

// Adds a class under its upper-case name. A name, a procedure and a name not taken yet are
// required; the structure's other fields are copied as they are.
ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& ws = WS();
    std::lock_guard guard(ws.lock);
    std::string key = Upper(wc->lpszClassName);
    if (ws.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->cursor = wc->hCursor;
    cls->icon = wc->hIcon;
    cls->iconSmall = wc->hIconSm;
    cls->instance = wc->hInstance;
    ws.classes[key] = cls;
    return static_cast<ATOM>(0xC000 + ws.classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    auto& ws = WS();
    std::lock_guard guard(ws.lock);
    auto it = ws.classes.find(Upper(className));
    // A class with windows cannot be removed. CreateWindowExA counts them up and DestroyWindow
    // counts them down.
    if (it == ws.classes.end() || it->second->windows > 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    ws.classes.erase(it);
    return 1;
}

BOOL GetClassInfoExA(HINSTANCE, const char* className, WNDCLASSEXA* out)
{
    auto& ws = WS();
    std::lock_guard guard(ws.lock);
    auto found = className ? FindClassLocked(className) : nullptr;
    if (!found || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    auto& c = *found;
    *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), c.style, c.proc, 0, 0, c.instance, c.icon, c.cursor, nullptr, nullptr,
                       c.name.c_str(), c.iconSmall};
    return 1;
}

// [windows] --------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* param)
{
    auto& ws = WS();
    HWND hwnd;
    bool topLevel;
    {
        std::lock_guard guard(ws.lock);
        auto cls = className ? FindClassLocked(className) : nullptr;
        if (!cls) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        if (parent && !FindWinLocked(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // WS_POPUP | WS_CHILD without a parent is a top-level popup.
        if (IsChildStyle(style) && !parent && !(style & WS_POPUP)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto w = std::make_shared<Win>();
        // Handles are numbers taken from a counter, which ResetWindowSystem leaves running, so an
        // old handle does not come to mean a newer window.
        std::uintptr_t id = ws.nextId;
        ws.nextId += 0x10;
        hwnd = reinterpret_cast<HWND>(id);
        w->hwnd = hwnd;
        w->cls = cls;
        // The window starts hidden and in its normal state. The three bits asked for are applied
        // by ShowWindow at the end, so that the usual messages go with them.
        w->style = style & ~WS_VISIBLE & ~WS_MINIMIZE & ~WS_MAXIMIZE;
        w->exStyle = exStyle;
        w->title = title ? title : "";
        // From here on it is the parent, and not WS_CHILD, that decides whether a window is
        // treated as a child: its rect is then relative to the parent's client area.
        w->parent = parent;
        w->thread = GetCurrentThreadId();
        w->proc = cls->proc;
        // A default x makes the given y irrelevant, and a default width does the same to the
        // height.
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
        w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
        w->restore = w->rect;
        ResizeSurface(*w);
        ++cls->windows;
        ws.windows[id] = w;
        // New windows go to the front of the list. Both lists run from the topmost window to the
        // lowest, the order HitLocked relies on.
        if (parent)
            FindWinLocked(parent)->children.insert(FindWinLocked(parent)->children.begin(), hwnd);
        else
            ws.topLevel.insert(ws.topLevel.begin(), hwnd);
        topLevel = !parent;
        if (!ws.uiThread && topLevel)
            ws.uiThread = w->thread;
    }
    if (topLevel) {
        BackendWindowInfo info;
        info.hwnd = hwnd;
        info.title = title ? title : "";
        info.style = style & ~WS_VISIBLE;
        info.exStyle = exStyle;
        {
            std::lock_guard guard(ws.lock);
            info.client = ClientOnScreen(*FindWinLocked(hwnd));
        }
        Backend().WindowCreated(info);
    }
    // Carries the position and size after the defaults were filled in, but the style as it was
    // asked for. It lives on this stack frame, so a procedure must copy what it wants to keep
    // after the message.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title, className,
                     exStyle};
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window while handling the messages above, and the
    // lookup below needs it to exist.
    if (!IsWindow(hwnd))
        return nullptr;
    SIZE client;
    POINT origin;
    {
        std::lock_guard guard(ws.lock);
        Win* w = FindWinLocked(hwnd);
        client = ClientSize(*w);
        RECT c = ClientOnScreen(*w);
        POINT po = ParentClientOrigin(*w);
        origin = {c.left - po.x, c.top - po.y};
    }
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), reinterpret_cast<LPARAM>(hwnd));
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// Lists a window before its children, all depths included. If A has children B and C, and B has
// child D, the result is A, B, D, C. DestroyWindow reads this forwards for parents first and
// backwards, C, D, B, A, for children first. The caller holds the lock.
void CollectTree(HWND h, std::vector<HWND>& out)
{
    out.push_back(h);
    Win* w = FindWinLocked(h);
    if (!w)
        return;
    for (HWND c : w->children)
        CollectTree(c, out);
}

} // namespace

// Takes a window and everything inside it apart in steps: hide it, give up capture and focus, send
// the destroy messages, clear the queues, drop the records and tell the backend. The records stay
// in the map until the messages are done, so procedures can still use their handles.
BOOL DestroyWindow(HWND hwnd)
{
    auto& ws = WS();
    HWND parent;
    DWORD exStyle;
    {
        std::lock_guard guard(ws.lock);
        Win* w = FindWinLocked(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A procedure may call DestroyWindow again from one of the messages below. The flag makes
        // that call return at once, so the messages are not sent twice.
        if (w->destroying)
            return 1;
        w->destroying = true;
        parent = w->parent;
        exStyle = w->exStyle;
    }
    // The second test catches a window that is marked visible inside a hidden parent, which
    // IsWindowVisible reports as not visible.
    if (IsWindowVisible(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<HWND> tree;
    {
        std::lock_guard guard(ws.lock);
        CollectTree(hwnd, tree);
    }
    // Capture and focus may be held by a child, so they are compared with the whole tree. They go
    // while the windows still exist, so the holders are told.
    HWND capture = GetCapture();
    if (capture && std::find(tree.begin(), tree.end(), capture) != tree.end())
        ReleaseCapture();
    HWND focus = GetFocus();
    if (focus && std::find(tree.begin(), tree.end(), focus) != tree.end())
        SetFocus(nullptr);
    {
        std::lock_guard guard(ws.lock);
        if (ws.active == hwnd)
            ws.active = nullptr;
    }
    if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), reinterpret_cast<LPARAM>(hwnd));
    // WM_DESTROY parent first, WM_NCDESTROY children first.
    for (HWND h : tree)
        SendMessageA(h, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        SendMessageA(*it, WM_NCDESTROY, 0, 0);
    {
        // Posted messages and timers of the destroyed windows are removed from all threads'
        // queues, as child windows may belong to other threads. Messages without a window stay.
        std::lock_guard waitGuard(WaitMutex());
        for (auto& [thread, q] : Queues()) {
            auto gone = [&](HWND h) { return h && std::find(tree.begin(), tree.end(), h) != tree.end(); };
            q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                          [&](const QueuedMessage& m) { return gone(m.msg.hwnd); }),
                           q.posted.end());
            q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return gone(t.hwnd); }),
                           q.timers.end());
        }
    }
    {
        std::lock_guard guard(ws.lock);
        if (Win* p = parent ? FindWinLocked(parent) : nullptr)
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
        ws.topLevel.erase(std::remove(ws.topLevel.begin(), ws.topLevel.end(), hwnd), ws.topLevel.end());
        for (HWND h : tree) {
            auto it = ws.windows.find(reinterpret_cast<std::uintptr_t>(h));
            if (it == ws.windows.end())
                continue;
            // Has to happen before the erase below, which may free the record. Without it
            // UnregisterClassA would refuse the class for good.
            --it->second->cls->windows;
            if (ws.clickWindow == h)
                ws.clickWindow = nullptr;
            ws.windows.erase(it);
        }
    }
    if (!parent)
        Backend().WindowDestroyed(hwnd);
    return 1;
}

BOOL IsWindow(HWND hwnd) { return FindWin(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard guard(WS().lock);
    return VisibleLocked(hwnd);
}

BOOL IsIconic(HWND hwnd)
{
    auto w = FindWin(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    auto w = FindWin(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

HWND GetParent(HWND hwnd)
{
    auto w = FindWin(hwnd);
    return w ? w->parent : nullptr;
}

HWND GetAncestorRoot(HWND hwnd)
{
    std::lock_guard guard(WS().lock);
    return RootOfLocked(hwnd);
}

// Returns a copy from topmost to lowest, so the caller can destroy or reorder the children while
// going through it.
std::vector<HWND> GetChildWindows(HWND hwnd)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    return w ? w->children : std::vector<HWND>{};
}

HWND GetDesktopWindow()
{
    // A fixed value that is never a window of the layer.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000));
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    if (processId)
        *processId = 1;
    return ThreadOf(hwnd);
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

std::intptr_t GetWindowLongPtrA(HWND hwnd, int index)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<std::intptr_t>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<std::intptr_t>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Sets one value and returns the one before it. It sends no messages and does not tell the
// backend.
std::intptr_t SetWindowLongPtrA(HWND hwnd, int index, std::intptr_t value)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::intptr_t old;
    switch (index) {
    case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        // Showing and hiding go through ShowWindow; the other bits change.
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    bool topLevel;
    std::string title = text ? text : "";
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w)
            return 0;
        // The title is stored before the backend is called, and the lock is released in between.
        // Child windows have a title too, but the backend is not told of it.
        w->title = title;
        topLevel = !w->parent;
    }
    if (topLevel)
        Backend().WindowTitleChanged(hwnd, title);
    return 1;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w) {
        buffer[0] = 0;
        return 0;
    }
    // Leaves room for the closing zero: "Hello" with a size of 4 gives "Hel" and returns 3.
    int n = std::min<int>(size - 1, static_cast<int>(w->title.size()));
    std::memcpy(buffer, w->title.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

// [showing and placing] ----------------------------------------------------------

namespace {

// SetWindowPos with a change of the minimised and maximised bits made
// together with the placement, so that WM_SIZE sees the change.
BOOL PlaceWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, DWORD setBits,
                 DWORD clearBits)
{
    WINDOWPOS wp{};
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (flags & SWP_NOMOVE) {
            x = w->rect.left;
            y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            cx = w->rect.right - w->rect.left;
            cy = w->rect.bottom - w->rect.top;
        }
        wp = WINDOWPOS{hwnd, insertAfter, x, y, std::max(0, cx), std::max(0, cy), flags};
    }
    // The procedure may change the proposal through the pointer. From here on position, order and
    // flags are therefore read from wp and not from the arguments.
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool shown = false, hidden = false, moved = false, sized = false, topMostChanged = false, topMost = false;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w)
            return 0;
        // Taken before the style bits change, since these decide the client size as much as the
        // rectangle does.
        RECT oldClient = ClientOnScreen(*w);
        SIZE oldSize = ClientSize(*w);
        const bool child = w->parent != nullptr;
        const RECT oldShown = child && VisibleLocked(hwnd) ? WindowOnTopLevel(*w) : RECT{};
        w->style = (w->style | setBits) & ~clearBits;
        if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE)) {
            int nx = (wp.flags & SWP_NOMOVE) ? w->rect.left : wp.x;
            int ny = (wp.flags & SWP_NOMOVE) ? w->rect.top : wp.y;
            int ncx = (wp.flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : wp.cx;
            int ncy = (wp.flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : wp.cy;
            w->rect = {nx, ny, nx + ncx, ny + ncy};
        }
        if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            shown = true;
        }
        if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
            w->style &= ~WS_VISIBLE;
            hidden = true;
        }
        if (!(wp.flags & SWP_NOZORDER) && !w->parent &&
            (wp.hwndInsertAfter == HWND_TOPMOST || wp.hwndInsertAfter == HWND_NOTOPMOST)) {
            // Only these two insert-after values set or clear the top-most
            // state of a top-level window.
            const DWORD exStyle = wp.hwndInsertAfter == HWND_TOPMOST ? (w->exStyle | WS_EX_TOPMOST)
                                                                     : (w->exStyle & ~WS_EX_TOPMOST);
            topMostChanged = exStyle != w->exStyle;
            topMost = (exStyle & WS_EX_TOPMOST) != 0;
            w->exStyle = exStyle;
        }
        if (!(wp.flags & SWP_NOZORDER)) {
            auto& list = w->parent ? FindWinLocked(w->parent)->children : WS().topLevel;
            // Removing the window first keeps it from being listed twice. To put A behind B in A,
            // B, C, the list becomes B, C and then B, A, C.
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            auto at = list.begin();
            if (wp.hwndInsertAfter == HWND_BOTTOM) {
                at = list.end();
            } else if (wp.hwndInsertAfter && wp.hwndInsertAfter != HWND_TOPMOST &&
                       wp.hwndInsertAfter != HWND_NOTOPMOST) {
                auto found = std::find(list.begin(), list.end(), wp.hwndInsertAfter);
                // An insert-after window that is not in this list, such as one with another
                // parent, puts the window at the front.
                at = found == list.end() ? list.begin() : found + 1;
            }
            list.insert(at, hwnd);
        }
        RECT newClient = ClientOnScreen(*w);
        SIZE newSize = ClientSize(*w);
        moved = newClient.left != oldClient.left || newClient.top != oldClient.top;
        sized = newSize.cx != oldSize.cx || newSize.cy != oldSize.cy;
        if (!moved)
            wp.flags |= SWP_NOCLIENTMOVE;
        if (!sized)
            wp.flags |= SWP_NOCLIENTSIZE;
        ResizeSurface(*w);
        // After a new size or on being shown, the whole client area needs painting. A plain move
        // leaves the update area as it was, because the pixels move with the window.
        if (sized || shown)
            w->update = {0, 0, newSize.cx, newSize.cy};
        // A child window is drawn over its top-level window: what it
        // covered and what it covers now are shown again.
        if (child) {
            const RECT newShown = VisibleLocked(hwnd) ? WindowOnTopLevel(*w) : RECT{};
            // A change of order redraws the area even when the rectangle is the same, because the
            // child may now cover a sibling or be covered by it.
            if (!EqualRect(&oldShown, &newShown) || !(wp.flags & SWP_NOZORDER)) {
                RECT area;
                UnionRect(&area, &oldShown, &newShown);
                // Both rectangles are empty for a child that stays hidden. For one that appears or
                // vanishes the union is the single rectangle it has or had, as UnionRect ignores
                // an empty one.
                ShowTopLevelArea(RootOfLocked(hwnd), area);
            }
        }
    }
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (moved || sized)
        TellMoved(hwnd);
    if (shown || hidden)
        TellShown(hwnd);
    if (topMostChanged)
        Backend().WindowTopMostChanged(hwnd, topMost);
    // Without SWP_NOACTIVATE a visible top-level window is activated too.
    if (!(flags & SWP_NOACTIVATE) && !GetParent(hwnd) && IsWindowVisible(hwnd) && !IsIconic(hwnd))
        SetActiveWindow(hwnd);
    Notify();
    return 1;
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return PlaceWindow(hwnd, insertAfter, x, y, cx, cy, flags, 0, 0);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

RECT MaximizedRect(DWORD style)
{
    RECT work = Backend().WorkArea();
    Insets in = FrameInsets(style);
    // The frame lies beyond the work area; the client area fills it below
    // the caption.
    return {work.left - in.side, work.top - in.side, work.right + in.side, work.bottom + in.side};
}

} // namespace

// Carries out a show command by way of PlaceWindow and returns whether the window was visible
// before. The normal rectangle is kept in restore while the window is minimised or maximised.
// Activation is left to the end, so the placements in between all carry SWP_NOACTIVATE.
BOOL ShowWindow(HWND hwnd, int cmd)
{
    DWORD style;
    bool child;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        style = w->style;
        child = w->parent != nullptr;
    }
    bool wasVisible = style & WS_VISIBLE;
    bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
    if (cmd == SW_HIDE) {
        if (!wasVisible)
            return 0;
        SendMessageA(hwnd, WM_SHOWWINDOW, 0, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        HWND focus = GetFocus();
        bool focusInside;
        {
            std::lock_guard guard(WS().lock);
            // The focus may be in a child of the hidden window, and keys must not go to a window
            // that cannot be seen.
            focusInside = focus && IsInTree(hwnd, focus);
        }
        if (focusInside)
            SetFocus(nullptr);
        bool wasActive;
        {
            std::lock_guard guard(WS().lock);
            wasActive = WS().active == hwnd;
            if (wasActive)
                WS().active = nullptr;
        }
        // The active window was cleared first, so a procedure that asks for it during this message
        // no longer gets the hidden window.
        if (wasActive)
            SendMessageA(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        return 1;
    }
    bool activate = !child && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                    cmd != SW_MINIMIZE;
    if (!wasVisible)
        SendMessageA(hwnd, WM_SHOWWINDOW, 1, 0);
    // Zero for a window that is visible already, so the placements below do not show it a second
    // time.
    UINT show = wasVisible ? 0 : SWP_SHOWWINDOW;
    auto place = [&](const RECT& r, DWORD setBits, DWORD clearBits) {
        {
            std::lock_guard guard(WS().lock);
            Win* w = FindWinLocked(hwnd);
            if (!w)
                return;
            // The rectangle is remembered only when leaving the normal state. Going from maximised
            // to minimised keeps the earlier normal one, and not the maximised one.
            if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
                w->restore = w->rect;
        }
        PlaceWindow(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    show | SWP_NOZORDER | SWP_NOACTIVATE, setBits, clearBits);
    };
    RECT restore;
    {
        std::lock_guard guard(WS().lock);
        restore = FindWinLocked(hwnd)->restore;
    }
    switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!minimized) {
            // A minimised window is parked far outside the screen. Its client size is 0 in this
            // state, and ResizeSurface keeps its pixels for the return.
            place({-32000, -32000, -32000 + 160, -32000 + 24}, WS_MINIMIZE, WS_MAXIMIZE);
        } else if (show) {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (HWND focus = GetFocus(); focus && GetAncestorRoot(focus) == hwnd)
            SetFocus(nullptr);
        break;
    case SW_MAXIMIZE:
        if (!maximized) {
            // Maximising from minimised keeps the normal rectangle it had.
            if (minimized) {
                std::lock_guard guard(WS().lock);
                FindWinLocked(hwnd)->rect = restore;
            }
            place(MaximizedRect(style), WS_MAXIMIZE, WS_MINIMIZE);
        } else if (show) {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (minimized || maximized) {
            PlaceWindow(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left,
                        restore.bottom - restore.top, show | SWP_NOZORDER | SWP_NOACTIVATE, 0,
                        WS_MINIMIZE | WS_MAXIMIZE);
            break;
        }
        [[fallthrough]];
    default:
        if (show)
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    if (activate && IsWindow(hwnd) && !IsIconic(hwnd))
        SetActiveWindow(hwnd);
    // PlaceWindow tells the backend when a window appears or disappears. This call also covers a
    // visible window that was just minimised, maximised or restored.
    TellShown(hwnd);
    return wasVisible ? 1 : 0;
}

BOOL GetWindowRect(HWND hwnd, RECT* out)
{
    if (!out)
        return 0;
    if (hwnd == GetDesktopWindow()) {
        SIZE s = Backend().ScreenSize();
        *out = {0, 0, s.cx, s.cy};
        return 1;
    }
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    *out = WindowOnScreen(*w);
    return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* out)
{
    if (!out)
        return 0;
    if (hwnd == GetDesktopWindow())
        return GetWindowRect(hwnd, out);
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    SIZE s = ClientSize(*w);
    *out = {0, 0, s.cx, s.cy};
    return 1;
}

namespace {

// Moves p by the client origin of the window, one way (+1) or back (-1).
BOOL ShiftByClientOrigin(HWND hwnd, POINT* p, int sign)
{
    if (!p)
        return 0;
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w)
        return 0;
    RECT c = ClientOnScreen(*w);
    p->x += sign * c.left;
    p->y += sign * c.top;
    return 1;
}

} // namespace

BOOL ClientToScreen(HWND hwnd, POINT* p) { return ShiftByClientOrigin(hwnd, p, 1); }
BOOL ScreenToClient(HWND hwnd, POINT* p) { return ShiftByClientOrigin(hwnd, p, -1); }

// The reverse of ClientSize: it grows a wanted client area to the window around it. With caption
// and thick frame, 640 x 480 becomes 648 wide and 480 + 23 + 4 = 507 high.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return 0;
    Insets in = FrameInsets(style);
    rect->left -= in.side;
    rect->right += in.side;
    rect->top -= in.top;
    rect->bottom += in.side;
    return 1;
}

namespace {

// Goes through the list from topmost to lowest and takes the first visible window that holds the
// point. Children are tried just inside the client area, so a point on the frame gives the window
// itself, even where a child's rectangle reaches under it. Null when no window is hit.
HWND HitLocked(const std::vector<HWND>& list, POINT p)
{
    for (HWND h : list) {
        Win* w = FindWinLocked(h);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        RECT r = WindowOnScreen(*w);
        if (!PtInRect(&r, p))
            continue;
        RECT c = ClientOnScreen(*w);
        if (PtInRect(&c, p))
            if (HWND child = HitLocked(w->children, p))
                return child;
        return h;
    }
    return nullptr;
}

} // namespace

HWND WindowFromPoint(POINT p)
{
    std::lock_guard guard(WS().lock);
    return HitLocked(WS().topLevel, p);
}

// [painting] -----------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    bool wake;
    {
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w)
            return 0;
        SIZE s = ClientSize(*w);
        RECT all{0, 0, s.cx, s.cy}, part = all;
        // The part is cut to the client area. A rectangle wholly outside it changes nothing and
        // still counts as success, and null means the whole client area.
        if (rect && !IntersectRect(&part, rect, &all))
            return 1;
        // One rectangle holds everything, so two small areas in opposite corners make the whole
        // space between them dirty as well.
        UnionRect(&w->update, &w->update, &part);
        w->erase = w->erase || erase;
        wake = true;
    }
    if (wake)
        Notify();
    return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w)
        return 0;
    // The update area is kept as one rectangle: validating part of it only
    // empties it when the part covers it.
    RECT inter;
    if (!rect || (IntersectRect(&inter, rect, &w->update) && inter == w->update))
        w->update = {0, 0, 0, 0};
    return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w)
        return 0;
    if (rect)
        *rect = w->update;
    return !IsRectEmpty(&w->update);
}

BOOL UpdateWindow(HWND hwnd)
{
    RECT update;
    if (!IsWindow(hwnd))
        return 0;
    // Paints at once by sending WM_PAINT and not waiting for the queue to run empty. It does
    // nothing when no update area is pending or the window is hidden.
    if (GetUpdateRect(hwnd, &update, 0) && IsWindowVisible(hwnd))
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    return 1;
}

// BeginPaint and EndPaint are with the DCs (Gdi.cpp).

// [timers] -------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc)
{
    DWORD thread = GetCurrentThreadId();
    if (hwnd) {
        thread = ThreadOf(hwnd);
        if (!thread) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    ms = std::max<UINT>(ms, 10);
    {
        std::lock_guard guard(WaitMutex());
        auto& q = Queues()[thread];
        if (!hwnd)
            id = ++g_nextThreadTimer;
        std::uint64_t due = ClockMs() + ms;
        for (auto& t : q.timers)
            if (t.hwnd == hwnd && t.id == id) {
                t.interval = ms;
                t.due = due;
                t.proc = proc;
                Notify();
                return id;
            }
        q.timers.push_back({hwnd, id, ms, due, proc});
    }
    Notify();
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard guard(WaitMutex());
    // All queues are searched, so a timer can be stopped from another thread than the one it runs
    // on.
    for (auto& [thread, q] : Queues()) {
        auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != q.timers.end()) {
            q.timers.erase(it);
            return 1;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// [focus] --------------------------------------------------------------------------

HWND GetFocus()
{
    std::lock_guard guard(WS().lock);
    return WS().focus;
}

HWND GetActiveWindow()
{
    std::lock_guard guard(WS().lock);
    return WS().active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Makes the root of the given window active and returns the one active before. The state changes
// first; then the old window gets WM_ACTIVATE with WA_INACTIVE and loses the focus, and the new
// one gets WM_ACTIVATE, whose default handling sets the focus.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old;
    bool iconic;
    {
        std::lock_guard guard(WS().lock);
        hwnd = RootOfLocked(hwnd);
        if (!hwnd)
            return nullptr;
        old = WS().active;
        if (old == hwnd)
            return old;
        WS().active = hwnd;
        iconic = FindWinLocked(hwnd)->style & WS_MINIMIZE;
    }
    if (old && IsWindow(old)) {
        SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        HWND focus = GetFocus();
        // The procedure of the old window may have moved the focus already, so it is taken away
        // only while it is still inside the old window.
        if (focus && GetAncestorRoot(focus) == old)
            SetFocus(nullptr);
    }
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, iconic ? 1 : 0), reinterpret_cast<LPARAM>(old));
    return old;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    SetActiveWindow(hwnd);
    return 1;
}

// Returns whether the window's root was active. The backend is asked to flash the root and not the
// child, and only when invert is set.
BOOL FlashWindow(HWND hwnd, BOOL invert)
{
    if (!IsWindow(hwnd))
        return 0;
    HWND root = GetAncestorRoot(hwnd);
    const BOOL wasActive = root == GetActiveWindow();
    if (invert)
        Backend().WindowFlashed(root);
    return wasActive;
}

// Moves the keyboard focus and returns the window that had it. The new focus is stored before
// WM_KILLFOCUS and WM_SETFOCUS are sent, so GetFocus gives the new window in both. Null takes the
// focus away from all windows.
HWND SetFocus(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard guard(WS().lock);
        if (hwnd && !FindWinLocked(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = WS().focus;
        if (old == hwnd)
            return old;
    }
    if (hwnd && GetAncestorRoot(hwnd) != GetActiveWindow()) {
        // Focusing a window activates its top-level window first; the
        // activation may already have moved the focus.
        SetActiveWindow(hwnd);
        // For a child, the activation above usually gives the focus to its top-level window by the
        // default WM_ACTIVATE handling. Reading the focus again makes that window the one that
        // gets WM_KILLFOCUS.
        std::lock_guard guard(WS().lock);
        old = WS().focus;
        if (old == hwnd)
            return old;
    }
    {
        std::lock_guard guard(WS().lock);
        WS().focus = hwnd;
    }
    if (old && IsWindow(old))
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The window losing the focus may have destroyed this one in its handler.
    if (hwnd && IsWindow(hwnd))
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// Directs the mouse to one window and returns the one that had it before. The old holder gets
// WM_CAPTURECHANGED, and the backend is told only when the holder really changes.
HWND SetCapture(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard guard(WS().lock);
        if (!FindWinLocked(hwnd))
            return nullptr;
        old = WS().capture;
        WS().capture = hwnd;
        if (WS().dragWindow && WS().dragWindow != hwnd)
            WS().dragWindow = nullptr; // another window took the mouse
    }
    if (old && old != hwnd)
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    if (old != hwnd)
        Backend().CaptureChanged(hwnd);
    return old;
}

BOOL ReleaseCapture()
{
    HWND old;
    {
        std::lock_guard guard(WS().lock);
        old = WS().capture;
        WS().capture = nullptr;
        // Whoever releases the capture also ends a caption drag, since the drag depends on getting
        // every move.
        WS().dragWindow = nullptr;
    }
    if (old) {
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
        Backend().CaptureChanged(nullptr);
    }
    return 1;
}

HWND GetCapture()
{
    std::lock_guard guard(WS().lock);
    return WS().capture;
}

// [cursor] -------------------------------------------------------------------------

namespace {

const int kStockCursors[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                             IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND};

// A cursor handle is this base plus the cursor's id, so GetCursorId needs no table to turn it
// back. Ids up to 0xFFFF reach 0x2FFFF, just below the icon handles, and the two kinds do not
// overlap.
constexpr std::uintptr_t kCursorBase = 0x20000;
constexpr std::uintptr_t kIconBase = 0x30000;

} // namespace

HCURSOR LoadCursorA(HINSTANCE, int id)
{
    for (int c : kStockCursors)
        if (c == id)
            return reinterpret_cast<HCURSOR>(kCursorBase + static_cast<std::uintptr_t>(id));
    return nullptr;
}

HICON LoadIconA(HINSTANCE, int id)
{
    return id == IDI_APPLICATION ? reinterpret_cast<HICON>(kIconBase + static_cast<std::uintptr_t>(id)) : nullptr;
}

int GetCursorId(HCURSOR cursor)
{
    auto v = reinterpret_cast<std::uintptr_t>(cursor);
    // Null, icon handles and other foreign values give 0, which SetCursor passes to the backend
    // for "no stock cursor".
    if (v <= kCursorBase || v > kCursorBase + 0xFFFF)
        return 0;
    return static_cast<int>(v - kCursorBase);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    {
        std::lock_guard guard(WS().lock);
        old = WS().cursorShape;
        WS().cursorShape = cursor;
    }
    if (old != cursor)
        Backend().CursorChanged(GetCursorId(cursor));
    return old;
}

HCURSOR GetCursor()
{
    std::lock_guard guard(WS().lock);
    return WS().cursorShape;
}

BOOL GetCursorPos(POINT* p)
{
    if (!p)
        return 0;
    std::lock_guard guard(WS().lock);
    *p = WS().cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    // Goes through the input path and does not just store the position.
    input::MouseMove(nullptr, x, y);
    return 1;
}

// The keys as of the last input message this process took from a queue, not as they are now. The
// high bit makes the result negative while the key is down, and the low bit is the toggle state,
// as of Caps Lock.
short GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    std::lock_guard guard(WS().lock);
    BYTE s = WS().syncKeys[static_cast<std::size_t>(vk)];
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

// The keys at this moment, whether or not the messages for them have been handled. The low bit is
// not used here and stays 0.
short GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    std::lock_guard guard(WS().lock);
    return static_cast<short>((WS().asyncKeys[static_cast<std::size_t>(vk)] & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return 500; }

// [screen] -------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    // Metrics not listed here give 0.
    switch (index) {
    case SM_CXSCREEN: return Backend().ScreenSize().cx;
    case SM_CYSCREEN: return Backend().ScreenSize().cy;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* out, UINT)
{
    if (action != SPI_GETWORKAREA || !out)
        return 0;
    *static_cast<RECT*>(out) = Backend().WorkArea();
    return 1;
}

// [reset] --------------------------------------------------------------------------

void ResetWindowSystem()
{
    std::vector<HWND> top;
    {
        std::lock_guard guard(WS().lock);
        top = WS().topLevel;
    }
    for (HWND h : top)
        Backend().WindowDestroyed(h);
    {
        std::lock_guard guard(WS().lock);
        auto& ws = WS();
        ws.windows.clear();
        // The "static" class goes as well, but FindClassLocked makes it again on the next request.
        ws.classes.clear();
        ws.topLevel.clear();
        ws.focus = ws.active = ws.capture = nullptr;
        // The next thread to create a top-level window becomes the user-interface thread.
        ws.uiThread = 0;
        ws.cursor = {0, 0};
        ws.cursorShape = nullptr;
        ws.asyncKeys.fill(0);
        ws.syncKeys.fill(0);
        ws.clickWindow = nullptr;
        ws.clickButton = -1;
        ws.clickCanDouble = false;
        ws.dragWindow = nullptr;
        ws.shellRequests.clear();
    }
    {
        std::lock_guard guard(WaitMutex());
        Queues().clear();
    }
    ResetClipboardAndGdi();
}

} // namespace plat
