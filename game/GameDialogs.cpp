// The exit, settings, confirm and notice dialogs and the confirm dialogs'
// pool.
#include "game/GameDialogs.h"

#include <deque>
#include <new>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "framework/shell/uiButton.h"
#include "game/GameEvents.h"

namespace {

// The background "背景" of an animated dialog; the dialog takes its size.
GUI* AttachBackground(GUI* dialog)
{
    GUI* background = AttachImage(dialog, "背景", "game.setupback", dialog, 0, 0);
    if (!background) return nullptr;
    // Disabled, so that the mouse goes to the dialog, which can then be dragged by its background.
    background->Enable(0);
    dialog->SetSize(background->GetWidth(), background->GetHeight());
    return background;
}

// The null test comes first: before the buttons exist, a null sender would otherwise equal a null
// button.
bool IsClick(GUI* sender, const GUI* button, int code) { return button && sender == button && code == EV_BUTTON_CLICK; }

} // namespace

// The children are made in a chain, each only if the last one succeeded, so testing cancel covers
// all three.
int DialogMessage::Make(GUI* dialog, const Layout& at)
{
    // The font comes first because the message is created with its handle.
    font.Reset(CreateXFont("宋体", 12, XFONT_BOLD, 0));
    message = AttachText(dialog, "提示", at.w, at.h, at.x, at.y, at.colour, font.Get(), 0);
    // A negative okX only asks for centring. The button starts at x 0 and is moved below, once its
    // width is known.
    ok = message ? AttachButton(dialog, "确认", "game.dlgbuttonok", dialog, at.okX < 0 ? 0 : at.okX, at.okY) : nullptr;
    cancel = ok ? AttachButton(dialog, "取消", "game.dlgbuttoncancel", dialog, 120, 90) : nullptr;
    if (!cancel) {
        dialog->RemoveAllChildren(1);
        message = nullptr;
        ok = nullptr;
        // Released after the message that uses it has been dropped.
        font.Reset(0);
        return 0;
    }
    // A 70 px button in a 250 px dialog lands at x 90. The dialog must have its final width by
    // now.
    if (at.okX < 0) ok->SetPosition((dialog->GetWidth() - ok->GetWidth()) / 2, at.okY);
    // Cancel is made even where it is not wanted, so a null cancel means failure and nothing else.
    if (!at.cancelShown) cancel->Show(0);
    dialog->SetDraggable(1);
    return 1;
}

// [ExitDialog] -------------------------------------------------------------------

ExitDialog::ExitDialog() = default;
ExitDialog::~ExitDialog() = default;

int ExitDialog::OnInitialize(int, int)
{
    if (!AttachBackground(this)) return 0;
    // If this fails, Make drops all the dialog's children, the background included.
    return m_parts.Make(this, {257, 20, 20, 65, 0xFFFFFFFF, 95, 105, 0});
}

void ExitDialog::Ask(const char* text)
{
    uiTextCtrl* message = m_parts.message;
    if (!message) return;
    BringToFront();
    ZoomIn();
    message->SetText(text, 0);
    // Placed after SetText, so the width read is the one the control has with the new text.
    message->SetPosition((GetWidth() - message->GetWidth()) / 2, 55);
}

int ExitDialog::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (!IsClick(sender, m_parts.ok, code)) return AnimatedPanel::OnEvent(sender, code, wparam, lparam);
    SendEvent(EV_DIALOG_RESULT, 1, 0);
    Show(0);
    return 1;
}

// [SettingsDialog] ---------------------------------------------------------------

namespace {

// Only the y positions differ between rows; the x positions, 60 for a box and 90 for its caption,
// are the same in all of them.
struct BoxPlace {
    const char* name;
    const char* caption;
    int boxY, captionY;
};
// The order is shared with kBoxBits, m_pBoxes and the values in Open: index i must mean the same
// setting in each.
const BoxPlace kBoxes[3] = {
    {"声音效果", "是否打开声音", 18, 20},
    {"窗口置顶", "是否窗口置顶", 40, 43},
    {"窗口提示", "是否窗口提示", 63, 66},
};
// The result's bit of each box: sound, on top, flash (2 is the animations,
// which the dialog does not show).
constexpr int kBoxBits[3] = {1, 4, 8};

} // namespace

SettingsDialog::SettingsDialog() = default;
SettingsDialog::~SettingsDialog() = default;

