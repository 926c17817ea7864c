// The tooltip on the real kernel over the headless backend, its skin in
// memory and from a real pack.
#include <gtest/gtest.h>

#include <memory>

#include "PopupTestSupport.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/uiTextHint.h"
#include "platform/Gdi.h"

namespace {

// Runs with the built-in glyphs, in which an ASCII character is 6 pixels wide, so text widths do
// not depend on the fonts of the machine.
class TextHint : public kerneltest::KernelFixture {
protected:
    // The call returns the setting it replaces, which the destructor hands back so that other
    // tests are not affected.
    TextHint() { m_oldGlyphs = plat::UseBuiltInGlyphs(true); }
    ~TextHint() override { plat::UseBuiltInGlyphs(m_oldGlyphs); }

    // Creates a hint and passes its ownership to the kernel. The background and text children
    // exist only after a successful attach, so a test has to add the animation first.
    uiTextHint* Attach()
    {
        auto hint = std::make_unique<uiTextHint>();
        EXPECT_EQ(hint->Create("ItemList", 1, 1, nullptr, 0), 1);
        return AdoptChild<uiTextHint>(kernel, std::move(hint), 0, 0);
    }
    // The attached hint holds its background as child 0 and its text as child 1.
    GUI* Back(uiTextHint* h) { return h->GetChild(0); }
    GUI* Text(uiTextHint* h) { return h->GetChild(1); }

    ctltest::Animations animations;
    bool m_oldGlyphs = false;
};

} // namespace

TEST_F(TextHint, the_background_is_ten_wider_than_the_text_and_sixteen_high)
{
    // The three frames are 5, 6 and 5 pixels high, which makes up the 16 pixels expected of the
    // background.
    animations.Add("Framework.TextHint", {{30, 5}, {30, 6}, {30, 5}});
    uiTextHint* hint = Attach();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->GetChildCount(), 2);
    EXPECT_EQ(Text(hint)->GetX(), 5);
    EXPECT_EQ(Text(hint)->GetY(), 2);
    EXPECT_FALSE(Back(hint)->IsEnabled()) << "the background takes no hits";
    hint->SetText("abcdefghij"); // ten ASCII characters of 6 pixels
    EXPECT_EQ(Text(hint)->GetWidth(), 60);
    // 60 pixels of text plus 10: the text starts at x 5, which leaves 5 pixels on either side.
    EXPECT_EQ(Back(hint)->GetWidth(), 70);
    EXPECT_EQ(Back(hint)->GetHeight(), 16);
}

TEST_F(TextHint, an_empty_text_keeps_the_last_width)
{
    animations.Add("Framework.TextHint", {{30, 5}, {30, 6}, {30, 5}});
    uiTextHint* hint = Attach();
    ASSERT_NE(hint, nullptr);
    hint->SetText("abcd");
    // Measured rather than written as a number, since what counts is that the empty text leaves it
    // unchanged.
    const int width = Text(hint)->GetWidth();
    hint->SetText("");
    EXPECT_EQ(Text(hint)->GetWidth(), width);
    EXPECT_EQ(Back(hint)->GetWidth(), width + 10);
}

TEST_F(TextHint, without_its_animation_the_hint_cannot_be_attached)
{
    auto hint = std::make_unique<uiTextHint>();
    ASSERT_EQ(hint->Create("ItemList", 1, 1, nullptr, 0), 1);
    // The raw pointer is passed and the attach fails, so the unique_ptr remains the owner and
    // frees the hint.
    EXPECT_EQ(kernel->AppendChild(hint.get(), 0, 0), 0);
    // A failed attach must not leave one of the two children behind.
    EXPECT_EQ(hint->GetChildCount(), 0);
}

namespace {

// The tooltip from the skin of a real pack, as the program has it.
class TextHintFromPack : public popuptest::PopupFixture {};

} // namespace

TEST_F(TextHintFromPack, a_60_pixel_text_stands_at_5_2_on_a_70_by_16_skin)
{
    ASSERT_EQ(LoadAnimations(), 1);
    auto made = std::make_unique<uiTextHint>();
    ASSERT_EQ(made->Create("ItemList", 1, 1, nullptr, 0), 1);
    uiTextHint* hint = AdoptChild<uiTextHint>(&kernel, std::move(made), 0, 0);
    ASSERT_NE(hint, nullptr);
    auto* back = dynamic_cast<uiStyleCtrl*>(hint->GetChild(0));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsVertical());
    hint->SetText("0123456789");
    EXPECT_EQ(hint->GetChild(1)->GetWidth(), 60);
    EXPECT_EQ(hint->GetChild(1)->GetX(), 5);
    EXPECT_EQ(hint->GetChild(1)->GetY(), 2);
    EXPECT_EQ(back->GetWidth(), 70);
    EXPECT_EQ(back->GetHeight(), 16);
    // Null is accepted and treated like an empty text, so the 70 pixels from the ten digits
    // remain.
    hint->SetText(nullptr);
    EXPECT_EQ(back->GetWidth(), 70) << "an empty text keeps the width";
    // Runs a whole frame while the text is null, so that drawing meets this state too.
    kernel.Frame();
}

TEST_F(TextHintFromPack, a_pack_without_the_skin_leaves_the_hint_unattached_and_logs_nothing)
{
    // Loads the pack without the named skin. Loading still succeeds, so the hint alone has to deal
    // with the gap.
    ASSERT_EQ(LoadAnimations({"TextHint"}), 1);
    // Starts watching after the pack is loaded, so it sees what creating and attaching the hint
    // would log.
    restest::LogWatch log;
    auto made = std::make_unique<uiTextHint>();
    ASSERT_EQ(made->Create("ItemList", 1, 1, nullptr, 0), 1);
    EXPECT_EQ(AdoptChild<uiTextHint>(&kernel, std::move(made), 0, 0), nullptr);
    EXPECT_FALSE(log.Saw("TextHint"));
}
