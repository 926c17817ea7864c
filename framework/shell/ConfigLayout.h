// Placement of a control by the layout rules of its node: a position from an
// alignment against the parent and an offset, then either a fixed size or an
// end point computed the same way. Integer divisions drop the remainder.
#pragma once

class ConfigNode;
class GUI;

// Moves control to x (y) against its parent by hor (ver): 0 the near edge,
// 1 the centre line, 2 centred, 3 the far edge. 0 without a control or a
// parent, or for an alignment outside 0..3 (nothing moves); else 1.
int PlaceControl(GUI* control, int hor, int ver, int x, int y);
// Sizes control to reach an end point against its parent (0 near edge,
// 1 centre line, 3 far edge, plus x, y). 0 without a control or a parent or
// for any other alignment, 2 (centred) included: nothing is sized.
int SizeControlToEnd(GUI* control, int endHor, int endVer, int x, int y);
// PlaceControl with the node's position (its failure does not stop the
// rest), then the node's end point or its size. 0 without a control, its
// parent or a node; else 1.
int ApplyLayout(GUI* control, const ConfigNode* node);
// The control's position relative to its parent; 0 for a null control.
int GetPosX(const GUI* control);
int GetPosY(const GUI* control);
