// The Framework as the window's root control: its initialisation, the frame
// update, the layout, window messages and timers, its children's events and
// the close request.
//
// [SECTION] Initialisation
// [SECTION] Update and layout
// [SECTION] Window messages and timers
// [SECTION] Child events
// [SECTION] Close, automatic close, system lines, snapshots
#include "framework/shell/Framework.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/ConfigLayout.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/FrameworkPopups.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameHost.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/LevelTitles.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiEmoteDlg.h"
#include "framework/shell/uiItemList.h"
#include "framework/shell/uiTextHint.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

constexpr int kTimerPeriodMs = 1000;
// OnConnectionState's code when the reconnect has no attempts left.
constexpr int kReconnectExhausted = 3;

// A new control, created, attached to parent at (0, 0) and hidden; null
// when it cannot be made (it is deleted again).
GUI* AttachHidden(GUI* parent, std::unique_ptr<GUI> control, const char* name, int w, int h)
{
    if (!control || !control->Create(name, w, h, nullptr, 0))
        return nullptr;
    GUI* attached = AdoptChild(parent, std::move(control), 0, 0);
    if (attached)
        attached->Show(0);
    return attached;
}

// A face's code in chat text: "/em" and its number in three digits.
std::string FaceCode(int index)
{
    char code[16];
    std::snprintf(code, sizeof code, "/em%03d", index);
    return code;
}

} // namespace

// [SECTION] Initialisation

int Framework::OnInitialize(int, int)
{
    SetFrameworkServices(this);
    SetRole(ROLE_HANDLER);
    LoadLevelTitles();
    if (!LoadFrameworkConfig()) {
        LogPrintf(LOG_WARNING, "错误 : 框架脚本加载失败!");
        return 0;
    }
    m_pMedia = MakeFrameworkMedia(*this);
    if (!StartMediaWindow(GetWindowHandle())) {
        LogPrintf(LOG_INFO, "CreateMediaWindow fail!");
        return 0;
    }
    if (!InitClient()) {
        LogPrintf(LOG_WARNING, "错误 : 初始化客户端失败!");
        return 0;
    }
    // The game area is made before the connection opens, so the first game
    // message and the handshake's client version find it. Without one the
    // framework runs on (a layout that places a game area then fails in the
    // root panel).
    GameHost* host = GetGameHost();
    std::unique_ptr<GameViewBase> area = host ? host->CreateGameArea(0, 0, nullptr) : nullptr;
    if (!area)
        LogPrintf(LOG_WARNING, "错误 : 创建游戏区失败!");
    m_pGameArea = area.release(); // the tree owns it once a panel holds it, else ~Framework
    SetGameArea(m_pGameArea);

    // The popups and the root panel fail without a word.
    m_pItemList = static_cast<uiItemList*>(AttachHidden(this, std::make_unique<uiItemList>(), "ItemList", 1, 1));
    GUI* hint = m_pItemList ? AttachHidden(this, std::make_unique<uiTextHint>(), "ItemList", 1, 1) : nullptr;
    m_pTextHint = static_cast<uiTextHint*>(hint); // the same name as the item list's
    if (!m_pTextHint)
        return 0;

    auto panel = std::make_unique<FrameworkPanel>();
    if (!panel->Create("标题栏", 1, 1, nullptr, 0))
        return 0;
    (void)panel->SetConfig(FindConfigGroup(::GetConfigGroupId())); // a missing group fails CreateChildren
    m_lpFWPanel = AdoptChild(this, std::move(panel), 0, 0);
    if (!m_lpFWPanel || !m_lpFWPanel->CreateChildren())
        return 0;
    m_lpFWPanel->Enable(1);

    m_pFacePanel = AttachHidden(this, MakeFacePanel(), "表情面板", 0, 0);
    GUI* phrases = m_pFacePanel ? AttachHidden(this, std::make_unique<uiEmoteDlg>(), "俏皮话面板", 0, 0) : nullptr;
    m_pEmoteDlg = static_cast<uiEmoteDlg*>(phrases);
    if (!m_pEmoteDlg)
        return 0;
    (void)m_pEmoteDlg->LoadPhrases("Game\\Emote.xml", "Game.Dat"); // without them the dialog offers none

    char path[MAX_PATH_CHARS];
    MakeFullPath("keywords.txt", path);
    char fromEnvironment[MAX_PATH_CHARS];
    const plat::DWORD n = plat::GetEnvironmentVariableA("VF_ENVAR_WORDSFILTER_FILE", fromEnvironment,
                                                        sizeof fromEnvironment);
    (void)LoadWordFilter(n > 0 && n < sizeof fromEnvironment ? fromEnvironment : path); // no list filters nothing

    plat::SetTimer(GetWindowHandle(), FRAMEWORK_TIMER_COUNTDOWN, kTimerPeriodMs, nullptr);
    return ConnectGameServer();
}

