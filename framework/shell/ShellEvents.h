// The framework's control event codes, sent with GUI::OnEvent from a control
// to its receiver (else its parent). Engine codes (below 528) are in
// engine/gui/GuiEvents.h, the game's in game/GameEvents.h. A new framework
// control adds its codes here, not in its own header.
#pragma once

// Buttons (uiButton.h).
enum : int {
    EV_BUTTON_CLICK = 528,  // uiButton clicked: wparam the enabled flag (1), lparam 0
    EV_CHECK_CHANGED = 529, // uiPushButton toggled: wparam the new checked flag, lparam 0
};

// Scroll bars (uiScrollBar.h): wparam the new position, lparam 0.
enum : int {
    EV_SCROLL_HORZ = 544,
    EV_SCROLL_VERT = 545,
};

// The list grid (uiListCtrl.h): wparam an LN_* sub-code, lparam by sub-code.
enum : int { EV_LIST_NOTIFY = 576 };

// Sub-codes of EV_LIST_NOTIFY (wparam); lparam below.
enum : int {
    LN_PRESSED = 1,    // a row was pressed and selected (the row)
    LN_RPRESSED = 2,   // a row was right-pressed and selected (the row)
    LN_DBLCLK = 3,     // double click (the selected row)
    LN_SELECTED = 4,   // a row became selected (the row)
    LN_UNSELECTED = 5, // a row stopped being selected (that row)
    LN_ORDER = 6,      // a column's order state changed (ListOrderChange*)
    LN_CONTENT = 7,    // the content size or scroll offset changed (0)
};

// Events the framework's own popups send to the Framework. 4127 to 4134 are
// not used.
enum : int {
    EV_VIDEO_BUTTON_HINT = 4125,   // a uiVideoPanel: wparam the hovered button control, lparam its index 0..6
    EV_VIDEO_BUTTON_UNHINT = 4126, // a uiVideoPanel: hide the tooltip (0, 0)
    EV_ITEM_CHOSEN = 4135,         // the item list: wparam the item's key, lparam a pointer to the user id pair
    EV_QUICK_PHRASE_CHOSEN = 4136, // the quick-phrase dialog: wparam the table 0..3, lparam the phrase index
    EV_FACE_CHOSEN = 4137,         // the face panel: wparam the face index 0..95, lparam 0
};
