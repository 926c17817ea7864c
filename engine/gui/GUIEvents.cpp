// GUI: the event slots, the mouse dispatcher, the hit test and the capture
// holder's drag step.
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiProperty.h"
#include "platform/Window.h"

namespace {

// Turns mouse input into calls on the control under the cursor. DispatchMouse reads the owner
// kernel's current message, converts it to local coordinates and drives hover, capture and the
// virtual handlers, whose defaults send an event, bubble to the parent, inform the event receiver
// or do nothing. The hit test walks the tree from the topmost child down, letting a control decide
// for itself when its flags ask for that. FollowLeftCapture covers the holder of the left capture
// once the cursor may have left it. Button order links the message ids, kButtons and the MN_
// codes, so these must change together.
plat::LPARAM PackPoint(int x, int y)
{
    // The unsigned casts let a negative y be shifted and keep a negative x out of the upper half:
    // x = -2, y = 3 gives 0x0003FFFE. A reader must sign-extend both halves, and coordinates
    // beyond 16 bits are cut.
    return static_cast<plat::LPARAM>(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu)));
}

// Runs the hint test of control at the local point when it asks for one.
void HintTest(GUI* control, GuiProperty* p, GuiKernelBase* owner, int lx, int ly)
{
    // The state bit stops recursion when OnHintTest itself runs a hit test that reaches this
    // control again.
    if (!(p->flags & GF_HINT_TEST) || (p->state & GS_IN_HINT_TEST)) return;
    p->state |= GS_IN_HINT_TEST;
    const int hit = control->OnHintTest(lx, ly);
    p->state &= static_cast<std::uint8_t>(~GS_IN_HINT_TEST);
    if (hit && owner) owner->SetHintTarget(control);
}

// The own hit test of control; only when it asks for one and is not inside
// it already (asked is set then).
GUI* OwnHitTest(GUI* control, GuiProperty* p, int lx, int ly, bool* asked)
{
    *asked = (p->flags & GF_OWN_HIT_TEST) && !(p->state & GS_IN_HIT_TEST);
    // A null result has two meanings: with asked false the caller goes on with the normal search,
    // with asked true the control has declined the point.
    if (!*asked) return nullptr;
    p->state |= GS_IN_HIT_TEST;
    GUI* hit = control->OnHitTest(lx, ly);
    p->state &= static_cast<std::uint8_t>(~GS_IN_HIT_TEST);
    return hit;
}

// The deepest, topmost visible and enabled child of parent under the
// absolute point, or null.
GUI* SearchChildren(GUI* parent, int x, int y)
{
    const GuiProperty* pp = parent->GetProperty();
    // Children are kept in z order with the topmost last, so the reverse walk meets the front
    // control first.
    for (auto it = pp->children.rbegin(); it != pp->children.rend(); ++it) {
        GUI* child = *it;
        GuiProperty* c = child->GetProperty();
        // A hidden or disabled child is skipped with its whole subtree, and the siblings behind it
        // can still be hit.
        if (!(c->flags & GF_VISIBLE) || !(c->flags & GF_ENABLED) || !c->ContainsPoint(x, y)) continue;
        const int lx = x - c->absX, ly = y - c->absY;
        // Runs before the descent, so when nested controls both accept, the inner one is handed to
        // SetHintTarget last.
        HintTest(child, c, c->owner, lx, ly);
        bool asked = false;
        GUI* hit = OwnHitTest(child, c, lx, ly, &asked);
        // The control's own answer is final for its subtree: its children are not searched, and a
        // null answer lets the point fall through to the sibling behind.
        if (asked) {
            if (hit) return hit;
            continue;
        }
        hit = SearchChildren(child, x, y);
        return hit ? hit : child;
    }
    return nullptr;
}

}  // namespace

// --- event slots -------------------------------------------------------------

GUI* GUI::OnHitTest(int, int) { return this; }
int GUI::OnHintTest(int, int) { return 1; }
void GUI::OnMoveFinished() { SendEvent(EV_MOVE_END, 0, 0); }
void GUI::OnAnimationFinished() { SendEvent(EV_ANIMATION_END, 0, 0); }
void GUI::OnMouseEnter() { SendEvent(EV_MOUSE_ENTER, 0, 0); }
void GUI::OnMouseLeave() { SendEvent(EV_MOUSE_LEAVE, 0, 0); }
void GUI::OnMouseMove(int, int) {}

