// The game's test resources: the textures, animations and effects that the
// game's controls bind, under the names the game's packs use ("game.*"),
// at the frame counts and sizes the controls expect, drawn here (cards that
// show their rank and suit, a blue back, tints, glows, drop cursors, the
// clock and its digits). They go into a real zip pack written with the
// project's pack builder, or loose into a folder, with the resource list
// that names them; LoadGamePack attaches such a pack and loads it all.
//
// Effects hold their own name as their bytes, so the recording audio
// library (SoundRecorder.cpp) can say which were played.
//
// Sizes: upright cards 70 x 90, sideways cards 90 x 70, small cards
// 28 x 36, the clock 64 x 64 with 10 x 14 digits and 40 x 40 blink images
// of 3 frames.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gametest {

constexpr int kSmallCardW = 28;
constexpr int kSmallCardH = 36;
constexpr int kClockSize = 64;
constexpr int kBlinkSize = 40;

// Colours the drawn resources use, for tests that look at pixels.
constexpr std::uint32_t kCardWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBackBlue = 0xFF2040A0;

// The image of card byte (1 to 54; any other byte draws the back) at
// w x h, upright.
std::vector<std::uint32_t> DrawCardFace(int byte, int w, int h);

// An animation script of frames cut from one texture, each w x h at the
// given (x, y); the box is w x h.
struct FrameRect {
    int x, y;
};
std::string AnimationScript(const std::string& texture, int w, int h, const std::vector<FrameRect>& frames);

struct PanelImage;

class GameResourceKit {
public:
    // The resources' namespace in the list.
    explicit GameResourceKit(std::string ns = "game") : m_namespace(std::move(ns)) {}

    // The card faces (upright, left and right), the small faces, shadows,
    // tints, glows and the two cursor textures.
    GameResourceKit& AddCards();
    // The clock face, its digits, the five blink images and the six
    // countdown sounds.
    GameResourceKit& AddClock();
    // The panels' and dialogs' images (PanelImages below), each frame one
    // colour (PanelFrameColour) with a dark border.
    GameResourceKit& AddPanels();
    // The name plate's three slices, for a kit of the "Video" namespace.
    GameResourceKit& AddNamePlate();
    // The game area's own images (TableImages below, drawn as the panels'
    // are), the bomb-run texture "bomb_0" of 420 x 294 and the two button
    // sounds "snd_selected" and "sndbutton".
    GameResourceKit& AddTable();

    // Resources by their short name (without "game."); file is the name
    // inside the pack or folder.
    GameResourceKit& AddTexture(const std::string& name, const std::string& file, int w, int h,
                                const std::vector<std::uint32_t>& argb);
    GameResourceKit& AddAnimation(const std::string& name, const std::string& file, const std::string& script);
    GameResourceKit& AddEffect(const std::string& name);
    // A file that no list entry names (a broken texture, a script...).
    GameResourceKit& AddFile(const std::string& file, const std::string& bytes);
    // A list entry of kind ("texture", "animation", "effect", ...) naming a
    // file, whatever the file holds.
    GameResourceKit& Declare(const std::string& kind, const std::string& name, const std::string& file);
    // Leaves a resource of that short name out of the list (its file stays).
    GameResourceKit& Without(const std::string& name);

    // The resource list.
    std::string ResourceList() const;
    // Every file and the list (as listName) in a zip pack at a host path;
    // each entry with the password when one is given. False on failure.
    bool WritePack(const std::string& hostPath, const std::string& listName, const std::string& password = "") const;
    // The files and the list written loose below a host folder.
    bool WriteLoose(const std::string& hostDir, const std::string& listName) const;

private:
    GameResourceKit& AddImages(const std::vector<PanelImage>& images);

    struct Entry {
        std::string kind; // "texture", "animation", "effect"
        std::string name;
        std::string file;
    };
    std::string m_namespace;
    std::vector<Entry> m_entries;
    std::map<std::string, std::string> m_files;
    std::set<std::string> m_left;
};

// One image of the panels' kit: its short name, frame size and frames.
struct PanelImage {
    const char* name;
    int w, h, frames;
};
// The panels' images: "endback" 480 x 260; "win", "lose" 200 x 70 (2);
// "endsigntop" 240 x 56 (2); "dlgbuttonok", "dlgbuttoncancel" 76 x 28 (4);
// "checkbutton" 16 x 16 (2); "setupback" 300 x 140; "dlgpushbutton"
// 20 x 20 (2); "GiftBack" 400 x 260; "trustsignother" 40 x 20;
// "breaksign1", "breaksign2" 57 x 24 (2); "roarsign" 48 x 22 (2);
// "cardoutsign" 48 x 24 (4); "hostsign", "mjsign" 30 x 20; "alarmAni"
// 78 x 55 (2); "countscore" 180 x 24; "scorenumber" 11 x 14 (10);
// "gameinfodi" 240 x 28 (2); "gameinfoturn", "gameinfopai" 240 x 30;
// "historyback" 415 x 120. The name plate ("Video.NameUiBack"): frames of
// 6, 4 and 6 x 21.
const std::vector<PanelImage>& PanelImages();
// The colour of frame f of a panel image (also of the name plate's slices,
// "NameUiBack"); every frame of every image has its own.
std::uint32_t PanelFrameColour(const std::string& name, int frame);
// The game area's images: "gamelogo" 500 x 300, "gametitle" 120 x 20,
// "startsign" 60 x 30, "passsign" 50 x 26, the four prop animations 40 to
// 46 x 40 (2), the fourteen buttons (4 frames each, sizes in the table),
// "trustsignself" 100 x 40, the ten effects (2), "xipai" 200 x 150 (3).
const std::vector<PanelImage>& TableImages();

// Attaches the pack (a path in the platform's form) with the password,
// reads its list and loads every pending resource; 1 when all of it went.
int LoadGamePack(const std::string& systemPath, const char* listName, const char* password);

// The password the tests give the game pack: 18 ASCII letters.
inline constexpr const char* kTestPackPassword = "KelvaneTestPackKey";

} // namespace gametest
