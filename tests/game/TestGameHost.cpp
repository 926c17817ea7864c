// The game module's host: the engine parameters and the shell extension
// beside the program (with the two stand-in modules), the window, the other
// slots, the game area it makes; and the game area's defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ShellExtRecorderLog.h"
#include "RecordingGameView.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/GuiKernel.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "framework/shell/VideoPlacement.h"
#include "game/GameModuleHost.h"
#include "game/GameTestPacks.h"
#include "platform/Files.h"
#include "platform/Modules.h"

namespace {

namespace fs = std::filesystem;
using restest::LogWatch;
using restest::ScratchDirectory;

// A game area as the host makes it: the recording area with the shell
// extension it was handed.
class HostedArea : public seamtest::RecordingGameView {
public:
    explicit HostedArea(const ShellExtension& extension) : shellExtension(extension) {}
    ShellExtension shellExtension;
};

// The pointer `made` is captured by value, so the variable it points to has to outlive the
// factory. It is written again whenever the factory runs and gives the test a typed view of an
// area that the host hands back as GameViewBase. It owns nothing and is good only while that area
// lives.
GameAreaFactory MakeHostedArea(HostedArea** made = nullptr)
{
    return [made](const ShellExtension& extension) {
        auto area = std::make_unique<HostedArea>(extension);
        // Taken before the return gives ownership away; moving the unique_ptr leaves the object at
        // the same address.
        if (made) *made = area.get();
        return area;
    };
}

// A stand-in module copied beside the scratch program.
void PutStandIn(const ScratchDirectory& program, const char* kind)
{
    fs::copy_file(plat::ToNativePath((plat::GetProgramDirectory() + "shellext-" + kind + "\\ShellExt.dll").c_str()),
                  program.Native() / "ShellExt.dll");
}

// Tests call this once and drop the result before the calls they mean to check, so that the next
// read starts from those calls.
std::string RecorderLog(plat::HMODULE module) { return gametest::TakeShellExtCalls(module); }
std::string Handle(plat::HWND hwnd) { return gametest::HandleText(hwnd); }

// [SECTION] engine parameters and the shell extension ----------------------------

TEST(GameModuleHost, app_params_add_the_sound_flag_keep_the_others_and_name_sound_dll_by_its_full_path)
{
    ScratchDirectory program;
    GameModuleHost host({}, program.SystemPath(""));
    EngineInitParams params;
    // Both bits have to survive GetAppParams: the sound flag must be ORed in, since a plain
    // assignment would lose them and fail the comparison below.
    params.flags = ENGINE_FLAG_NO_LOG | 0x40;
    params.logBaseName = "kept";
    EXPECT_EQ(host.GetAppParams(&params), 1);
    EXPECT_EQ(params.flags, ENGINE_FLAG_NO_LOG | ENGINE_FLAG_SOUND | 0x40);
    EXPECT_STREQ(params.soundModuleFile, (program.SystemPath("") + "\\Sound.dll").c_str());
    EXPECT_STREQ(params.logBaseName, "kept");
}

TEST(GameModuleHost, the_shell_extension_beside_the_program_is_kept_handed_to_the_game_area_and_freed_at_shut_down)
{
    ScratchDirectory program(restest::ProgramDirectoryNative()); // modules load only from inside it
    PutStandIn(program, "recorder");
    HostedArea* area = nullptr;
    GameModuleHost host(MakeHostedArea(&area), program.SystemPath(""));
    EngineInitParams params;
    // The parameters come first because the module handle is read, and the extension handed to the
    // area, only after this step has succeeded.
    ASSERT_EQ(host.GetAppParams(&params), 1);
    const plat::HMODULE module = host.GetShellExtension();
    ASSERT_NE(module, nullptr);
    // Drops what the module has logged up to now, leaving just the area's two calls for the check
    // below.
    RecorderLog(module);

    std::unique_ptr<GameViewBase> made = host.CreateGameArea(0, 0, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made.get(), area);
    // The area keeps its own copy of the ShellExtension object, yet the copy must name the very
    // module the host loaded.
    EXPECT_EQ(area->shellExtension.GetModule(), module);
    // The game area's two calls, as it makes them in room mode 300.
    const auto window = reinterpret_cast<plat::HWND>(static_cast<std::uintptr_t>(0x7e57));
    // The handle is a recognisable number with no window behind it. It only has to come through
    // unchanged and turn up in the module's log.
    area->shellExtension.Initialize(window);
    area->shellExtension.Uninitialize();
    EXPECT_EQ(RecorderLog(module), "initialize " + Handle(window) + ";uninitialize;");

    // The area is still alive here, but its copy of the extension names a freed module from now
    // on. Its calls and the last log read therefore have to come before this line.
    EXPECT_EQ(host.OnShutdown(), 1);
    EXPECT_EQ(host.GetShellExtension(), nullptr);
    // Freeing once more serves as the probe: 0 says the handle had no load left to release, while
    // a load kept by the host would make this succeed.
    EXPECT_EQ(plat::FreeLibrary(module), 0) << "no longer loaded";
    EXPECT_EQ(host.OnShutdown(), 1) << "again, with nothing to free";
}

TEST(GameModuleHost, a_shell_extension_without_uninitialize_gets_only_its_first_call)
{
    ScratchDirectory program(restest::ProgramDirectoryNative()); // modules load only from inside it
    PutStandIn(program, "partial");
    HostedArea* area = nullptr;
    GameModuleHost host(MakeHostedArea(&area), program.SystemPath(""));
    EngineInitParams params;
    ASSERT_EQ(host.GetAppParams(&params), 1);
    ASSERT_NE(host.GetShellExtension(), nullptr);
    RecorderLog(host.GetShellExtension());
    std::unique_ptr<GameViewBase> made = host.CreateGameArea(0, 0, nullptr);
    ASSERT_NE(made, nullptr);
    area->shellExtension.Initialize(nullptr);
    // This module lacks the second function, so the call must pass quietly. The log then holds the
    // first entry alone, with the null window passed on as given.
    area->shellExtension.Uninitialize();
    EXPECT_EQ(RecorderLog(host.GetShellExtension()), "initialize " + Handle(nullptr) + ";");
}

TEST(GameModuleHost, without_a_shell_extension_beside_the_program_nothing_is_loaded_or_reported)
{
    // The one copy of the module lies in `elsewhere`, which becomes both the working directory and
    // the library path. The host is given `program`, which has none.
    ScratchDirectory program, elsewhere;
    PutStandIn(elsewhere, "recorder");
    const fs::path cwd = fs::current_path();
    fs::current_path(elsewhere.Native());
    const char* old = std::getenv("LD_LIBRARY_PATH");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards `old` is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string kept = old ? old : "";
    setenv("LD_LIBRARY_PATH", elsewhere.Native().c_str(), 1);

    // Watching starts before the host exists and is checked after shutdown, so a report from any
    // step between them would be seen.
    const LogWatch log;
    HostedArea* area = nullptr;
    GameModuleHost host(MakeHostedArea(&area), program.SystemPath(""));
    EngineInitParams params;
    EXPECT_EQ(host.GetAppParams(&params), 1);
    EXPECT_EQ(host.GetShellExtension(), nullptr) << "the working directory and the library path are not looked in";
    std::unique_ptr<GameViewBase> made = host.CreateGameArea(0, 0, nullptr);
    ASSERT_NE(made, nullptr);
    // A missing extension does not stop the area from being made: it receives an extension object
    // with a null module, on which both calls below do nothing.
    EXPECT_EQ(area->shellExtension.GetModule(), nullptr);
    area->shellExtension.Initialize(nullptr); // skipped
    area->shellExtension.Uninitialize();
    EXPECT_EQ(host.OnShutdown(), 1);
    EXPECT_TRUE(log.Lines().empty()) << "nothing is reported";

    // The environment and the working directory belong to the whole process and would leak into
    // later tests. A variable that was unset is removed again, not left behind as an empty one.
    if (old) {
        setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
    // Done before the scope ends, so that `elsewhere` is no longer the working directory when its
    // destructor runs.
    fs::current_path(cwd);
}

// [SECTION] the other slots -------------------------------------------------------

TEST(GameModuleHost, the_window_is_kelvane_at_1024_by_768_as_a_popup_with_double_clicks)
{
    GameModuleHost host;
    WindowParams window;
    EXPECT_EQ(host.GetWindowParams(&window), 1);
    EXPECT_STREQ(window.caption, "Kelvane");
    EXPECT_EQ(window.flags, GWF_POPUP | GWF_SYSMENU | GWF_MINIMIZEBOX | GWF_DBLCLKS);
    // The bare number also pins the values behind the names: 353 is 256 + 64 + 32 + 1, so
    // renumbering a flag fails here even though the line above would still pass.
    EXPECT_EQ(window.flags, 353);
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_EQ(window.parent, nullptr) << "the spare word stays 0";
    // A null record is answered with 0 and not written through.
    EXPECT_EQ(host.GetWindowParams(nullptr), 0);
}

TEST(GameModuleHost, the_other_slots_answer_as_the_game_has_them)
{
    GameModuleHost host;
    EXPECT_STREQ(host.GetNetworkLibrary(), "Netlink.dll");
    EXPECT_EQ(host.Reserved(), 0);
    // Any value but 0 will do, so that a length of 0 written by the host would be noticed.
    int length = 77;
    EXPECT_EQ(host.GetLayoutData(&length), nullptr);
    EXPECT_EQ(length, 77) << "left alone: the framework reads Layout.ini";
}

TEST(GameModuleHost, attaching_the_resources_runs_the_games_start_up_steps)
{
    ScratchDirectory program;
    GameModuleHost host({}, program.SystemPath(""));
    const LogWatch log;
    // The directory is still empty, so the first attempt fails. The same host is asked again
    // below, which shows that a failure does not block a later success.
    EXPECT_EQ(host.AttachResources(), 0);
    EXPECT_TRUE(log.Saw("Can't find framework resources! Source: " + program.SystemPath("") + "\\Emotion.Dat"));

    // Two kits make two packs: `faces` becomes the framework's, written without a password, and
    // `game` becomes the game's own, written with one.
    gametest::GameResourceKit faces("face"), game;
    // The pixel vector holds one value for each pixel, 2 x 2 = 4.
    faces.AddTexture("dot", "dot.tga", 2, 2, std::vector<std::uint32_t>(4, 0xFF000000));
    game.AddClock();
    ASSERT_TRUE(faces.WritePack((program.Native() / "Emotion.Dat").string(), "Emotion.xml"));
    ASSERT_TRUE(game.WritePack((program.Native() / "Game.Dat").string(), "Game.xml", gametest::kTestPackPassword));
    {
        // The password is the one Game.Dat was written with. The block closes the stream, so the
        // text is in the file before the host reads it.
        std::ofstream config(program.Native() / "Config.ini");
        config << "[GAME]\nPackPassword=" << gametest::kTestPackPassword << "\n";
    }
    EXPECT_EQ(host.AttachResources(), 1);
    // Finding an animation shows that the game pack's contents were loaded, since `faces` was
    // given only a texture.
    EXPECT_NE(GetAnimation("game.clocknum"), nullptr);
    // The resource manager and the attached packs are not owned by the host, so they are emptied
    // here for the tests that follow, resources first and packs after.
    GetResourceManager()->ReleaseResources();
    DetachAllPacks();
}

// [SECTION] the game area ---------------------------------------------------------

TEST(GameModuleHost, the_game_area_is_created_as_gameui_with_the_size_and_receiver_given)
{
    // Declared before the area, so it is destroyed after it and the area's receiver pointer never
    // dangles.
    GUI receiver;
    ASSERT_EQ(receiver.Create("framework", 1, 1, nullptr, 0), 1);
    GameModuleHost host(MakeHostedArea());
    std::unique_ptr<GameViewBase> area = host.CreateGameArea(640, 480, &receiver);
    ASSERT_NE(area, nullptr);
    EXPECT_STREQ(area->GetName(), "GameUI");
    EXPECT_EQ(area->GetWidth(), 640);
    EXPECT_EQ(area->GetHeight(), 480);
    EXPECT_EQ(area->GetEventReceiver(), &receiver);
    // The host keeps a plain pointer beside the caller's unique_ptr; the caller owns the area.
    EXPECT_EQ(host.GetGameArea(), area.get());
}

TEST(GameModuleHost, a_game_area_that_cannot_be_made_or_created_answers_null_and_clears_the_field)
{
    GameModuleHost none;
    EXPECT_EQ(none.CreateGameArea(0, 0, nullptr), nullptr) << "nothing to make it from";
    EXPECT_EQ(none.GetGameArea(), nullptr);

    // Captured by reference, so one factory can first succeed and then fail within the same host.
    bool refuse = false;
    GameModuleHost host([&refuse](const ShellExtension& extension) -> std::unique_ptr<GameViewBase> {
        auto area = std::make_unique<HostedArea>(extension);
        // Created already: the host's own GUI::Create is refused.
        if (refuse) {
            EXPECT_EQ(area->Create("early", 1, 1, nullptr, 0), 1);
        }
        return area;
    });
    std::unique_ptr<GameViewBase> first = host.CreateGameArea(0, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host.GetGameArea(), first.get());
    refuse = true;
    // The failure must also drop the host's pointer to the first area, although `first` still
    // keeps that area alive.
    EXPECT_EQ(host.CreateGameArea(0, 0, nullptr), nullptr);
    EXPECT_EQ(host.GetGameArea(), nullptr);

    // Here the factory itself returns null, so the host has to test the result before calling
    // Create on it.
    GameModuleHost empty([](const ShellExtension&) { return std::unique_ptr<GameViewBase>(); });
    EXPECT_EQ(empty.CreateGameArea(0, 0, nullptr), nullptr);
}

// The thirteen operations a game area need not give, as an area that gives
// none of them answers.
TEST(GameViewBaseDefaults, the_operations_a_game_area_may_leave_answer_their_defaults)
{
    seamtest::RecordingGameView area;
    std::string label = "the framework's own";
    // Wrapping each operation in a call that returns long long lets one table hold results of
    // different types. Those that return nothing supply a 0 of their own.
    struct Case {
        const char* operation;
        std::function<long long()> call;
        long long answer;
    };
    // The colour has to widen as an unsigned value: 0xFFFF0000 is 4294901760, while a signed
    // 32-bit reading would give -65536. The sex codes are characters, not numbers, and the two
    // tests are not opposites, as '2' is not male and 'x' is not female. Their extra rows bring
    // thirteen operations to seventeen cases.
    const Case cases[] = {
        {"OnBeforeMediaMessage", [&] { return area.OnBeforeMediaMessage(); }, 0},
        {"OnServerNotice12", [&] { return area.OnServerNotice12(1, 2, 3, 4, 5, 6); }, 0},
        {"OnServerNotice13", [&] { return area.OnServerNotice13(6, 5, 4, 3, 2, 1); }, 0},
        {"GetNameColour", [&] { return static_cast<long long>(area.GetNameColour()); }, 0xFFFF0000LL},
        {"OnPropUsed", [&] { return area.OnPropUsed(7, 1001, 7, 1002, 3, 1, "rose"); }, 0},
        {"OnCharmChange", [&] { return area.OnCharmChange(7, 1001, 5, 2, 0, 0); }, 0},
        {"GetChatTargetLabel", [&] { return area.GetChatTargetLabel(1001, 7, &label); }, 0},
        {"IsMaleSexCode 1", [&] { return area.IsMaleSexCode('1') ? 1 : 0; }, 1},
        {"IsMaleSexCode 0", [&] { return area.IsMaleSexCode('0') ? 1 : 0; }, 0},
        {"IsMaleSexCode 2", [&] { return area.IsMaleSexCode('2') ? 1 : 0; }, 0},
        {"IsFemaleSexCode 0", [&] { return area.IsFemaleSexCode('0') ? 1 : 0; }, 1},
        {"IsFemaleSexCode 1", [&] { return area.IsFemaleSexCode('1') ? 1 : 0; }, 0},
        {"IsFemaleSexCode x", [&] { return area.IsFemaleSexCode('x') ? 1 : 0; }, 0},
        {"OnMediaState", [&] { return area.OnMediaState(1001, 7, 1, 0); }, 0},
        {"OnBeforeLayout", [&] { area.OnBeforeLayout(); return 0; }, 0},
        {"OnAfterLayout", [&] { area.OnAfterLayout(); return 0; }, 0},
        {"OnQuickPhrase", [&] { return area.OnQuickPhrase(2, 9); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.answer) << c.operation;
    EXPECT_EQ(label, "the framework's own") << "a label answer of 0 keeps the framework's";
    EXPECT_TRUE(area.calls.empty()) << "none of them reached the area's own code";
}

} // namespace
