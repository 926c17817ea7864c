// The main window: creation with its kernel, the loading loop with its
// progress, the program's controls and the frame loop.
#include "engine/gui/BaseWnd.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"
#include "engine/render/Painter.h"
#include "engine/resource/ResourceManager.h"
#include "platform/Window.h"

// Carries the main window from creation to destruction, with the window handle as the only state
// kept here. Create, Run and Destroy each ask GetKernel for the kernel afresh, so a window that
// has gone is noticed and no kernel pointer goes stale. Run loads the pending resources one by one
// between window messages, then hands control to the kernel's frame loop. The default hooks do
// nothing and let each step pass.
KV_DEFINE_RUNTIME_CLASS_ROOT(BaseWnd);

const char* BaseWnd::GetClassName() { return nullptr; }

void BaseWnd::OnCreateWindow(WindowCreateInfo*) {}

void BaseWnd::OnLoadProgress(GuiKernel*, int, int) {}

int BaseWnd::LoadResources(GuiKernel*) { return 1; }

int BaseWnd::InitFramework(GuiKernel*) { return 1; }

int BaseWnd::ShowOnStart(GuiKernel*) { return 1; }

int BaseWnd::QueryClose(GuiKernel*) { return 1; }

BaseWnd::~BaseWnd() = default;

GuiKernel* BaseWnd::GetKernel() const
{
    // Closing the window by other means may leave the handle set, so it is checked before use.
    if (!m_hWnd || !plat::IsWindow(m_hWnd))
        return nullptr;
    return GuiKernel::FromWindow(m_hWnd);
}

plat::HWND BaseWnd::Create(const char* title, int w, int h, int flags, plat::HWND parentHwnd)
{
    if (GetKernel())
        return m_hWnd;
    auto* kernel = new (std::nothrow) GuiKernel(this);
    if (!kernel) {
        LogPrintf(LOG_INFO, "Can't new framework interfaces!");
        return nullptr;
    }
    m_hWnd = kernel->CreateNativeWindow(title, w, h, flags, parentHwnd);
    // Without a window nothing else can reach the new kernel, so it is deleted here; later Destroy
    // finds it through the handle.
    if (!m_hWnd) {
        delete kernel;
        LogPrintf(LOG_INFO, "Can't create framework interfaces!");
        return nullptr;
    }
    return m_hWnd;
}

namespace {

void ShowOnTop(plat::HWND hwnd)
{
    plat::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, plat::SWP_SHOWWINDOW | plat::SWP_NOMOVE | plat::SWP_NOSIZE);
}

} // namespace

int BaseWnd::Run(int mode, std::uint32_t backColour, int fps, int sleepMs)
{
    GuiKernel* kernel = GetKernel();
    if (!kernel || kernel->IsRunning())
        return 0;
    if (!LoadResources(kernel)) {
        LogPrintf(LOG_INFO, "Can't load framework resources!");
        return 0;
    }
    ResourceManager* manager = GetResourceManager();
    if (!manager) {
        LogPrintf(LOG_INFO, "Can't access resource manager!");
        return 0;
    }
    const int total = manager->GetPendingCount();
    if (total > 0) {
        ShowOnTop(m_hWnd);
        OnLoadProgress(kernel, LOAD_BEGIN, 0);
        Painter* painter = kernel->GetPainter();
        if (!painter)
            return 0;
        for (;;) {
            plat::MSG msg{};
            // Waiting messages are drained before each load, so the window keeps answering between
            // resources.
            if (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
                if (msg.message == plat::WM_QUIT)
                    return 1;
                plat::DispatchMessageA(&msg);
                continue;
            }
            const int left = manager->LoadNextPending();
            if (left < 0) {
                LogPrintf(LOG_INFO, "Can't build framework resources!");
                return 0;
            }
            // With 8 pending at the start and 6 left this gives 2 * 100 / 8 = 25; multiplying
            // first keeps the integer division from giving 0.
            OnLoadProgress(kernel, LOAD_PROGRESS, (total - left) * 100 / total);
            {
                plat::ScopedCriticalSection lock(kernel->GetRenderLock());
                painter->BeginScene(0);
                painter->Clear(0xFF000000u);
                kernel->DrawTree();
                painter->EndScene(1);
            }
            if (left == 0)
                break;
        }
        OnLoadProgress(kernel, LOAD_END, 0);
    }
    if (!InitFramework(kernel)) {
        LogPrintf(LOG_INFO, "Can't initialize framework!");
        return 0;
    }
    if (ShowOnStart(kernel))
        ShowOnTop(m_hWnd);
    return kernel->Run(mode, backColour, fps, sleepMs);
}

int BaseWnd::Destroy()
{
    GuiKernel* kernel = GetKernel();
    // Cleared after GetKernel has used it and before the teardown, so a hook called meanwhile gets
    // null from GetKernel.
    m_hWnd = nullptr;
    return kernel ? kernel->Destroy() : 0;
}
