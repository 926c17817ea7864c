// The game's side of the program's start-up: its packs and resource lists
// over real packs in a scratch program directory (the lines read back from
// the real log file), the pack password setting, and the optional shell
// extension with the two stand-in modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ShellExtRecorderLog.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/GameResources.h"
#include "game/GameTestPacks.h"
#include "game/ShellExtension.h"
#include "platform/Files.h"
#include "platform/Modules.h"

namespace {

namespace fs = std::filesystem;
using restest::LogWatch;
using restest::ScratchDirectory;

// Eighteen ASCII letters, so this password passes the form check and is refused only when the pack
// is opened with it. A value of another length would take the path of a malformed setting instead.
constexpr const char* kWrongPassword = "WrongPasswordAbcde";

// [SECTION] the program directory's files --------------------------------------

void WriteText(const fs::path& path, const std::string& text)
{
    // An output stream creates a file but no directories, so the parent has to exist before the
    // next line.
    fs::create_directories(path.parent_path());
    // Binary mode writes each "\n" unchanged. The temporary stream closes at the end of the
    // statement, so the text is on disk when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the framework's pack with one small face image and its animation. The ASSERT ends only
// this helper, not the test that called it; the caller goes on and shows the failure in its own
// checks.
void WriteEmotion(const ScratchDirectory& dir, bool withList = true)
{
    gametest::GameResourceKit faces("face");
    // An 8 by 8 texture needs exactly 64 pixels, here all of one opaque colour.
    faces.AddTexture("smile", "faces/smile.tga", 8, 8, std::vector<std::uint32_t>(64, 0xFFFFCC00));
    faces.AddAnimation("smile", "faces/smile.ani.xml", gametest::AnimationScript("face.smile", 8, 8, {{0, 0}}));
    // Without the list the pack is still written and can be found; its list merely has another
    // name. That separates a pack with no usable list from a pack that is absent, which are logged
    // differently.
    ASSERT_TRUE(faces.WritePack((dir.Native() / "Emotion.Dat").string(), withList ? "Emotion.xml" : "Other.xml"));
}

// Builds the same small game content for the pack and for the loose files, so that a case differs
// from its neighbour only in where the list lies and how it is locked.
gametest::GameResourceKit GameKit(bool badTexture = false)
{
    gametest::GameResourceKit kit;
    kit.AddClock();
    // The broken file is plain text declared as a texture. Pack and list stay readable, so the
    // failure comes up only later, when the declared data is loaded.
    if (badTexture) kit.AddFile("game/broken.tga", "not an image at all").Declare("texture", "broken", "game/broken.tga");
    return kit;
}

// The list's name inside the pack and the password are separate parameters because the cases vary
// them independently: a right password with a wrong name, or the reverse.
void WriteGamePack(const ScratchDirectory& dir, const std::string& list, const std::string& password,
                   bool badTexture = false)
{
    ASSERT_TRUE(GameKit(badTexture).WritePack((dir.Native() / "Game.Dat").string(), list, password));
}

void WriteLooseList(const ScratchDirectory& dir)
{
    ASSERT_TRUE(GameKit().WriteLoose((dir.Native() / "resource").string(), "Game.xml"));
}

void WriteConfig(const ScratchDirectory& dir, const std::string& text) { WriteText(dir.Native() / "Config.ini", text); }

// [SECTION] resources -------------------------------------------------------------

struct StartupCase {
    // Goes into SCOPED_TRACE, so a failed check inside the shared loop tells which case it belongs
    // to.
    const char* name;
    // Fills the scratch directory and runs before the log is watched and before the start-up is
    // called. Whatever it leaves out is a missing file for that case.
    std::function<void(const ScratchDirectory&)> files;
    // The expected return of AttachGameResources: 1 when everything was loaded, 0 when the
    // start-up stopped. With 1 the loop also looks up the loaded resources.
    int result;
    std::vector<std::string> lines; // each must be logged ("@" stands for the directory)
    std::vector<std::string> never; // none may be logged
};

// Turns the "@" of an expected line into the scratch directory, whose path differs from run to
// run. "@resource\Game.xml" becomes the directory, a backslash and "resource\Game.xml".
std::string Expand(const std::string& text, const ScratchDirectory& dir)
{
    // Only the first "@" is replaced; a text without one is returned unchanged.
    const size_t at = text.find('@');
    return at == std::string::npos ? text : text.substr(0, at) + dir.SystemPath("") + "\\" + text.substr(at + 1);
}

// Runs one table of file layouts through AttachGameResources and checks its result, the log and
// the loaded resources. A new layout needs only a new row; the loop does the rest and clears up
// after it.
TEST(GameResources, the_start_up_reads_its_packs_lists_and_settings_as_the_files_are_there)
{
    // Shared by the rows whose password is right. Their lambdas hold it by reference, which works
    // because the table is used up within this function.
    const std::string password = std::string("PackPassword=") + gametest::kTestPackPassword + "\n";
    const StartupCase cases[] = {
        {"no Config.ini: the pack's list is Game.xml",
         [](const ScratchDirectory& d) {
             WriteEmotion(d);
             WriteGamePack(d, "Game.xml", "");
         },
         1, {}, {}},
        {"no Config.ini, no pack: the loose list resource\\Game.xml",
         [](const ScratchDirectory& d) {
             WriteEmotion(d);
             WriteLooseList(d);
         },
         1, {}, {}},
        {"only DataFrom: ResFrom keeps its default",
         [](const ScratchDirectory& d) {
             WriteEmotion(d);
             // The two settings are independent: DataFrom names another list here, yet the loose
             // list is still found under the name Game.xml.
             WriteConfig(d, "[GAME]\nDataFrom=Other.xml\n");
             WriteLooseList(d);
         },
         1, {"[GAME] PackPassword missing or not 18 ASCII letters"}, {}},
        {"DataFrom names the list inside the pack",
         [&](const ScratchDirectory& d) {
             WriteEmotion(d);
             // The list in the pack has the same unusual name, so success proves that the setting
             // was used. With a valid password no line may mention the setting at all.
             WriteConfig(d, "[GAME]\nDataFrom=Other.xml\n" + password);
             WriteGamePack(d, "Other.xml", gametest::kTestPackPassword);
         },
         1, {}, {"PackPassword"}},
        {"no Game.Dat and no loose list",
         [](const ScratchDirectory& d) { WriteEmotion(d); },
         0, {"Loading resources configuration @resource\\Game.xml failure!"}, {}},
        {"DataFrom names a list that is nowhere",
         [&](const ScratchDirectory& d) {
             WriteEmotion(d);
             // The password is right and the pack holds Game.xml, so the list's name is the one
             // thing that can fail.
             WriteConfig(d, "[GAME]\nDataFrom=Missing.xml\n" + password);
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword);
         },
         0, {"Loading resources Game.Dat failure!"}, {}},
        {"no Emotion.Dat: the start-up ends before Config.ini is read",
         [](const ScratchDirectory& d) {
             // The malformed password is a probe: had Config.ini been read, a line about
             // PackPassword would be logged. Its absence shows that the start-up had already
             // stopped at the missing framework pack.
             WriteConfig(d, "[GAME]\nPackPassword=short\n");
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword);
         },
         0, {"Can't find framework resources! Source: @Emotion.Dat"}, {"PackPassword"}},
        {"Emotion.Dat without its list",
         [](const ScratchDirectory& d) { WriteEmotion(d, false); },
         0, {"Loading resources @Emotion.Dat failure!"}, {}},
        {"the right password opens the game pack",
         [&](const ScratchDirectory& d) {
             WriteEmotion(d);
             WriteConfig(d, "[GAME]\n" + password);
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword);
         },
         1, {}, {}},
        {"a wrong password fails the pack's list",
         [](const ScratchDirectory& d) {
             WriteEmotion(d);
             // This password has the right form, so the expected line is the pack's failure and
             // not the complaint about the setting.
             WriteConfig(d, std::string("[GAME]\nPackPassword=") + kWrongPassword + "\n");
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword);
         },
         0, {"Loading resources Game.Dat failure!"}, {}},
        {"a malformed password counts as none",
         [](const ScratchDirectory& d) {
             WriteEmotion(d);
             // Seven letters and eleven digits make 18 characters, so the length is right and the
             // digits alone spoil it. The setting is dropped with a log line, and then the locked
             // pack fails as well: two lines are expected.
             WriteConfig(d, "[GAME]\nPackPassword=Kelvane12345678901\n");
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword);
         },
         0, {"[GAME] PackPassword missing or not 18 ASCII letters", "Loading resources Game.Dat failure!"}, {}},
        {"an undecodable texture fails the loading of the data",
         [&](const ScratchDirectory& d) {
             WriteEmotion(d);
             WriteConfig(d, "[GAME]\n" + password);
             // The last argument adds the text file posing as a texture. Password and list are
             // right, so the message is about the data and no longer about Game.Dat.
             WriteGamePack(d, "Game.xml", gametest::kTestPackPassword, true);
         },
         0, {"Loading resources data failure!"}, {}},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each round, so no file of an earlier case can satisfy a later one.
        ScratchDirectory dir;
        c.files(dir);
        // The watch starts after the files are written and before the start-up, so that it covers
        // the call under test.
        const LogWatch log;
        EXPECT_EQ(AttachGameResources(), c.result);
        // The whole log is joined into one text for the failure message; a missing line is easier
        // to explain beside the lines that did come.
        std::string logged;
        for (const std::string& line : log.Lines()) logged += line + "\n";
        for (const std::string& line : c.lines) EXPECT_TRUE(log.Saw(Expand(line, dir))) << Expand(line, dir) << "\n" << logged;
        for (const std::string& text : c.never) EXPECT_FALSE(log.Saw(text)) << text;
        // Checked in every case, the failing ones included, because an error message is the
        // likeliest place for a password to slip out.
        EXPECT_FALSE(log.Saw(gametest::kTestPackPassword)) << "the password is never logged";
        EXPECT_FALSE(log.Saw(kWrongPassword));
        // A result of 1 alone would not show that both packs were used, so one animation is looked
        // up from the game's list and one from the framework's.
        if (c.result == 1) {
            EXPECT_NE(GetAnimation("game.clock"), nullptr) << "the game's resources are there";
            EXPECT_NE(GetAnimation("face.smile"), nullptr) << "and the faces";
            EXPECT_NE(GetResource(RESOURCE_TEXTURE, "game.clocksheet"), 0u) << "loaded, not pending";
        }
        // Resources and packs are reached through global functions and outlive the scratch
        // directory. They are let go after failed cases too, since a start-up that stops half way
        // may already have attached the first pack.
        GetResourceManager()->ReleaseResources();
        DetachAllPacks();
    }
}

