// The program's run: start-up, the window's life and shut-down, in the order
// the framework's hosts rely on.
#include "framework/shell/RunFramework.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "engine/core/Log.h"
#include "framework/net/NetLinkLibrary.h"
#include "framework/net/PacketKeySettings.h"
#include "framework/shell/CrashHandler.h"
#include "framework/shell/FrameworkApp.h"
#include "framework/shell/FrameworkWnd.h"
#include "framework/shell/GameHost.h"
#include "framework/shell/LayoutIni.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace {

constexpr const char* kDefaultNetworkLibrary = "Netlink.dll";

GameHost* g_host = nullptr;
plat::SIZE g_startupSize{0, 0}; // the window as the run made it
NetLinkLibrary g_netLink;
FrameworkApp g_app;
FrameworkWnd g_wnd;

// The network-link library by its full path, else by the default plain
// name (whatever the host named); false when neither loads.
bool LoadNetworkLibrary(GameHost* host)
{
    const char* name = host->GetNetworkLibrary();
    if (!name || !*name)
        name = kDefaultNetworkLibrary;
    char full[MAX_PATH_CHARS];
    MakeFullPath(name, full);
    if (g_netLink.Load(full))
        return true;
    LogPrintf(LOG_INFO, "LoadLibrary %s error", full);
    return g_netLink.Load(kDefaultNetworkLibrary);
}

// "Layout.ini", or the layout data the host supplies; a load that fails
// leaves every key at its default.
IIniFile* LoadLayoutIni(GameHost* host)
{
    int length = 0;
    const void* data = host->GetLayoutData(&length);
    IIniFile* ini = CreateIniFile();
    if (!ini)
        return nullptr;
    if (data && length > 0) {
        (void)ini->LoadMemory(static_cast<const char*>(data), static_cast<unsigned>(length), 0);
    } else {
        char path[MAX_PATH_CHARS];
        MakeFullPath("Layout.ini", path);
        (void)ini->LoadFile(path, 0);
    }
    return ini;
}

void RunWindow(plat::HINSTANCE, GameHost* host)
{
    WindowParams window{};
    if (!host->GetWindowParams(&window))
        return;
    int work[2];
    GetWorkAreaSize(work);
    window.width = std::min(window.width, work[0]);
    window.height = std::min(window.height, work[1]);
    SetStartupWindowSize(window.width, window.height);
    if (g_wnd.Create(window.caption, window.width, window.height, window.flags, window.parent))
        (void)g_wnd.Run(0, 0, 30, 1); // its answer ends the run either way
    (void)g_wnd.Destroy();            // 0 when no window was made
}

} // namespace

GameHost* GetGameHost() { return g_host; }

GameHost* SetGameHost(GameHost* host)
{
    GameHost* old = g_host;
    g_host = host;
    return old;
}


void SetStartupWindowSize(int w, int h) { g_startupSize = plat::SIZE{w, h}; }

plat::SIZE GetStartupWindowSize() { return g_startupSize; }

void GetWorkAreaSize(int out[2])
{
    plat::RECT work{};
    plat::SystemParametersInfoA(plat::SPI_GETWORKAREA, 0, &work, 0);
    out[0] = work.right - work.left;
    out[1] = work.bottom - work.top;
}

int RunFramework(plat::HINSTANCE module, GameHost* host)
{
    InstallCrashHandler("_crash", false);
    (void)SetResourceDirectory(GetModuleDirectory(module));
    g_host = host;
    if (plat::OleInitialize(nullptr) != plat::S_OK) {
        g_host = nullptr;
        return -1;
    }
    if (!LoadNetworkLibrary(host)) {
        plat::OleUninitialize();
        g_host = nullptr;
        return -1;
    }
    (void)g_netLink.Startup(); // its answer is not used
    // The library's events reach the connection through this thread's
    // message loop.
    if (!g_netLink.AttachToMessageLoop())
        LogPrintf(LOG_INFO, "Can't attach network events to the message loop!");
    IIniFile* layout = LoadLayoutIni(host);
    SetLayoutIni(layout);

    EngineInitParams params;
    params.flags = 0; // zero-filled, the host's bits included
    if (host->GetAppParams(&params)) {
        if (g_app.Startup(module, &params, nullptr)) {
            // The packet cipher's key and IV, before the connection is made;
            // a missing value is logged by its name.
            (void)LoadPacketKeySettingsFromProgramConfig();
            RunWindow(module, host);
        }
        (void)g_app.Shutdown(nullptr);
        (void)host->OnShutdown();
    }

    SetLayoutIni(nullptr);
    if (layout)
        layout->Release();
    g_netLink.Unload(); // VNLCleanup, then the library is freed
    plat::OleUninitialize();
    g_host = nullptr;
    return 0;
}
