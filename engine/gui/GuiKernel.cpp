// The kernel: window and painter, frame loop, window messages and input
// routing, roles, hover, captures and the window map.
//
// [SECTION] window map and window procedure
// [SECTION] construction and the native window
// [SECTION] frame loop
// [SECTION] destruction
// [SECTION] window messages
// [SECTION] mouse, keys, input method
// [SECTION] roles, hover, captures
#include "engine/gui/GuiKernel.h"

#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/gui/BaseWnd.h"
#include "engine/gui/GuiProperty.h"
#include "engine/render/Painter.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Window.h"

// Native messages enter through GuiWindowProc, which finds the kernel by window handle and passes
// them to the handler role if one is set, otherwise to the kernel's own WindowProc. From there
// mouse input goes to the control found by hit testing, and key and input-method messages go to
// the keyboard or modal holder. FrameLoop pumps messages and, at paced intervals, updates the tree
// and draws it under the render lock. Roles, hover and captures are plain pointers shared by these
// paths, so ForgetControl must run before a control goes. The order of use is CreateNativeWindow,
// Run, Destroy; Destroy ends in deleting the kernel.
KV_DEFINE_RUNTIME_CLASS(GuiKernel, GUI);

namespace {

// Indices into m_pCapture. The loops over 0 to 2 and the literal indices in the header's getters
// rely on these values.
enum : int { CAPTURE_LEFT = 0, CAPTURE_RIGHT = 1, CAPTURE_MIDDLE = 2 };

constexpr const char* kDefaultClassName = "VeskGuiWindow";
constexpr const char* kUnnamedWindow = "Unnamed Window.";

// The map is built on first use, so it does not depend on the order of static initialisation. It
// refers to kernels without owning them.
std::map<plat::HWND, GuiKernel*>& WindowMap()
{
    static std::map<plat::HWND, GuiKernel*> map;
    return map;
}

// Double clicks are left out on purpose of the callers: OnMouseMessage tests for them separately,
// so a double click takes the native capture but does not close a popup or menu.
bool IsButtonDown(plat::UINT msg)
{
    return msg == plat::WM_LBUTTONDOWN || msg == plat::WM_RBUTTONDOWN || msg == plat::WM_MBUTTONDOWN;
}

// The role numbers that send the focus back to the kernel when they empty.
bool MovesFocus(int role)
{
    // The handler and hint roles are absent because their setters do not move the focus either.
    return role == ROLE_FOCUS || role == ROLE_KEYBOARD || role == ROLE_MODAL || role == ROLE_MENU ||
           role == ROLE_POPUP;
}

// A null control answers false, so an empty role or capture can be passed in directly. The root
// counts as part of its own subtree.
bool InSubtree(const GUI* control, const GUI* root)
{
    return control && (control == root || control->IsDescendantOf(root));
}

bool IsShown(const GUI* control) { return control && control->IsVisible(); }

// The position is 0, 0 because this reports a lost capture (BTN_LOST), not a mouse event at a
// place.
void SendButton(GUI* control, int button, int state)
{
    switch (button) {
    case CAPTURE_LEFT: control->OnLButton(0, 0, state); break;
    case CAPTURE_RIGHT: control->OnRButton(0, 0, state); break;
    default: control->OnMButton(0, 0, state); break;
    }
}

} // namespace

// [SECTION] window map and window procedure ---------------------------------------

GuiKernel* GuiKernel::FromWindow(plat::HWND hwnd)
{
    auto& map = WindowMap();
    // find rather than the index operator, which would add a null entry for an unknown handle.
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

plat::LRESULT GuiWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Messages sent while CreateWindowExA is still running come before the map entry exists, and
    // others may come after it is removed. Both kinds get the default handling.
    GuiKernel* kernel = GuiKernel::FromWindow(hwnd);
    if (!kernel)
        return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
    GUI* handler = kernel->m_roles[ROLE_HANDLER];
    // Handled ahead of the handler role, so a handler cannot keep the frame loop running after its
    // window is gone. The loop sees the cleared flag at its next check.
    if (msg == plat::WM_DESTROY) {
        kernel->m_running = 0;
        if (handler)
            handler->OnWindowDestroy();
        return 0;
    }
    // A handler replaces the kernel's WindowProc entirely: what it does not pass on itself, the
    // kernel does not see.
    if (handler)
        return handler->WindowProc(msg, wparam, lparam);
    return kernel->WindowProc(msg, wparam, lparam);
}

int DestroyAllKernels()
{
    // Destroy takes its own entry out, and a kernel's destruction may take
    // others with it, so the map is read afresh each time.
    auto& map = WindowMap();
    while (!map.empty()) {
        // Both values are copied first, since Destroy may delete the kernel and erase this entry.
        // Afterwards the pointer is only compared, not followed.
        const plat::HWND hwnd = map.begin()->first;
        GuiKernel* kernel = map.begin()->second;
        kernel->Destroy();
        auto left = map.find(hwnd);
        if (left != map.end() && left->second == kernel)
            map.erase(left);
    }
    return 1;
}

// [SECTION] construction and the native window ------------------------------------

GuiKernel::GuiKernel(BaseWnd* callbacks) : m_pCallbacks(callbacks)
{
}

