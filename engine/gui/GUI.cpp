// GUI: construction, the tree, geometry, flags, names, resource binding,
// dirty areas, the passes and the kernel and window operations.
#include "engine/gui/GUI.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/GuiRect.h"
#include "engine/gui/GuiResources.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace {

// Implements the base control: a node in a tree whose whole state sits in one GuiProperty record.
// A control is first created (directly or from an animation or texture), then placed under a
// parent, which gives it the parent's kernel, a position and its one-time initialisation. From
// then on update and draw passes run down from the parent, while events go from a control to its
// receiver or parent. Removal only unlinks a control; deletion waits in the parent's pending list
// for the next pass. Painter, mouse, sound and window calls go through the kernel and do nothing
// without one.
constexpr plat::WPARAM kHitCaption = 2;  // HTCAPTION

void CopyName(char* field, const char* text)
{
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    // Longer names are cut to kGuiNameSize - 1 bytes, and field must be kGuiNameSize long.
    std::strncpy(field, text, kGuiNameSize - 1);
    field[kGuiNameSize - 1] = '\0';
}

// Answers the bit's former state as 0 or 1, whatever the bit's value. Clearing 0x04 in flags 0x05
// leaves 0x01 and answers 1.
int SetFlag(GuiProperty* p, std::uint8_t bit, int on)
{
    const int old = p->flags & bit ? 1 : 0;
    if (on) {
        p->flags |= bit;
    } else {
        p->flags &= static_cast<std::uint8_t>(~bit);
    }
    return old;
}

void MarkDirty(GuiProperty* p, int children)
{
    p->state |= GS_DIRTY;
    if (!children) return;
    // Goes down through the whole subtree, so the tree must never hold a cycle; PlaceChild sees to
    // that.
    for (GUI* child : p->children) MarkDirty(child->GetProperty(), 1);
}

}  // namespace

KV_DEFINE_RUNTIME_CLASS_ROOT(GUI);

GUI::GUI()
{
    // The other methods use m_pProperty without a null check, so a control without its record
    // cannot be allowed to exist: the process ends here instead.
    m_pProperty.reset(new (std::nothrow) GuiProperty);
    if (!m_pProperty) {
        plat::MessageBoxA(nullptr, "无法构建UI属性系统!", "严重错误", plat::MB_OK | plat::MB_ICONERROR);
        plat::ExitProcess(static_cast<plat::UINT>(-1));
    }
    m_pProperty->self = this;
}

// Passing 0 for destroy keeps the dying control off the parent's pending list, which would delete
// it a second time. The derived parts are already gone here, so the OnDetach that RemoveChild
// calls is GUI's empty one, not an override. A control that must act on detaching has to be
// removed before it is deleted.
GUI::~GUI()
{
    // Still in a tree: out through the parent first, so the kernel forgets
    // the subtree and the parent keeps no pointer to it.
    if (m_pProperty->parent) m_pProperty->parent->RemoveChild(this, 0);
}

// --- virtual operations ------------------------------------------------------

int GUI::Create(const char* name, int w, int h, GUI* receiver, int createParam)
{
    GuiProperty* p = m_pProperty.get();
    // A control is created once. A negative size is refused, while 0 is accepted and becomes 1
    // below, so a created control starts at least 1 by 1.
    if ((p->state & GS_CREATED) || !name || !*name || w < 0 || h < 0) return 0;
    SetName(name);
    p->width = w == 0 ? 1 : w;
    p->height = h == 0 ? 1 : h;
    // A control named as its own receiver gets null, so its events go to the parent instead of
    // coming back to itself.
    p->receiver = receiver == this ? nullptr : receiver;
    p->binding.createParam = createParam;
    p->state |= GS_CREATED;
    return 1;
}

int GUI::FromAnimation(const char* name, const char* resName, int w, int h, GUI* receiver, int createParam)
{
    return FromAnimationFrames(name, resName, 0, 0, w, h, receiver, createParam);
}

int GUI::FromAnimationFrames(const char* name, const char* resName, int firstFrame, int frameCount, int w, int h,
                             GUI* receiver, int createParam)
{
    // The resource is attached before Create because the player supplies a size that is not
    // positive: w = 0 with an animation 120 wide creates a control 120 wide. A control that
    // already has a player is refused.
    if (m_pProperty->player || !AttachAnimation(resName, firstFrame, frameCount, 0)) return 0;
    if (w <= 0) w = m_pProperty->player->GetWidth();
    if (h <= 0) h = m_pProperty->player->GetHeight();
    return Create(name, w, h, receiver, createParam);
}

