// The game area in the real Framework, its node directly in the root
// group, the game's host making it, connected over loopback TCP to the
// scripted peer as the game server: real clicks on two of the own hand's
// cards and on the play button reach the peer as command 11201 carrying
// game message 1036. No user record has come, so the own chair is 0.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FrameworkTestSupport.h"
#include "engine/core/FileLayer.h"
#include "engine/resource/ResourceManager.h"
#include "framework/net/Commands.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/uiButton.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameMain.h"
#include "game/GameModuleHost.h"
#include "game/GameUI.h"
#include "game/uiPlayCards.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

namespace fs = std::filesystem;
using Bytes = ScriptedPeer::Bytes;

constexpr int kWindowW = 1024, kWindowH = 768;
constexpr int kAreaW = 805, kAreaH = 560;

class GameAreaSession : public fwtest::FrameworkFixture {
protected:
    GameAreaSession()
    {
        // The game's packs, as the game's host attaches them at start-up.
        m_packs = fs::temp_directory_path() / ("kv_game_session_" + std::to_string(getpid()));
        fs::create_directories(m_packs);
        EXPECT_TRUE(areatest::GameAreaKit().WritePack((m_packs / "Game.Dat").string(), "Game.xml"));
        EXPECT_EQ(gametest::LoadGamePack(plat::FromNativePath((m_packs / "Game.Dat").c_str()), "Game.xml", nullptr), 1);
        gametest::GameResourceKit video("Video");
        video.AddNamePlate();
        EXPECT_TRUE(video.WritePack((m_packs / "Video.Dat").string(), "Video.xml"));
        EXPECT_EQ(gametest::LoadGamePack(plat::FromNativePath((m_packs / "Video.Dat").c_str()), "Video.xml", nullptr), 1);

        plat::SetWindowPos(hwnd, nullptr, 0, 0, kWindowW, kWindowH, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
        Pump();
        SetGameHost(&gameHost);

        kvtools::LayoutElement group = fwtest::StandardGroup(0, false);
        group.Add(kvtools::LayoutNode("GameArea", "9")
                      .Set("Keyword", "GameArea")
                      .Set("Offset", "10,24")
                      .Set("Size", std::to_string(kAreaW) + "," + std::to_string(kAreaH)));
        WriteLayout(layouttest::Document({group}));
    }
    ~GameAreaSession() override
    {
        // The tree first, while the resources it shows are there.
        DestroyAllKernels();
        framework = nullptr;
        if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
        DetachAllPacks();
        fs::remove_all(m_packs);
    }

    void ClickAt(const GUI* control, int dx, int dy)
    {
        Click(control->GetAbsX() + dx, control->GetAbsY() + dy);
        plat::AdvanceTestClock(1000); // the next click is no double click
        Pump();
    }

    GameModuleHost gameHost{&MakeGameArea};

private:
    fs::path m_packs;
};

TEST_F(GameAreaSession, a_real_click_on_the_play_button_reaches_the_server_as_11201_carrying_1036)
{
    ASSERT_NE(Build(), nullptr);
    auto* area = static_cast<GameUI*>(gameHost.GetGameArea());
    ASSERT_NE(area, nullptr) << "the host made the game area";
    ASSERT_EQ(area->IsInitialized(), 1);
    EXPECT_EQ(area->Services(), framework);
    EXPECT_EQ(area->GetParent(), framework->GetRootPanel()) << "directly in the root group";
    ASSERT_TRUE(LogIn());

    ASSERT_EQ(area->MyChair(), 0) << "the framework knows no own player yet";

    // The own turn on a free lead, the hand dealt: 3, 5 of diamonds, 5 of
    // clubs.
    const std::uint8_t cards[3] = {3, 5, 18};
    uiPlayCards* own = area->Children().hand[1];
    own->SetCards(cards, 3, 0, 0);
    own->ArrangeNow();
    area->State().cardsLeft[1] = 3;
    area->State().phase = 2;
    area->State().turn = 1; // chair 0 + 1
    area->State().lastPlayView = kNoView;
    area->LayoutPlayArea(area->GetWidth(), area->GetHeight(), 1);
    area->UpdateTurnButtons(0);
    ASSERT_EQ(area->Children().play->IsVisible(), 1);

    ClickAt(own->GetChild(1), 5, 40);
    ClickAt(own->GetChild(2), 5, 40);
    ASSERT_EQ(area->Children().play->IsEnabled(), 1) << "a pair may lead";
    const uiButton* play = area->Children().play;
    ClickAt(play, play->GetWidth() / 2, play->GetHeight() / 2);

    // {1036, 42} and the message: chair 0, two cards, voice on, a pair, the
    // cards, no jokers.
    Bytes expected = {0x0C, 0x04, 42, 0, 0, 2, 0, 2, 0, 0, 0, 5, 18};
    expected.resize(4 + 42, 0);
    Bytes payload;
    ASSERT_TRUE(WithPeer([&] {
        ScriptedPeer::Frame frame;
        // Keep-alives may come first.
        while (peer->ReadFrame(frame)) {
            if (frame.command != CMDT_GAME_TOSERVER) continue;
            payload = frame.payload;
            return true;
        }
        return false;
    })) << (peer->Failures().empty() ? "" : peer->Failures().back());
    EXPECT_EQ(payload, expected);
    EXPECT_EQ(area->Children().play->IsVisible(), 0);
}

} // namespace
