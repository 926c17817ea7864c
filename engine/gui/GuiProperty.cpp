/*
 * Keeps one control's place in the tree: its absolute position, the children it deletes, the
 * removals still pending, and the screen area it last reported to the painter. Positions, owner
 * and dirty marks travel down from parent to child, each step going through the child's own
 * property block. A flush works out the control's current area, has it clipped and compared with
 * drawRect, then descends into dirty children. Without an owner that has a painter, nothing is
 * reported.
 */
#include "engine/gui/GuiProperty.h"

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiRect.h"
#include "engine/render/Painter.h"

GuiProperty::GuiProperty() = default;

GuiProperty::~GuiProperty()
{
    DeletePending();
    ClearChildren();
    moves.clear();
    player.reset();
}

void GuiProperty::ClearChildren()
{
    // Taken out first: a child's destructor must not find itself among the
    // children of a parent that is going.
    std::deque<GUI*> going;
    going.swap(children);
    drawOrder.clear();
    for (GUI* child : going) {
        // OnDetach still sees the parent pointer, though the parent's child list is already empty;
        // the pointer is cleared only afterwards.
        child->OnDetach(1);
        child->GetProperty()->parent = nullptr;
        delete child;
    }
}

void GuiProperty::DeletePending()
{
    while (!pending.empty()) {
        // Unlinked before the delete, so a destructor that touches the queue never meets the
        // control being destroyed.
        GUI* control = pending.front();
        pending.pop_front();
        delete control;
    }
}

void GuiProperty::ProcessPending()
{
    // Must come before the deletion: a removal that marked the z order then leaves no freed
    // pointer in drawOrder.
    if (zOrderDirty > 0) {
        drawOrder.assign(children.begin(), children.end());
        zOrderDirty = 0;
    }
    DeletePending();
}

int GuiProperty::InitializeControl(GUI* control)
{
    GuiProperty* p = control->GetProperty();
    const int r = control->OnInitializeEx(p->width, p->height, &p->binding);
    // Any non-zero answer is a success, so the control is never initialised
    // twice.
    if (r == 0) {
        p->state &= static_cast<std::uint8_t>(~GS_INITIALIZED);
        return 0;
    }
    // Set before the two notifications, so their handlers already see an initialised control.
    p->state |= GS_INITIALIZED;
    control->OnSized(p->width, p->height);
    control->OnShow(p->flags & GF_VISIBLE ? 1 : 0);
    return 1;
}

bool GuiProperty::ContainsPoint(int x, int y) const
{
    return x >= absX && x < absX + width && y >= absY && y < absY + height;
}

int GuiProperty::ClipToPainter(const plat::RECT* rect, plat::RECT* out, int force)
{
    Painter* painter = owner ? owner->GetPainter() : nullptr;
    if (!painter) return 0;
    plat::RECT area{0, 0, 0, 0};
    if (rect) area = *rect;
    plat::RECT clip{0, 0, 0, 0};
    painter->GetClipRect(&clip);
    int answer = 1;
    // An empty clip means no clipping: the area stays whole and the answer stays 1.
    if (!RectIsEmpty(&clip)) answer = RectIntersect(&area, &area, &clip);
    if (!force && area == drawRect) {
        if (out) *out = area;
        return answer;
    }
    // Moving from {0,0,10,10} to {5,0,15,10} reports both, so the strip the control left is
    // repainted too.
    if (!RectIsEmpty(&drawRect)) painter->AddDirtyRect(&drawRect, nullptr);
    if (!RectIsEmpty(&area)) painter->AddDirtyRect(&area, nullptr);
    drawRect = area;
    if (out) *out = area;
    return answer;
}

void GuiProperty::SetOwnerRecursive(GuiKernelBase* kernel)
{
    owner = kernel;
    for (GUI* child : children) child->GetProperty()->SetOwnerRecursive(kernel);
    for (GUI* control : pending) control->GetProperty()->SetOwnerRecursive(kernel);
}

void GuiProperty::UpdateAbsolutePositions()
{
    if (parent) {
        // Relies on the parent's values being current: parent at 100 and relX 20 give 120, and a
        // child at 5 then gets 125.
        const GuiProperty* p = parent->GetProperty();
        absX = p->absX + relX;
        absY = p->absY + relY;
    } else {
        absX = relX;
        absY = relY;
    }
    for (GUI* child : children) child->GetProperty()->UpdateAbsolutePositions();
}

void GuiProperty::FlushDirty()
{
    state &= static_cast<std::uint8_t>(~GS_DIRTY);
    Painter* painter = owner ? owner->GetPainter() : nullptr;
    // Reported even if the control has not moved, because ClipToPainter skips an unchanged area
    // although its content may differ.
    if (painter && !RectIsEmpty(&drawRect)) painter->AddDirtyRect(&drawRect, nullptr);
    if (player) {
        if (const PlayerFrame* frame = player->CurrentFrame()) {
            plat::RECT area;
            area.left = absX + frame->offsetX;
            area.top = absY + frame->offsetY;
            const bool fit = flags & GF_FIT;
            area.right = area.left + (fit ? width : frame->region.width);
            area.bottom = area.top + (fit ? height : frame->region.height);
            // Forced on a frame change, since two frames can cover the same rectangle.
            ClipToPainter(&area, nullptr, player->HasFrameChanged());
        }
    } else {
        const plat::RECT area{absX, absY, absX + width, absY + height};
        ClipToPainter(&area, nullptr, 0);
    }
    // The children themselves, not the draw order: a control detached since
    // the last pass may be gone already.
    for (GUI* child : children) {
        GuiProperty* c = child->GetProperty();
        if (c->state & GS_DIRTY) c->FlushDirty();
    }
}
