/*
 * Turns an inventory into a list of complaints by asking the resource manager for each item by
 * name. Every line starts with the item's kind and name; a missing resource gives one line, and a
 * present one gives a line for each measure that falls short. Larger sizes and higher frame counts
 * pass. An empty result means that nothing fell short, and the resources must already be loaded
 * when it is called.
 */
#include "tools/kit/InventoryCheck.h"

#include "engine/render/Texture.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"

namespace kittest {

namespace {

// "what: have N, at least M" when have is short of least.
void AtLeast(std::vector<std::string>& out, const std::string& what, const char* measure, int have, int least)
{
    if (have < least)
        out.push_back(what + ": " + measure + " " + std::to_string(have) + ", at least " + std::to_string(least));
}

} // namespace

std::vector<std::string> ManagerShortfalls(const std::vector<kvkit::InventoryItem>& inventory)
{
    std::vector<std::string> out;
    for (const kvkit::InventoryItem& item : inventory) {
        const std::string what = std::string(kvkit::ItemKindName(item.kind)) + " " + item.name;
        switch (item.kind) {
        case kvkit::ItemKind::File:
        case kvkit::ItemKind::Entry:
            break;
        case kvkit::ItemKind::Texture: {
            const int texture = static_cast<int>(GetResource(RESOURCE_TEXTURE, item.name.c_str()));
            if (!texture) {
                out.push_back(what + ": missing");
                // Leaves before the measuring, so no size is asked of a handle of 0.
                break;
            }
            AtLeast(out, what, "width", GetTextureWidth(texture, 1), item.width);
            AtLeast(out, what, "height", GetTextureHeight(texture), item.height);
            break;
        }
        case kvkit::ItemKind::Animation: {
            IAnimation* animation = GetAnimation(item.name.c_str());
            if (!animation) {
                out.push_back(what + ": missing");
                break;
            }
            AtLeast(out, what, "frames", animation->GetFrameCount(), item.frames);
            // Only frame 0 is measured, so later frames of another size would not be noticed.
            AtLeast(out, what, "width", animation->GetFrameWidth(0), item.width);
            AtLeast(out, what, "height", animation->GetFrameHeight(0), item.height);
            break;
        }
        case kvkit::ItemKind::Effect:
            // An effect is checked for its presence alone.
            if (!GetResource(RESOURCE_EFFECT, item.name.c_str())) out.push_back(what + ": missing");
            break;
        }
    }
    return out;
}

} // namespace kittest
