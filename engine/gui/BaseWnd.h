// BaseWnd: the main window of a program. It creates the window with its
// GuiKernel, loads the resources still pending while it shows progress,
// lets the program build its controls (InitFramework) and runs the frame
// loop. The program derives it and answers the kernel's callbacks; the
// order of use is Create, Run, Destroy.
#pragma once

#include <cstdint>

#include "engine/gui/RuntimeClass.h"
#include "platform/Types.h"

class GuiKernel;
struct WindowCreateInfo;

// States of BaseWnd::OnLoadProgress.
enum : int { LOAD_BEGIN = 0, LOAD_END = 1, LOAD_PROGRESS = 2 };

class BaseWnd {
    KV_RUNTIME_CLASS_ROOT(BaseWnd) // slot 0: GetRuntimeClass
public:
    BaseWnd() = default;
    BaseWnd(const BaseWnd&) = delete;
    BaseWnd& operator=(const BaseWnd&) = delete;

    // --- the program's hooks, in slot order ----------------------------------
    // The window class name; null or empty: "VeskGuiWindow".
    virtual const char* GetClassName();
    // May change the title, position, icons and cursor before the class is
    // registered.
    virtual void OnCreateWindow(WindowCreateInfo* info);
    // state LOAD_BEGIN (percent 0), LOAD_PROGRESS (0 to 100), LOAD_END (0).
    virtual void OnLoadProgress(GuiKernel* kernel, int state, int percent);
    virtual int LoadResources(GuiKernel* kernel);
    // Builds the program's controls; 0 fails the run.
    virtual int InitFramework(GuiKernel* kernel);
    // Non-zero shows the window before the frame loop starts.
    virtual int ShowOnStart(GuiKernel* kernel);
    // Non-zero lets the window close (WM_CLOSE).
    virtual int QueryClose(GuiKernel* kernel);
    virtual ~BaseWnd();

    // The window of this object (the same one when called again while it
    // lives), or 0.
    plat::HWND Create(const char* title, int w, int h, int flags, plat::HWND parentHwnd);
    // Loads what is pending, builds the controls, runs the kernel's frame
    // loop (the parameters of GuiKernel::Run) and answers its answer; 1 when
    // WM_QUIT arrives during the loading, 0 on a failure.
    int Run(int mode, std::uint32_t backColour, int fps, int sleepMs);
    // Destroys the window and its kernel; 0 when there was none.
    int Destroy();

    // The kernel of the stored window while that window lives, else null.
    GuiKernel* GetKernel() const;
    plat::HWND GetWindowHandle() const { return m_hWnd; }

protected:
    plat::HWND m_hWnd = nullptr;
};