int Framework::ConnectGameServer()
{
    // The record's port text is read within its field; any text that is not
    // a port gives 0, which the connect refuses.
    return Connect(m_launchRecord.GetPort(), m_launchRecord.GetHost().c_str());
}

// [SECTION] Update and layout

int Framework::Update(float dt)
{
    KeepAlive();
    if (m_propsRequested && m_propsTimeout.IsRunning() && m_propsTimeout.IsExpired(plat::GetTickCount())) {
        m_propsTimeout.Stop();
        RequestPropsData(); // starts the time-out again
    }
    if (m_switchPending)
        (void)SwitchConfigGroupNow(); // a refused switch leaves the old layout
    return GUI::Update(dt);
}

int Framework::SwitchConfigGroupNow()
{
    if (!m_switchPending)
        return 0;
    m_switchPending = 0;
    ConfigNode* group = FindConfigGroup(m_switchGroupId);
    if (m_switchGroupId == ::GetConfigGroupId() || !group || !m_lpFWPanel)
        return 0;
    m_lpFWPanel->Show(0);
    const int old = ::GetConfigGroupId();
    SetConfigGroupId(m_switchGroupId);
    if (!m_lpFWPanel->Reload(group)) {
        SetConfigGroupId(old);
        return 0;
    }
    // The new layout's user list, when it has one, shows the room again.
    for (const auto& [key, player] : m_players)
        UpdateUserListRow(key.accountNumber, key.areaId, player.get());
    m_lpFWPanel->Show(1);
    OnSized(GetWidth(), GetHeight());
    if (GameViewBase* game = GetGameArea())
        game->OnViewSwitched();
    return 1;
}

void Framework::OnParentSized(int w, int h) { SetSize(w, h); }

void Framework::OnSized(int, int)
{
    GameViewBase* game = GetGameArea();
    if (game)
        game->OnBeforeLayout();
    // Group 0 places the root panel whatever group is shown; without a group
    // 0 it keeps its place and size.
    if (m_lpFWPanel) {
        (void)ApplyLayout(m_lpFWPanel, FindConfigGroup(0));
        m_lpFWPanel->ApplyChildLayouts();
    }
    RelayoutVideoPanels();
    if (game)
        game->OnAfterLayout();
}

// [SECTION] Window messages and timers

plat::LRESULT Framework::WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (msg == plat::WM_TIMER)
        return OnTimer(static_cast<int>(wparam));
    // The media messages are handled, then routed like every other.
    if (msg >= FRAMEWORK_MSG_MEDIA_FIRST && msg <= FRAMEWORK_MSG_MEDIA_LAST)
        OnMediaMessage(msg, wparam, lparam);
    return GUI::WindowProc(msg, wparam, lparam);
}

int Framework::OnTimer(int id)
{
    switch (id) {
    case FRAMEWORK_TIMER_AUTO_CLOSE: OnAutoCloseTimer(); break;
    case FRAMEWORK_TIMER_COUNTDOWN: OnCountdownTimer(); break;
    case FRAMEWORK_TIMER_RECONNECT: OnReconnectTimer(); break;
    default: break;
    }
    return 0;
}

void Framework::OnCountdownTimer()
{
    GameViewBase* game = GetGameArea();
    for (auto& [id, countdown] : m_countdowns) {
        if (!countdown.active)
            continue;
        if (game && game->OnCountdown(id, countdown.seconds))
            countdown.active = 0; // the game stopped it: gone before it was lowered
        else if (countdown.seconds > 0)
            --countdown.seconds;
        else
            countdown.active = 0;
    }
    for (auto it = m_countdowns.begin(); it != m_countdowns.end();)
        it = it->second.active ? std::next(it) : m_countdowns.erase(it);
}

void Framework::OnAutoCloseTimer()
{
    if (m_autoCloseSeconds != 0) {
        PrintSystemLine(kSystemLineRed, "自动关闭倒计时,剩余%d秒", m_autoCloseSeconds);
        --m_autoCloseSeconds;
        return;
    }
    (void)StartAutoClose(0);
    (void)Close(0);
}

void Framework::OnReconnectTimer()
{
    plat::KillTimer(GetWindowHandle(), FRAMEWORK_TIMER_RECONNECT);
    if (m_reconnectLeft > 0) {
        PrintSystemLine(kSystemLineRed, "【系统提示】正在尝试重连服务器！");
        Reconnect();
    } else {
        OnConnectionState(kReconnectExhausted);
    }
}

void Framework::Reconnect()
{
    if (m_reconnectLeft > 0) {
        --m_reconnectLeft;
        plat::SetTimer(GetWindowHandle(), FRAMEWORK_TIMER_RECONNECT, static_cast<plat::UINT>(m_reconnectIntervalMs),
                       nullptr);
    }
    (void)ConnectGameServer();
}

