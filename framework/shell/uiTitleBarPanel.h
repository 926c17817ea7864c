// The title bar and the plain panel of the layout.
//
// uiTitleBarPanel (kind 12 "CfgTitleBar"): moves the window when it is
// dragged, maximises and restores it on a double click, closes it from its
// close button ("KW_TITLE_BAR_BTN_CLOSE"), and shows the restore or the
// maximise button ("KW_TITLE_BAR_BTN_RESTORE", "KW_TITLE_BAR_BTN_MAXIMIZE")
// by the maximised flag. Its other buttons go to the framework as control
// notifications, as any panel's do.
//
// uiPlainPanel (kind 13 "CfgAni"): a panel drawn from its node's animation,
// never given a node, so it has no children and is never found.
//
// Both keep GUI's class record. User-interface thread only.
#pragma once

#include "framework/shell/uiPanel.h"

class uiTitleBarPanel : public uiPanel
{
public:
    uiTitleBarPanel();
    ~uiTitleBarPanel() override;

    // SetMaximized(0); 1.
    int OnInitialize(int w, int h) override;
    // A press drags the window (GUI::DragWindow); a double click maximises
    // or restores it. Nothing else.
    void OnLButton(int x, int y, int state) override;
    // 528 from the close button closes the window (WM_CLOSE) and answers 0;
    // everything else as a panel.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    int IsMaximized() const { return m_bMaximized; }
    // The restore button shown and the maximise button hidden when on, the
    // reverse when off. When on differs from the flag, the window's client
    // area becomes the whole work area (on) or the start-up size centred in
    // it (off, GetStartupWindowSize of RunFramework.h), placed by the work
    // area's size alone. 1.
    int SetMaximized(int on);

private:
    int m_bMaximized = 0;
};

class uiPlainPanel : public uiPanel
{
public:
    uiPlainPanel();
    ~uiPlainPanel() override;
};
