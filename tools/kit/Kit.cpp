// The kit being built: lists, scripts and packs.
#include "tools/kit/Kit.h"

#include <algorithm>
#include <cstdio>

#include "tools/packbuilder/PackBuilder.h"

namespace kvkit {

namespace {

// The widest sheet the kit makes; wider strips wrap into rows.
constexpr int kSheetWidth = 1024;

// The form under which the kit stores and finds textures, animations and effects, and by which a
// frame names its texture.
std::string Qualified(const std::string& ns, const std::string& name) { return ns + "." + name; }

// Packs use backslashes: a texture's path is the folder, then tex, then the name with .png.
std::string PackPath(const std::string& folder, const std::string& sub, const std::string& file)
{
    return folder + "\\" + sub + "\\" + file;
}

// Every pack entry carries this date, whatever the clock says.
std::tm KitTime()
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, while the day of the month starts at 1.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 12;
    return t;
}

} // namespace

std::string AnimationScript(const std::vector<Frame>& frames, int w, int h)
{
    std::string out = "<?xml version=\"1.0\"?>\n<animation";
    // The size is written just when both numbers are above zero. For an animation without one,
    // Check goes by the first frame.
    if (w > 0 && h > 0) out += std::string(" size=\"") + std::to_string(w) + std::string(",") + std::to_string(h) + "\"";
    out += ">\n";
    char line[512];
    for (const Frame& f : frames) {
        // The formatted part has to fit into the buffer, because snprintf cuts off what goes
        // beyond. The effect is appended to the string itself and does not count.
        std::snprintf(line, sizeof line,
                      "  <aniframe texture=\"%s\" rectangle=\"%d,%d,%d,%d\" offset=\"%d,%d\" delaytime=\"%d\" "
                      "method=\"1\" alpha=\"255\"",
                      f.texture.c_str(), f.x, f.y, f.w, f.h, f.ox, f.oy, f.delay);
        out += line;
        if (!f.effect.empty()) out += " effect=\"" + f.effect + "\"";
        out += "/>\n";
    }
    out += "</animation>\n";
    return out;
}

// Has to come before anything is added to the namespace. Call it once for each: the name joins the
// order list on every call, and Finish writes one element for each entry there.
void Kit::AddNamespace(const std::string& ns, const std::string& pack, const std::string& listEntry,
                       const std::string& folder)
{
    Namespace& n = m_namespaces[ns];
    n.pack = pack;
    n.listEntry = listEntry;
    n.folder = folder;
    m_namespaceOrder.push_back(ns);
}

// Read by Finish, so it may be set at any time before that.
void Kit::SetPackPassword(const std::string& pack, const std::string& password) { m_passwords[pack] = password; }

// An unknown namespace throws std::out_of_range instead of being created by accident.
const Kit::Namespace& Kit::NamespaceOf(const std::string& ns) const { return m_namespaces.at(ns); }
Kit::Namespace& Kit::NamespaceOf(const std::string& ns) { return m_namespaces.at(ns); }

// Records the texture three times: its name and path for the list, its PNG bytes for the pack, and
// its pixels for FindTexture and Check.
void Kit::AddTexture(const std::string& ns, const std::string& name, const Canvas& canvas)
{
    Namespace& n = NamespaceOf(ns);
    const std::string file = PackPath(n.folder, "tex", name + ".png");
    n.textures.push_back(name);
    // The prefix keeps kinds apart, so a texture and an animation may share a name, as the frames
    // of a Sheet usually do.
    n.files["t:" + name] = file;
    m_packs[n.pack][file] = canvas.Png();
    // The kit keeps its own copy, since the caller's canvas is often a local that is soon gone.
    auto copy = std::make_unique<Canvas>(canvas.w(), canvas.h());
    Blit(canvas, *copy, 0, 0);
    m_textures[Qualified(ns, name)] = std::move(copy);
}

// Stores the script for the pack and the frames themselves for Check. The textures named in the
// frames are not looked up here.
void Kit::AddAnimation(const std::string& ns, const std::string& name, const std::vector<Frame>& frames, int w, int h)
{
    Namespace& n = NamespaceOf(ns);
    const std::string file = PackPath(n.folder, "ani", name + ".xml");
    n.animations.push_back(name);
    n.files["a:" + name] = file;
    m_packs[n.pack][file] = AnimationScript(frames, w, h);
    m_animations[Qualified(ns, name)] = AnimationInfo{frames, w, h};
}