int Framework::OnWindowDestroy()
{
    plat::HWND hwnd = GetWindowHandle();
    plat::KillTimer(hwnd, FRAMEWORK_TIMER_AUTO_CLOSE);
    plat::KillTimer(hwnd, FRAMEWORK_TIMER_READY);
    plat::KillTimer(hwnd, FRAMEWORK_TIMER_COUNTDOWN);
    return 0;
}

// [SECTION] Child events

int Framework::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    switch (code) {
    case EV_VIDEO_BUTTON_HINT:
        ShowButtonHint(reinterpret_cast<GUI*>(wparam), static_cast<int>(lparam));
        break;
    case EV_VIDEO_BUTTON_UNHINT:
        if (m_pTextHint)
            m_pTextHint->Show(0);
        break;
    case EV_ITEM_CHOSEN:
        // The player menu's item: a prop used on the player it names.
        if (sender == m_pItemList && lparam) {
            const auto* pair = reinterpret_cast<const std::uint32_t*>(lparam);
            Player* player = nullptr;
            if (GetPlayer(pair[0], pair[1], &player) && player)
                (void)UseProps(static_cast<int>(wparam), 1, pair[1], pair[0], nullptr);
        }
        break;
    case EV_QUICK_PHRASE_CHOSEN:
        if (m_pEmoteDlg)
            m_pEmoteDlg->Show(0);
        if (GameViewBase* game = GetGameArea())
            (void)game->OnQuickPhrase(static_cast<int>(wparam), static_cast<int>(lparam));
        break;
    case EV_FACE_CHOSEN:
        OnFaceChosen(static_cast<int>(wparam));
        break;
    default:
        break;
    }
    return 0;
}

void Framework::ShowButtonHint(GUI* button, int index)
{
    static const char* const kTexts[] = {"快照", "缩放", "关闭视频", "打开视频", nullptr, "关闭音频", "打开音频"};
    if (index < 0 || index > 6 || !kTexts[index] || !button || !m_pTextHint)
        return;
    m_pTextHint->SetAbsPosition(button->GetAbsX(), button->GetAbsY() + button->GetHeight());
    m_pTextHint->Show(1);
    m_pTextHint->BringToFront();
    m_pTextHint->SetText(kTexts[index]);
    m_pTextHint->SetRole(ROLE_POPUP);
}

void Framework::OnFaceChosen(int index)
{
    if (uiEditCtrl* edit = m_lpFWPanel ? m_lpFWPanel->GetChatEdit() : nullptr) {
        edit->InsertText(FaceCode(index).c_str(), 0, 0);
        edit->SetRole(ROLE_FOCUS);
    }
    if (m_pFacePanel)
        m_pFacePanel->Show(0);
}

// [SECTION] Close, automatic close, system lines, snapshots

int Framework::RequestClose()
{
    // As if the title bar's close button were clicked: the game may refuse.
    if (!OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 502, "KW_TITLE_BAR_BTN_CLOSE"}))
        return 0;
    (void)Close(0);
    return 1;
}

int Framework::StartAutoClose(int seconds)
{
    if (GetRoomMode() == kRoomModeNoAutoClose)
        return 0;
    plat::HWND hwnd = GetWindowHandle();
    plat::KillTimer(hwnd, FRAMEWORK_TIMER_AUTO_CLOSE);
    m_autoCloseSeconds = seconds;
    if (seconds != 0)
        plat::SetTimer(hwnd, FRAMEWORK_TIMER_AUTO_CLOSE, kTimerPeriodMs, nullptr);
    return m_autoCloseSeconds;
}

void Framework::PrintSystemLine(std::uint32_t colour, const char* format, ...)
{
    static char line[1024];
    va_list args;
    va_start(args, format);
    // Cut to the buffer: a long text never writes past it.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (m_lpFWPanel)
        m_lpFWPanel->AppendChatText(line, colour);
}

void Framework::SaveSnapshot(const char* source)
{
    // The record's name is read within its field; separators and colons
    // would lead the file out of the desktop folder or be refused there.
    std::string name = m_launchRecord.GetSnapshotName();
    for (char& c : name)
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    plat::SYSTEMTIME now{};
    plat::GetSystemTime(&now);
    char target[MAX_PATH_CHARS];
    const int n = std::snprintf(target, sizeof target, "%s\\%s-%d-%d-%d%d%d%d%d%d.jpg", m_szDesktopPath, name.c_str(),
                                static_cast<int>(m_launchRecord.GetAreaId()),
                                static_cast<int>(m_launchRecord.GetAccountNumber()), now.wYear, now.wMonth, now.wDay,
                                now.wHour, now.wMinute, now.wSecond);
    // A target too long for its buffer moves nothing; a failed move is not
    // reported (the file stays where the media client wrote it).
    if (n > 0 && static_cast<size_t>(n) < sizeof target)
        (void)plat::MoveFileA(source, target);
}