GuiKernel::~GuiKernel()
{
    // Done first, so that a message arriving during destruction no longer finds this kernel.
    LeaveWindowMap();
    {
        // Other threads reach controls under the render lock (the media
        // client's video textures), so the tree goes while it is held and
        // before the lock itself.
        plat::ScopedCriticalSection lock(m_renderLock);
        GuiProperty* p = GetProperty();
        p->DeletePending();
        p->ClearChildren();
    }
    // Cleared after the tree, because a control that leaves through ForgetControl can put the
    // kernel itself back into the focus role.
    for (GUI*& holder : m_roles)
        holder = nullptr;
    m_pHover = m_pHintTarget = m_pDragging = nullptr;
    m_pCapture[0] = m_pCapture[1] = m_pCapture[2] = nullptr;
    m_pPainter.reset();
    // FinishDestroy has closed and nulled both handles already when it does the deleting; these
    // checks serve a kernel deleted without it.
    if (m_endEvent)
        plat::CloseHandle(m_endEvent);
    if (m_loopThread)
        plat::CloseHandle(m_loopThread);
}

plat::HWND GuiKernel::CreateNativeWindow(const char* title, int w, int h, int flags, plat::HWND parentHwnd)
{
    if (m_hWnd && plat::IsWindow(m_hWnd))
        return nullptr;
    // A bad parent is not an error: the window is made without one and is then centred like any
    // other parentless window.
    if (parentHwnd && !plat::IsWindow(parentHwnd)) {
        LogPrintf(LOG_INFO, "Parent window handle is invalid!");
        parentHwnd = nullptr;
    }
    if (!title || !*title)
        title = kUnnamedWindow;

    WindowCreateInfo info{};
    // The structure starts zeroed and at most 255 characters are copied, so the title stays
    // terminated however long it is.
    std::strncpy(info.title, title, sizeof(info.title) - 1);
    // Centres the client size on the primary screen: 1920 wide and w = 800 gives x = 560. With a
    // parent the position stays 0, 0 unless the callback changes it.
    if (!parentHwnd) {
        info.x = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - w) / 2;
        info.y = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - h) / 2;
    }
    // Called before the defaults are filled in, so the callback can move the window, and an icon
    // or cursor it leaves at 0 still gets a default.
    if (m_pCallbacks)
        m_pCallbacks->OnCreateWindow(&info);
    plat::HINSTANCE instance = plat::GetModuleHandleA(nullptr);
    if (!info.icon)
        info.icon = plat::LoadIconA(instance, plat::IDI_APPLICATION);
    if (!info.smallIcon)
        info.smallIcon = plat::LoadIconA(instance, plat::IDI_APPLICATION);
    if (!info.cursor)
        info.cursor = plat::LoadCursorA(nullptr, plat::IDC_ARROW);

    const char* className = m_pCallbacks ? m_pCallbacks->GetClassName() : nullptr;
    if (!className || !*className)
        className = kDefaultClassName;
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // Without CS_DBLCLKS the second press arrives as an ordinary button-down. The style belongs to
    // the class, so a second window with the same class name keeps what the first registration
    // chose.
    wc.style = (flags & GWF_DBLCLKS) ? plat::CS_DBLCLKS : 0;
    wc.lpfnWndProc = &GuiWindowProc;
    wc.hInstance = instance;
    wc.hIcon = info.icon;
    wc.hCursor = info.cursor;
    wc.lpszClassName = className;
    wc.hIconSm = info.smallIcon;
    (void)plat::RegisterClassExA(&wc); // a class that exists already is used as it is

    static const struct {
        int flag;
        plat::DWORD style;
    } kStyles[] = {
        {GWF_POPUP, plat::WS_POPUP},         {GWF_CHILD, plat::WS_CHILD},
        {GWF_BORDER, plat::WS_BORDER},       {GWF_MINIMIZE, plat::WS_MINIMIZE},
        {GWF_CAPTION, plat::WS_CAPTION},     {GWF_SYSMENU, plat::WS_SYSMENU},
        {GWF_MINIMIZEBOX, plat::WS_MINIMIZEBOX}, {GWF_MAXIMIZEBOX, plat::WS_MAXIMIZEBOX},
    };
    // Clipping children keeps the painter's output from covering native child windows.
    plat::DWORD style = plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN;
    for (const auto& s : kStyles)
        if (flags & s.flag)
            style |= s.style;
    // w and h are the client size. The call grows the rectangle by the frame, so if the frame
    // takes 8 pixels on the left, rect.left becomes info.x - 8 and the client area still starts at
    // info.x.
    plat::RECT rect{info.x, info.y, info.x + w, info.y + h};
    plat::AdjustWindowRectEx(&rect, style, 0, 0);
    plat::HWND hwnd = plat::CreateWindowExA(0, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                            rect.bottom - rect.top, parentHwnd, nullptr, instance, this);
    if (!hwnd) {
        LogPrintf(LOG_INFO, "Can't create window %s!", title);
        return nullptr;
    }
    plat::SetCursor(info.cursor);
    // m_hWnd is still null here, so if the painter fails the kernel is left without a window and
    // this method can be called again.
    m_pPainter.reset(CreatePainter(hwnd, w, h));
    if (!m_pPainter) {
        LogPrintf(LOG_INFO, "Can't create painter of window %s!", title);
        // Not entered in the map yet, so the window goes quietly.
        plat::DestroyWindow(hwnd);
        return nullptr;
    }
    m_hWnd = hwnd;
    GuiProperty* p = GetProperty();
    p->SetOwnerRecursive(this);
    p->width = w;
    p->height = h;
    SetName(title);
    SetFocusControl(this);
    // Reads back the cursor set above; SetHoverControl and ForgetControl restore it when no
    // control is hovered.
    m_defaultCursor = plat::GetCursor();
    // Entered last, so the window procedure reaches the kernel only once its handle, painter and
    // focus role are in place.
    WindowMap()[hwnd] = this;
    return hwnd;
}

