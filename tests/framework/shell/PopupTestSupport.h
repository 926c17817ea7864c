// What the tests of the framework's popups share (the quick-phrase dialog,
// the item list, the text hint): their animations in small real packs
// written with the project's pack builder ("Emote.Dat" with the "Emote"
// list, "Framework.Dat" with the "Framework" list), a quick-phrase file
// written from tables, the game pack holding it, and a receiver that writes
// down the events it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GUI.h"
#include "engine/resource/ResourceTestSupport.h"

namespace popuptest {

// Frame sizes of the test animations.
constexpr int kPrevW = 44, kPrevH = 18;
constexpr int kNextW = 40, kNextH = 18;
constexpr int kDialectW = 56, kDialectH = 22;
constexpr int kMandarinW = 64, kMandarinH = 20;
constexpr int kSkinSlice = 6; // each of the nine frames of a skin

// One phrase of a test file: say, ogg_res, ani_res; null leaves the
// attribute out.
struct PhraseAttrs {
    const char* say;
    const char* oggRes;
    const char* aniRes;
};

// A quick-phrase file: "<?xml ...?>" then, as top-level elements, each
// group with its speakers, each speaker with its elements (name "words"
// unless said otherwise).
struct SpeakerPhrases {
    std::string speaker; // "man", "woman" or anything else
    std::vector<PhraseAttrs> phrases;
    std::string element = "words";
};
struct GroupPhrases {
    std::string group; // "dialect", "mandarin" or anything else
    std::vector<SpeakerPhrases> speakers;
};
std::string PhraseFile(const std::vector<GroupPhrases>& groups);
// n phrases "<prefix>1" to "<prefix>n" with the sounds "game.<prefix><i>".
std::vector<PhraseAttrs> Numbered(const std::string& prefix, int n);

// The events a control sends to it, as "code wparam lparam".
class EventSink : public GUI {
public:
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    struct Event {
        GUI* sender;
        int code;
        plat::WPARAM wparam;
        plat::LPARAM lparam;
    };
    std::vector<Event> events;
    // Events of that code, oldest first.
    std::vector<Event> Of(int code) const;
    // Run for every event (null: nothing).
    std::function<void(const Event&)> onEvent;
};

// Writes the popups' animation packs into a folder (host path; system path
// with its trailing '\'), attaches and loads them, leaving out the
// resources named (short names, such as "BackItemList" or "MoveBack"). 1
// when loaded.
int LoadPopupAnimations(const std::string& hostDir, const std::string& systemDir,
                        const std::set<std::string>& without = {});
// Writes "Game.Dat" into the folder (with the test password) holding entry
// with bytes (an empty entry name: without it) and the effects (short name,
// file bytes) its list "Game.xml" declares as "game.<name>", attaches it and
// loads the list. 1 when attached and loaded.
int LoadGamePackWith(const std::string& hostDir, const std::string& systemDir, const std::string& entry,
                     const std::string& bytes,
                     const std::vector<std::pair<std::string, std::string>>& effects = {});

// A headless kernel over the real resource manager with the popups' packs
// written, attached and loaded; the resources are released, the packs
// detached and the item pool emptied afterwards.
class PopupFixture : public ::testing::Test {
protected:
    PopupFixture();
    ~PopupFixture() override;

    // Writes and loads the animation packs, leaving out the resources named
    // (short names, such as "BackItemList" or "MoveBack"). 1 when loaded.
    int LoadAnimations(const std::set<std::string>& without = {});
    // Writes "Game.Dat" (with the test password, attached) holding entry
    // with bytes; an empty entry name writes a pack without it.
    void WriteGamePack(const std::string& entry, const std::string& bytes);

    // Mouse messages to the kernel at client (x, y).
    void MoveTo(int x, int y);
    void PressAt(int x, int y);
    void RightPressAt(int x, int y);

    // Releases the resources and detaches the packs after the kernel and
    // its controls have gone.
    struct ResourceScope {
        ~ResourceScope();
    };

    ctltest::PlatformScope platform;
    restest::ScratchDirectory dir;
    ResourceScope resources;
    ctltest::ControlKernel kernel{640, 480};
};

// The test pack password of the game pack.
inline constexpr const char* kGamePackPassword = "KelvaneTestPackKey";

} // namespace popuptest