int GUI::FromTexture(const char* name, const char* resName, int x, int y, int w, int h, GUI* receiver,
                     int createParam)
{
    // The zeros for the control's size make the longer form take the size of the texture frame.
    return FromTexture(name, resName, x, y, w, h, 0, 0, 0, 0, receiver, createParam);
}

int GUI::FromTexture(const char* name, const char* resName, int x, int y, int w, int h, int offsetX, int offsetY,
                     int ctlW, int ctlH, GUI* receiver, int createParam)
{
    if (m_pProperty->player || !AttachTexture(resName, x, y, w, h, offsetX, offsetY, 255, 0, 0)) return 0;
    const PlayerFrame* frame = m_pProperty->player->GetFrame(0);
    // Without a frame 0 the size stays 0, which Create raises to 1.
    if (ctlW <= 0) ctlW = frame ? frame->region.width : 0;
    if (ctlH <= 0) ctlH = frame ? frame->region.height : 0;
    return Create(name, ctlW, ctlH, receiver, createParam);
}

int GUI::Reserved1(int, int, int) { return 0; }

// Only the size is passed on, so a control that needs the binding at initialisation must override
// this method and not just OnInitialize.
int GUI::OnInitializeEx(int w, int h, ResourceBinding*) { return OnInitialize(w, h); }

int GUI::OnInitialize(int, int) { return 1; }

int GUI::OnAppendChild(GUI* child, int, int)
{
    // PlaceChild gives up on a 0 from here, so by default Create must succeed before a control can
    // be appended.
    return child && (child->m_pProperty->state & GS_CREATED) ? 1 : 0;
}

int GUI::OnMoving(int*, int*) { return 1; }

int GUI::OnSizing(int*, int*) { return 1; }

void GUI::OnMoved(int, int) {}

void GUI::OnSized(int w, int h)
{
    // Walks a copy, because a hook that adds or removes a child would invalidate the iterators of
    // the real deque.
    const std::deque<GUI*> children = m_pProperty->children;
    for (GUI* child : children) child->OnParentSized(w, h);
}

void GUI::OnShow(int visible)
{
    const std::deque<GUI*> children = m_pProperty->children;
    for (GUI* child : children) child->OnParentShow(visible);
}

void GUI::OnParentShow(int) {}
void GUI::OnDetach(int) {}
void GUI::OnRoleChange(int, int) {}
void GUI::OnKey(int, plat::LPARAM, int) {}
void GUI::OnChar(int, plat::LPARAM) {}
void GUI::OnSysKey(int, plat::LPARAM, int) {}
void GUI::OnSysChar(int, plat::LPARAM) {}
void GUI::OnParentSized(int, int) {}
void GUI::OnHintTarget(GUI*) {}
void GUI::OnHintTargetAgain(GUI*) {}
int GUI::Reserved2(int, int, int, int) { return 0; }
int GUI::OnImeMessage(plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

plat::LRESULT GUI::WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    GuiKernelBase* owner = m_pProperty->owner;
    // Without a kernel the answer is the address of the class record, not the result of a message.
    if (!owner) return reinterpret_cast<plat::LRESULT>(GetRuntimeClass());
    // A kernel that keeps the default would call itself for ever.
    if (static_cast<GUI*>(owner) == this) return 0;
    return owner->WindowProc(msg, wparam, lparam);
}

int GUI::OnWindowDestroy() { return 0; }

// --- flags -------------------------------------------------------------------

int GUI::IsVisible() const { return m_pProperty->flags & GF_VISIBLE ? 1 : 0; }

int GUI::Show(int visible)
{
    const int old = IsVisible();
    const int now = visible ? 1 : 0;
    // Both sides are 0 or 1, so Show(4) on a visible control counts as no change and runs no hook.
    if (old == now) return old;
    SetFlag(m_pProperty.get(), GF_VISIBLE, now);
    // The flag is already changed when the hook runs, so IsVisible gives the new state inside
    // OnShow and the children's OnParentShow.
    OnShow(now);
    Invalidate(nullptr, 1);
    return old;
}