std::vector<Frame> Kit::Sheet(const std::string& ns, const std::string& name, const std::vector<Size>& sizes,
                              const FrameDraw& draw)
{
    // Rows left to right, a new row when the next frame would pass the
    // sheet's width.
    std::vector<Frame> frames;
    int x = 0, y = 0, rowH = 0, sheetW = 0;
    for (const Size& s : sizes) {
        // With frames of 120, eight fill 960 pixels and the ninth would reach 1080, so it starts a
        // new row below the tallest frame of the last. The test for x > 0 lets a frame wider than
        // the sheet have a row to itself.
        if (x > 0 && x + s.w > kSheetWidth) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        Frame f;
        f.texture = Qualified(ns, name);
        f.x = x;
        f.y = y;
        f.w = s.w;
        f.h = s.h;
        frames.push_back(f);
        x += s.w;
        rowH = std::max(rowH, s.h);
        sheetW = std::max(sheetW, x);
    }
    // The canvas is made after the layout because its size comes from it. At least one pixel each
    // way, so an empty list of sizes still gives a valid image.
    Canvas canvas(std::max(sheetW, 1), std::max(y + rowH, 1));
    for (size_t i = 0; i < frames.size(); ++i) {
        cairo_t* cr = canvas.cr();
        // Each frame is drawn with its corner at 0, 0 and clipped to its own area, so it cannot
        // spill into its neighbours. Without the restore, shifts and clips would add up from frame
        // to frame.
        cairo_save(cr);
        cairo_translate(cr, frames[i].x, frames[i].y);
        cairo_rectangle(cr, 0, 0, frames[i].w, frames[i].h);
        cairo_clip(cr);
        draw(cr, static_cast<int>(i), frames[i].w, frames[i].h);
        cairo_restore(cr);
    }
    AddTexture(ns, name, canvas);
    return frames;
}

// Makes texture and animation in one go from n frames of equal size. The delay is set after Sheet,
// which leaves it at its default, and has to be in place before the script is written.
void Kit::Strip(const std::string& ns, const std::string& name, int n, int w, int h, const FrameDraw& draw, int delay)
{
    std::vector<Frame> frames = Sheet(ns, name, std::vector<Size>(static_cast<size_t>(n), Size{w, h}), draw);
    for (Frame& f : frames) f.delay = delay;
    AddAnimation(ns, name, frames, w, h);
}

// The bytes go into the pack as they are. The map merely marks that the effect exists, which is
// what Check asks.
void Kit::AddEffect(const std::string& ns, const std::string& name, const std::string& file, const std::string& bytes)
{
    Namespace& n = NamespaceOf(ns);
    const std::string path = PackPath(n.folder, "snd", file);
    n.effects.push_back(name);
    n.files["e:" + name] = path;
    m_packs[n.pack][path] = bytes;
    m_effects[Qualified(ns, name)] = 1;
}

// Adding the same entry again replaces its bytes. The entry is not mentioned in a resource list.
void Kit::AddPackEntry(const std::string& pack, const std::string& entry, const std::string& bytes)
{
    m_packs[pack][entry] = bytes;
}

void Kit::AddFile(const std::string& relative, const std::string& bytes) { m_files[relative] = bytes; }