// [SECTION] frame loop --------------------------------------------------------------

int GuiKernel::Run(int mode, std::uint32_t backColour, int fps, int sleepMs)
{
    if (!m_hWnd || !plat::IsWindow(m_hWnd) || m_running)
        return 0;
    // Set before the loop starts, since FrameLoop runs only while it is nonzero and a second Run
    // must be refused meanwhile.
    m_running = 1;
    SetSize(0, 0);
    plat::UpdateWindow(m_hWnd);
    // The limits fix the frame interval: 0 becomes 30, about 33.3 ms, and 2000 becomes 1000, which
    // is 1 ms.
    if (fps <= 0)
        fps = 30;
    else if (fps > 1000)
        fps = 1000;
    m_fps = fps;
    m_background = backColour;
    m_sleepMs = sleepMs;
    if (mode == 1) {
        // A handle left from an earlier loop. Closing it only releases the handle and has no
        // effect on a thread.
        if (m_loopThread)
            plat::CloseHandle(m_loopThread);
        m_loopThread = plat::CreateThread(nullptr, 0, &FrameThreadProc, this, 0, nullptr);
        // Cleared again so that a later Run is not refused.
        if (!m_loopThread)
            m_running = 0;
        return m_loopThread ? 1 : 0;
    }
    FrameLoop(); // may have deleted the kernel: nothing of it is touched after
    return 1;
}

plat::DWORD FrameThreadProc(void* param)
{
    static_cast<GuiKernel*>(param)->FrameLoop();
    return 0;
}

void GuiKernel::DrawFrame(std::uint32_t background)
{
    plat::ScopedCriticalSection lock(m_renderLock);
    m_pPainter->BeginScene(0);
    if (background)
        m_pPainter->Clear(background);
    DrawTree();
    m_pPainter->EndScene(1);
}

int GuiKernel::FrameLoop()
{
    const float interval = 1000.0f / static_cast<float>(m_fps > 0 ? m_fps : 30);
    std::int64_t frequency = 0;
    plat::QueryPerformanceFrequency(&frequency);
    // With a counter of 10,000,000 ticks a second this is 10,000 ticks per millisecond, so 333,334
    // ticks come to about 33.3 ms. The lower limit of 1 avoids dividing by zero for a counter
    // slower than 1000 a second.
    const std::int64_t ticksPerMs = frequency / 1000 > 0 ? frequency / 1000 : 1;
    const float msPerTick = 1.0f / static_cast<float>(ticksPerMs);
    std::int64_t last = 0;
    plat::QueryPerformanceCounter(&last);
    if (!m_pPainter)
        return 0;

    // A manual-reset event: once set at the end of the loop it stays set, so a Destroy that comes
    // much later does not block. It is reset here because a second Run reuses it.
    if (!m_endEvent)
        m_endEvent = plat::CreateEventA(nullptr, 1, 0, nullptr);
    if (m_endEvent)
        plat::ResetEvent(m_endEvent);
    else
        LogPrintf(LOG_INFO, "Can't create thread event handle.");
    // Lets Destroy recognise a call made from inside the loop.
    m_loopThreadId = plat::GetCurrentThreadId();

    // With a parent, pumping is left to the code that runs the parent window. GetParent also
    // answers the owner of a popup window, so an owned popup does not pump either.
    const bool topLevel = plat::GetParent(m_hWnd) == nullptr;
    while (m_running) {
        if (topLevel) {
            plat::MSG msg{};
            // The null window takes messages for all windows of this thread, so child windows made
            // on it are served too.
            while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
                if (msg.message == plat::WM_QUIT) {
                    m_running = 0;
                    break;
                }
                plat::TranslateMessage(&msg);
                plat::DispatchMessageA(&msg);
            }
            if (!m_running)
                break;
        }
        std::int64_t now = 0;
        plat::QueryPerformanceCounter(&now);
        const float elapsed = static_cast<float>(now - last) * msPerTick;
        // last is left alone, so the waiting time adds up, and messages are pumped again after
        // each sleep. With a 33.3 ms interval and sleeps of 10 ms, the frame comes at about 40 ms.
        if (elapsed < interval) {
            plat::Sleep(static_cast<plat::DWORD>(m_sleepMs));
            continue;
        }
        // Set to now, not to last plus the interval, so a late frame is not followed by a burst to
        // catch up.
        last = now;
        // Seconds for the update pass. At 30 fps a gap of 150 ms is passed on as 0.15, while one
        // of 500 ms becomes 0.033, so animations do not jump.
        float dt = elapsed * 0.001f;
        if (dt > 0.2f)
            dt = interval * 0.001f; // a stall counts as one nominal frame
        // Counts update passes, including those whose drawing is skipped below.
        ++m_frameCount;
        // Polled each frame, because no mouse message reaches the window once the cursor has left
        // it without a capture.
        CheckMouseLeave();
        UpdateTree(dt);
        // The update pass may have closed the window.
        if (!m_running || m_destroyPending)
            break;
        // In mode 1 the resize repaint may be under way on the window's thread; this frame is then
        // left out.
        if (!m_resizePainting)
            DrawFrame(m_background);
    }
    m_loopThreadId = 0;
    // Once the end event is set, a Destroy on another thread may delete the
    // kernel; a Destroy from inside the loop left the deletion to here.
    const bool finish = m_destroyPending;
    if (m_endEvent)
        plat::SetEvent(m_endEvent);
    // Tests the local copy, because after the event is set the members may no longer exist.
    if (finish)
        FinishDestroy();
    return 0;
}

