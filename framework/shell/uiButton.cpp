// The push button and the check box: looks chosen by frame, clicks and the
// auto-repeat of a held button measured on the tick count.
#include "framework/shell/uiButton.h"

#include "platform/Threads.h"

namespace {

// Two mouse-driven controls that show their state as an animation frame and report clicks to their
// receiver. The button derives its look from its enabled flag and from which control holds the
// mouse capture and the hover; the check box derives it from its checked flag. Both act on a mouse
// button event first and then hand it to GUI, also while disabled.
constexpr plat::DWORD kRepeatDelayMs = 500;

} // namespace

// [uiButton] --------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiButton, GUI);

uiButton::uiButton() = default;
uiButton::~uiButton() = default;

int uiButton::FromAnimation(const char* name, const char* resource, GUI* receiver)
{
    return FromAnimationFrames(name, resource, 0, 4, 0, 0, receiver, 0);
}

int uiButton::FromAnimationAt(const char* name, const char* resource, int firstFrame, GUI* receiver)
{
    return FromAnimationFrames(name, resource, firstFrame, 4, 0, 0, receiver, 0);
}

int uiButton::SetState(int state, int mute)
{
    if (state < BS_NORMAL || state > BS_DISABLED) return 0;
    SeekFrame(state, mute, 0);
    return 1;
}

int uiButton::OnClick()
{
    // The event carries the enabled flag, which is 1 for clicks from OnLButton and Update; a
    // direct call on a disabled button still sends, with 0.
    return SendEvent(EV_BUTTON_CLICK, static_cast<plat::WPARAM>(m_bEnabled), 0);
}

int uiButton::Enable(int on)
{
    int old = m_bEnabled;
    m_bEnabled = on ? 1 : 0;
    // Disabled outranks held, and held outranks hovered, so a button enabled again while it has
    // the capture shows pressed.
    int look = BS_NORMAL;
    if (!m_bEnabled)
        look = BS_DISABLED;
    else if (GetCaptureControl() == this)
        look = BS_PRESSED;
    else if (GetHoverControl() == this)
        look = BS_HOVER;
    SetState(look, 1);
    return old;
}

int uiButton::SetAutoRepeat(int on)
{
    int old = m_bAutoRepeat;
    m_bAutoRepeat = on ? 1 : 0;
    return old;
}

// Repeating needs capture and hover together: dragging off the button pauses it, and coming back
// resumes it without a new wait. The unsigned difference survives a wrap of the tick count:
// pressed at 0xFFFFFF00 and now 0x100 gives 512 ms.
int uiButton::Update(float dt)
{
    // The press time stays, so a held button clicks once in every pass from
    // half a second on.
    if (m_bEnabled && m_bAutoRepeat && GetCaptureControl() == this && GetHoverControl() == this &&
        plat::GetTickCount() - m_dwPressTime > kRepeatDelayMs)
        OnClick();
    return GUI::Update(dt);
}

void uiButton::OnMouseEnter()
{
    if (m_bEnabled) {
        // Pressed, left and come back: pressed again.
        if (GetCaptureControl() == this)
            SetState(BS_PRESSED, 1);
        else
            SetState(BS_HOVER, IsSoundMuted());
    }
    GUI::OnMouseEnter();
}

void uiButton::OnMouseLeave()
{
    GUI::OnMouseLeave();
    if (m_bEnabled) SetState(GetCaptureControl() == this ? BS_PRESSED : BS_NORMAL, 1);
}

void uiButton::OnLButton(int x, int y, int state)
{
    if (m_bEnabled) {
        switch (state) {
        case BTN_CLICK:
            OnClick();
            break;
        case BTN_DOWN:
            SetState(BS_PRESSED, IsSoundMuted());
            m_dwPressTime = plat::GetTickCount();
            break;
        case BTN_UP:
            SetState(BS_HOVER, 1);
            break;
        case BTN_LOST:
            SetState(BS_NORMAL, 1);
            break;
        case BTN_DBLCLK:
            // A double click is not a click.
            SetState(GetHoverControl() == this ? BS_HOVER : BS_NORMAL, 1);
            break;
        default:
            break;
        }
    }
    // The receiver has already handled a click by now, so its handler must not destroy the button.
    GUI::OnLButton(x, y, state);
}

// [uiPushButton] ----------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiPushButton, GUI);

uiPushButton::uiPushButton() = default;
uiPushButton::~uiPushButton() = default;

int uiPushButton::FromAnimation(const char* name, const char* resource, GUI* receiver)
{
    return FromAnimationFrames(name, resource, 0, 2, 0, 0, receiver, 0);
}

// Changes the picture only; m_bChecked stays, so use SetChecked to keep both in step.
int uiPushButton::SetState(int state, int mute)
{
    if (state != 0 && state != 1) return 0;
    SeekFrame(state, mute, 0);
    return 1;
}

int uiPushButton::OnClick()
{
    return SendEvent(EV_CHECK_CHANGED, static_cast<plat::WPARAM>(m_bChecked), 0);
}

int uiPushButton::Enable(int on)
{
    const int old = m_bEnabled;
    m_bEnabled = on ? 1 : 0;
    return old;
}

// Sends no event, so setting the box from code is not reported to the receiver.
int uiPushButton::SetChecked(int on)
{
    if (on == 0) {
        m_bChecked = 0;
        SetState(0, 1);
    } else if (on == 1) {
        m_bChecked = 1;
        SetState(1, IsSoundMuted());
    }
    return m_bChecked;
}

void uiPushButton::OnLButton(int x, int y, int state)
{
    if (state == BTN_CLICK && m_bEnabled) {
        // Toggled before OnClick, because the event carries m_bChecked and must report the new
        // state.
        SetChecked(m_bChecked ? 0 : 1);
        OnClick();
    }
    GUI::OnLButton(x, y, state);
}
