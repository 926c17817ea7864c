// The framework's start-up of its global resources.
#include "framework/shell/FrameworkApp.h"

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/Log.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/GameHost.h"
#include "framework/shell/LayoutIni.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/SplashWindow.h"
#include "platform/Window.h"

namespace {
// The progress message of the framework's loading; no window gets it here.
constexpr unsigned kLoadProgressMessage = 1124;
} // namespace

KV_DEFINE_RUNTIME_CLASS(FrameworkApp, BaseApp);

FrameworkApp::~FrameworkApp() = default;

int FrameworkApp::InitGlobalResources()
{
    LogPrintf(LOG_INFO, "FrameworkVersion: %s", kFrameworkVersion);
    m_hSplash = CreateSplashWindow(GetLayoutIni());
    if (m_hSplash) {
        plat::ShowWindow(m_hSplash, plat::SW_SHOW);
        plat::UpdateWindow(m_hSplash);
    }
    GameHost* host = GetGameHost();
    if (!host || !host->AttachResources()) {
        LogPrintf(LOG_INFO, "Can't attach user resources!");
        return 0;
    }
    char pack[MAX_PATH_CHARS];
    MakeFullPath("Framework.Dat", pack);
    if (!AttachPack(pack, nullptr, 0)) {
        LogPrintf(LOG_INFO, "Can't find framework resources! Source: %s", pack);
        return 0;
    }
    unsigned size = 0;
    void* list = LoadFile("Framework.xml", &size, false);
    const int listed = list && LoadResourceList(list, size, nullptr, 0);
    FreeFileData(list);
    if (!listed) {
        LogPrintf(LOG_INFO, "Loading resources %s failure!", pack);
        return 0;
    }
    if (!LoadAllPendingResources(nullptr, kLoadProgressMessage, 0)) {
        LogPrintf(LOG_INFO, "Can't build framework resources!");
        return 0;
    }
    // Hidden, then destroyed: nothing shows it again, and its device
    // context and bitmap are freed now rather than with the process.
    if (m_hSplash) {
        plat::ShowWindow(m_hSplash, plat::SW_HIDE);
        plat::DestroyWindow(m_hSplash);
        m_hSplash = nullptr;
    }
    return 1;
}