// [SECTION] destruction ---------------------------------------------------------------

void GuiKernel::LeaveWindowMap()
{
    auto& map = WindowMap();
    // Searches by kernel rather than by handle, so it works whatever m_hWnd holds, and calling it
    // again does nothing.
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == this)
            it = map.erase(it);
        else
            ++it;
    }
}

int GuiKernel::Destroy()
{
    if (m_hWnd && plat::IsWindow(m_hWnd)) {
        if (!m_running)
            LeaveWindowMap(); // after the loop: the window goes without calling into the tree
        // While the loop runs the map entry is still there, so the WM_DESTROY sent from within
        // this call reaches GuiWindowProc, which clears m_running and tells the handler. Leaving
        // the map earlier would lose both.
        plat::DestroyWindow(m_hWnd);
    }
    LeaveWindowMap();
    // Waiting for the end event on the loop's own thread would never finish. The kernel also stays
    // alive for now, so the control code that called this can return through it.
    if (m_loopThreadId != 0 && m_loopThreadId == plat::GetCurrentThreadId()) {
        // Called from inside the loop: the loop ends at its next check and
        // the kernel goes after it.
        m_running = 0;
        m_destroyPending = true;
        return 1;
    }
    // The event exists only once a loop has started. Without one there is nothing to wait for;
    // after a finished loop the wait returns at once.
    if (m_endEvent) {
        const plat::DWORD r = plat::WaitForSingleObject(m_endEvent, plat::INFINITE);
        if (r == plat::WAIT_ABANDONED)
            LogPrintf(LOG_INFO, "The specified object is a mutex object that was not released by the thread that "
                                "owned the mutex object before the owning thread terminated. Ownership of the mutex "
                                "object is granted to the calling thread, and the mutex is set to nonsignaled.");
        else if (r == plat::WAIT_TIMEOUT)
            LogPrintf(LOG_INFO, "The time-out interval elapsed, and the object's state is nonsignaled.");
    }
    m_destroyPending = true;
    FinishDestroy();
    return 1;
}

void GuiKernel::FinishDestroy()
{
    // The handles are nulled after closing because the destructor closes whatever it still finds.
    if (m_endEvent) {
        plat::CloseHandle(m_endEvent);
        m_endEvent = nullptr;
    }
    if (m_loopThread) {
        plat::CloseHandle(m_loopThread);
        m_loopThread = nullptr;
    }
    LeaveWindowMap();
    // Released before the destructor clears the tree, so controls destroyed on this path get null
    // from GetPainter.
    m_pPainter.reset();
    // No member may be touched after this, here or in the callers.
    delete this;
}

// [SECTION] window messages ---------------------------------------------------------

plat::LRESULT GuiKernel::WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    switch (msg) {
    case plat::WM_SIZE:
        OnSize(static_cast<int>(wparam), plat::LOWORD(lparam), plat::HIWORD(lparam));
        return 0;
    case plat::WM_SETFOCUS:
        OnFocus(1);
        return 0;
    case plat::WM_ACTIVATE:
    case plat::WM_SETCURSOR:
        return 0; // the kernel sets the cursors itself
    case plat::WM_KILLFOCUS:
        OnFocus(0);
        return 0;
    // Shows the painter's output without drawing the tree. BeginPaint and EndPaint mark the area
    // as valid; without them Windows would keep sending WM_PAINT.
    case plat::WM_PAINT: {
        plat::PAINTSTRUCT ps{};
        plat::BeginPaint(m_hWnd, &ps);
        if (m_pPainter)
            m_pPainter->Present(m_hWnd, nullptr, nullptr);
        plat::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case plat::WM_CLOSE:
        OnClose();
        return 0;
    // Claims the background as erased, so it is not wiped between frames, which would flicker.
    case plat::WM_ERASEBKGND:
        return 1;
    case plat::WM_WINDOWPOSCHANGED:
        return OnWindowPosChanged(wparam, lparam);
    // A press on the frame or caption takes the captures and focus away from the controls and
    // gives the left capture and the focus to the kernel. Pending painting is done first, because
    // the default handling may run its own loop until the move or resize ends.
    case plat::WM_NCLBUTTONDOWN:
        SetLeftCapture(this, 1);
        SetRightCapture(nullptr, 0);
        SetMiddleCapture(nullptr, 0);
        SetFocusControl(nullptr);
        plat::UpdateWindow(m_hWnd);
        return plat::DefWindowProcA(m_hWnd, msg, wparam, lparam);
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
    case plat::WM_CHAR:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_SYSKEYUP:
    case plat::WM_SYSCHAR:
        OnKeyMessage(msg, wparam, lparam);
        return 0;
    case plat::WM_IME_STARTCOMPOSITION:
    case plat::WM_IME_ENDCOMPOSITION:
    case plat::WM_IME_COMPOSITION:
    case plat::WM_IME_SETCONTEXT:
    case plat::WM_IME_NOTIFY:
    case plat::WM_IME_CONTROL:
    case plat::WM_IME_COMPOSITIONFULL:
    case plat::WM_IME_SELECT:
    case plat::WM_IME_REQUEST:
    case plat::WM_IME_KEYDOWN:
    case plat::WM_IME_KEYUP:
        // The control hears of the message first, and the default handling follows regardless, as
        // the system's input-method windows depend on it.
        RouteImeMessage(msg, wparam, lparam);
        return plat::DefWindowProcA(m_hWnd, msg, wparam, lparam);
    case plat::WM_IME_CHAR:
        // Answered here: passed on, the platform would also type the bytes
        // as WM_CHAR.
        RouteImeMessage(msg, wparam, lparam);
        return 0;
    case plat::WM_PARENTNOTIFY:
        OnParentNotify(plat::LOWORD(wparam));
        return 0;
    default:
        // The mouse messages are numbered consecutively, so one range covers moves, presses,
        // releases, double clicks and the wheel.
        if (msg >= plat::WM_MOUSEMOVE && msg <= plat::WM_MOUSEWHEEL) {
            OnMouseMessage(msg, wparam, lparam);
            return 0;
        }
        return plat::DefWindowProcA(m_hWnd, msg, wparam, lparam);
    }
}