int SettingsDialog::OnInitialize(int, int)
{
    m_pBackground = AttachBackground(this);
    // Carries success through the loop. The first failure ends it and leaves OK and Cancel null,
    // so one test on m_pCancel below handles every case.
    bool made = m_pBackground != nullptr;
    for (int i = 0; made && i < 3; ++i) {
        auto box = std::make_unique<uiPushButton>();
        m_pBoxes[i] = box->FromAnimation(kBoxes[i].name, "game.dlgpushbutton", this)
                          ? AdoptChild(this, std::move(box), 60, kBoxes[i].boxY)
                          : nullptr;
        // The caption lets its presses through to the box, widened under it.
        m_pCaptions[i] = m_pBoxes[i] ? AttachText(this, kBoxes[i].name, 180, 20, 90, kBoxes[i].captionY, 0xFFFFFFFF, 0, 0)
                                     : nullptr;
        made = m_pCaptions[i] != nullptr;
        if (made) {
            // A 20 px box becomes 80 px wide and covers x 60 to 140, reaching under the caption
            // that starts at 90.
            m_pBoxes[i]->SetSize(m_pBoxes[i]->GetWidth() + 60, m_pBoxes[i]->GetHeight());
            m_pCaptions[i]->SetText(kBoxes[i].caption, 0);
        }
    }
    m_pOk = made ? AttachButton(this, "确认", "game.dlgbuttonok", this, 30, 90) : nullptr;
    m_pCancel = m_pOk ? AttachButton(this, "取消", "game.dlgbuttoncancel", this, 120, 90) : nullptr;
    if (!m_pCancel) {
        // The children go first, then every pointer to them is cleared, so that Open finds
        // m_pCancel null and does nothing.
        RemoveAllChildren(1);
        m_pBackground = nullptr;
        for (int i = 0; i < 3; ++i) {
            m_pBoxes[i] = nullptr;
            m_pCaptions[i] = nullptr;
        }
        m_pOk = nullptr;
        return 0;
    }
    SetDraggable(1);
    return 1;
}

void SettingsDialog::SetFont(int font)
{
    // Captions that were not made are skipped, so a call before creation has no effect.
    for (uiTextCtrl* caption : m_pCaptions) {
        if (!caption) continue;
        (void)caption->SetFont(font); // the font is the caller's
        caption->SetTextColor(0xFF000000);
    }
}

void SettingsDialog::Open(int sound, int, int onTop, int flash)
{
    if (!m_pCancel) return;
    // In the order of kBoxes; the unnamed animations argument has no box.
    const int values[3] = {sound, onTop, flash};
    for (int i = 0; i < 3; ++i) (void)m_pBoxes[i]->SetChecked(values[i] ? 1 : 0); // the flag, as asked
    if (GetStyle() != 1) {
        ZoomIn();
        return;
    }
    SetFullSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
    // The boxes are already updated here, so a second Open on a visible dialog refreshes them
    // without sliding it again.
    if (IsVisible()) return;
    CenterOn(GetParent(), 30, -20);
    // The centred place is the start and 20 px lower the end: centred at y 100, the dialog comes
    // to rest at 120. Close slides it back up by the same 20 px.
    Transit(1, 1, 1, 0, GetX(), GetY() + 20, 10);
}

void SettingsDialog::Close()
{
    // Mirrors Open: zoom unless the style is 1, else slide out. In style 1 a hidden dialog is left
    // alone.
    if (GetStyle() != 1)
        ZoomOut();
    else if (IsVisible())
        Transit(0, 1, 1, 0, GetX(), GetY() - 20, 10);
}

int SettingsDialog::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (IsClick(sender, m_pOk, code)) {
        // Sound and flash checked give 1 + 8 = 9. With no box checked the mask is 0, and that is
        // still sent as a result.
        int mask = 0;
        for (int i = 0; i < 3; ++i)
            if (m_pBoxes[i]->IsChecked()) mask += kBoxBits[i];
        SendEvent(EV_DIALOG_RESULT, static_cast<plat::WPARAM>(mask), 0);
        Close();
        return 1;
    }
    // Changed boxes are not restored here; the next Open sets all three from the values it is
    // given.
    if (IsClick(sender, m_pCancel, code)) {
        Close();
        return 1;
    }
    return AnimatedPanel::OnEvent(sender, code, wparam, lparam);
}

