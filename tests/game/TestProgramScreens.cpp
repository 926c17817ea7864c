// The program in a real window on a private X server of the game window's
// size, through a scripted game: screenshots at the end of the deal, in the
// middle of play and at the result, written under the build folder as PNGs
// to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "game/ResultPanel.h"
#include "game/ScriptedGame.h"
#include "platform/sdl/XServer.h"

namespace {

using namespace programtest;

constexpr int kW = 1024, kH = 768;

class ProgramScreens : public ScriptedGame {
protected:
    // The recording audio library: SDL's video is the test's here, and the
    // real library's audio would share SDL with it.
    // SDL keeps what the program thread asked of it until the thread lets
    // it go.
    ProgramScreens() : ScriptedGame(ProgramOptions{{}, "", "sound-recorder/Sound.dll", [] { SDL_TLSCleanup(); }}) {}
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_x.Start(kW, kH, &why)) << why;
        setenv("DISPLAY", m_x.Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_NE(plat::testing::InstallSdlBackend(), nullptr);
        ScriptedGame::SetUp();
    }

    // A few frames drawn, then the screen as a PNG; the share of pixels
    // that are not black.
    double Shot(const std::string& name)
    {
        EXPECT_TRUE(program.Frames(5));
        const std::vector<uint32_t> screen = m_x.Grab(0, 0, kW, kH);
        if (screen.empty()) return 0;
        const char* dir = std::getenv("KV_SCREENSHOT_DIR");
        const std::string folder = dir && *dir ? dir : KV_SCREENSHOT_DEFAULT_DIR;
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name + ".png";
        EXPECT_TRUE(plat::testing::WritePng(path, screen, kW, kH)) << path;
        int lit = 0;
        for (uint32_t p : screen) lit += (p & 0xFFFFFF) != 0;
        return static_cast<double>(lit) / static_cast<double>(screen.size());
    }

private:
    plat::testing::XServer m_x;
};

TEST_F(ProgramScreens, the_table_at_the_deal_in_the_middle_of_play_and_at_the_result)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(Deal());
    EXPECT_GT(Shot("program_deal"), 0.5) << "the table is drawn";
    ASSERT_NO_FATAL_FAILURE(RoarByButton());
    bool middle = false;
    ASSERT_NO_FATAL_FAILURE(PlayOutByClicks([&](int) {
        // Once the own hand is half gone and a play lies on the table.
        if (!middle && hands[kOwnChair].size() <= 16 && !last.empty()) {
            middle = true;
            EXPECT_GT(Shot("program_play"), 0.5);
        }
    }));
    EXPECT_TRUE(middle);
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    ASSERT_TRUE(program.Frames(30)); // the panel's way in
    EXPECT_GT(Shot("program_result"), 0.5);
}

} // namespace