// Checks the form rule by itself: exactly 18 characters, each an ASCII letter of either case. Null
// and empty texts are refused like the others.
TEST(GameResources, a_pack_password_is_eighteen_ascii_letters)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused texts miss the rule by one thing each: 17 letters, 19 letters, then 18
    // characters with a digit or a space. The last has a byte above the ASCII range; its literal
    // is split because "c" is a hex digit and would be read as part of the escape.
    const Case cases[] = {{"KelvaneTestPackKey", true}, {"abcdefghijklmnopqr", true}, {"ABCDEFGHIJKLMNOPQR", true},
                          {"KelvaneTestPackKe", false}, {"KelvaneTestPackKeyX", false}, {"Kelvane1estPackKey", false},
                          {"Kelvane TestPackKy", false}, {"", false}, {nullptr, false}, {"KelvaneTestP" "\xE4" "ckKey", false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidPackPassword(c.text), c.valid) << (c.text ? c.text : "null");
}

TEST(GameResources, settings_without_a_file_are_the_defaults_and_no_password)
{
    ScratchDirectory dir;
    GameResourceSettings settings;
    // A value from earlier use: the reader has to clear it when there is no file, not just leave
    // the field alone.
    settings.packPassword = "left over";
    ReadGameResourceSettings(dir.SystemPath("Config.ini").c_str(), &settings);
    EXPECT_EQ(settings.dataFrom, "Game.xml");
    EXPECT_EQ(settings.resFrom, "resource\\Game.xml");
    EXPECT_EQ(settings.packPassword, "");
    // DataFrom stands under another section here and must not count, while ResFrom and the
    // password stand under [GAME] and must.
    WriteConfig(dir, "[GAME]\nResFrom=loose\\List.xml\nPackPassword=KelvaneTestPackKey\n[OTHER]\nDataFrom=x\n");
    ReadGameResourceSettings(dir.SystemPath("Config.ini").c_str(), &settings);
    EXPECT_EQ(settings.dataFrom, "Game.xml");
    EXPECT_EQ(settings.resFrom, "loose\\List.xml");
    EXPECT_EQ(settings.packPassword, "KelvaneTestPackKey");
}

