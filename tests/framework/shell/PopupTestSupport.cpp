// The popups' test packs, quick-phrase files and event sink.
#include "PopupTestSupport.h"

#include "engine/core/FileLayer.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/uiItemList.h"
#include "game/GameTestPacks.h"
#include "platform/Window.h"
#include "tools/packbuilder/PackBuilder.h"

namespace popuptest {

namespace {

using gametest::FrameRect;
using gametest::GameResourceKit;

// A texture of count frames of w x h side by side, each its own colour, and
// the animation over it.
void AddStrip(GameResourceKit& kit, const std::string& ns, const std::string& name, int w, int h, int count)
{
    // The pixels are stored row by row over the whole strip, so a row is w * count long: nine
    // frames of 8 by 8 make a texture 72 wide and 8 high.
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * count * h);
    std::vector<FrameRect> frames;
    for (int f = 0; f < count; ++f) {
        // Frame f starts at x = f * w, the same offset that the pixel loop below uses, so the
        // script's rectangles match the painted areas.
        frames.push_back({f * w, 0});
        // Frame 0 is 0xFF203040 and frame 1 is 0xFF406080. From the eighth frame the product
        // passes 24 bits (0x1018200), but the extra bit falls on an alpha bit that is already set,
        // so the frame stays opaque and becomes 0xFF018200.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w * count + f * w + x] = 0xFF000000u | (0x203040u * (f + 1));
    }
    // The script finds the texture by its namespace and this name, so both must match what
    // AddTexture declares.
    const std::string texture = name + "Tex";
    kit.AddTexture(texture, "popups/" + ns + "_" + texture + ".tga", w * count, h, px);
    kit.AddAnimation(name, "popups/" + ns + "_" + name + ".ani.xml",
                     gametest::AnimationScript(ns + "." + texture, w, h, frames));
}

// A file's system path in a folder's, with or without its trailing '\'.
std::string InFolder(const std::string& systemDir, const std::string& name)
{
    // The test for empty comes first because back() on an empty string is undefined. An empty
    // folder gives the bare name.
    return systemDir.empty() || systemDir.back() == '\\' ? systemDir + name : systemDir + "\\" + name;
}

// These three characters are enough because the attributes are written in double quotes. Going
// byte by byte does not harm GBK text, since the second byte of a character is 0x40 or higher and
// these are all lower. The text must not be null; PhraseFile checks that first.
std::string Escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') out += "&quot;";
        else if (*p == '&') out += "&amp;";
        else if (*p == '<') out += "&lt;";
        else out += *p;
    }
    return out;
}

} // namespace

// The bytes go out as given under a GBK declaration, so callers must pass GBK text. Group, speaker
// and element names are not escaped and have to be valid tag names.
std::string PhraseFile(const std::vector<GroupPhrases>& groups)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    for (const GroupPhrases& g : groups) {
        out += "<" + g.group + ">\n";
        for (const SpeakerPhrases& s : g.speakers) {
            out += "  <" + s.speaker + ">\n";
            for (const PhraseAttrs& p : s.phrases) {
                out += "    <" + s.element;
                // Null leaves the attribute out, while an empty string writes it with an empty
                // value, so tests can make both cases.
                if (p.say) out += " say=\"" + Escaped(p.say) + "\"";
                if (p.oggRes) out += " ogg_res=\"" + Escaped(p.oggRes) + "\"";
                if (p.aniRes) out += " ani_res=\"" + Escaped(p.aniRes) + "\"";
                out += "/>\n";
            }
            out += "  </" + s.speaker + ">\n";
        }
        out += "</" + g.group + ">\n";
    }
    return out;
}

// Numbering starts at 1: the prefix "a" with n = 2 gives "a1" with "game.a1", then "a2" with
// "game.a2", each with an empty animation. With n of 0 the list is empty.
std::vector<PhraseAttrs> Numbered(const std::string& prefix, int n)
{
    // The texts live as long as the process: the tables hand out pointers.
    static std::vector<std::unique_ptr<std::string>> texts;
    std::vector<PhraseAttrs> out;
    for (int i = 1; i <= n; ++i) {
        // Each string has its own allocation because growing the vector would move strings held
        // directly, and short ones keep their text inside the object, so pointers handed out
        // earlier would dangle.
        texts.push_back(std::make_unique<std::string>(prefix + std::to_string(i)));
        const char* say = texts.back()->c_str();
        texts.push_back(std::make_unique<std::string>("game." + prefix + std::to_string(i)));
        out.push_back({say, texts.back()->c_str(), ""});
    }
    return out;
}

// The event is stored before the callback runs, so the callback finds it in events. It gets a
// reference into that vector: if it causes another event or clears the list, it must not use its
// argument afterwards.
int EventSink::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    events.push_back({sender, code, wparam, lparam});
    if (onEvent) onEvent(events.back());
    return 0;
}

