// The kit's layout file through the framework's own reader and panels: read
// with TinyXML in its legacy encoding from the kit's directory as named by
// the kit's Layout.ini, then its current group built into a root panel of a
// 1024 x 768 client in a headless window, with the kit's animations.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/IniFile.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/LayoutIni.h"
#include "framework/shell/RecordingGameView.h"
#include "framework/shell/uiPanel.h"
#include "tools/kit/KitTestSupport.h"

namespace {

class KitPanels : public kerneltest::KernelFixture {
protected:
    KitPanels()
    {
        kittest::LoadKit();
        ini = CreateIniFile();
        const std::string text = kittest::KitFile("Layout.ini");
        EXPECT_EQ(ini->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
        SetLayoutIni(ini);
        game = new seamtest::RecordingGameView;
        EXPECT_EQ(game->Create("GameUI", 800, 600, nullptr, 0), 1);
        SetGameArea(game);
    }
    ~KitPanels() override
    {
        SetGameArea(nullptr);
        if (!game->GetParent())
            delete game;
        DestroyAllKernels();
        ClearControlPools();
        ClearConfigGroups();
        SetLayoutIni(nullptr);
        ini->Release();
    }

    IIniFile* ini = nullptr;
    seamtest::RecordingGameView* game = nullptr;
};

ConfigMatch ByKeyword(int kind, const char* keyword)
{
    ConfigMatch m;
    m.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_KEYWORD;
    m.kind = kind;
    m.keyword = keyword;
    return m;
}

TEST_F(KitPanels, the_kit_s_layout_builds_every_control_of_its_group)
{
    ASSERT_EQ(LoadFrameworkConfig(), 1);
    ConfigNode* group = FindConfigGroup(GetConfigGroupId());
    ASSERT_NE(group, nullptr);

    // The client area the root panel is laid out in.
    auto* client = new GUI;
    ASSERT_EQ(client->Create("client", 1024, 768, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(client, 0, 0), 1);
    auto* root = new uiPanel;
    ASSERT_EQ(root->Create("标题栏", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(root->SetConfig(group), 1);
    ASSERT_EQ(client->AppendChild(root, 0, 0), 1);
    ASSERT_EQ(root->CreateChildren(), 1);
    EXPECT_EQ(root->GetWidth(), 1024);
    EXPECT_EQ(root->GetHeight(), 768);

    // The well-known controls are found where the framework looks for them.
    const struct {
        int kind;
        const char* keyword;
    } known[] = {
        {CK_CFG_TITLE_BAR, "KW_TITLE_BAR"},         {CK_BUTTON, "KW_TITLE_BAR_BTN_CLOSE"},
        {CK_BUTTON, "KW_TITLE_BAR_BTN_RESTORE"},    {CK_BUTTON, "KW_TITLE_BAR_BTN_MAXIMIZE"},
        {CK_USER_LIST, "KW_USER_LIST"},             {CK_CFG_ITEM_VIEW, "KW_ITEM_VIEW"},
        {CK_BUTTON, "KW_ITEM_VIEW_BTN_PREV"},       {CK_BUTTON, "KW_ITEM_VIEW_BTN_NEXT"},
        {CK_GUI, "KW_ITEM_CASE_IMG"},               {CK_RICH_VIEW, "KW_CHAT_PANEL_RICH_VIEW"},
        {CK_EDIT_CTRL, "KW_CHAT_PANEL_EDIT_CTRL"},  {CK_BUTTON, "KW_CHAT_PANEL_BTN_SEND"},
    };
    for (const auto& k : known) {
        GUI* control = root->FindChild(ByKeyword(k.kind, k.keyword));
        ASSERT_NE(control, nullptr) << k.keyword;
        EXPECT_TRUE(control->IsDescendantOf(root)) << k.keyword;
    }
    // Buttons carry their four looks; the restore button starts hidden.
    GUI* close = root->FindChild(ByKeyword(CK_BUTTON, "KW_TITLE_BAR_BTN_CLOSE"));
    EXPECT_GE(close->GetFrameCount(), 4);
    EXPECT_EQ(root->FindChild(ByKeyword(CK_BUTTON, "KW_TITLE_BAR_BTN_RESTORE"))->IsVisible(), 0);
    // The game area below the title bar, left of the right-hand column.
    EXPECT_EQ(game->GetParent(), root);
    EXPECT_EQ(game->GetY(), 28);
    EXPECT_EQ(game->GetX() + game->GetWidth(), 1024 - 219);
    EXPECT_EQ(game->GetY() + game->GetHeight(), 768);
}

} // namespace
