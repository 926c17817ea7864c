// The small windows the game area opens over the table:
// - ExitDialog ("退出对话框"): a one-button message while a game runs;
// - SettingsDialog ("设置面板"): sound, window on top and window flash, with
//   OK and Cancel;
// - ConfirmDialog: a yes/no question, taken from a process-wide pool of
//   reusable dialogs;
// - NoticeDialog ("旁观被拒绝提示", "旁观玩家离开提示"): a one-button notice.
// They answer their event receiver (the game area) with EV_DIALOG_RESULT
// or EV_CONFIRM_RESULT (GameEvents.h). The award certificate is in
// AwardDialog.h.
#pragma once

#include <memory>

#include "game/AnimatedPanel.h"
#include "game/PanelParts.h"

class uiButton;
class uiPushButton;
class uiTextCtrl;

// The message "提示" of a dialog in the dialog's own bold 12 px font
// (disabled, so the mouse goes to the dialog), with its OK "确认" and Cancel
// "取消" buttons.
struct DialogMessage {
    struct Layout {
        int w, h, x, y; // the message control as created
        unsigned colour;
        int okX, okY; // okX < 0: centred across the dialog
        int cancelShown;
    };
    // Makes the font and the three children of dialog and makes it
    // draggable; 0 when a child cannot be made (the dialog's children are
    // all dropped then, and the font released).
    int Make(GUI* dialog, const Layout& layout);

    OwnedFont font;
    uiTextCtrl* message = nullptr;
    uiButton* ok = nullptr;
    uiButton* cancel = nullptr;
};

// [ExitDialog] -------------------------------------------------------------------

class ExitDialog : public AnimatedPanel {
public:
    ExitDialog();
    ~ExitDialog() override;
    // Its bold 12 px font, the background (the dialog takes its size), the
    // message, OK and a Cancel that never shows; draggable. 0 on failure
    // (nothing left behind).
    int OnInitialize(int w, int h) override;
    // OK: EV_DIALOG_RESULT (1), then hidden at once.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // In front, zoomed in (the game area sets style 2 before), the text
    // centred across the dialog with its top at y 55.
    void Ask(const char* text);

    uiTextCtrl* GetMessage() const { return m_parts.message; }
    uiButton* GetOkButton() const { return m_parts.ok; }
    uiButton* GetCancelButton() const { return m_parts.cancel; }
    int GetFont() const { return m_parts.font.Get(); }

private:
    DialogMessage m_parts;
};

// [SettingsDialog] ---------------------------------------------------------------

class SettingsDialog : public AnimatedPanel {
public:
    SettingsDialog();
    ~SettingsDialog() override;
    // The background, three check boxes with their captions, OK and Cancel;
    // draggable. 0 on failure (nothing left behind).
    int OnInitialize(int w, int h) override;
    // OK: EV_DIALOG_RESULT with 1 (sound) + 4 (on top) + 8 (flash) of the
    // boxes checked, then closes; Cancel only closes.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // The boxes checked from the settings (any non-zero value checks;
    // animations is not shown), then shown: zooming in (style 2) or, in
    // style 1 when hidden, centred over the parent shifted (30, -20) and
    // sliding 20 px down while fading in over 10 steps.
    void Open(int sound, int animations, int onTop, int flash);
    // The captions' font (0: the painter's) and colour black.
    void SetFont(int font);

    uiPushButton* GetBox(int i) const { return i >= 0 && i < 3 ? m_pBoxes[i] : nullptr; }
    uiTextCtrl* GetCaption(int i) const { return i >= 0 && i < 3 ? m_pCaptions[i] : nullptr; }
    uiButton* GetOkButton() const { return m_pOk; }
    uiButton* GetCancelButton() const { return m_pCancel; }

private:
    void Close();

    GUI* m_pBackground = nullptr;
    uiPushButton* m_pBoxes[3] = {}; // sound, on top, flash
    uiTextCtrl* m_pCaptions[3] = {};
    uiButton* m_pOk = nullptr;
    uiButton* m_pCancel = nullptr;
};

// [ConfirmDialog and NoticeDialog] ------------------------------------------------

// What the confirm and notice dialogs share: a message in their own bold
// 12 px font over the background the dialog is bound to, OK and Cancel.
class PromptDialog : public GUI {
public:
    ~PromptDialog() override;
    // The font, the message "提示" (180 x 20 at (0, 0), disabled), OK and
    // Cancel; draggable. 0 on failure (nothing left behind).
    int OnInitialize(int w, int h) override;

    // The message set, the dialog in front and shown, the message centred
    // 15 px above the middle.
    void ShowText(const char* text);

    uiTextCtrl* GetMessage() const { return m_parts.message; }
    uiButton* GetOkButton() const { return m_parts.ok; }
    uiButton* GetCancelButton() const { return m_parts.cancel; }
    int GetFont() const { return m_parts.font.Get(); }

protected:
    // centreOk: OK centred across the dialog and Cancel hidden (a notice).
    explicit PromptDialog(int centreOk);

private:
    int m_centreOk;
    DialogMessage m_parts;
};

// A yes/no question; its user value (GUI::GetUserData) says what it is
// about. Taken with AcquireConfirmDialog, given back with
// ReleaseConfirmDialog.
class ConfirmDialog : public PromptDialog {
public:
    ConfirmDialog();
    ~ConfirmDialog() override;
    // OK: EV_CONFIRM_RESULT (1), Cancel: (0); either hides the dialog.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    // OnInitialize runs once for the dialog's whole life (tests).
    int GetInitializeCount() const { return m_initialized; }
    int OnInitialize(int w, int h) override;

private:
    int m_initialized = 0;
};

// A one-button notice; the game area binds its background before
// attaching it.
class NoticeDialog : public PromptDialog {
public:
    NoticeDialog();
    ~NoticeDialog() override;
    // OK: EV_DIALOG_RESULT (1), then hidden.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
};

// The first released dialog of the pool, else a new one bound to
// "game.setupback" (named "背景"); its receiver becomes parent and its user
// value value. Null when none can be made. The caller attaches it
// (AdoptChild) and calls ShowText.
std::unique_ptr<ConfirmDialog> AcquireConfirmDialog(GUI* parent, int value);
// Detaches a dialog from its parent without destroying it and appends it
// to the pool, which owns it from then; 1. A null dialog, or one that has
// no parent (not the tree's to give), changes nothing: 0.
int ReleaseConfirmDialog(ConfirmDialog* dialog);
// Deletes the pooled dialogs (the game area, when it goes).
void ReleaseConfirmDialogPool();
int CountPooledConfirmDialogs();
