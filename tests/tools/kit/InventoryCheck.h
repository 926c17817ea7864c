// The inventory's resources against what the resource manager holds: the
// kit's own tests load the kit as the program does, the program's start-up
// test has the program load it.
#pragma once

#include <string>
#include <vector>

#include "tools/kit/Inventory.h"

namespace kittest {

// One line for each texture, animation or effect of the inventory that the
// resource manager lacks, or holds with fewer frames or a smaller size than
// the inventory asks ("texture game.x: missing", "animation game.y: 3
// frames, at least 4", ...). Files and pack entries are not looked at.
std::vector<std::string> ManagerShortfalls(const std::vector<kvkit::InventoryItem>& inventory);

} // namespace kittest