void GuiKernel::OnParentNotify(int event)
{
    // A press inside a native child window does not come here as a mouse message; this notice is
    // how the popup learns to close.
    if (event == static_cast<int>(plat::WM_LBUTTONDOWN) || event == static_cast<int>(plat::WM_RBUTTONDOWN) ||
        event == static_cast<int>(plat::WM_MBUTTONDOWN))
        HidePopup();
}

void GuiKernel::OnClose()
{
    // Without callbacks the window closes unasked. Destroying it ends the loop through WM_DESTROY,
    // but the kernel object remains until Destroy.
    if (!m_pCallbacks || m_pCallbacks->QueryClose(this))
        plat::DestroyWindow(m_hWnd);
}

void GuiKernel::OnSize(int type, int w, int h)
{
    // Minimising only stops rendering. The size is not passed on, so the tree keeps its layout
    // instead of being squeezed to nothing.
    if (type == plat::SIZE_RESTORED || type == plat::SIZE_MAXIMIZED) {
        if (m_pPainter && plat::IsWindowVisible(m_hWnd))
            m_pPainter->EnableRendering(1);
        SetSize(w, h);
    } else if (type == plat::SIZE_MINIMIZED) {
        if (m_pPainter)
            m_pPainter->EnableRendering(0);
    }
}

void GuiKernel::OnSized(int w, int h)
{
    // Runs before drawing, so the repaint below shows the children already adjusted to the new
    // size.
    GuiKernelBase::OnSized(w, h); // the children's OnParentSized
    if (!m_pPainter)
        return;
    {
        // Painted here and not left to the next frame, since the frame loop may be held up while
        // the user drags the border.
        plat::ScopedCriticalSection lock(m_renderLock);
        m_resizePainting = 1;
        if (m_pPainter->Resize(w, h)) {
            m_pPainter->BeginScene(0);
            DrawTree();
            m_pPainter->EndScene(1);
        }
    }
    m_resizePainting = 0;
}

plat::LRESULT GuiKernel::OnWindowPosChanged(plat::WPARAM wparam, plat::LPARAM lparam)
{
    const auto* pos = reinterpret_cast<const plat::WINDOWPOS*>(lparam);
    if (pos && (pos->flags & plat::SWP_SHOWWINDOW)) {
        if (m_pPainter)
            m_pPainter->EnableRendering(1);
        return 0;
    }
    if (pos && (pos->flags & plat::SWP_HIDEWINDOW)) {
        if (m_pPainter)
            m_pPainter->EnableRendering(0);
        return 0;
    }
    // The default handling of this message is what sends WM_SIZE, so OnSize depends on this call
    // for ordinary size changes.
    return plat::DefWindowProcA(m_hWnd, plat::WM_WINDOWPOSCHANGED, wparam, lparam);
}

void GuiKernel::OnFocus(int gained)
{
    // On gaining focus a hidden or missing keyboard holder changes nothing. On losing it the
    // captures are dropped, because the button release may go to another window.
    if (gained) {
        if (IsShown(m_roles[ROLE_KEYBOARD]))
            SetFocusControl(m_roles[ROLE_KEYBOARD]);
    } else {
        HidePopup();
        LoseButtonCapture(CAPTURE_LEFT);
        LoseButtonCapture(CAPTURE_RIGHT);
        LoseButtonCapture(CAPTURE_MIDDLE);
    }
    if (m_pPainter)
        m_pPainter->InvalidateAll();
}

