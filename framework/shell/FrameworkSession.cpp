// The Framework's half of the handshake, login and connection life: what
// the connection asks of it and what it reports.
#include "framework/shell/Framework.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "engine/core/Log.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/Window.h"

int LogHostAddresses()
{
    char name[256];
    if (plat::GetHostNameA(name, sizeof name) != 0) {
        LogPrintf(LOG_INFO, "Error: %u", static_cast<unsigned>(plat::WSAGetLastError()));
        return 0;
    }
    LogPrintf(LOG_INFO, "Host Name = %s", name);
    plat::HostEntry host;
    if (plat::GetHostByNameA(name, &host) != 0) {
        LogPrintf(LOG_INFO, "Error: %u", static_cast<unsigned>(plat::WSAGetLastError()));
        return 0;
    }
    LogPrintf(LOG_INFO, "name = %s", host.name.c_str());
    LogPrintf(LOG_INFO, "aliases = %s", host.aliases.empty() ? "" : host.aliases[0].c_str());
    LogPrintf(LOG_INFO, "addrtype = %d", host.addressType);
    LogPrintf(LOG_INFO, "length = %d", host.length);
    for (const std::string& address : host.addresses)
        LogPrintf(LOG_INFO, "Address: %s", address.c_str());
    return 1;
}

void Framework::OnConnectionState(int code)
{
    // A reconnect that was due is dropped by every report.
    plat::KillTimer(GetWindowHandle(), FRAMEWORK_TIMER_RECONNECT);
    if (code == kConnected)
        return;
    if (GetRoomMode() != kRoomModeNoAutoClose) {
        if (code == kConnectFailed)
            PrintSystemLine(kSystemLineRed, "%s", "【系统提示】连接游戏服务器失败！");
        else if (code == kConnectionClosed)
            PrintSystemLine(kSystemLineRed, "%s", "【系统提示】与游戏服务器连接断开！");
    }
    (void)StartAutoClose(kAutoCloseSeconds); // refused in room mode 300
}

void Framework::GetClientVersion(int* out)
{
    // Without a game area the version stays what the connection set (0).
    if (GameViewBase* game = GetGameArea())
        (void)game->GetGameId(out); // an answer of 0 writes nothing
}

void Framework::GetLoginInfo(LoginInfo* out)
{
    out->loginValue = m_launchRecord.GetLoginValue();
    out->areaId = m_launchRecord.GetAreaId();
    out->accountNumber = m_launchRecord.GetAccountNumber();
    // At most the field's 32 characters; a name that fills it has no
    // terminator (the wire field is fixed-width).
    const std::string name = m_launchRecord.GetLoginName();
    std::memcpy(out->name, name.data(), name.size() < sizeof out->name ? name.size() : sizeof out->name);
}

void Framework::OnLoginResult(uint8_t result)
{
    if (result == 0)
        return;
    plat::MessageBoxA(GetWindowHandle(), "登录游戏服务器失败", "提示", plat::MB_OK);
    (void)Close(0);
}

void Framework::OnPrintErrorInfo(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PrintSystemLine(kErrorInfoYellow, "OnPrintErrorInfo(): %s", text);
}
