// Sample layout documents: the layouts the panel tests build from, and
// documents with every attribute of a node in its English and its Chinese
// spelling. The fuzz target's seeds are these, written by the layout writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutWriter.h"

namespace layouttest {

// One node of every kind that builds a control, in group 0, each with its
// English attributes.
kvtools::LayoutElement EveryKindLayout();
// The same attributes with their Chinese names, and a user list with its
// settings elements.
kvtools::LayoutElement ChineseNamesLayout();
// Two groups: 0 with a title bar holding buttons and a nested panel with a
// button and an edit control, 1 with other controls of the same kinds.
kvtools::LayoutElement TwoGroupLayout();

// Every sample as {name, document}.
std::vector<std::pair<std::string, kvtools::LayoutElement>> LayoutSamples();

} // namespace layouttest
