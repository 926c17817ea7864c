// Placing and sizing controls by their layout nodes. The layout file's
// numbers are outside input: sums are taken in 64 bits and kept within int.
#include "framework/shell/ConfigLayout.h"

#include <cstdint>

#include "engine/gui/GUI.h"
#include "framework/shell/ConfigNode.h"

namespace {

int Clamp(long long v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// One axis of a position; false for an alignment outside 0..3.
bool Position(int align, long long offset, long long parentSize, long long ownSize, long long* out)
{
    switch (align) {
    case LA_NEAR: *out = offset; return true;
    case LA_CENTER: *out = offset + parentSize / 2; return true;
    case LA_CENTER_EX: *out = offset + (parentSize - ownSize) / 2; return true;
    case LA_FAR: *out = offset + parentSize; return true;
    default: return false;
    }
}

// One axis of an end point; centring has no end point.
bool EndPoint(int align, long long offset, long long parentSize, long long* out)
{
    return align != LA_CENTER_EX && Position(align, offset, parentSize, 0, out);
}

} // namespace

int PlaceControl(GUI* control, int hor, int ver, int x, int y)
{
    GUI* parent = control ? control->GetParent() : nullptr;
    if (!parent)
        return 0;
    long long px, py;
    if (!Position(hor, x, parent->GetWidth(), control->GetWidth(), &px) ||
        !Position(ver, y, parent->GetHeight(), control->GetHeight(), &py))
        return 0;
    (void)control->SetPosition(Clamp(px), Clamp(py)); // a hook may refuse; the layout goes on
    return 1;
}

int SizeControlToEnd(GUI* control, int endHor, int endVer, int x, int y)
{
    GUI* parent = control ? control->GetParent() : nullptr;
    if (!parent)
        return 0;
    long long ex, ey;
    if (!EndPoint(endHor, x, parent->GetWidth(), &ex) || !EndPoint(endVer, y, parent->GetHeight(), &ey))
        return 0;
    (void)control->SetSize(Clamp(ex - control->GetX()), Clamp(ey - control->GetY()));
    return 1;
}

int ApplyLayout(GUI* control, const ConfigNode* node)
{
    if (!control || !control->GetParent() || !node)
        return 0;
    (void)PlaceControl(control, node->horAlign, node->verAlign, node->offset.x, node->offset.y);
    if (node->hasEndPoint)
        (void)SizeControlToEnd(control, node->endHorAlign, node->endVerAlign, node->endOffset.x, node->endOffset.y);
    else
        (void)control->SetSize(node->size.cx, node->size.cy);
    return 1;
}

int GetPosX(const GUI* control) { return control ? control->GetX() : 0; }
int GetPosY(const GUI* control) { return control ? control->GetY() : 0; }