int GUI::Enable(int on) { return SetFlag(m_pProperty.get(), GF_ENABLED, on); }
int GUI::IsEnabled() const { return m_pProperty->flags & GF_ENABLED ? 1 : 0; }
int GUI::IsActive() const { return m_pProperty->flags & GF_ACTIVE ? 1 : 0; }
int GUI::SetActive(int on) { return SetFlag(m_pProperty.get(), GF_ACTIVE, on); }
int GUI::SetOwnHitTest(int on) { return SetFlag(m_pProperty.get(), GF_OWN_HIT_TEST, on); }
int GUI::SetHintTest(int on) { return SetFlag(m_pProperty.get(), GF_HINT_TEST, on); }
int GUI::SetDraggable(int on) { return SetFlag(m_pProperty.get(), GF_DRAGGABLE, on); }
int GUI::IsDraggable() const { return m_pProperty->flags & GF_DRAGGABLE ? 1 : 0; }

int GUI::IsDragging() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner && owner->GetDraggingControl() == this ? 1 : 0;
}

int GUI::SetFitToControl(int on)
{
    const int old = SetFlag(m_pProperty.get(), GF_FIT, on);
    Invalidate(nullptr, 1);
    return old;
}

int GUI::IsFitToControl() const { return m_pProperty->flags & GF_FIT ? 1 : 0; }
int GUI::IsCreated() const { return m_pProperty->state & GS_CREATED ? 1 : 0; }
int GUI::IsInitialized() const { return m_pProperty->state & GS_INITIALIZED ? 1 : 0; }
int GUI::IsDirty() const { return m_pProperty->state & GS_DIRTY ? 1 : 0; }

// --- geometry ----------------------------------------------------------------

plat::POINT* GUI::GetPosition(plat::POINT* out) const
{
    if (out) *out = plat::POINT{m_pProperty->relX, m_pProperty->relY};
    return out;
}

int GUI::GetX() const { return m_pProperty->relX; }
int GUI::GetY() const { return m_pProperty->relY; }

plat::POINT* GUI::GetAbsPosition(plat::POINT* out) const
{
    if (out) *out = plat::POINT{m_pProperty->absX, m_pProperty->absY};
    return out;
}

int GUI::GetAbsX() const { return m_pProperty->absX; }
int GUI::GetAbsY() const { return m_pProperty->absY; }

int GUI::SetPosition(int x, int y)
{
    GuiProperty* p = m_pProperty.get();
    // OnMoving and OnMoved may call SetPosition themselves; the flag turns such a nested call into
    // a 0 instead of endless recursion.
    if (p->state & GS_IN_SET_POSITION) return 0;
    p->state |= GS_IN_SET_POSITION;
    // The hook gets pointers, so it can adjust the target, for example to keep it within bounds,
    // or answer 0 to leave the control where it is.
    const int answer = OnMoving(&x, &y);
    if (answer) {
        p->relX = x;
        p->relY = y;
        // The absolute positions are brought up to date before OnMoved, so the hook can already
        // rely on them.
        p->UpdateAbsolutePositions();
        OnMoved(x, y);
    }
    // Cleared after a refusal too; otherwise each later SetPosition would answer 0.
    p->state &= static_cast<std::uint8_t>(~GS_IN_SET_POSITION);
    return answer;
}

int GUI::SetPositionPoint(const plat::POINT* point) { return point ? SetPosition(point->x, point->y) : 0; }

int GUI::SetAbsPosition(int x, int y)
{
    const GuiProperty* p = m_pProperty.get();
    // Absolute minus relative is the origin the control is placed from. With absX 130 and relX 30
    // that origin is 100, so a wanted absolute x of 150 becomes SetPosition(50).
    return SetPosition(x - (p->absX - p->relX), y - (p->absY - p->relY));
}

int GUI::SetAbsPositionPoint(const plat::POINT* point) { return point ? SetAbsPosition(point->x, point->y) : 0; }

