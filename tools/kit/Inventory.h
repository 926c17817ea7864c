// The kit's inventory: every file the program opens and every resource it
// binds or plays, with the least its users need, read from
// assets/inventory.txt. The kit builder checks its output against it, and
// the tests check the loaded kit against it.
#pragma once

#include <string>
#include <vector>

namespace kvkit {

enum class ItemKind { File, Entry, Texture, Animation, Effect };

struct InventoryItem {
    ItemKind kind = ItemKind::File;
    std::string pack;   // entries: the pack (or zip) that holds them
    std::string name;   // file, entry or qualified resource name
    int frames = 0;     // animations: the least number of frames
    int width = 0;      // textures and animations: the least size (0: any)
    int height = 0;
    int line = 0;       // where it stands in the inventory
};

// Expands the {a..b} and {x,y} forms of one name into every combination,
// in order. A brace that does not close is kept as it stands.
std::vector<std::string> ExpandName(const std::string& pattern);

// Reads the inventory's text. Lines it cannot read are described in errors
// ("line N: ...") and left out.
std::vector<InventoryItem> ParseInventory(const std::string& text, std::vector<std::string>& errors);

// The whole file; errors as above, or one line when the file cannot be read.
std::vector<InventoryItem> LoadInventory(const std::string& path, std::vector<std::string>& errors);

const char* ItemKindName(ItemKind kind);

} // namespace kvkit
