// The Framework's construction, its client initialisation and its
// destruction.
#include "framework/shell/Framework.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiItemList.h"
#include "platform/Files.h"
#include "platform/System.h"

KV_DEFINE_RUNTIME_CLASS(Framework, FrameworkServices);

namespace {

Framework* g_framework = nullptr;

// Compares ASCII letters without regard to case.
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return i == a.size() && !b[i];
}

} // namespace

int GetEnvInt(const char* name, int def)
{
    static char value[32766];
    if (plat::GetEnvironmentVariableA(name, value, sizeof value) == 0)
        return def;
    return static_cast<int>(std::atol(value));
}

Framework* Framework::GetCurrent() { return g_framework; }

Framework::Framework()
{
    g_framework = this;
    SetRestrictedRoomFlag(0); // a new room is not restricted until it says so
    m_reconnectLeft = GetEnvInt("VF_ENVAR_GC_RECONNECT_COUNT", 0);
    if (m_reconnectLeft <= 0)
        m_reconnectLeft = 2;
    m_reconnectIntervalMs = GetEnvInt("VF_ENVAR_GC_RECONNECT_TIMER", 0);
    if (m_reconnectIntervalMs <= 0)
        m_reconnectIntervalMs = 3000;
}

Framework::~Framework()
{
    // The game sees no framework calls into it once it starts to go, and the
    // children (the game area among them) go while every field here is
    // still whole, so a child that calls the framework meanwhile finds it.
    GameViewBase* area = m_pGameArea;
    const bool heldByPanel = area && area->GetParent(); // then it goes with the children
    if (area && GetGameArea() == area)
        SetGameArea(nullptr);
    if (m_pMedia)
        m_pMedia->ForgetVideoPanels(); // they go with the children
    while (GUI* child = GetChild(0))
        delete child;
    if (area && !heldByPanel)
        delete area; // made for this framework, held by no panel
    m_pGameArea = nullptr;
    m_lpFWPanel = nullptr;
    m_pFacePanel = nullptr;
    m_pEmoteDlg = nullptr;
    m_pItemList = nullptr;
    m_pTextHint = nullptr;

    EndMediaWindow();
    (void)FreeUnclaimedMediaPaths(); // posted to a window that went first
    m_pMedia.reset(); // the device names freed after the client
    ClearConfigGroups();
    ClearMenuItemPool();
    // The pools' controls go while the engine still runs.
    ClearControlPools();
    m_countdowns.clear();
    m_players.clear();
    m_sharedData.Unload();
    FrameworkServices* services = nullptr;
    if (GetFrameworkServices(&services) == 0 && services == this)
        SetFrameworkServices(nullptr);
    if (g_framework == this)
        g_framework = nullptr;
    // The connection base closes and releases the socket after this.
}

int Framework::InitClient()
{
    if (!CreateSocket()) {
        LogPrintf(LOG_WARNING, "错误 : 初始化通讯库失败!");
        return 0;
    }
    // Libraries are looked for in the program's directory only, so the
    // plain name is the one file there; no second place outside it is
    // tried.
    if (!m_sharedData.Load("Shared.dll")) {
        LogPrintf(LOG_WARNING, "错误 : 初始化动态数据失败!");
        return 0;
    }

    const std::vector<std::string> items = SplitCommandLine(plat::GetCommandLineA());
    if (items.size() < 2) {
        LogPrintf(LOG_WARNING, "错误 : 命令行数据不完整!");
        return 0;
    }
    if (items.size() == 2) {
        if (!m_sharedData.Fetch(items[1].c_str())) {
            LogPrintf(LOG_WARNING, "错误 : 获取动态数据 %s 失败!", items[1].c_str());
            return 0;
        }
    } else if (items.size() == 3) {
        // A replay request, which this client does not support.
        if (EqualsIgnoringCase(items[1], "REPLAYMODE"))
            LogPrintf(LOG_WARNING, "错误 : 复盘模式当前正在测试中!");
        else
            LogPrintf(LOG_WARNING, "错误 : 复盘时不能正确获取数据!");
        return 0;
    }
    // Four or more items: nothing is fetched; the zero record makes the
    // connection attempt fail later.

    if (!plat::SHGetSpecialFolderPathA(nullptr, m_szDesktopPath, plat::CSIDL_DESKTOP, 0))
        m_szDesktopPath[0] = 0;

    m_sharedData.CopyRecord(&m_launchRecord);
    return 1;
}
