// The input method support: loading the module and its entry points, and
// placing the composition window at the caret with the edit control's font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gui/Ime.h"
#include "platform/Modules.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Each test runs with one popup window in a freshly reset window system. The loaded module is
// state shared by the free functions, not by the fixture, so the destructor unloads it; a test
// that expects nothing loaded can then run after one that loaded something.
class ImeTest : public ::testing::Test {
protected:
    ImeTest()
    {
        plat::ResetWindowSystem();
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &plat::DefWindowProcA;
        wc.lpszClassName = "ImeTestWindow";
        plat::RegisterClassExA(&wc);
        hwnd = plat::CreateWindowExA(0, "ImeTestWindow", "ime", plat::WS_POPUP, 100, 50, 200, 100, nullptr, nullptr,
                                     nullptr, nullptr);
    }
    ~ImeTest() override
    {
        UnloadImeModule();
        plat::ResetWindowSystem();
    }

    // Reads what the headless backend noted for the window. The x is -1 until a composition window
    // is placed, which is how the tests below see that nothing happened.
    plat::POINT ImePosition() const { return plat::headless::Current()->Window(hwnd)->imePosition; }

    // The calls the recording module got since the last look.
    static std::string RecordedCalls()
    {
        plat::HMODULE module = plat::GetModuleHandleA("ImmRecorder.dll");
        if (!module)
            return "(not loaded)";
        // The log is copied into a string before the reset call, so clearing the recorder cannot
        // change the answer.
        std::string log = plat::GetProcAs<const char* (*)()>(module, "ImmRecorderLog")();
        plat::GetProcAs<void (*)()>(module, "ImmRecorderReset")();
        return log;
    }

    static plat::LOGFONTA Font(const char* face, int height)
    {
        plat::LOGFONTA font{};
        font.lfHeight = height;
        // Copies at most one byte less than the field; the zeroed struct supplies the terminator
        // even for a face name that is cut short.
        std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
        return font;
    }

    plat::HWND hwnd = nullptr;
};

TEST_F(ImeTest, the_platform_module_places_the_composition_window_at_the_caret)
{
    // Checked here because a fatal assertion cannot be used in the fixture's constructor.
    ASSERT_NE(hwnd, nullptr);
    ASSERT_EQ(LoadImeModule(), 1);
    EXPECT_EQ(IsImeModuleLoaded(), 1);
    EXPECT_EQ(LoadImeModule(), 1) << "loading again keeps what is known";
    const plat::LOGFONTA font = Font("SimSun", -12);
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 30, 12, &font), 1);
    EXPECT_EQ(ImePosition().x, 30);
    EXPECT_EQ(ImePosition().y, 12);
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 44, 8, nullptr), 1) << "a null font only moves the window";
    EXPECT_EQ(ImePosition().x, 44);
    EXPECT_EQ(ImePosition().y, 8);
}

// The answer tells whether the module is usable, not whether anything was placed: a null or
// destroyed window still gives 1, while 0 is kept for a missing module.
TEST_F(ImeTest, a_window_without_an_input_context_answers_one_and_changes_nothing)
{
    ASSERT_EQ(LoadImeModule(), 1);
    EXPECT_EQ(SetImeCompositionWindow(nullptr, 5, 5, nullptr), 1);
    plat::HWND gone = hwnd;
    plat::DestroyWindow(hwnd);
    EXPECT_EQ(SetImeCompositionWindow(gone, 5, 5, nullptr), 1);
}

TEST_F(ImeTest, without_the_module_nothing_is_placed_and_the_answer_is_zero)
{
    EXPECT_EQ(IsImeModuleLoaded(), 0);
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 30, 12, nullptr), 0) << "never loaded";
    EXPECT_EQ(ImePosition().x, -1);

    EXPECT_EQ(LoadImeModuleNamed("NoSuchImm.dll"), 0) << "a library that is not there";
    EXPECT_EQ(IsImeModuleLoaded(), 0);
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 30, 12, nullptr), 0);

    // A full load and unload must lead back to the same refusal as before the first load.
    ASSERT_EQ(LoadImeModule(), 1);
    EXPECT_EQ(UnloadImeModule(), 1);
    EXPECT_EQ(UnloadImeModule(), 1) << "unloading twice is harmless";
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 30, 12, nullptr), 0) << "unloaded";
    EXPECT_EQ(ImePosition().x, -1);
}

// A failed load can still hold the library, so UnloadImeModule is needed after an answer of 0 too.
TEST_F(ImeTest, a_module_missing_an_entry_point_counts_as_not_loaded_but_stays_until_unloaded)
{
    EXPECT_EQ(LoadImeModuleNamed("ImmPartial.dll"), 0);
    EXPECT_EQ(IsImeModuleLoaded(), 0);
    EXPECT_NE(plat::GetModuleHandleA("ImmPartial.dll"), nullptr) << "the library stays loaded";
    EXPECT_EQ(SetImeCompositionWindow(hwnd, 1, 2, nullptr), 0);
    EXPECT_EQ(UnloadImeModule(), 1);
    EXPECT_EQ(plat::GetModuleHandleA("ImmPartial.dll"), nullptr);
}

TEST_F(ImeTest, the_calls_run_in_order_get_font_window_release_and_a_null_font_sets_none)
{
    ASSERT_EQ(LoadImeModuleNamed("ImmRecorder.dll"), 1);
    // Empties the log, so that the first case sees only its own calls.
    RecordedCalls();
    const plat::LOGFONTA font = Font("SimSun", -12);
    struct Case {
        const char* name;
        plat::HWND window;
        const plat::LOGFONTA* font;
        const char* calls;
    } cases[] = {
        {"font and caret", hwnd, &font, "get;font SimSun -12;window 2 7,9;release;"},
        {"caret only", hwnd, nullptr, "get;window 2 7,9;release;"},
        {"no input context", nullptr, &font, "get;"},
    };
    // With a null window the log ends at "get;": no context was obtained, so there is none to
    // place or to release.
    for (const Case& c : cases) {
        EXPECT_EQ(SetImeCompositionWindow(c.window, 7, 9, c.font), 1) << c.name;
        EXPECT_EQ(RecordedCalls(), c.calls) << c.name;
    }
}

} // namespace