void GuiKernel::CheckMouseLeave()
{
    plat::POINT screen{0, 0};
    plat::GetCursorPos(&screen);
    plat::POINT client = screen;
    plat::ScreenToClient(m_hWnd, &client);
    plat::RECT area{0, 0, 0, 0};
    plat::GetClientRect(m_hWnd, &area);
    // Right and bottom are exclusive: in a client area 800 wide, x = 799 is inside and 800 is not.
    // WindowFromPoint makes a cursor over a window covering this one count as outside.
    const bool inside = client.x >= area.left && client.x < area.right && client.y >= area.top &&
                        client.y < area.bottom && plat::WindowFromPoint(screen) == m_hWnd;
    if (inside) {
        m_mouseOutside = 0;
        return;
    }
    // Reports leaving once; the flag is cleared when the cursor comes back.
    if (m_mouseOutside)
        return;
    m_mouseOutside = 1;
    SetHoverControl(nullptr);
    m_pHintTarget = nullptr;
    if (m_roles[ROLE_HINT])
        m_roles[ROLE_HINT]->OnHintTarget(nullptr);
}

void GuiKernel::HidePopup()
{
    if (m_roles[ROLE_POPUP])
        m_roles[ROLE_POPUP]->Show(0);
}

// [SECTION] mouse, keys, input method -------------------------------------------------

void GuiKernel::OnMouseMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Stored before any routing, since controls read the message through GetMouseMessage. The
    // coordinates are signed: during a capture, a cursor 5 pixels left of the window gives x = -5.
    m_mouseMessage.id = msg;
    m_mouseMessage.wparam = wparam;
    m_mouseMessage.lparam = lparam;
    m_mouseMessage.tick = plat::GetTickCount();
    m_mouseMessage.x = plat::GET_X_LPARAM(lparam);
    m_mouseMessage.y = plat::GET_Y_LPARAM(lparam);

    int released = -1;
    if (msg == plat::WM_LBUTTONUP)
        released = CAPTURE_LEFT;
    else if (msg == plat::WM_RBUTTONUP)
        released = CAPTURE_RIGHT;
    else if (msg == plat::WM_MBUTTONUP)
        released = CAPTURE_MIDDLE;
    // The native capture is kept while another button still has a capturing control: with left and
    // right held, releasing left leaves it for the right. A release outside the window only drops
    // that button's capture and is not dispatched.
    if (released >= 0) {
        bool othersHeld = false;
        for (int b = 0; b < 3; ++b)
            if (b != released && m_pCapture[b])
                othersHeld = true;
        if (!othersHeld)
            plat::ReleaseCapture();
        CheckMouseLeave();
        if (m_mouseOutside) {
            LoseButtonCapture(released);
            return;
        }
    }

    // The wheel message carries screen coordinates, unlike the other mouse messages here.
    if (msg == plat::WM_MOUSEWHEEL) {
        plat::POINT p{m_mouseMessage.x, m_mouseMessage.y};
        plat::ScreenToClient(m_hWnd, &p);
        m_mouseMessage.x = p.x;
        m_mouseMessage.y = p.y;
    }

    if (IsButtonDown(msg) || msg == plat::WM_LBUTTONDBLCLK || msg == plat::WM_RBUTTONDBLCLK ||
        msg == plat::WM_MBUTTONDBLCLK) {
        CheckMouseLeave();
        if (m_mouseOutside)
            return;
        // SetFocus sends WM_SETFOCUS before it returns if the window did not have the focus, so
        // OnFocus runs before this press is routed. SetCapture then keeps moves and the release
        // coming when the cursor leaves the window.
        plat::SetFocus(m_hWnd);
        plat::SetCapture(m_hWnd);
    }

    m_mouseX = m_mouseMessage.x;
    m_mouseY = m_mouseMessage.y;

    if (msg == plat::WM_MOUSEMOVE && IsShown(m_pCapture[CAPTURE_LEFT]))
        FollowLeftCapture();

    const bool press = IsButtonDown(msg);
    GUI* target = nullptr;
    GUI* popup = m_roles[ROLE_POPUP];
    // Visible layers are tried in the order popup, menu, modal, tree. A press beside the popup
    // closes it and still goes on to the layer below.
    if (IsShown(popup)) {
        target = popup->HitTestAt(m_mouseX, m_mouseY, 1);
        if (!target && press)
            popup->Show(0);
    }
    if (!target) {
        GUI* menu = m_roles[ROLE_MENU];
        GUI* modal = m_roles[ROLE_MODAL];
        if (IsShown(menu)) {
            target = menu->HitTestAt(m_mouseX, m_mouseY, 1);
            // Unlike with the popup, a press beside the menu is used up: it goes to the kernel,
            // not to the control under the cursor.
            if (!target) {
                target = this;
                if (press)
                    menu->Show(0);
            }
        } else if (IsShown(modal)) {
            // A miss leaves the target null and so falls to the kernel below; controls behind the
            // modal one get no mouse input.
            target = modal->HitTestAt(m_mouseX, m_mouseY, 1);
        } else {
            target = HitTestAt(m_mouseX, m_mouseY, 1);
        }
    }
    if (!target)
        target = this;
    target->DispatchMouse();
}

