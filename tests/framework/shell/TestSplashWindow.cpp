// The splash window "LoadWnd" on the headless window system: where it
// stands, which bitmap it shows and what it does without one.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "framework/shell/SplashWindow.h"
#include "platform/TempDir.h"
#include "platform/TestBmp.h"
#include "platform/WindowFixture.h"
#include "platform/headless/HeadlessBackend.h"

using kvtest::SolidBmp;
using kvtest::TempDir;

namespace {

// Each test gets a directory of its own as the resource directory, so a bitmap written to m_dir
// under Res is what the splash window finds, and a test that writes none runs without one.
class Splash : public kvtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The resource directory is a setting of the whole process. It is remembered here and put
        // back in TearDown, otherwise later tests would look for their files in this test's
        // directory.
        m_oldDirectory = GetResourceDirectory();
        ASSERT_EQ(SetResourceDirectory(m_dir.Win().c_str()), 1);
    }
    void TearDown() override
    {
        SetResourceDirectory(m_oldDirectory.c_str());
        WindowTest::TearDown();
    }

    // Shows the window and paints it at once, as the framework does.
    void ShowNow(plat::HWND h)
    {
        // Showing and updating are separate steps: UpdateWindow paints at once, so the pixels can
        // be read without running a message loop.
        plat::ShowWindow(h, plat::SW_SHOW);
        plat::UpdateWindow(h);
    }

    TempDir m_dir;
    std::string m_oldDirectory;
};

} // namespace

TEST_F(Splash, is_a_borderless_136_by_130_popup_centred_in_the_work_area)
{
    plat::HWND h = CreateSplashWindow(nullptr);
    ASSERT_NE(h, nullptr);
    char title[32] = {};
    plat::GetWindowTextA(h, title, sizeof title);
    EXPECT_STREQ(title, "LoadWnd");
    EXPECT_EQ(plat::GetParent(h), nullptr);
    plat::RECT r{};
    // Centred means (1280 - 136) / 2 = 572 from the left and (984 - 130) / 2 = 427 from the top.
    plat::GetWindowRect(h, &r);
    // The headless work area is 1280 x 984.
    EXPECT_EQ(r, (plat::RECT{572, 427, 572 + 136, 427 + 130}));
    EXPECT_FALSE(plat::IsWindowVisible(h)) << "shown by the framework";
    plat::WNDCLASSEXA wc{};
    ASSERT_TRUE(plat::GetClassInfoExA(nullptr, "LoadWnd", &wc));
    EXPECT_EQ(wc.style, plat::CS_HREDRAW | plat::CS_VREDRAW);
    EXPECT_EQ(plat::GetCursorId(wc.hCursor), plat::IDC_ARROW);
}

TEST_F(Splash, without_a_loadwnd_section_shows_res_loading_bmp_beside_the_program)
{
    m_dir.Write("Res/Loading.bmp", SolidBmp(136, 130, 0x336699));
    IIniFile* layout = CreateIniFile();
    // 14 is the length of the text without its terminating null: 8 characters for the section line
    // and 6 for the key line.
    ASSERT_EQ(layout->LoadMemory("[OTHER]\nKEY=1\n", 14, 0), 1);
    plat::HWND h = CreateSplashWindow(layout);
    // Released before the window is first painted, so the window must not need the layout any more
    // once it has been created.
    layout->Release();
    ASSERT_NE(h, nullptr);
    ShowNow(h);
    EXPECT_EQ(plat::GetWindowPixel(h, 0, 0), 0x336699u);
    // The last pixel of a 136 by 130 picture; together with 0, 0 it shows that the bitmap covers
    // the window from corner to corner.
    EXPECT_EQ(plat::GetWindowPixel(h, 135, 129), 0x336699u);
}

TEST_F(Splash, the_layout_names_another_bitmap)
{
    // Both bitmaps exist and differ in colour, so the pixel tells which one was taken.
    m_dir.Write("Res/Loading.bmp", SolidBmp(136, 130, 0x336699));
    m_dir.Write("Skin/wait.bmp", SolidBmp(136, 130, 0xCC0011));
    IIniFile* layout = CreateIniFile();
    // The layout writes the path with a backslash, and it has to lead to the file written above
    // with a forward slash.
    const char text[] = "[LOADWND]\nRESLOADING=Skin\\wait.bmp\n";
    ASSERT_EQ(layout->LoadMemory(text, sizeof text - 1, 0), 1);
    plat::HWND h = CreateSplashWindow(layout);
    layout->Release();
    ShowNow(h);
    EXPECT_EQ(plat::GetWindowPixel(h, 10, 10), 0xCC0011u);
}

TEST_F(Splash, a_smaller_bitmap_fills_only_its_part)
{
    m_dir.Write("Res/Loading.bmp", SolidBmp(20, 10, 0x00FF00));
    plat::HWND h = CreateSplashWindow(nullptr);
    ShowNow(h);
    // The 20 by 10 bitmap covers x 0 to 19 and y 0 to 9. The neighbours to the right and below
    // stay 0, so it is drawn from the top left corner without stretching.
    EXPECT_EQ(plat::GetWindowPixel(h, 19, 9), 0x00FF00u);
    EXPECT_EQ(plat::GetWindowPixel(h, 20, 9), 0u);
    EXPECT_EQ(plat::GetWindowPixel(h, 19, 10), 0u);
}

TEST_F(Splash, without_the_file_shows_nothing_and_keeps_its_size)
{
    plat::HWND h = CreateSplashWindow(nullptr);
    ASSERT_NE(h, nullptr);
    ShowNow(h);
    // The middle of the 136 by 130 window; it stays 0 because nothing was drawn there.
    EXPECT_EQ(plat::GetWindowPixel(h, 68, 65), 0u);
    plat::RECT client{};
    plat::GetClientRect(h, &client);
    EXPECT_EQ(client, (plat::RECT{0, 0, 136, 130}));
    EXPECT_TRUE(plat::IsWindowVisible(h));
}

TEST_F(Splash, a_second_splash_after_the_first_is_gone_loads_again)
{
    m_dir.Write("Res/Loading.bmp", SolidBmp(136, 130, 0x102030));
    plat::HWND first = CreateSplashWindow(nullptr);
    // The first window goes without ever being shown. Whatever it gave up on the way out, the
    // second one must be able to set up again and paint the bitmap.
    ASSERT_TRUE(plat::DestroyWindow(first));
    plat::HWND second = CreateSplashWindow(nullptr);
    ASSERT_NE(second, nullptr);
    ShowNow(second);
    EXPECT_EQ(plat::GetWindowPixel(second, 1, 1), 0x102030u);
}