// Call it last: the lists are written from what has been added so far, then put into the packs,
// and then the packs are built.
bool Kit::Finish(std::vector<std::string>& errors)
{
    // One list per list entry, a "resources" element per namespace.
    std::map<std::pair<std::string, std::string>, std::string> lists;
    for (const std::string& ns : m_namespaceOrder) {
        const Namespace& n = NamespaceOf(ns);
        // Namespaces that share a pack and a list entry append to the same string and end up in
        // one list.
        std::string& list = lists[{n.pack, n.listEntry}];
        list += "  <resources name=\"" + ns + "\">\n";
        auto element = [&](const char* tag, const std::string& name, const char* key) {
            // The path is there for each name, because the Add methods record both together.
            list += std::string("    <") + tag + " resname=\"" + name + "\" filename=\"" +
                    n.files.at(std::string(key) + name) + "\"/>\n";
        };
        for (const std::string& t : n.textures) element("texture", t, "t:");
        for (const std::string& a : n.animations) element("animation", a, "a:");
        for (const std::string& e : n.effects) element("effect", e, "e:");
        list += "  </resources>\n";
    }
    for (const auto& [where, body] : lists) {
        m_packs[where.first][where.second] = "<?xml version=\"1.0\"?>\n<!-- written by kv_kitbuild -->\n" + body;
    }

    bool ok = true;
    for (const auto& [pack, entries] : m_packs) {
        kvtools::PackBuilder builder;
        builder.SetTime(KitTime()).SetComment("Kelvane kit");
        const auto password = m_passwords.find(pack);
        if (password != m_passwords.end()) builder.SetPassword(password->second);
        for (const auto& [entry, bytes] : entries) builder.Add(entry, bytes);
        std::string zip = builder.Build();
        if (zip.empty()) {
            // The other packs are still built, so one run reports each pack that fails. A failed
            // pack gets no file here.
            errors.push_back("cannot build " + pack);
            ok = false;
            continue;
        }
        m_files[pack] = std::move(zip);
    }
    return ok;
}

// Finds packs too, once Finish has stored them. The pointer leads into the kit's own map, so it
// must not outlive the kit.
const std::string* Kit::FindFile(const std::string& relative) const
{
    const auto it = m_files.find(relative);
    return it == m_files.end() ? nullptr : &it->second;
}

const Kit::AnimationInfo* Kit::FindAnimation(const std::string& qualified) const
{
    const auto it = m_animations.find(qualified);
    return it == m_animations.end() ? nullptr : &it->second;
}

const Canvas* Kit::FindTexture(const std::string& qualified) const
{
    const auto it = m_textures.find(qualified);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// Run it after Finish, as the packs and lists are not there before. An item can give more than one
// message, for instance an animation with too few frames that are also too small.
std::vector<std::string> Kit::Check(const std::vector<InventoryItem>& inventory) const
{
    std::vector<std::string> out;
    auto fail = [&out](const InventoryItem& item, const std::string& why) {
        out.push_back(std::string(ItemKindName(item.kind)) + " " + item.name + " (inventory line " +
                      std::to_string(item.line) + "): " + why);
    };
    for (const InventoryItem& item : inventory) {
        switch (item.kind) {
        case ItemKind::File:
            if (!FindFile(item.name)) fail(item, "not written");
            break;
        case ItemKind::Entry: {
            const auto pack = m_packs.find(item.pack);
            if (pack == m_packs.end() || !pack->second.count(item.name)) fail(item, "not in " + item.pack);
            break;
        }
        case ItemKind::Texture: {
            const Canvas* t = FindTexture(item.name);
            // A least size of 0 accepts any texture, since no width or height is below it.
            if (!t) fail(item, "missing");
            else if (t->w() < item.width || t->h() < item.height)
                fail(item, std::string("only ") + std::to_string(t->w()) + std::string("x") + std::to_string(t->h()));
            break;
        }
        case ItemKind::Animation: {
            const AnimationInfo* a = FindAnimation(item.name);
            if (!a) {
                fail(item, "missing");
                break;
            }
            if (static_cast<int>(a->frames.size()) < item.frames)
                fail(item, std::string("only ") + std::to_string(a->frames.size()) + " frames");
            // An animation stored without a size is measured by its first frame, and one without
            // frames counts as 0 x 0.
            const int w = a->w ? a->w : (a->frames.empty() ? 0 : a->frames[0].w);
            const int h = a->h ? a->h : (a->frames.empty() ? 0 : a->frames[0].h);
            if (w < item.width || h < item.height)
                fail(item, std::string("only ") + std::to_string(w) + std::string("x") + std::to_string(h));
            break;
        }
        case ItemKind::Effect:
            if (!m_effects.count(item.name)) fail(item, "missing");
            break;
        }
    }
    return out;
}

} // namespace kvkit
