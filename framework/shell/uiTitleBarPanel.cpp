// The title bar: window drag, maximise and restore, the close button.
#include "framework/shell/uiTitleBarPanel.h"

#include "framework/shell/ConfigNode.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/ShellEvents.h"
#include "platform/Window.h"

namespace {

// Turns mouse input on the title bar into window moves, size changes and a close. The buttons are
// looked up by kind, id and keyword at each use, so a layout without one of them is simply passed
// over. The maximised flag decides which way a double click goes.
ConfigMatch ButtonMatch(int id, const char* keyword) { return MatchByKindAndKeyword(CK_BUTTON, id, keyword); }

} // namespace

uiTitleBarPanel::uiTitleBarPanel() = default;
uiTitleBarPanel::~uiTitleBarPanel() = default;

int uiTitleBarPanel::OnInitialize(int, int)
{
    (void)SetMaximized(0); // answers 1
    return 1;
}

int uiTitleBarPanel::SetMaximized(int on)
{
    on = on ? 1 : 0;
    if (GUI* restore = FindChild(ButtonMatch(503, "KW_TITLE_BAR_BTN_RESTORE")))
        (void)restore->Show(on ? 1 : 0);
    if (GUI* maximize = FindChild(ButtonMatch(504, "KW_TITLE_BAR_BTN_MAXIMIZE")))
        (void)maximize->Show(on ? 0 : 1);
    // Tested only after the buttons are set: the flag starts at 0, so the call from OnInitialize
    // shows and hides the buttons but leaves the window where it is.
    if (on == m_bMaximized)
        return 1;
    plat::RECT work{};
    (void)plat::SystemParametersInfoA(plat::SPI_GETWORKAREA, 0, &work, 0);
    const int W = work.right - work.left, H = work.bottom - work.top;
    m_bMaximized = on;
    if (on) {
        (void)SetWindowRect(0, 0, W, H, 1);
    } else {
        // A work area of 1920 by 1040 and a start-up size of 1000 by 700 put the window at 460,
        // 170.
        const plat::SIZE size = GetStartupWindowSize();
        (void)SetWindowRect((W - size.cx) / 2, (H - size.cy) / 2, size.cx, size.cy, 1);
    }
    return 1;
}

void uiTitleBarPanel::OnLButton(int, int, int state)
{
    if (state == BTN_DOWN)
        DragWindow();
    else if (state == BTN_DBLCLK)
        (void)SetMaximized(m_bMaximized ? 0 : 1);
}

int uiTitleBarPanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (code == EV_BUTTON_CLICK && sender && sender == FindChild(ButtonMatch(502, "KW_TITLE_BAR_BTN_CLOSE"))) {
        (void)CloseWindow(); // the framework window's close request follows
        return 0;
    }
    return uiPanel::OnEvent(sender, code, wparam, lparam);
}

uiPlainPanel::uiPlainPanel() = default;
uiPlainPanel::~uiPlainPanel() = default;
