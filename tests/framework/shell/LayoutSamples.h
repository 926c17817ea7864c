// Sample layout documents: the layouts the panel tests build from, and
// documents with every attribute of a node in its English and its Chinese
// spelling. The fuzz target's seeds are these, written by the layout writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutWriter.h"

namespace layouttest {

// One node of every kind, in group 0, each with its English attributes (the
// panel tests name its animations "paneltest.button", "paneltest.image" and
// "paneltest.skin").
kvtools::LayoutElement EveryKindLayout();
// The same attributes with their Chinese names, and a user list with its
// settings elements.
kvtools::LayoutElement ChineseNamesLayout();
// Two groups: 0 with a title bar holding two buttons, a nested panel with a
// button and an edit control, a text, a picture and the game area; 1 with
// two texts, a plain control and the game area. Every node is placed apart.
kvtools::LayoutElement TwoGroupLayout();
// Two buttons of one id side by side.
kvtools::LayoutElement DuplicateIdLayout();

// Every sample as {name, document}.
std::vector<std::pair<std::string, kvtools::LayoutElement>> LayoutSamples();

} // namespace layouttest
