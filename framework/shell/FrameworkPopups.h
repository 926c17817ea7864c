// The popups the Framework owns: the player menu's item list, the face
// picker and the quick-phrase dialog. Their classes belong to the layers
// above the shell (framework/social), which the shell cannot see, so the
// Framework makes each through a maker that the program installs before
// the run; without one a plain control stands in (it shows nothing and
// sends nothing). The Framework creates, attaches, hides and shows them and
// receives their events (4135, 4136, 4137).
#pragma once

#include <memory>

#include "engine/gui/GUI.h"

enum FrameworkPopup : int {
    POPUP_ITEM_LIST,    // the player menu (event 4135)
    POPUP_FACE_PANEL,   // the face picker (event 4137)
    POPUP_EMOTE_DIALOG, // the quick phrases (event 4136)
    POPUP_COUNT,
};

// A new, not yet created control of the popup's class; null without storage.
using FrameworkPopupMaker = std::unique_ptr<GUI> (*)();

// Installs the maker of a popup (null: the plain control again); answers
// the previous one. Called on the user-interface thread before the run.
FrameworkPopupMaker SetFrameworkPopupMaker(int popup, FrameworkPopupMaker make);

// A new control for the popup from its maker, or a plain control.
std::unique_ptr<GUI> MakeFrameworkPopup(int popup);