void GUI::OnLButton(int x, int y, int state)
{
    SendEvent(EV_LBUTTON, static_cast<plat::WPARAM>(state), PackPoint(x, y));
}

void GUI::OnRButton(int x, int y, int state)
{
    SendEvent(EV_RBUTTON, static_cast<plat::WPARAM>(state), PackPoint(x, y));
}

void GUI::OnMButton(int x, int y, int state)
{
    SendEvent(EV_MBUTTON, static_cast<plat::WPARAM>(state), PackPoint(x, y));
}

void GUI::OnMouseNotify(int x, int y, int code)
{
    const GuiProperty* p = m_pProperty.get();
    // Adding the relative position turns local coordinates into the parent's: x = 5 in a control
    // at relX = 20 arrives as 25. Bubbling ends at the root or at an override that does not pass
    // it on.
    if (p->parent) p->parent->OnMouseNotify(x + p->relX, y + p->relY, code);
}

void GUI::OnMouseWheel(int x, int y, int up)
{
    const GuiProperty* p = m_pProperty.get();
    if (p->parent) p->parent->OnMouseWheel(x + p->relX, y + p->relY, up);
}

void GUI::OnDragMove(plat::POINT* position)
{
    // The receiver gets the pointer itself, so it can clamp or alter the position before
    // FollowLeftCapture applies it.
    if (GUI* target = GetEventReceiver()) target->OnChildDragMove(this, position);
}

void GUI::OnDragMoved()
{
    if (GUI* target = GetEventReceiver()) target->OnChildDragMoved(this);
}

void GUI::OnDragEnd()
{
    if (GUI* target = GetEventReceiver()) target->OnChildDragEnd(this);
}

void GUI::OnChildDragMove(GUI*, plat::POINT*) {}
void GUI::OnChildDragMoved(GUI*) {}
void GUI::OnChildDragEnd(GUI*) {}

int GUI::OnEvent(GUI*, int, plat::WPARAM, plat::LPARAM) { return 0; }

// --- mouse dispatcher --------------------------------------------------------

int GUI::HandleMouse() { return DispatchMouse(); }

int GUI::DispatchMouse()
{
    GuiKernelBase* owner = m_pProperty->owner;
    if (!owner) return 0;
    const MouseMessage message = owner->GetMouseMessage();
    if (message.id == 0 || !m_pProperty->ContainsPoint(message.x, message.y)) return 0;
    const int lx = message.x - m_pProperty->absX;
    const int ly = message.y - m_pProperty->absY;
    // Read before any handler runs, so DispatchButton judges the click by the drag that was under
    // way when the message came in.
    GUI* const dragging = owner->GetDraggingControl();

    switch (message.id) {
    case plat::WM_MOUSEMOVE:
        // The message that brings the cursor onto a new control only changes hover and cursor
        // shape; OnMouseMove starts with the next one.
        if (owner->GetHoverControl() == this) {
            OnMouseMove(lx, ly);
            OnMouseNotify(lx, ly, MN_MOVE);
        } else {
            owner->SetHoverControl(nullptr);
            owner->SetHoverControl(this);
            plat::SetCursor(m_pProperty->cursor ? m_pProperty->cursor : owner->GetDefaultCursor());
        }
        break;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
    case plat::WM_RBUTTONDBLCLK:
    case plat::WM_MBUTTONDOWN:
    case plat::WM_MBUTTONUP:
    case plat::WM_MBUTTONDBLCLK: {
        // Three messages per button in the order down, up, double click.
        const int offset = static_cast<int>(message.id - plat::WM_LBUTTONDOWN);
        // For example WM_RBUTTONUP lies 4 after WM_LBUTTONDOWN: 4 / 3 = 1 is the right button, 4 %
        // 3 = 1 is up.
        DispatchButton(offset / 3, offset % 3, lx, ly, dragging);
        break;
    }
    case plat::WM_MOUSEWHEEL:
        // Only one notch away from the user counts as up.
        OnMouseWheel(lx, ly, plat::GET_WHEEL_DELTA_WPARAM(message.wparam) == 120 ? 1 : 0);
        break;
    default:
        break;
    }
    return 0;
}

