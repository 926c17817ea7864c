// Message boxes. A box is written to the standard error stream and to a
// record that tests read; it is answered by the display backend, and a
// headless run answers at once with the box's default button, never
// blocking. Tests can queue the answers of the next boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat {

// type: MB_OK ... MB_RETRYCANCEL, an MB_ICON* and an MB_DEFBUTTON*. Answers
// the id of the button chosen (IDOK ... IDNO); the default is the
// MB_DEFBUTTON* button of the type's buttons (the first when there are
// fewer).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// The button a box of that type answers by default.
int DefaultMessageBoxAnswer(UINT type);

struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

// Every box shown since the last clear, oldest first.
std::vector<ShownMessageBox> GetShownMessageBoxes();
void ClearShownMessageBoxes();
// The next box answers id instead of its default (queued, first in first
// out); cleared by ClearShownMessageBoxes.
void QueueMessageBoxAnswer(int id);

} // namespace plat