std::vector<EventSink::Event> EventSink::Of(int code) const
{
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.code == code) out.push_back(e);
    return out;
}

PopupFixture::PopupFixture() { EXPECT_EQ(kerneltest::EnsureHandlePools(), 1); }

PopupFixture::~PopupFixture() { ClearMenuItemPool(); }

PopupFixture::ResourceScope::~ResourceScope()
{
    // The resources are released while the packs they came from are still attached. The manager
    // may be absent, and then only the packs are detached.
    if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
    DetachAllPacks();
}

int PopupFixture::LoadAnimations(const std::set<std::string>& without)
{
    // The same folder is passed in two forms: the host path for writing the packs and the system
    // path for loading them.
    return LoadPopupAnimations(dir.Native().string(), dir.SystemPath(""), without);
}

void PopupFixture::WriteGamePack(const std::string& entry, const std::string& bytes)
{
    // A failed ASSERT leaves only this helper, so the calling test goes on unless it checks for
    // the failure.
    ASSERT_EQ(LoadGamePackWith(dir.Native().string(), dir.SystemPath(""), entry, bytes), 1);
}

int LoadPopupAnimations(const std::string& hostDir, const std::string& systemDir, const std::set<std::string>& without)
{
    GameResourceKit emote("Emote");
    AddStrip(emote, "Emote", "Back", kSkinSlice, kSkinSlice, 9);
    AddStrip(emote, "Emote", "ButtonPrev", kPrevW, kPrevH, 4);
    AddStrip(emote, "Emote", "ButtonNext", kNextW, kNextH, 4);
    AddStrip(emote, "Emote", "ButtonDialect", kDialectW, kDialectH, 4);
    AddStrip(emote, "Emote", "ButtonMandarin", kMandarinW, kMandarinH, 4);
    AddStrip(emote, "Emote", "MoveBack", 8, 14, 1);
    GameResourceKit framework("Framework");
    AddStrip(framework, "Framework", "TextHint", kSkinSlice, kSkinSlice, 9);
    AddStrip(framework, "Framework", "BackItemList", kSkinSlice, kSkinSlice, 9);
    // Names in without carry no namespace, so each is taken out of both kits.
    for (const std::string& name : without) {
        emote.Without(name);
        framework.Without(name);
    }
    // A pack that fails to load turns the result to 0 but the other is still tried, whereas a pack
    // that cannot be written ends the function at once.
    int loaded = 1;
    for (auto* kit : {&emote, &framework}) {
        const std::string ns = kit == &emote ? "Emote" : "Framework";
        if (!kit->WritePack(hostDir + "/" + ns + ".Dat", ns + ".xml")) return 0;
        loaded &= gametest::LoadGamePack(InFolder(systemDir, ns + ".Dat"), (ns + ".xml").c_str(), nullptr);
    }
    return loaded;
}

int LoadGamePackWith(const std::string& hostDir, const std::string& systemDir, const std::string& entry,
                     const std::string& bytes, const std::vector<std::pair<std::string, std::string>>& effects)
{
    GameResourceKit kit("game");
    // An empty entry name means that no extra file is wanted, and bytes is then ignored.
    if (!entry.empty()) kit.AddFile(entry, bytes);
    for (const auto& [name, wav] : effects) {
        // The declaration and the file must use the same path, or the effect would name an entry
        // that the pack lacks.
        kit.Declare("effect", name, "sounds/" + name + ".wav");
        kit.AddFile("sounds/" + name + ".wav", wav);
    }
    // The pack is written and loaded with the same password constant, unlike the two popup packs,
    // which are loaded with none.
    if (!kit.WritePack(hostDir + "/Game.Dat", "Game.xml", kGamePackPassword)) return 0;
    return gametest::LoadGamePack(InFolder(systemDir, "Game.Dat"), "Game.xml", kGamePackPassword);
}

void PopupFixture::MoveTo(int x, int y) { kernel.Mouse(plat::WM_MOUSEMOVE, x, y); }

// The pointer is moved first so that the control under it sees the mouse arrive before the press.
// The release names no button flag, because the button is up by then.
void PopupFixture::PressAt(int x, int y)
{
    MoveTo(x, y);
    kernel.Mouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    kernel.Mouse(plat::WM_LBUTTONUP, x, y);
}

void PopupFixture::RightPressAt(int x, int y)
{
    MoveTo(x, y);
    kernel.Mouse(plat::WM_RBUTTONDOWN, x, y, plat::MK_RBUTTON);
    kernel.Mouse(plat::WM_RBUTTONUP, x, y);
}

} // namespace popuptest