namespace {

struct ButtonKind {
    GUI* (GuiKernelBase::*setCapture)(GUI*, int);
    void (GUI::*report)(int, int, int);
};

// Indexed by the button number of DispatchButton, so the order must stay left, right, middle.
// Calls through these member pointers still reach the overrides.
const ButtonKind kButtons[3] = {
    {&GuiKernelBase::SetLeftCapture, &GUI::OnLButton},
    {&GuiKernelBase::SetRightCapture, &GUI::OnRButton},
    {&GuiKernelBase::SetMiddleCapture, &GUI::OnMButton},
};

}  // namespace

// button 0 left, 1 right, 2 middle; phase 0 down, 1 up, 2 double click.
void GUI::DispatchButton(int button, int phase, int lx, int ly, GUI* dragging)
{
    GuiKernelBase* owner = m_pProperty->owner;
    const ButtonKind& kind = kButtons[button];
    // Four codes per button: the right button starts at 513 + 4 = 517, and its click is 519.
    const int notifyBase = MN_LDOWN + 4 * button;
    // The capture is cleared before BTN_DOWN is reported and taken after it, so the handler runs
    // while this control does not yet hold it.
    if (phase == 0) {
        (owner->*kind.setCapture)(nullptr, 1);
        (this->*kind.report)(lx, ly, BTN_DOWN);
        (owner->*kind.setCapture)(this, 1);
        OnMouseNotify(lx, ly, notifyBase);
    } else if (phase == 1) {
        // The former holder tells whether the press began here; a release over another control
        // yields BTN_UP without a click.
        GUI* const holder = (owner->*kind.setCapture)(nullptr, 0);
        (this->*kind.report)(lx, ly, BTN_UP);
        OnMouseNotify(lx, ly, notifyBase + 1);
        // A drag (left button only) never ends in a click.
        if (holder == this && (button != 0 || dragging != this)) {
            (this->*kind.report)(lx, ly, BTN_CLICK);
            OnMouseNotify(lx, ly, notifyBase + 2);
        }
    } else {
        (this->*kind.report)(lx, ly, BTN_DBLCLK);
        OnMouseNotify(lx, ly, notifyBase + 3);
    }
}

// --- hit test ----------------------------------------------------------------

GUI* GUI::HitTestAt(int x, int y, int recursive)
{
    GuiProperty* p = m_pProperty.get();
    GuiKernelBase* owner = p->owner;
    if (owner && owner->IsMouseOutside()) return nullptr;
    if (!p->ContainsPoint(x, y)) return nullptr;
    const int lx = x - p->absX, ly = y - p->absY;
    HintTest(this, p, owner, lx, ly);
    bool asked = false;
    GUI* hit = OwnHitTest(this, p, lx, ly, &asked);
    // The root of the search obeys its own test too, even when the answer is null. Its visible and
    // enabled flags are not checked here, unlike those of the children.
    if (asked) return hit;
    if (!recursive) return this;
    hit = SearchChildren(this, x, y);
    return hit ? hit : this;
}

GUI* GUI::HitTest(const plat::POINT* point, int recursive)
{
    // A null point stands for the current mouse position, or 0, 0 for a control without an owner.
    if (point) return HitTestAt(point->x, point->y, recursive);
    const GuiKernelBase* owner = m_pProperty->owner;
    return HitTestAt(owner ? owner->GetMouseX() : 0, owner ? owner->GetMouseY() : 0, recursive);
}

// --- the capture holder's side of a mouse move -------------------------------

void GuiKernelBase::FollowLeftCapture()
{
    GUI* holder = GetLeftCapture();
    if (!holder) return;
    const GuiProperty* h = holder->GetProperty();
    const bool visible = (h->flags & GF_VISIBLE) != 0;
    if (visible && (h->flags & GF_ENABLED) && (h->flags & GF_DRAGGABLE)) {
        const plat::POINT grab = GetGrabOffset();
        plat::POINT position{GetMouseX() - grab.x, GetMouseY() - grab.y};
        // Only a real change of position starts a drag, so a press without movement can still end
        // in a click.
        if (position.x != h->absX || position.y != h->absY) {
            holder->OnDragMove(&position);
            holder->SetAbsPositionPoint(&position);
            holder->OnDragMoved();
            SetDraggingControl(holder);
        }
    }
    // A pressed control keeps following the mouse after the cursor left it.
    if (visible && GetLeftCapture() == holder && GetHoverControl() != holder) {
        holder->OnMouseMove(GetMouseX() - h->absX, GetMouseY() - h->absY);
    }
}
