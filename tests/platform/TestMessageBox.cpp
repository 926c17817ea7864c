/*
 * Checks message boxes that answer by themselves and keep a record of what they showed. An answer
 * comes from the queue while it holds one, otherwise from the default button encoded in the type.
 * The record outlives a single test, so the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include "platform/MessageBox.h"

using namespace plat;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ClearShownMessageBoxes(); }
    void TearDown() override { ClearShownMessageBoxes(); }
};

} // namespace

TEST_F(MessageBoxTest, default_answer_is_the_default_button_of_the_type)
{
    // The MB_DEFBUTTON bits pick a button by position: the second of abort, retry, ignore is
    // retry. A position the box does not have falls back to the first button, as with the third of
    // retry and cancel.
    struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // only one button: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONERROR, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},
    };
    for (auto& c : cases) {
        EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << std::hex << c.type;
    }
}

TEST_F(MessageBoxTest, shown_boxes_are_recorded_with_their_texts_in_order)
{
    MessageBoxA(nullptr, "登录游戏服务器失败", "提示", MB_OK);
    MessageBoxA(nullptr, "second", nullptr, MB_YESNO | MB_ICONERROR);
    auto shown = GetShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "登录游戏服务器失败");
    EXPECT_EQ(shown[0].caption, "提示");
    EXPECT_EQ(shown[0].type, MB_OK);
    EXPECT_EQ(shown[0].answer, IDOK);
    EXPECT_EQ(shown[1].caption, "Error"); // a null caption
    EXPECT_EQ(shown[1].answer, IDYES);
    ClearShownMessageBoxes();
    EXPECT_TRUE(GetShownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, queued_answers_replace_the_default_once_each)
{
    QueueMessageBoxAnswer(IDNO);
    QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "c", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "b", "c", MB_OKCANCEL), IDCANCEL);
    // Both queued answers are used up, so the default of the type is back: yes for MB_YESNO.
    EXPECT_EQ(MessageBoxA(nullptr, "c", "c", MB_YESNO), IDYES);
    EXPECT_EQ(GetShownMessageBoxes().at(0).answer, IDNO);
}

TEST_F(MessageBoxTest, a_null_text_shows_an_empty_box)
{
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "c", MB_OK), IDOK);
    EXPECT_EQ(GetShownMessageBoxes().at(0).text, "");
}
