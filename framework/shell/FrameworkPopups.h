// The face picker the Framework owns: its class belongs to the layer above
// the shell (framework/social), which the shell cannot see, so the
// Framework makes it through a maker that the program installs before the
// run; without one a plain control stands in (it shows nothing and sends
// nothing). The Framework creates, attaches, hides and shows it and receives
// its event (4137).
#pragma once

#include <memory>

#include "engine/gui/GUI.h"

// A new, not yet created face picker; null without storage.
using FacePanelMaker = std::unique_ptr<GUI> (*)();

// Installs the face picker's maker (null: the plain control again); answers
// the previous one. Called on the user-interface thread before the run.
FacePanelMaker SetFacePanelMaker(FacePanelMaker make);

// A new face picker from the maker, or a plain control.
std::unique_ptr<GUI> MakeFacePanel();
