// The result panel, the settings dialog and the award certificate in a real
// window on a private X server, drawn from the project's resource kit (the
// game pack with its password, the framework pack) over the table's
// background: four Chinese names, the header and total in the game's bold
// 15 px font, the certificate's name and hand in the bold 16 px font, the
// dialogs' bold 12 px texts. The screen is read back and written as a PNG
// to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileLayer.h"
#include "engine/core/IniFile.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "game/AwardDialog.h"
#include "game/GameDialogs.h"
#include "game/GameFonts.h"
#include "game/GameTickHarness.h"
#include "game/PanelParts.h"
#include "game/ResultPanel.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

namespace {

constexpr int kW = 800, kH = 600;

std::string KitFile(const std::string& name)
{
    std::ifstream in(std::string(KV_KIT_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game pack's password as the kit's Config.ini holds it.
std::string KitPassword()
{
    const std::string text = KitFile("Config.ini");
    IIniFile* ini = CreateIniFile();
    std::string password;
    if (ini && ini->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0))
        password = ini->GetValue("GAME", "PackPassword", "", nullptr);
    if (ini) ini->Release();
    return password;
}

TEST(PanelsRealWindow, the_result_panel_settings_and_award_dialogs_from_the_kit_over_the_table)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);

    const std::string kitDir = plat::FromNativePath(KV_KIT_DIR) + "\\";
    const std::string password = KitPassword();
    ASSERT_FALSE(password.empty()) << "the kit's Config.ini";
    (void)gametest::LoadGamePack(kitDir + "Game.Dat", "Game.xml", password.c_str()); // its voices need no sound here
    (void)gametest::LoadGamePack(kitDir + "Framework.Dat", "Framework.xml", nullptr);
    for (const char* name : {"game.endback", "game.setupback", "game.GiftBack", "game.gamelogo", "Video.NameUiBack"})
        ASSERT_NE(GetAnimation(name), nullptr) << name;
    ASSERT_EQ(CreateGameFonts(), 1);
    seamtest::RecordingFrameworkServices fw;
    fw.SetRoomMode(3); // the result panel at once

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("Kelvane panels", kW, kH, GWF_POPUP | GWF_DBLCLKS, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* table = new gametest::EventRecorder;
    ASSERT_EQ(kernel->AppendChild(table, 0, 0), 1);
    table->SetSize(kW, kH);
    GUI* logo = AttachImage(table, "游戏区背景", "game.gamelogo", table, 0, 0);
    ASSERT_NE(logo, nullptr);
    logo->CenterOn(table, 0, 0);
    logo->Enable(0);

    // The result of a game won, four Chinese names (two of them cut).
    auto result = std::make_unique<ResultPanel>();
    ASSERT_EQ(result->Create("结束面板", 0, 0, table, 0), 1);
    ResultPanel* panel = AdoptChild(table, std::move(result), 5, 40);
    ASSERT_NE(panel, nullptr);
    panel->Show(0);
    ResultSummary summary;
    summary.kind = 2;
    summary.bind = 1;
    summary.bald = 1;
    summary.totalMultiple = 32;
    summary.outcome = 1;
    const char names[4][kNameFieldBytes] = {"张三", "李四海", "王小明同学你好", "欧阳上官司马诸葛"};
    const std::int64_t scores[4] = {1280, -640, 5000000000, -5000000640};
    const std::uint8_t sevens[4] = {2, 0, 0, 0}, eights[4] = {0, 1, 0, 0}, jokers[4] = {0, 0, 1, 0};
    panel->Fill(summary, names, scores, sevens, eights, jokers);

    auto settings = std::make_unique<SettingsDialog>();
    ASSERT_EQ(settings->Create("设置面板", 0, 0, table, 0), 1);
    SettingsDialog* setup = AdoptChild(table, std::move(settings), 0, 0);
    ASSERT_NE(setup, nullptr);
    setup->Show(0);
    setup->SetFont(0);
    setup->Open(1, 0, 0, 1);

    auto award = std::make_unique<AwardDialog>();
    ASSERT_EQ(award->Create("奖状", 0, 0, table, 0), 1);
    AwardDialog* certificate = AdoptChild(table, std::move(award), 375, 335);
    ASSERT_NE(certificate, nullptr);
    certificate->Show(0);
    certificate->Fill("张三", "【  四个王、七喜  】", "http://kelvane.example/award", "咨询电话：400-123-4567",
                      "2024-5-6");

    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    pacer->Enable(0);
    ASSERT_EQ(kernel->AppendChild(pacer, kW - 1, kH - 1), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);
    std::vector<std::uint32_t> shot;
    int frames = 0;
    pacer->onUpdate = [&](float) {
        journal.Clear();
        ++frames;
        // The settings dialog to the free top right once it has slid in.
        if (frames == 16) setup->SetPosition(495, 20);
        if (frames == 24) {
            const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
            shot = server->Grab(origin.x, origin.y, kW, kH);
            plat::PostQuitMessage(0);
        }
    };
    ASSERT_EQ(kernel->Run(0, gametest::kTableColour, 30, 1), 1);
    ASSERT_EQ(shot.size(), static_cast<size_t>(kW * kH));
    const std::string path = gametest::ScreenshotDirectory() + "/panels_dialogs.png";
    EXPECT_TRUE(plat::testing::WritePng(path, shot, kW, kH)) << path;
    // The small texts twice as large: the result rows and the certificate's foot.
    auto zoom = [&](const char* name, int x0, int y0, int w, int h) {
        std::vector<std::uint32_t> big(static_cast<size_t>(4 * w * h));
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                big[static_cast<size_t>(y) * 2 * w + x] = shot[static_cast<size_t>(y0 + y / 2) * kW + x0 + x / 2];
        EXPECT_TRUE(plat::testing::WritePng(gametest::ScreenshotDirectory() + "/" + name, big, 2 * w, 2 * h));
    };
    zoom("panels_result_rows.png", 5, 100, 480, 200);
    zoom("panels_award_foot.png", 395, 455, 405, 145);

    // Where the texts are, something other than their background is drawn.
    EXPECT_STREQ(panel->GetRow(2).name->GetText(), "王小明同学你...");
    EXPECT_STREQ(panel->GetRow(3).name->GetText(), "欧阳上官司马...");
    EXPECT_EQ(certificate->GetX(), 395) << "slid in";
    EXPECT_EQ(setup->IsVisible(), 1);
    // Pixels of a text's box unlike the one just right of the box: the glyphs.
    auto area = [&](const GUI* c) {
        const auto row = [&](int y) { return shot.begin() + static_cast<std::ptrdiff_t>(y) * kW + c->GetAbsX(); };
        const std::uint32_t plain = *(row(c->GetAbsY()) + c->GetWidth() + 2);
        long n = 0;
        for (int y = c->GetAbsY(); y < c->GetAbsY() + c->GetHeight(); ++y)
            n += std::count_if(row(y), row(y) + c->GetWidth(), [&](std::uint32_t p) { return p != plain; });
        return n;
    };
    for (int i = 0; i < 4; ++i) EXPECT_GT(area(panel->GetRow(i).name), 20) << "name " << i;
    EXPECT_GT(area(panel->GetHeader()), 40);
    EXPECT_GT(area(certificate->GetName()), 20);
    EXPECT_GT(area(setup->GetCaption(0)), 20);

    kernel->Destroy();
    ReleaseGameFonts();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
    GetResourceManager()->ReleaseResources();
    DetachAllPacks();
}

} // namespace