int GUI::CenterOn(GUI* target, int dx, int dy)
{
    // Without a target the control is centred on the kernel itself.
    if (!target) target = m_pProperty->owner;
    if (!target) return 0;
    const GuiProperty* t = target->m_pProperty.get();
    const GuiProperty* p = m_pProperty.get();
    // A target at 100, 400 wide, and a control 100 wide give 100 + 300 / 2 = 250. A control wider
    // than its target gets a negative half and sticks out evenly on both sides.
    return SetAbsPosition(t->absX + (t->width - p->width) / 2 + dx, t->absY + (t->height - p->height) / 2 + dy);
}

int GUI::SetSize(int w, int h)
{
    GuiProperty* p = m_pProperty.get();
    // The same guard as in SetPosition: a SetSize from within OnSizing or OnSized answers 0.
    if (p->state & GS_IN_SET_SIZE) return 0;
    p->state |= GS_IN_SET_SIZE;
    const int answer = OnSizing(&w, &h);
    if (answer) {
        // A value that is not positive keeps the old one, so SetSize(0, 50) changes only the
        // height. OnSized therefore gets the stored size and not the requested one.
        if (w > 0) p->width = w;
        if (h > 0) p->height = h;
        OnSized(p->width, p->height);
    }
    p->state &= static_cast<std::uint8_t>(~GS_IN_SET_SIZE);
    return answer;
}

plat::SIZE* GUI::GetSize(plat::SIZE* out) const
{
    if (out) *out = plat::SIZE{m_pProperty->width, m_pProperty->height};
    return out;
}

int GUI::GetWidth() const { return m_pProperty->width; }
int GUI::GetHeight() const { return m_pProperty->height; }

plat::RECT* GUI::GetRect(plat::RECT* out) const
{
    const GuiProperty* p = m_pProperty.get();
    // Right and bottom lie just outside the control: absX 10 with width 20 gives right 30.
    if (out) *out = plat::RECT{p->absX, p->absY, p->absX + p->width, p->absY + p->height};
    return out;
}

// --- identity ----------------------------------------------------------------

const char* GUI::SetName(const char* name)
{
    // A null or empty name falls back to the name in the class record.
    CopyName(m_pProperty->name, name && *name ? name : GetRuntimeClass()->name);
    return m_pProperty->name;
}

const char* GUI::GetName() const { return m_pProperty->name; }

int GUI::IsKindOf(const RuntimeClass* record) const { return IsRuntimeClassOf(GetRuntimeClass(), record); }

plat::HCURSOR GUI::SetCursor(plat::HCURSOR cursor)
{
    const plat::HCURSOR old = m_pProperty->cursor;
    m_pProperty->cursor = cursor;
    return old;
}

plat::HCURSOR GUI::GetCursor() const { return m_pProperty->cursor; }

int GUI::SetUserData(int value)
{
    const int old = m_pProperty->userValue;
    m_pProperty->userValue = value;
    return old;
}

int GUI::GetUserData() const { return m_pProperty->userValue; }

// Points at the control's own record, so a later attach or DetachResource changes what the caller
// sees through it.
const ResourceBinding* GUI::GetResourceBinding() const { return &m_pProperty->binding; }

// --- tree --------------------------------------------------------------------

// Attaches child just below neighbour, or above it with after set; at the top
// when neighbour is null or not a child.
int GUI::PlaceChild(GUI* child, int x, int y, GUI* neighbour, int after)
{
    // Refuses the control itself and its own ancestors. Either would close the tree into a ring,
    // and the walks up through the parents and down through the children would not end.
    if (!child || child == this || IsDescendantOf(child)) return 0;
    GuiProperty* c = child->m_pProperty.get();
    // A child of another control would be deleted by both parents.
    if (c->parent) return 0;
    // Asked before anything is changed, so a refusal needs no undoing.
    if (!OnAppendChild(child, x, y)) return 0;
    // Parent and kernel are set before the move and the initialisation, so that their hooks can
    // use both. The child is not in the children list yet: until the insertion below,
    // GetChildIndex answers -1 for it and RemoveChild does not find it.
    c->parent = this;
    c->SetOwnerRecursive(m_pProperty->owner);
    child->SetPosition(x, y);
    // The hooks above may have placed it elsewhere already.
    if (c->parent != this) return 0;
    // A control that was initialised before, then removed without destroy and appended again, is
    // not initialised twice.
    if (!(c->state & GS_INITIALIZED) && !c->InitializeControl(child)) {
        // The link is undone so that the child still belongs to the caller. AdoptChild then
        // deletes it, and its destructor must find no parent.
        c->parent = nullptr;
        c->SetOwnerRecursive(nullptr);
        c->UpdateAbsolutePositions();
        return 0;
    }
    // Looked up only now: the hooks may have changed the children.
    std::deque<GUI*>& children = m_pProperty->children;
    const int at = GetChildIndex(neighbour);
    // A null neighbour and one that is not a child both give -1. The back of the list is the top.
    if (at < 0) {
        children.push_back(child);
    } else {
        // With children A, B, C and neighbour B (at = 1), after 0 gives A, X, B, C and after 1
        // gives A, B, X, C.
        children.insert(children.begin() + at + (after ? 1 : 0), child);
    }
    // The passes walk drawOrder, a separate list, so each change to children is counted here.
    ++m_pProperty->zOrderDirty;
    return 1;
}