// [PromptDialog] -----------------------------------------------------------------

PromptDialog::PromptDialog(int centreOk) : m_centreOk(centreOk) {}
PromptDialog::~PromptDialog() = default;

int PromptDialog::OnInitialize(int, int)
{
    // No background is attached, as the dialog itself is bound to one. A notice passes -1 to
    // centre OK and hides Cancel; a question has OK at x 30 and Cancel at x 120.
    return m_parts.Make(this, {180, 20, 0, 0, 0xFF50281F, m_centreOk ? -1 : 30, 90, !m_centreOk});
}

void PromptDialog::ShowText(const char* text)
{
    uiTextCtrl* message = m_parts.message;
    if (!message) return;
    message->SetText(text, 0);
    BringToFront();
    Show(1);
    // In a dialog 200 px high, a 20 px message gets y (200 - 20) / 2 - 15 = 75, which leaves room
    // for the buttons at y 90 and below.
    message->SetPosition((GetWidth() - message->GetWidth()) / 2, (GetHeight() - message->GetHeight()) / 2 - 15);
}

// [ConfirmDialog] ----------------------------------------------------------------

ConfirmDialog::ConfirmDialog() : PromptDialog(0) {}
ConfirmDialog::~ConfirmDialog() = default;

int ConfirmDialog::OnInitialize(int w, int h)
{
    // Stays at 1 while the dialog goes through the pool, because a reused dialog is not bound
    // again.
    ++m_initialized;
    return PromptDialog::OnInitialize(w, h);
}

int ConfirmDialog::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    const bool ok = IsClick(sender, GetOkButton(), code);
    if (!ok && !IsClick(sender, GetCancelButton(), code)) return PromptDialog::OnEvent(sender, code, wparam, lparam);
    // The receiver may hand the dialog back with ReleaseConfirmDialog while it handles this. The
    // pool keeps the object alive, so the Show after it still has a dialog to hide.
    SendEvent(EV_CONFIRM_RESULT, ok ? 1 : 0, 0);
    Show(0);
    return 1;
}

// [NoticeDialog] -----------------------------------------------------------------

NoticeDialog::NoticeDialog() : PromptDialog(1) {}
NoticeDialog::~NoticeDialog() = default;

int NoticeDialog::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (!IsClick(sender, GetOkButton(), code)) return PromptDialog::OnEvent(sender, code, wparam, lparam);
    SendEvent(EV_DIALOG_RESULT, 1, 0);
    Show(0);
    return 1;
}

// [the confirm dialogs' pool] ----------------------------------------------------

namespace {

// Released dialogs, first released first taken. Dialogs are never deleted
// while the program runs; the game area empties the pool when it goes.
std::deque<std::unique_ptr<ConfirmDialog>>& Pool()
{
    static std::deque<std::unique_ptr<ConfirmDialog>> pool;
    return pool;
}

} // namespace

std::unique_ptr<ConfirmDialog> AcquireConfirmDialog(GUI* parent, int value)
{
    std::unique_ptr<ConfirmDialog> dialog;
    // A pooled dialog keeps its font and controls, so only a new one has to be bound to its image.
    if (!Pool().empty()) {
        dialog = std::move(Pool().front());
        Pool().pop_front();
    } else {
        dialog.reset(new (std::nothrow) ConfirmDialog);
        if (!dialog || !dialog->FromAnimation("背景", "game.setupback", 0, 0, parent, 0)) return nullptr;
    }
    // Set on both paths: a pooled dialog still carries the receiver and the value of its last
    // question. Its old text stays until ShowText.
    dialog->SetEventReceiver(parent);
    dialog->SetUserData(value);
    return dialog;
}

int ReleaseConfirmDialog(ConfirmDialog* dialog)
{
    // Only a dialog in a tree: one without a parent is pooled already or
    // someone else's.
    if (!dialog || !dialog->GetParent()) return 0;
    // Must come before the pool takes ownership, or the tree and the pool would both own the
    // dialog.
    dialog->RemoveFromParent(0);
    Pool().emplace_back(dialog);
    return 1;
}

// Dialogs still attached to a parent are not in the pool and are left alone.
void ReleaseConfirmDialogPool() { Pool().clear(); }

int CountPooledConfirmDialogs() { return static_cast<int>(Pool().size()); }