void GuiKernel::OnKeyMessage(plat::UINT msg, plat::WPARAM vk, plat::LPARAM lparam)
{
    // Dropping the key is enough, because WindowProc answers key messages without the default
    // handling that would close the window on Alt+F4.
    if (msg == plat::WM_SYSKEYDOWN && (vk == plat::VK_RETURN || vk == plat::VK_F4))
        return; // Alt+Enter and Alt+F4 do nothing
    GUI* target = m_roles[ROLE_KEYBOARD];
    GUI* modal = m_roles[ROLE_MODAL];
    // The keyboard holder keeps the keys if it lies inside the modal control. Otherwise, or if
    // there is no holder, the modal control gets them itself.
    if (IsShown(modal) && !InSubtree(target, modal))
        target = modal;
    if (!target)
        return;
    const int code = static_cast<int>(vk);
    switch (msg) {
    case plat::WM_KEYDOWN: target->OnKey(code, lparam, 1); break;
    case plat::WM_KEYUP: target->OnKey(code, lparam, 0); break;
    case plat::WM_CHAR: target->OnChar(code, lparam); break;
    case plat::WM_SYSKEYDOWN: target->OnSysKey(code, lparam, 1); break;
    case plat::WM_SYSKEYUP: target->OnSysKey(code, lparam, 0); break;
    case plat::WM_SYSCHAR: target->OnSysChar(code, lparam); break;
    default: break;
    }
}

void GuiKernel::RouteImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Unlike keys, these go to the visible modal control itself even when the keyboard holder is
    // inside it.
    GUI* target = IsShown(m_roles[ROLE_MODAL]) ? m_roles[ROLE_MODAL] : m_roles[ROLE_KEYBOARD];
    if (target)
        target->OnImeMessage(msg, wparam, lparam);
}

// [SECTION] roles, hover, captures ----------------------------------------------------

PainterPtr GuiKernel::SetPainter(PainterPtr painter)
{
    plat::ScopedCriticalSection lock(m_renderLock);
    // Swapped under the render lock, so no frame sees the change halfway. The old painter passes
    // to the caller.
    std::swap(m_pPainter, painter);
    return painter;
}

int GuiKernel::EnableSound(int on)
{
    // The answer is the previous muted flag, the inverse of the argument: with sound on,
    // EnableSound(0) answers 0.
    const int old = m_soundMuted;
    m_soundMuted = on ? 0 : 1;
    return old;
}

GUI* GuiKernel::GetRoleHolder(int role) const
{
    return role >= 0 && role < ROLE_COUNT ? m_roles[role] : nullptr;
}

GUI* GuiKernel::SetRoleHolder(int role, GUI* control)
{
    switch (role) {
    case ROLE_FOCUS: return SetFocusControl(control);
    case ROLE_HANDLER: return SetHandler(control);
    case ROLE_KEYBOARD: return SetKeyboardControl(control);
    case ROLE_HINT: return SetHintControl(control);
    case ROLE_MODAL: return SetModalControl(control);
    case ROLE_MENU: return SetMenuControl(control);
    case ROLE_POPUP: return SetPopupControl(control);
    default: return nullptr;
    }
}

GUI* GuiKernel::SetRoleAndNotify(int role, GUI* control)
{
    GUI* old = m_roles[role];
    // Stored before the notices, so both controls already find the new holder when they ask. The
    // old one is told first; setting the same holder again tells nobody.
    m_roles[role] = control;
    if (old != control) {
        if (old)
            old->OnRoleChange(role, 0);
        if (control)
            control->OnRoleChange(role, 1);
    }
    return old;
}

// Null means the kernel, so giving up the focus does not leave the role empty.
GUI* GuiKernel::SetFocusControl(GUI* control) { return SetRoleAndNotify(ROLE_FOCUS, control ? control : this); }

GUI* GuiKernel::SetHandler(GUI* control)
{
    GUI* old = m_roles[ROLE_HANDLER];
    // No OnRoleChange is sent for this role; ForgetControl skips it in the same way.
    m_roles[ROLE_HANDLER] = control;
    return old;
}

GUI* GuiKernel::SetKeyboardControl(GUI* control)
{
    GUI* old = SetRoleAndNotify(ROLE_KEYBOARD, control);
    // The keyboard role takes the focus with it, but SetFocusControl alone does not change the
    // keyboard role.
    SetFocusControl(control);
    return old;
}

GUI* GuiKernel::SetHintControl(GUI* control) { return SetRoleAndNotify(ROLE_HINT, control); }

GUI* GuiKernel::SetModalControl(GUI* control)
{
    GUI* old = SetRoleAndNotify(ROLE_MODAL, control);
    // Clearing the role gives the focus to the kernel, not to whoever had it before. The menu and
    // popup setters do the same.
    SetFocusControl(control);
    return old;
}

GUI* GuiKernel::SetMenuControl(GUI* control)
{
    GUI* old = SetRoleAndNotify(ROLE_MENU, control);
    SetFocusControl(control);
    return old;
}

GUI* GuiKernel::SetPopupControl(GUI* control)
{
    GUI* old = SetRoleAndNotify(ROLE_POPUP, control);
    SetFocusControl(control);
    return old;
}

GUI* GuiKernel::SetHoverControl(GUI* control)
{
    GUI* old = m_pHover;
    if (control == old)
        return old;
    // Changed before the callbacks, so OnMouseLeave and OnMouseEnter already see the new hover
    // control.
    m_pHover = control;
    if (old)
        old->OnMouseLeave();
    if (!control) {
        plat::SetCursor(m_defaultCursor);
        return old;
    }
    control->OnMouseEnter();
    // Moving to a child of the hint target keeps the hint; moving anywhere outside it clears the
    // hint.
    if (m_pHintTarget && !InSubtree(control, m_pHintTarget)) {
        m_pHintTarget = nullptr;
        if (m_roles[ROLE_HINT])
            m_roles[ROLE_HINT]->OnHintTarget(nullptr);
    }
    return old;
}

