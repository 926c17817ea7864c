// The layout file against hostile documents: read into groups, every node
// searched, and each node's layout applied to a control in a parent, as the
// panels do with the real file.
#include <cstddef>
#include <cstdint>

#include "engine/gui/GUI.h"
#include "framework/shell/ConfigLayout.h"
#include "framework/shell/FrameworkConfig.h"

namespace {

// Lays control out by node and by each node below it, for at most *budget
// nodes.
void Place(ConfigNode* node, GUI* control, int* budget)
{
    if (!node || --*budget < 0)
        return;
    (void)ApplyLayout(control, node);
    for (const auto& child : node->children)
        Place(child.get(), control, budget);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ReadFrameworkConfig(reinterpret_cast<const char*>(data), size)) {
        GUI parent;
        auto* control = new GUI;
        if (!parent.Create("parent", 1024, 768, nullptr, 0) || !control->Create("control", 1, 1, nullptr, 0) ||
            !parent.AppendChild(control, 0, 0)) {
            delete control;
            ClearConfigGroups();
            return 0;
        }
        ConfigMatch none;
        none.flags = ConfigMatch::BY_KEYWORD | ConfigMatch::BY_CAPTION;
        none.keyword = "\x01";
        int budget = 4096;
        for (int i = 0; i < GetConfigGroupCount(); ++i) {
            (void)FindConfigNode(GetConfigGroup(i), none);
            Place(GetConfigGroup(i), control, &budget);
        }
        (void)FindConfigGroup(0);
    }
    ClearConfigGroups();
    return 0;
}
