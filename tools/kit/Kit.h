// The kit being built: textures, animation scripts, sounds and files,
// gathered by namespace, then written as resource lists, packs and loose
// files. Everything is kept in ordered maps and written in one order, so
// the same sources give the same bytes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/kit/Canvas.h"
#include "tools/kit/Inventory.h"

namespace kvkit {

// One frame of an animation script.
struct Frame {
    std::string texture;  // qualified texture name
    int x = 0, y = 0, w = 0, h = 0;
    int delay = 0;        // update ticks (shown delay + 1 ticks)
    int ox = 0, oy = 0;   // draw offset
    std::string effect;   // qualified effect name, or empty
};

struct Size {
    int w, h;
};

// Draws frame i of a sheet with the origin at the frame's top left; the
// frame is clipped to its w x h.
using FrameDraw = std::function<void(cairo_t* cr, int i, int w, int h)>;

class Kit {
public:
    // Where a namespace's list and files go: the pack, the list's entry
    // name in it, and the folder of its files inside the pack.
    void AddNamespace(const std::string& ns, const std::string& pack, const std::string& listEntry,
                      const std::string& folder);
    void SetPackPassword(const std::string& pack, const std::string& password);

    // A texture resource ns.name from the canvas (written as PNG).
    void AddTexture(const std::string& ns, const std::string& name, const Canvas& canvas);
    // An animation ns.name; w, h is its box (0, 0: each frame's own size).
    void AddAnimation(const std::string& ns, const std::string& name, const std::vector<Frame>& frames, int w = 0,
                      int h = 0);
    // Frames of the given sizes drawn into one texture named ns.name, laid
    // out in rows; the answer holds their places (delay 0).
    std::vector<Frame> Sheet(const std::string& ns, const std::string& name, const std::vector<Size>& sizes,
                             const FrameDraw& draw);
    // Sheet and animation of the same name, n frames of w x h, each shown
    // delay + 1 ticks.
    void Strip(const std::string& ns, const std::string& name, int n, int w, int h, const FrameDraw& draw,
               int delay = 0);
    // An effect resource ns.name over the file (inside the namespace's
    // folder, "snd\" + file); several names may share one file.
    void AddEffect(const std::string& ns, const std::string& name, const std::string& file, const std::string& bytes);

    // A pack entry of its own (the lists are added at Finish).
    void AddPackEntry(const std::string& pack, const std::string& entry, const std::string& bytes);
    // A loose file in the program's directory ('\' between folders).
    void AddFile(const std::string& relative, const std::string& bytes);

    // Writes every list into its pack and builds the packs. False (with a
    // line in errors) when a pack cannot be built.
    bool Finish(std::vector<std::string>& errors);

    // Every item of the inventory that the kit lacks, or holds with fewer
    // frames or a smaller size, as a line each.
    std::vector<std::string> Check(const std::vector<InventoryItem>& inventory) const;

    // The files to write, by relative path.
    const std::map<std::string, std::string>& Files() const { return m_files; }
    const std::string* FindFile(const std::string& relative) const;

    // Sizes of the kit's textures and animations (for previews and checks).
    struct AnimationInfo {
        std::vector<Frame> frames;
        int w = 0, h = 0;
    };
    const AnimationInfo* FindAnimation(const std::string& qualified) const;
    const Canvas* FindTexture(const std::string& qualified) const;

private:
    struct Namespace {
        std::string pack, listEntry, folder;
        std::vector<std::string> textures, animations, effects;  // names in list order
        std::map<std::string, std::string> files;                // resname -> file in pack
    };
    const Namespace& NamespaceOf(const std::string& ns) const;
    Namespace& NamespaceOf(const std::string& ns);

    std::map<std::string, Namespace> m_namespaces;
    std::vector<std::string> m_namespaceOrder;
    std::map<std::string, std::map<std::string, std::string>> m_packs;  // pack -> entry -> bytes
    std::map<std::string, std::string> m_passwords;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::unique_ptr<Canvas>> m_textures;  // qualified -> picture
    std::map<std::string, AnimationInfo> m_animations;
    std::map<std::string, int> m_effects;                        // qualified -> 1
};

// The animation script of frames (every frame opaque: alpha 255, method 1).
std::string AnimationScript(const std::vector<Frame>& frames, int w, int h);

} // namespace kvkit