GUI* GuiKernel::SetHintTarget(GUI* control)
{
    GUI* old = m_pHintTarget;
    m_pHintTarget = control;
    if (GUI* hint = m_roles[ROLE_HINT]) {
        // Only a repeated non-null target counts as again; a repeated null is reported as an
        // ordinary clearing.
        if (control && control == old)
            hint->OnHintTargetAgain(control);
        else
            hint->OnHintTarget(control);
    }
    return old;
}

GUI* GuiKernel::SetButtonCapture(int button, GUI* control, int setFocus)
{
    GUI* old = m_pCapture[button];
    m_pCapture[button] = control;
    const bool left = button == CAPTURE_LEFT;
    // A change of the left capture ends the drag, even when the same control takes it again. So
    // SetDraggingControl must come after SetLeftCapture, or the drag is lost.
    GUI* dragging = left ? m_pDragging : nullptr;
    if (left)
        m_pDragging = nullptr;
    if (control) {
        if (old && old != control)
            SendButton(old, button, BTN_LOST);
        if (old && old == dragging)
            old->OnDragEnd();
        if (left) {
            SetHoverControl(control);
            // Where in the control it was grabbed: mouse at 120, 80 and control at 100, 50 give
            // 20, 30.
            m_grab = plat::POINT{m_mouseX - control->GetAbsX(), m_mouseY - control->GetAbsY()};
        }
    } else if (old) {
        // A control still under the cursor is not sent BTN_LOST when its capture is simply
        // dropped; a takeover by another control above does send it.
        if (old != m_pHover)
            SendButton(old, button, BTN_LOST);
        if (old == dragging)
            old->OnDragEnd();
    }
    // With a null control this gives the focus to the kernel.
    if (setFocus)
        SetFocusControl(control);
    return old;
}

GUI* GuiKernel::SetLeftCapture(GUI* control, int setFocus) { return SetButtonCapture(CAPTURE_LEFT, control, setFocus); }

GUI* GuiKernel::SetRightCapture(GUI* control, int setFocus)
{
    return SetButtonCapture(CAPTURE_RIGHT, control, setFocus);
}

GUI* GuiKernel::SetMiddleCapture(GUI* control, int setFocus)
{
    return SetButtonCapture(CAPTURE_MIDDLE, control, setFocus);
}

void GuiKernel::LoseButtonCapture(int button) { SetButtonCapture(button, nullptr, 0); }

void GuiKernel::ForgetControl(GUI* control)
{
    if (!control)
        return;
    for (int role = 0; role < ROLE_COUNT; ++role) {
        GUI* holder = m_roles[role];
        // Holders deeper in the leaving branch count too. The test follows parent links and the
        // holders are called below, so the branch must still be linked and alive at this point.
        if (!InSubtree(holder, control))
            continue;
        // Cleared before the notice, so that the holder no longer finds itself in the role while
        // it handles the change.
        m_roles[role] = nullptr;
        if (role == ROLE_HANDLER)
            continue;
        holder->OnRoleChange(role, 0);
        if (MovesFocus(role))
            SetFocusControl(nullptr);
    }
    if (InSubtree(m_pHintTarget, control)) {
        m_pHintTarget = nullptr;
        if (m_roles[ROLE_HINT])
            m_roles[ROLE_HINT]->OnHintTarget(nullptr);
    }
    if (InSubtree(m_pHover, control)) {
        GUI* old = m_pHover;
        // Dropped before the captures are handled, so that a control which was both hovered and
        // capturing passes the hover test below and is told BTN_LOST.
        m_pHover = nullptr;
        old->OnMouseLeave();
        plat::SetCursor(m_defaultCursor);
    }
    for (int button = 0; button < 3; ++button) {
        GUI* holder = m_pCapture[button];
        if (!InSubtree(holder, control))
            continue;
        m_pCapture[button] = nullptr;
        const bool wasDragging = button == CAPTURE_LEFT && m_pDragging == holder;
        if (button == CAPTURE_LEFT)
            m_pDragging = nullptr;
        if (holder != m_pHover)
            SendButton(holder, button, BTN_LOST);
        if (wasDragging)
            holder->OnDragEnd();
    }
    // Covers a dragging control that did not hold the left capture; it is dropped without
    // OnDragEnd.
    if (InSubtree(m_pDragging, control))
        m_pDragging = nullptr;
}

int GuiKernel::SetWindowRect(int x, int y, int w, int h, int redraw, int clientArea)
{
    plat::RECT rect{x, y, x + w, y + h};
    // The rectangle is then meant for the client area and is grown by the frame of the window's
    // current styles.
    if (clientArea) {
        const auto style = static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_STYLE));
        const auto exStyle = static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_EXSTYLE));
        plat::AdjustWindowRectEx(&rect, style, 0, exStyle);
    }
    // The null second argument is HWND_TOP, so the call also raises the window in the stacking
    // order.
    return plat::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                              redraw ? 0 : plat::SWP_NOREDRAW);
}