int GUI::AppendChild(GUI* child, int x, int y) { return PlaceChild(child, x, y, nullptr, 0); }

int GUI::InsertChild(GUI* child, int x, int y, GUI* neighbour, int after)
{
    return PlaceChild(child, x, y, neighbour, after);
}

int GUI::InsertChildAt(GUI* child, int x, int y, int index, int after)
{
    // An index out of range makes GetChild answer null, so the new child goes on top.
    return InsertChild(child, x, y, GetChild(index), after);
}

GUI* GUI::RemoveChild(GUI* child, int destroy)
{
    const int index = GetChildIndex(child);
    if (index < 0) return nullptr;
    // Refreshed while the child still has its parent and kernel, before the links are cut below.
    child->Refresh(nullptr, 1);
    child->OnDetach(destroy);
    GuiProperty* c = child->m_pProperty.get();
    c->parent = nullptr;
    c->receiver = nullptr;
    if (GuiKernelBase* owner = m_pProperty->owner) owner->ForgetControl(child);
    // The child is not deleted on the spot, so a control can be removed from inside its own
    // handler. With destroy set, the returned pointer is good only until the parent's next update
    // or draw pass works off the list.
    if (destroy) m_pProperty->pending.push_back(child);
    // The hooks may have changed the children: the child is looked up again.
    std::deque<GUI*>& children = m_pProperty->children;
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) children.erase(it);
    ++m_pProperty->zOrderDirty;
    return child;
}

GUI* GUI::RemoveFromParent(int destroy)
{
    GUI* parent = m_pProperty->parent;
    return parent ? parent->RemoveChild(this, destroy) : nullptr;
}

int GUI::RemoveAllChildren(int destroy)
{
    std::deque<GUI*> going;
    // The list is emptied before any hook runs. A hook that looks at the children finds none of
    // the old ones, and a child it appends goes into the new list and stays.
    going.swap(m_pProperty->children);
    const int count = static_cast<int>(going.size());
    GuiKernelBase* owner = m_pProperty->owner;
    for (GUI* child : going) {
        child->Invalidate(nullptr, 1);
        // Flushed at once, while the child still has its parent; after the loop no pass of this
        // control would reach it.
        child->m_pProperty->FlushDirty();
        child->OnDetach(destroy);
        child->m_pProperty->parent = nullptr;
        child->m_pProperty->receiver = nullptr;
        if (owner) owner->ForgetControl(child);
        // As in RemoveChild, deletion waits for the next pass. Without destroy the caller becomes
        // responsible for the children, so it needs its own pointers to them.
        if (destroy) m_pProperty->pending.push_back(child);
    }
    ++m_pProperty->zOrderDirty;
    return count;
}

int GUI::RestackInParent(bool top)
{
    GUI* parent = m_pProperty->parent;
    if (!parent) return 0;
    GuiProperty* pp = parent->m_pProperty.get();
    auto it = std::find(pp->children.begin(), pp->children.end(), this);
    // A hook running inside PlaceChild may call this while the parent is set but the child is not
    // yet listed. Nothing moves then, and the answer is still 1.
    if (it != pp->children.end()) {
        pp->children.erase(it);
        if (top) {
            pp->children.push_back(this);
        } else {
            pp->children.push_front(this);
        }
        pp->zOrderDirty += 2;
        Invalidate(nullptr, 1);
    }
    return 1;
}

