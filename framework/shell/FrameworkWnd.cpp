// The framework's main window: the root control and the close request.
#include "framework/shell/FrameworkWnd.h"

#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"

KV_DEFINE_RUNTIME_CLASS(FrameworkWnd, BaseWnd);

FrameworkWnd::~FrameworkWnd() = default;

Framework* FrameworkWnd::GetFramework() const { return m_pFramework; }

int FrameworkWnd::InitFramework(GuiKernel*)
{
    // FIXME: the Framework root control is not built yet; without it the
    // run ends here.
    LogPrintf(LOG_INFO, "Can't create framework!");
    return 0;
}

int FrameworkWnd::QueryClose(GuiKernel*) { return 1; }