// [SECTION] shell extension --------------------------------------------------------

std::string StandIn(const char* kind)
{
    return plat::ToNativePath((plat::GetProgramDirectory() + "shellext-" + kind + "\\ShellExt.dll").c_str());
}

// Taking the calls also empties the record, so each reading covers just the calls made since the
// one before.
std::string RecorderLog(plat::HMODULE module) { return gametest::TakeShellExtCalls(module); }
// Writes a handle the way the recording module does, null included, so that expected and recorded
// text can be compared directly.
std::string Handle(plat::HWND hwnd) { return gametest::HandleText(hwnd); }

TEST(ShellExtensionModule, the_stand_in_beside_the_program_is_loaded_and_both_calls_arrive)
{
    ScratchDirectory dir(restest::ProgramDirectoryNative()); // modules load only from inside it
    fs::copy_file(StandIn("recorder"), dir.Native() / "ShellExt.dll");
    plat::HMODULE module = LoadShellExtension(dir.SystemPath(""));
    ASSERT_NE(module, nullptr);
    // The result is dropped on purpose: the comparison below is exact, so anything recorded
    // earlier has to be taken out first.
    RecorderLog(module);
    const ShellExtension extension(module);
    // Not a real window. The value is only handed through and compared as text, which shows that
    // the handle arrives unchanged.
    const auto hwnd = reinterpret_cast<plat::HWND>(static_cast<std::uintptr_t>(0x5a5a0));
    extension.Initialize(hwnd);
    extension.Uninitialize();
    // One exact text checks three things: both calls arrive, once each, and in this order.
    EXPECT_EQ(RecorderLog(module), "initialize " + Handle(hwnd) + ";uninitialize;");
    // The test releases the module itself, after the last call through the extension object.
    EXPECT_EQ(plat::FreeLibrary(module), 1);
}