int GUI::BringToFront() { return RestackInParent(true); }

int GUI::SendToBack() { return RestackInParent(false); }

GUI* GUI::GetParent() const { return m_pProperty->parent; }

int GUI::GetChildCount() const { return static_cast<int>(m_pProperty->children.size()); }

GUI* GUI::GetChild(int index) const
{
    const std::deque<GUI*>& children = m_pProperty->children;
    return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
}

GUI* GUI::GetNextChild(GUI* after) const
{
    // Null starts the walk and null ends it. Each step searches for the given child again, so a
    // child removed during the walk ends it early.
    if (!after) return GetChild(0);
    const int index = GetChildIndex(after);
    return index < 0 ? nullptr : GetChild(index + 1);
}

GUI* GUI::GetPrevChild(GUI* before) const
{
    // Without children this asks for index -1, which GetChild answers with null.
    if (!before) return GetChild(GetChildCount() - 1);
    const int index = GetChildIndex(before);
    return index <= 0 ? nullptr : GetChild(index - 1);
}

int GUI::GetChildIndex(GUI* child) const
{
    if (!child) return -1;
    const std::deque<GUI*>& children = m_pProperty->children;
    auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

int GUI::HasChild(GUI* child, int recursive) const
{
    if (!child) return 0;
    // The direct children are all compared before any subtree is entered, so a near match is found
    // without a deep search.
    for (GUI* c : m_pProperty->children) {
        if (c == child) return 1;
    }
    if (!recursive) return 0;
    for (GUI* c : m_pProperty->children) {
        if (c->HasChild(child, 1)) return 1;
    }
    return 0;
}

int GUI::IsDescendantOf(const GUI* control) const
{
    if (!control) return 0;
    // Starts at the parent, so a control is not its own descendant; PlaceChild tests that case
    // separately.
    for (const GUI* p = m_pProperty->parent; p; p = p->m_pProperty->parent) {
        if (p == control) return 1;
    }
    return 0;
}

// --- events ------------------------------------------------------------------

GUI* GUI::SetEventReceiver(GUI* control)
{
    // Naming the control itself is ignored and keeps the current receiver, while null goes back to
    // the parent. The answer is the receiver now in force, not the former one.
    if (control != this) m_pProperty->receiver = control;
    return GetEventReceiver();
}

GUI* GUI::GetEventReceiver() const
{
    return m_pProperty->receiver ? m_pProperty->receiver : m_pProperty->parent;
}

int GUI::SendEvent(int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // One target gets the event, with this control as the sender. Without a receiver or a parent
    // the event is dropped and the answer is 0.
    GUI* target = GetEventReceiver();
    return target ? target->OnEvent(this, code, wparam, lparam) : 0;
}

// --- resources ---------------------------------------------------------------

int GUI::AttachAnimation(const char* resName, int firstFrame, int frameCount, int fit)
{
    // Looked up first, so an unknown name leaves the present player and binding untouched.
    if (!GuiFindAnimation(resName)) return 0;
    GuiProperty* p = m_pProperty.get();
    if (!p->player) {
        p->player.reset(new (std::nothrow) AnimationPlayer);
        if (!p->player) return 0;
    }
    const int answer = GuiBindAnimation(p->player.get(), resName, firstFrame, frameCount);
    // The binding is recorded only after the player has accepted the resource, so a failed call
    // leaves the old record in place.
    if (answer) {
        p->binding.kind = BIND_ANIMATION;
        CopyName(p->binding.name, resName);
        if (fit) FitToAnimation();
    }
    return answer;
}

int GUI::AttachTexture(const char* resName, int x, int y, int w, int h, int offsetX, int offsetY, int alpha,
                       int method, int fit)
{
    // The same order as in AttachAnimation: find, make the player if needed, bind, and only then
    // record.
    if (!GuiFindTexture(resName)) return 0;
    GuiProperty* p = m_pProperty.get();
    if (!p->player) {
        p->player.reset(new (std::nothrow) AnimationPlayer);
        if (!p->player) return 0;
    }
    const int answer = GuiBindTexture(p->player.get(), resName, x, y, w, h, offsetX, offsetY, alpha, method);
    if (answer) {
        p->binding.kind = BIND_TEXTURE;
        CopyName(p->binding.name, resName);
        if (fit) FitToAnimation();
    }
    return answer;
}

int GUI::DetachResource()
{
    GuiProperty* p = m_pProperty.get();
    // A pointer obtained earlier from GetPlayer is no longer valid after this. The control keeps
    // its size.
    p->player.reset();
    p->binding = ResourceBinding{};
    return 1;
}

int GUI::FitToAnimation()
{
    GuiProperty* p = m_pProperty.get();
    // Before Create there is no size to fit, so attaching with fit set leaves the size for Create
    // to decide.
    if (!(p->state & GS_CREATED) || !p->player) return 0;
    // An initialised control is resized through SetSize, so its hooks can adjust or refuse the
    // size. Before initialisation the fields are written directly and no size hook runs.
    if (p->state & GS_INITIALIZED) return SetSize(p->player->GetWidth(), p->player->GetHeight());
    p->width = p->player->GetWidth();
    p->height = p->player->GetHeight();
    return 1;
}

int GUI::GetAnimationHeight() const { return m_pProperty->player ? m_pProperty->player->GetHeight() : 0; }

int GUI::GetFrameCount() const { return m_pProperty->player ? m_pProperty->player->GetFrameCount() : 0; }

const TextureRegion* GUI::GetFrameRegion(int index) const
{
    const PlayerFrame* frame = m_pProperty->player ? m_pProperty->player->GetFrame(index) : nullptr;
    return frame ? &frame->region : nullptr;
}

AnimationPlayer* GUI::GetPlayer() const { return m_pProperty->player.get(); }

// --- dirty areas -------------------------------------------------------------

const plat::RECT* GUI::Invalidate(const plat::RECT* rect, int children)
{
    GuiProperty* p = m_pProperty.get();
    // An empty rect adds nothing to the area but the control is still marked dirty. Earlier areas
    // stay in the union, which only grows here.
    if (!RectIsEmpty(rect)) RectUnion(&p->drawRect, &p->drawRect, rect);
    MarkDirty(p, children);
    return &p->drawRect;
}

const plat::RECT* GUI::Refresh(const plat::RECT* rect, int children)
{
    Invalidate(rect, children);
    // Flushes at once, where Invalidate leaves it to the parent's next DrawChildren.
    m_pProperty->FlushDirty();
    return &m_pProperty->drawRect;
}

int GUI::ClipToPainter(const plat::RECT* rect, plat::RECT* out, int force)
{
    return m_pProperty->ClipToPainter(rect, out, force);
}

int GUI::SetClipRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    Painter* painter = GetPainter();
    if (!painter) return 0;
    painter->SetClipRect(rect, oldOut);
    return 1;
}

