// The framework's client initialisation and its shut-down.
#include "framework/shell/Framework.h"

#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkConfig.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace {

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

Framework::Framework() = default;

Framework::~Framework()
{
    ClearConfigGroups();
    ClearControlPools();
    m_sharedData.Unload();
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
