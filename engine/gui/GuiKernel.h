// GuiKernel: the root control of one native window and the engine's link to
// the window system. It creates the window and its Painter, owns the tree of
// controls drawn in it, runs the frame loop (message pump, pacing, update
// pass, draw pass), receives every window message and routes mouse, keyboard
// and input-method input to the controls. It keeps the roles, the hover
// control, the three button captures and the dragging state; every observer
// that a leaving control leaves behind is dropped in ForgetControl.
//
// A process-wide map from window handle to kernel lets the window procedure
// find the kernel. The BaseWnd of the application creates the kernel and
// answers its callbacks.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/gui/GuiKernelBase.h"
#include "engine/render/Painter.h"
#include "platform/Threads.h"
#include "platform/Types.h"

class BaseWnd;

// Window flags of GuiKernel::CreateNativeWindow.
enum : int {
    GWF_POPUP = 1,
    GWF_CHILD = 2,
    GWF_BORDER = 4,
    GWF_MINIMIZE = 8,
    GWF_CAPTION = 16,
    GWF_SYSMENU = 32,
    GWF_MINIMIZEBOX = 64,
    GWF_MAXIMIZEBOX = 128,
    GWF_DBLCLKS = 256, // class style CS_DBLCLKS
};

// Handed to BaseWnd::OnCreateWindow before the window class is registered;
// a 0 icon or cursor means the default.
struct WindowCreateInfo {
    char title[256];
    int x;
    int y;
    plat::HICON icon;
    plat::HICON smallIcon;
    plat::HCURSOR cursor;
};

class GuiKernel : public GuiKernelBase {
    KV_RUNTIME_CLASS(GuiKernel)
public:
    // callbacks may be null: the window then closes when asked and uses the
    // default class name.
    explicit GuiKernel(BaseWnd* callbacks);
    // The tree goes first, under the render lock (other threads take that
    // lock to reach controls), then the lock itself.
    ~GuiKernel() override;

    void OnSized(int w, int h) override;
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // The window and its painter; 0 when the kernel has a live window
    // already, the window cannot be made or its painter cannot be made (the
    // window is then destroyed again).
    plat::HWND CreateNativeWindow(const char* title, int w, int h, int flags, plat::HWND parentHwnd);
    // Mode 1 runs the frame loop on a thread of its own (answer: whether it
    // started); any other mode runs it here and answers 1 when it ends. 0
    // without a live window or while running. fps 0 is 30, above 1000 is
    // 1000; backColour 0 clears nothing.
    int Run(int mode, std::uint32_t backColour, int fps, int sleepMs);
    int FrameLoop();
    // Destroys the window, waits for the loop to end (never from the loop's
    // own thread), removes the window from the map, destroys the painter and
    // deletes the kernel with its tree; 1. Called from inside the loop, the
    // deletion waits until the loop has ended.
    int Destroy();

    // Role setters; each answers the previous holder.
    GUI* SetFocusControl(GUI* control);
    GUI* SetHandler(GUI* control);
    GUI* SetKeyboardControl(GUI* control);
    GUI* SetHintControl(GUI* control);
    GUI* SetModalControl(GUI* control);
    GUI* SetMenuControl(GUI* control);
    GUI* SetPopupControl(GUI* control);

    // --- GuiKernelBase -----------------------------------------------------
    Painter* GetPainter() const override { return m_pPainter.get(); }
    plat::HWND GetWindowHandle() const override { return m_hWnd; }
    const MouseMessage& GetMouseMessage() const override { return m_mouseMessage; }
    int GetMouseX() const override { return m_mouseX; }
    int GetMouseY() const override { return m_mouseY; }
    int IsMouseOutside() const override { return m_mouseOutside; }
    plat::HCURSOR GetDefaultCursor() const override { return m_defaultCursor; }
    int IsSoundMuted() const override { return m_soundMuted; }
    int EnableSound(int on) override;
    GUI* GetRoleHolder(int role) const override;
    GUI* SetRoleHolder(int role, GUI* control) override;
    GUI* GetHoverControl() const override { return m_pHover; }
    GUI* SetHoverControl(GUI* control) override;
    GUI* SetHintTarget(GUI* control) override;
    GUI* GetLeftCapture() const override { return m_pCapture[0]; }
    GUI* SetLeftCapture(GUI* control, int setFocus) override;
    GUI* SetRightCapture(GUI* control, int setFocus) override;
    GUI* SetMiddleCapture(GUI* control, int setFocus) override;
    plat::POINT GetGrabOffset() const override { return m_grab; }
    GUI* GetDraggingControl() const override { return m_pDragging; }
    void SetDraggingControl(GUI* control) override { m_pDragging = control; }
    void ForgetControl(GUI* control) override;
    int SetWindowRect(int x, int y, int w, int h, int redraw, int clientArea) override;

