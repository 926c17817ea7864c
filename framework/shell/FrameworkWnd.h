// FrameworkWnd: the framework's BaseWnd. It creates the Framework root
// control in the kernel's window once the pending resources are loaded, and
// passes the window's close request on to it.
#pragma once

#include "engine/gui/BaseWnd.h"

class Framework;

class FrameworkWnd : public BaseWnd {
    KV_RUNTIME_CLASS(FrameworkWnd)
public:
    FrameworkWnd() = default;
    ~FrameworkWnd() override;

    // Makes the Framework ("游戏客户端主框架", the kernel's size) and attaches
    // it to the kernel, which runs its initialisation. 0 when it cannot be
    // made ("Can't create framework!") or its initialisation fails; 0 ends
    // the run.
    int InitFramework(GuiKernel* kernel) override;
    // Framework::RequestClose: non-zero when the framework accepted the
    // close (the leave command sent, the quit message posted), 0 when the
    // game refused it. Without a framework the window may close.
    int QueryClose(GuiKernel* kernel) override;

    // The framework while it lives (the control tree deletes it with the
    // window), else null.
    Framework* GetFramework() const;

private:
    Framework* m_pFramework = nullptr; // observes; the control tree owns it
};