int GUI::SetClipArea(int x, int y, int w, int h)
{
    Painter* painter = GetPainter();
    if (!painter) return 0;
    painter->SetClipArea(x, y, w, h);
    return 1;
}

// --- passes ------------------------------------------------------------------

void GUI::UpdateTree(float dt)
{
    // An Update that answers 0 stops the pass for the whole subtree below this control.
    if (Update(dt)) UpdateChildren(dt);
}

void GUI::UpdateChildren(float dt)
{
    GuiProperty* p = m_pProperty.get();
    // Pending deletions go even when no child is left.
    if (p->children.empty() && p->pending.empty() && p->drawOrder.empty()) return;
    // Must come before the loop: insertions and removals change children but not drawOrder, which
    // this brings up to date.
    p->ProcessPending();
    // By index: a nested pass may refresh the draw order.
    for (size_t i = 0; i < p->drawOrder.size(); ++i) {
        GUI* child = p->drawOrder[i];
        // Updating depends on the active flag and drawing on the visible flag, so a hidden child
        // is still updated and an inactive one is still drawn.
        if (child->m_pProperty->flags & GF_ACTIVE) child->UpdateTree(dt);
    }
}

void GUI::DrawTree()
{
    const GuiProperty* p = m_pProperty.get();
    // Visibility is tested by the parent in DrawChildren, so a direct call draws even a hidden
    // control. A Draw that answers 0 leaves out the children.
    if (Draw(p->absX, p->absY, p->width, p->height)) DrawChildren();
}