    // Draws with painter from now on (null: none; tests install one that
    // records what the controls report and draw); answers the painter it
    // replaces. Not while a frame is drawn.
    PainterPtr SetPainter(PainterPtr painter);

    int IsRunning() const { return m_running.load(); }
    GUI* GetHintTarget() const { return m_pHintTarget; }
    GUI* GetRightCapture() const { return m_pCapture[1]; }
    GUI* GetMiddleCapture() const { return m_pCapture[2]; }
    int GetFrameCount() const { return m_frameCount; }
    BaseWnd* GetCallbacks() const { return m_pCallbacks; }
    // Held while a frame is drawn and during the repaint after a resize;
    // code on other threads that touches what is drawn takes it too.
    plat::CRITICAL_SECTION* GetRenderLock() { return m_renderLock.Get(); }

    // --- message handlers --------------------------------------------------
    void OnMouseMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);
    void OnKeyMessage(plat::UINT msg, plat::WPARAM vk, plat::LPARAM lparam);
    void RouteImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);
    void OnParentNotify(int event);
    void OnClose();
    void OnSize(int type, int w, int h);
    plat::LRESULT OnWindowPosChanged(plat::WPARAM wparam, plat::LPARAM lparam);
    void OnFocus(int gained);
    void CheckMouseLeave();

    // The kernel of a window in the map, null for none.
    static GuiKernel* FromWindow(plat::HWND hwnd);

private:
    friend plat::LRESULT GuiWindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    friend plat::DWORD FrameThreadProc(void* param);

    GUI* SetRoleAndNotify(int role, GUI* control);
    GUI* SetButtonCapture(int button, GUI* control, int setFocus);
    void LoseButtonCapture(int button);
    void HidePopup();
    void LeaveWindowMap();
    // What Destroy leaves for the end of the loop when called from inside it.
    void FinishDestroy();
    void DrawFrame(std::uint32_t background);

    BaseWnd* m_pCallbacks;
    PainterPtr m_pPainter;
    plat::HWND m_hWnd = nullptr;
    GUI* m_roles[ROLE_COUNT] = {};
    GUI* m_pHintTarget = nullptr;
    GUI* m_pHover = nullptr;
    GUI* m_pDragging = nullptr;
    GUI* m_pCapture[3] = {}; // left, right, middle
    plat::POINT m_grab{0, 0};
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseOutside = 0;
    int m_soundMuted = 0;
    int m_frameCount = 0;
    MouseMessage m_mouseMessage;
    plat::HCURSOR m_defaultCursor = nullptr;
    std::uint32_t m_background = 0;
    int m_fps = 0;
    int m_sleepMs = 0;
    plat::HANDLE m_endEvent = nullptr;
    plat::HANDLE m_loopThread = nullptr;
    std::atomic<int> m_running{0};
    int m_resizePainting = 0;
    plat::CriticalSection m_renderLock;

    std::atomic<plat::DWORD> m_loopThreadId{0}; // while the loop runs
    bool m_destroyPending = false;
};

// The window procedure of every kernel window.
plat::LRESULT GuiWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);
// Thread entry of mode 1: the kernel's frame loop.
plat::DWORD FrameThreadProc(void* param);
// Destroys every kernel of the window map and empties it; 1.
int DestroyAllKernels();
