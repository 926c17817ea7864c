// kv_kitbuild: builds the program's resource kit from the sources in
// assets/ and writes it into the program's directory.
//
//   kv_kitbuild --assets DIR --out DIR --password-file FILE [--preview DIR]
//
// The password of "Game.Dat" is read from the password file (18 letters);
// it goes into the pack and into "Config.ini" and nowhere else: it is never
// printed. A file of the kit is rewritten only when its bytes change, and
// "Config.ini" keeps every key it already holds but the pack's own.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cairo/cairo.h>
#include <fontconfig/fontconfig.h>

#include "tools/kit/Art.h"
#include "tools/kit/Kit.h"
#include "tools/kit/Phrases.h"
#include "tools/kit/Sounds.h"
#include "tools/kit/Texts.h"

namespace fs = std::filesystem;
using namespace kvkit;

namespace {

struct Options {
    std::string assets, out, passwordFile, preview;
};

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--assets") o.assets = argv[i + 1];
        else if (key == "--out") o.out = argv[i + 1];
        else if (key == "--password-file") o.passwordFile = argv[i + 1];
        else if (key == "--preview") o.preview = argv[i + 1];
        else return false;
    }
    return !o.assets.empty() && !o.out.empty() && !o.passwordFile.empty() && argc % 2 == 1;
}

std::string NativePath(const std::string& dir, const std::string& relative)
{
    std::string r = relative;
    for (char& c : r) {
        if (c == '\\') c = '/';
    }
    return (fs::path(dir) / r).string();
}

bool WriteIfChanged(const std::string& path, const std::string& bytes)
{
    bool had = false;
    if (ReadFile(path, &had) == bytes && had) return true;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A UTF-8 source of assets/ in the system code page.
bool GbkAsset(const Options& o, const std::string& name, std::string& out, std::vector<std::string>& errors)
{
    bool ok = false;
    const std::string text = ReadFile(NativePath(o.assets, name), &ok);
    if (!ok) {
        errors.push_back("cannot read assets/" + name);
        return false;
    }
    if (!Utf8ToGbk(text, out)) {
        errors.push_back("assets/" + name + " holds text without a GBK form");
        return false;
    }
    return true;
}

Captions ReadCaptions(const Options& o)
{
    Captions out;
    for (const auto& row : ReadTable(ReadFile(NativePath(o.assets, "captions.txt")))) {
        if (row.size() >= 2) out[row[0]] = row[1];
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s --assets DIR --out DIR --password-file FILE [--preview DIR]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> errors;
    const std::string password = [&] {
        std::string p = ReadFile(o.passwordFile);
        while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
        return p;
    }();
    if (!IsPackPassword(password)) {
        std::fprintf(stderr, "kv_kitbuild: the password file does not hold 18 letters\n");
        return 1;
    }

    Kit kit;
    kit.AddNamespace("game", "Game.Dat", "Game.xml", "Game");
    kit.AddNamespace("Emotion", "Emotion.Dat", "Emotion.xml", "Emotion");
    for (const char* ns : {"Framework", "Video", "Emote", "Layout"}) kit.AddNamespace(ns, "Framework.Dat", "Framework.xml", "Framework");
    kit.SetPackPassword("Game.Dat", password);

    const Captions captions = ReadCaptions(o);
    AddCards(kit);
    AddButtons(kit, captions);
    AddPanels(kit, captions);
    AddSigns(kit, captions);
    AddEffectAnimations(kit, captions);
    AddFramework(kit, captions);
    AddLayout(kit, captions);
    AddFaces(kit);
    AddPropIcons(kit);
    AddSplash(kit);

    // Sounds: the effects, the seats' voices, the quick phrases.
    const auto voices = ReadTable(ReadFile(NativePath(o.assets, "voices.txt")));
    const auto phrases = ReadTable(ReadFile(NativePath(o.assets, "phrases.txt")));
    AddSoundEffects(kit);
    if (!AddVoices(kit, voices, phrases, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "kv_kitbuild: %s\n", e.c_str());
        return 1;
    }

    // Texts in the system code page.
    std::string text;
    if (GbkAsset(o, "FrameworkConfig.xml", text, errors)) kit.AddFile("FrameworkConfig.xml", text);
    if (GbkAsset(o, "Layout.ini", text, errors)) kit.AddFile("Layout.ini", text);
    if (GbkAsset(o, "Props.xml", text, errors)) kit.AddFile("Props.zip", text);
    if (GbkAsset(o, "keywords.txt", text, errors)) kit.AddFile("keywords.txt", text);
    if (GbkAsset(o, "ChatView.html", text, errors)) kit.AddFile("ChatView.html", text);
    std::string emote;
    if (Utf8ToGbk(EmoteXml(phrases), emote)) kit.AddPackEntry("Game.Dat", "Game\\Emote.xml", emote);
    else errors.push_back("the quick phrases hold text without a GBK form");

    // The settings: a present file keeps its keys; the kit sets the pack's.
    const std::string configPath = NativePath(o.out, "Config.ini");
    bool hadConfig = false;
    std::string config = ReadFile(configPath, &hadConfig);
    const std::string defaults = ReadFile(NativePath(o.assets, "Config.ini"));
    config = hadConfig ? AddMissingIniValues(config, defaults) : defaults;
    config = SetIniValue(config, "GAME", "PackPassword", password);
    kit.AddFile("Config.ini", config);

    if (!kit.Finish(errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "kv_kitbuild: %s\n", e.c_str());
        return 1;
    }
    if (!o.preview.empty()) WritePreviews(kit, o.preview);
    const auto inventory = LoadInventory(NativePath(o.assets, "inventory.txt"), errors);
    for (const std::string& miss : kit.Check(inventory)) errors.push_back(miss);
    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "kv_kitbuild: %s\n", e.c_str());
        return 1;
    }

    for (const auto& [relative, bytes] : kit.Files()) {
        if (!WriteIfChanged(NativePath(o.out, relative), bytes)) {
            std::fprintf(stderr, "kv_kitbuild: cannot write %s\n", relative.c_str());
            return 1;
        }
    }

    // Let go of the libraries' caches, so that leak checkers see none.
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}