void GUI::DrawChildren()
{
    GuiProperty* p = m_pProperty.get();
    // All three lists count: after the last child has gone, children is empty while drawOrder may
    // still name it.
    if (p->children.empty() && p->pending.empty() && p->drawOrder.empty()) return;
    p->ProcessPending();
    for (size_t i = 0; i < p->drawOrder.size(); ++i) {
        GUI* child = p->drawOrder[i];
        GuiProperty* c = child->m_pProperty.get();
        // Comes before the visibility test, so a child that Show has just hidden still gets its
        // dirty area flushed.
        if (c->state & GS_DIRTY) c->FlushDirty();
        if (c->flags & GF_VISIBLE) child->DrawTree();
    }
}

// --- kernel and window -------------------------------------------------------

GuiKernelBase* GUI::GetOwner() const { return m_pProperty->owner; }

GUI* GUI::SetRole(int role)
{
    GuiKernelBase* owner = m_pProperty->owner;
    // Valid roles run from 0 to ROLE_COUNT - 1. Null is also the answer without a kernel.
    if (!owner || role < 0 || role >= ROLE_COUNT) return nullptr;
    return owner->SetRoleHolder(role, this);
}

GUI* GUI::ClearRole(int role)
{
    GuiKernelBase* owner = m_pProperty->owner;
    if (!owner || role < 0 || role >= ROLE_COUNT) return nullptr;
    // Empties the role without asking whether this control is the one that holds it.
    return owner->SetRoleHolder(role, nullptr);
}

GUI* GUI::GetHoverControl() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetHoverControl() : nullptr;
}

GUI* GUI::GetCaptureControl() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetLeftCapture() : nullptr;
}

int GUI::GetMouseX() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetMouseX() : 0;
}

int GUI::GetMouseY() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetMouseY() : 0;
}

plat::HWND GUI::GetWindowHandle() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetWindowHandle() : nullptr;
}

Painter* GUI::GetPainter() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->GetPainter() : nullptr;
}

void GUI::DragWindow()
{
    const GuiKernelBase* owner = m_pProperty->owner;
    if (!owner) return;
    // The system moves the window itself once it believes the title bar was pressed. The capture
    // has to be given up first, or mouse input would stay with the window that holds it. The
    // message is posted, so the current handler returns before the system's modal move loop
    // starts.
    plat::ReleaseCapture();
    plat::PostMessageA(owner->GetWindowHandle(), plat::WM_NCLBUTTONDOWN, kHitCaption,
                       plat::MAKELPARAM(owner->GetMouseX(), owner->GetMouseY()));
}

int GUI::SetWindowRect(int x, int y, int w, int h, int clientArea)
{
    GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->SetWindowRect(x, y, w, h, 1, clientArea) : 0;
}

int GUI::MinimizeWindow()
{
    plat::HWND hwnd = GetWindowHandle();
    // ShowWindow answers whether the window was visible before, so 0 does not mean failure.
    return hwnd ? plat::ShowWindow(hwnd, plat::SW_MINIMIZE) : 0;
}

int GUI::DestroyWindow()
{
    plat::HWND hwnd = GetWindowHandle();
    // Destroys the window directly without sending WM_CLOSE, so the program is not asked through
    // that message.
    return hwnd ? plat::DestroyWindow(hwnd) : 0;
}

int GUI::CloseWindow()
{
    plat::HWND hwnd = GetWindowHandle();
    // Only posts the request: non-zero means that it was queued, and the window may still refuse
    // to close.
    return hwnd ? plat::PostMessageA(hwnd, plat::WM_CLOSE, 0, 0) : 0;
}

int GUI::IsSoundMuted() const
{
    const GuiKernelBase* owner = m_pProperty->owner;
    // Answers 0 without a kernel, although PlayEffect plays nothing in that case either.
    return owner ? owner->IsSoundMuted() : 0;
}

int GUI::EnableSound(int on)
{
    GuiKernelBase* owner = m_pProperty->owner;
    return owner ? owner->EnableSound(on) : 0;
}

unsigned GUI::PlayEffect(const char* resName, int volume, int pan, float rate, int loop)
{
    const GuiKernelBase* owner = m_pProperty->owner;
    // A 0 can therefore mean muted or not attached, besides whatever GuiPlayEffect answers.
    if (!owner || owner->IsSoundMuted()) return 0;
    return GuiPlayEffect(resName, volume, pan, rate, loop);
}
