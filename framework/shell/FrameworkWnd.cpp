// The framework's main window: the root control and the close request.
#include "framework/shell/FrameworkWnd.h"

#include <memory>
#include <new>

#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"
#include "framework/shell/Framework.h"

KV_DEFINE_RUNTIME_CLASS(FrameworkWnd, BaseWnd);

FrameworkWnd::~FrameworkWnd() = default;

Framework* FrameworkWnd::GetFramework() const
{
    // The control tree deletes the framework with the window; the field
    // then names nothing.
    return m_pFramework && m_pFramework == Framework::GetCurrent() ? m_pFramework : nullptr;
}

int FrameworkWnd::InitFramework(GuiKernel* kernel)
{
    std::unique_ptr<Framework> framework(new (std::nothrow) Framework);
    if (!framework || !framework->Create("游戏客户端主框架", kernel->GetWidth(), kernel->GetHeight(), nullptr, 0)) {
        LogPrintf(LOG_INFO, "Can't create framework!");
        return 0;
    }
    // The attachment runs the framework's initialisation.
    if (!kernel->AppendChild(framework.get(), 0, 0)) {
        // Not in the tree: the kernel must not keep the roles it took.
        kernel->ForgetControl(framework.get());
        return 0;
    }
    m_pFramework = framework.release(); // the control tree owns it now
    return 1;
}

int FrameworkWnd::QueryClose(GuiKernel*)
{
    Framework* framework = GetFramework();
    return framework ? framework->RequestClose() : 1;
}