// A module may lack one of the two functions, or there may be none at all; in both cases the calls
// have to return quietly.
TEST(ShellExtensionModule, a_missing_export_or_module_is_skipped)
{
    ScratchDirectory dir(restest::ProgramDirectoryNative()); // modules load only from inside it
    fs::copy_file(StandIn("partial"), dir.Native() / "ShellExt.dll");
    plat::HMODULE module = LoadShellExtension(dir.SystemPath(""));
    ASSERT_NE(module, nullptr);
    RecorderLog(module);
    const ShellExtension partial(module);
    partial.Initialize(nullptr);
    partial.Uninitialize();
    // The second call leaves no entry, since the partial module does not offer that function; the
    // first still goes through.
    EXPECT_EQ(RecorderLog(module), "initialize " + Handle(nullptr) + ";");
    EXPECT_EQ(plat::FreeLibrary(module), 1);

    // An extension made without a module: both calls must do nothing, and there is nothing to
    // free.
    const ShellExtension none;
    none.Initialize(nullptr);
    none.Uninitialize();
    EXPECT_EQ(none.GetModule(), nullptr);
}

// The program's own directory stays empty while a loadable module waits in two tempting places.
// The loader must look in the directory it is given and nowhere else.
TEST(ShellExtensionModule, a_module_in_the_working_directory_or_on_a_library_path_is_never_loaded)
{
    ScratchDirectory program, elsewhere;
    fs::copy_file(StandIn("recorder"), elsewhere.Native() / "ShellExt.dll");
    // Working directory and environment belong to the whole process, so both are saved here and
    // put back at the end. The checks between are EXPECTs, because an ASSERT would return before
    // the restoring.
    const fs::path cwd = fs::current_path();
    fs::current_path(elsewhere.Native());
    const char* old = std::getenv("LD_LIBRARY_PATH");
    // The text is copied because setenv may invalidate the pointer from getenv; after that the
    // pointer serves only to tell whether the variable was set.
    const std::string kept = old ? old : "";
    setenv("LD_LIBRARY_PATH", elsewhere.Native().c_str(), 1);
    const LogWatch log;
    EXPECT_EQ(LoadShellExtension(program.SystemPath("")), nullptr);
    // An empty directory name must not turn into a relative path, which would find the module in
    // the working directory.
    EXPECT_EQ(LoadShellExtension(""), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "nothing is reported";
    // A variable that is unset differs from one set to an empty text, so each state is restored in
    // its own way.
    if (old) {
        setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
    fs::current_path(cwd);
}

} // namespace
