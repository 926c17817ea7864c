// GuiKernelBase: what a control needs of the kernel that owns its tree. The
// window's kernel derives from it and keeps the state: roles, hover,
// captures, dragging, the current mouse message, the painter and the sound
// flag. The drag step of a mouse move is built here on those operations.
#pragma once

#include "engine/gui/GUI.h"

class Painter;

// The kernel's current mouse message: x and y in client coordinates (for the
// wheel already converted from screen coordinates).
struct MouseMessage {
    plat::UINT id = 0;
    plat::WPARAM wparam = 0;
    plat::LPARAM lparam = 0;
    plat::DWORD tick = 0;
    int x = 0;
    int y = 0;
};

class GuiKernelBase : public GUI {
public:
    virtual Painter* GetPainter() const = 0;
    virtual plat::HWND GetWindowHandle() const = 0;
    virtual const MouseMessage& GetMouseMessage() const = 0;
    virtual int GetMouseX() const = 0;
    virtual int GetMouseY() const = 0;
    virtual int IsMouseOutside() const = 0;
    virtual plat::HCURSOR GetDefaultCursor() const = 0;
    virtual int IsSoundMuted() const = 0;
    virtual int EnableSound(int on) = 0;  // muted = !on; -> old muted flag

    virtual GUI* GetRoleHolder(int role) const = 0;
    // Makes control (null: nobody) the holder of role; -> previous holder.
    virtual GUI* SetRoleHolder(int role, GUI* control) = 0;
    virtual GUI* GetHoverControl() const = 0;
    virtual GUI* SetHoverControl(GUI* control) = 0;
    virtual GUI* SetHintTarget(GUI* control) = 0;
    virtual GUI* GetLeftCapture() const = 0;
    virtual GUI* SetLeftCapture(GUI* control, int setFocus) = 0;
    virtual GUI* SetRightCapture(GUI* control, int setFocus) = 0;
    virtual GUI* SetMiddleCapture(GUI* control, int setFocus) = 0;
    // Mouse position minus the left capture holder's absolute position, taken
    // when the capture was set.
    virtual plat::POINT GetGrabOffset() const = 0;
    virtual GUI* GetDraggingControl() const = 0;
    virtual void SetDraggingControl(GUI* control) = 0;
    // control leaves the tree: roles, hover, captures and hint target in its
    // subtree are dropped.
    virtual void ForgetControl(GUI* control) = 0;
    virtual int SetWindowRect(int x, int y, int w, int h, int redraw, int clientArea) = 0;

    // The capture holder's side of a mouse move, run before the move is
    // routed: the drag step of a draggable holder, then a mouse move to the
    // holder when the cursor has left it.
    void FollowLeftCapture();
};
