// The event protocol of the controls: engine event codes sent with
// GUI::OnEvent, button states and the mouse notifications that bubble up the
// parent chain.
#pragma once

// Engine event codes; client codes start at 528.
enum : int {
    EV_MOUSE_ENTER = 82,
    EV_MOUSE_LEAVE = 83,
    EV_LBUTTON = 84,  // wparam state, lparam y << 16 | (x & 0xFFFF) in the sender's coordinates
    EV_RBUTTON = 85,
    EV_MBUTTON = 86,
    EV_ANIMATION_END = 97,
    EV_MOVE_END = 98,
    EV_EDIT_FOCUS = 513,
    EV_EDIT_ENTER = 514,
    EV_EDIT_TAB = 515,
    EV_EDIT_ESCAPE = 516,
    EV_EDIT_CHAR = 517,
    EV_EDIT_CHANGED = 518,
};

// Button states of OnLButton, OnRButton, OnMButton and codes 84 to 86.
enum : int {
    BTN_UP = 0,     // released on the control
    BTN_DOWN = 1,   // pressed on the control
    BTN_CLICK = 2,  // released on the control that took the press
    BTN_DBLCLK = 3,
    BTN_LOST = 4,   // the capture went without a release on the control
};

// Mouse notify codes: 513 + 4 x button (0 left, 1 right, 2 middle) +
// (0 down, 1 up, 2 click, 3 double click).
enum : int {
    MN_MOVE = 256,
    MN_LDOWN = 513,
    MN_LUP = 514,
    MN_LCLICK = 515,
    MN_LDBLCLK = 516,
    MN_RDOWN = 517,
    MN_RUP = 518,
    MN_RCLICK = 519,
    MN_RDBLCLK = 520,
    MN_MDOWN = 521,
    MN_MUP = 522,
    MN_MCLICK = 523,
    MN_MDBLCLK = 524,
};

// Roles of a kernel, as GUI::SetRole and GUI::OnRoleChange number them.
enum : int {
    ROLE_FOCUS = 0,
    ROLE_HANDLER = 1,
    ROLE_KEYBOARD = 2,
    ROLE_HINT = 3,
    ROLE_MODAL = 4,
    ROLE_MENU = 5,
    ROLE_POPUP = 6,
    ROLE_COUNT = 7,
};
