// The game's control event codes, sent with GUI::OnEvent from a control to
// its receiver (else its parent). Engine codes are in engine/gui/GuiEvents.h,
// the framework's in framework/shell/ShellEvents.h. A new game control adds
// its codes here, not in its own header.
#pragma once

// Cards and hands.
enum : int {
    EV_CARD_SELECTION = 1524, // a hand: the user changed the selection (0, 0)
    EV_CARD_RCLICK = 1525,    // a hand: right button on one of its cards, no left press in progress (0, 0)
    EV_CARDS_SIZED = 2024,    // a hand after every size change; a card's spare slot sends it too (0, 0)
    EV_CARD_LANDED = 2025,    // a card whose queued moves ended: wparam the landing value, lparam 0
    EV_HAND_MOVED = 2026,     // a hand's own queued moves ended, in place of EV_MOVE_END (0, 0)
    EV_CARD_SPARE = 2027,     // a card's second spare slot; nothing sends or reads it (0, 0)
    EV_HAND_SETTLED = 2028,   // a hand: every visible card has landed (0, 0)
};

// Panels and dialogs.
enum : int {
    EV_CONFIRM_RESULT = 1532, // the yes/no prompt: wparam 1 OK, 0 Cancel
    EV_TRANSITION_END = 1533, // an animated panel's transition ended: wparam 1 shown, 0 hidden
    EV_DIALOG_RESULT = 1534,  // a game dialog closed: wparam the dialog's value
};
