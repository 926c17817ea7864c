// Animation data: frames, their container and the frame record pool.
#include <gtest/gtest.h>

#include <string>

#include "engine/resource/Animation.h"
#include "engine/resource/PlayerFrame.h"

namespace {

// An animation of frames with the given keywords and widths.
void Fill(Animation& animation, std::initializer_list<const char*> keywords, int width = 0) {
    for (const char* keyword : keywords) {
        // Position -1 appends, so the frames stand in the order of the keywords. The animation
        // owns the frame; the pointer is borrowed to fill it in.
        IAnimationFrame* frame = animation.InsertFrame(-1);
        // A failure leaves this helper but not the test that called it, which goes on with the
        // frames added so far.
        ASSERT_NE(frame, nullptr);
        frame->SetKeyword(keyword);
        frame->SetWidth(width);
    }
}

// The text getters answer an empty string for a text that was never set, not null, so callers can
// compare it without a check.
TEST(AnimationFrame, a_new_frame_is_all_zero_and_empty) {
    AnimationFrame frame;
    EXPECT_STREQ(frame.GetKeyword(), "");
    EXPECT_STREQ(frame.GetTextureName(), "");
    EXPECT_STREQ(frame.GetEffectName(), "");
    EXPECT_FALSE(frame.HasKeyword());
    EXPECT_FALSE(frame.HasTextureName());
    EXPECT_FALSE(frame.HasEffectName());
    EXPECT_EQ(frame.GetDelay(), 0);
    EXPECT_EQ(frame.GetMethod(), 0);
    EXPECT_EQ(frame.GetOffsetX(), 0);
    EXPECT_EQ(frame.GetOffsetY(), 0);
    EXPECT_EQ(frame.GetX(), 0);
    EXPECT_EQ(frame.GetY(), 0);
    EXPECT_EQ(frame.GetWidth(), 0);
    EXPECT_EQ(frame.GetHeight(), 0);
    EXPECT_EQ(frame.GetAlpha(), 0);
}

TEST(AnimationFrame, numeric_setters_answer_the_old_value) {
    AnimationFrame frame;
    // Pairs each setter with its getter through member pointers of the interface, so one loop
    // covers the numeric fields and the name tells which one failed.
    struct Field {
        const char* name;
        int (IAnimationFrame::*set)(int);
        int (IAnimationFrame::*get)() const;
    };
    const Field fields[] = {
        {"delay", &IAnimationFrame::SetDelay, &IAnimationFrame::GetDelay},
        {"method", &IAnimationFrame::SetMethod, &IAnimationFrame::GetMethod},
        {"offsetX", &IAnimationFrame::SetOffsetX, &IAnimationFrame::GetOffsetX},
        {"offsetY", &IAnimationFrame::SetOffsetY, &IAnimationFrame::GetOffsetY},
        {"x", &IAnimationFrame::SetX, &IAnimationFrame::GetX},
        {"y", &IAnimationFrame::SetY, &IAnimationFrame::GetY},
        {"width", &IAnimationFrame::SetWidth, &IAnimationFrame::GetWidth},
        {"height", &IAnimationFrame::SetHeight, &IAnimationFrame::GetHeight},
    };
    IAnimationFrame& f = frame;
    for (const Field& field : fields) {
        // Each field goes from 0 to 7 to -3, and each call answers the value before it. The
        // negative number is kept as it is, also for a width or height, unlike the box of an
        // Animation.
        EXPECT_EQ((f.*field.set)(7), 0) << field.name;
        EXPECT_EQ((f.*field.set)(-3), 7) << field.name;
        EXPECT_EQ((f.*field.get)(), -3) << field.name;
    }
    // Alpha stands apart from the table because it is tried with values that fit a byte, 0 to 255.
    EXPECT_EQ(f.SetAlpha(200), 0);
    EXPECT_EQ(f.SetAlpha(255), 200);
    EXPECT_EQ(f.GetAlpha(), 255);
}

TEST(AnimationFrame, texts_of_up_to_63_characters_are_kept_and_longer_ones_refused) {
    AnimationFrame frame;
    IAnimationFrame& f = frame;
    struct Field {
        const char* name;
        int (IAnimationFrame::*set)(const char*);
        const char* (IAnimationFrame::*get)() const;
        int (IAnimationFrame::*has)() const;
    };
    const Field fields[] = {
        {"keyword", &IAnimationFrame::SetKeyword, &IAnimationFrame::GetKeyword, &IAnimationFrame::HasKeyword},
        {"texture", &IAnimationFrame::SetTextureName, &IAnimationFrame::GetTextureName,
         &IAnimationFrame::HasTextureName},
        {"effect", &IAnimationFrame::SetEffectName, &IAnimationFrame::GetEffectName,
         &IAnimationFrame::HasEffectName},
    };
    // The longest text that still fits. One more character makes the setter answer 0 and change
    // nothing.
    const std::string longest(IAnimationFrame::kMaxText, 'k');
    for (const Field& field : fields) {
        EXPECT_EQ((f.*field.set)("Walk"), 1) << field.name;
        EXPECT_STREQ((f.*field.get)(), "Walk");
        EXPECT_TRUE((f.*field.has)());
        EXPECT_EQ((f.*field.set)(longest.c_str()), 1);
        // One side is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ((f.*field.get)(), longest);
        // A cut name could name another resource: the old text stays.
        EXPECT_EQ((f.*field.set)((longest + "k").c_str()), 0);
        EXPECT_EQ((f.*field.get)(), longest);
        // Null is accepted as a way to empty the text: the answer is 1, as for any stored text,
        // and the has-method then reports nothing set.
        EXPECT_EQ((f.*field.set)(nullptr), 1);
        EXPECT_STREQ((f.*field.get)(), "");
        EXPECT_FALSE((f.*field.has)());
    }
}

TEST(Animation, box_setters_answer_the_old_value_and_store_no_negative_size) {
    Animation animation;
    EXPECT_EQ(animation.SetWidth(80), 0);
    // The answer is the old 80, but what is stored for -5 is 0, as the getter shows.
    EXPECT_EQ(animation.SetWidth(-5), 80);
    EXPECT_EQ(animation.GetWidth(), 0);
    EXPECT_EQ(animation.SetHeight(60), 0);
    EXPECT_EQ(animation.SetHeight(-1), 60);
    EXPECT_EQ(animation.GetHeight(), 0);
    // Clip is kept as a flag. The 5 is stored as 1, so the next setter answers 1 and not 5.
    EXPECT_EQ(animation.SetClip(5), 0);
    EXPECT_EQ(animation.GetClip(), 1);
    EXPECT_EQ(animation.SetClip(0), 1);
    EXPECT_EQ(animation.GetClip(), 0);
}

TEST(Animation, insert_puts_frames_in_front_at_the_end_or_before_a_held_position) {
    Animation animation;
    // Apart from 0 and -1, a position must already hold a frame. The position just past the end is
    // refused, and appending is done with -1.
    EXPECT_EQ(animation.InsertFrame(1), nullptr) << "position 1 of an empty animation";
    IAnimationFrame* first = animation.InsertFrame(0);
    ASSERT_NE(first, nullptr);
    first->SetKeyword("b");
    EXPECT_EQ(animation.InsertFrame(1), nullptr) << "position 1 of a one-frame animation";
    // The frames grow from b to bd, then abd with a at position 0, and at last abcd, since c goes
    // in before the d that held position 2.
    animation.InsertFrame(-1)->SetKeyword("d");
    animation.InsertFrame(0)->SetKeyword("a");
    animation.InsertFrame(2)->SetKeyword("c");
    EXPECT_EQ(animation.InsertFrame(-2), nullptr);
    // With four frames the last held position is 3, so 4 is refused just as 1 was for a single
    // frame.
    EXPECT_EQ(animation.InsertFrame(4), nullptr);

    ASSERT_EQ(animation.GetFrameCount(), 4);
    std::string order;
    for (int i = 0; i < animation.GetFrameCount(); ++i)
        order += animation.GetFrame(i)->GetKeyword();
    EXPECT_EQ(order, "abcd");
    // The frame made first is still the same object after frames were put on both sides of it, so
    // pointers to frames survive later insertions.
    EXPECT_EQ(animation.GetFrame(1), first);
    EXPECT_EQ(animation.GetDeclaredFrameCount(), 4);
}

TEST(Animation, positions_outside_the_frames_are_refused_negative_ones_too) {
    Animation animation;
    Fill(animation, {"a", "b", "c"});
    // 3 is the first position past the end. The negative values guard against an upper-bound check
    // alone, which -1 would pass.
    for (const int index : {-1, -7, 3, 100}) {
        EXPECT_EQ(animation.GetFrame(index), nullptr) << index;
        EXPECT_EQ(animation.GetFrameKeyword(index), nullptr) << index;
        EXPECT_EQ(animation.DeleteFrame(index), 0) << index;
    }
    // The refused deletions left the three frames as they were.
    EXPECT_EQ(animation.GetFrameCount(), 3);
    EXPECT_STREQ(animation.GetFrameKeyword(2), "c");
}

TEST(Animation, delete_and_clear_remove_frames) {
    Animation animation;
    Fill(animation, {"a", "b", "c"});
    EXPECT_EQ(animation.DeleteFrame(1), 1);
    ASSERT_EQ(animation.GetFrameCount(), 2);
    // Deleting b closes the gap, so c moves from position 2 to 1.
    EXPECT_STREQ(animation.GetFrameKeyword(1), "c");
    EXPECT_EQ(animation.ClearFrames(), 1);
    EXPECT_EQ(animation.GetFrameCount(), 0);
    EXPECT_EQ(animation.GetDeclaredFrameCount(), 0);
    // Clearing an animation that is already empty still answers 1.
    EXPECT_EQ(animation.ClearFrames(), 1);
}

TEST(Animation, keywords_are_found_and_counted_exactly_from_a_start) {
    Animation animation;
    // Walk at 0 and walk at 1 and 3 differ in case, and position 2 has an empty keyword that can
    // be searched for like any other.
    Fill(animation, {"Walk", "walk", "", "walk", "Run"});
    struct Case {
        const char* keyword;
        int start;
        int found;
        int counted;
    };
    // From position 2, walk is found at 3 and counted once. A null keyword finds nothing but
    // counts the frames from the start on: 5 - 2 is 3. A start of 5, just past the end, or of -1
    // gives -1 and 0.
    const Case cases[] = {
        {"walk", 0, 1, 2}, {"Walk", 0, 0, 1}, {"walk", 2, 3, 1}, {"walk", 4, -1, 0},
        {"WALK", 0, -1, 0}, {"", 0, 2, 1},    {nullptr, 2, -1, 3}, {nullptr, 0, -1, 5},
        {"x", 5, -1, 0},   {nullptr, 5, -1, 0}, {"walk", -1, -1, 0}, {nullptr, -1, -1, 0},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so the label puts a word in its
        // place.
        const std::string label = std::string(c.keyword ? c.keyword : "(null)") + " from " + std::to_string(c.start);
        EXPECT_EQ(animation.FindFrame(c.keyword, c.start), c.found) << label;
        EXPECT_EQ(animation.CountFrames(c.keyword, c.start), c.counted) << label;
    }
}

TEST(Animation, frame_size_is_the_animation_box_when_set_else_the_frame_own) {
    Animation animation;
    // All three frames are 30 wide; their height is 0 except for the 12 that frame 1 gets next.
    Fill(animation, {"a", "b", "c"}, 30);
    animation.GetFrame(1)->SetHeight(12);
    EXPECT_EQ(animation.GetFrameWidth(0), 30);
    EXPECT_EQ(animation.GetFrameHeight(1), 12);
    // Without a box the size has to come from a frame, and a position outside the frames gives 0.
    EXPECT_EQ(animation.GetFrameWidth(7), 0);
    EXPECT_EQ(animation.GetFrameWidth(-1), 0);
    EXPECT_EQ(animation.GetFrameHeight(7), 0);
    animation.SetWidth(80);
    animation.SetHeight(40);
    // Once the box has a width, that width is the answer for any position, even 7, which holds no
    // frame. The frame's own 30 no longer counts either.
    EXPECT_EQ(animation.GetFrameWidth(7), 80);
    EXPECT_EQ(animation.GetFrameWidth(0), 80);
    EXPECT_EQ(animation.GetFrameHeight(1), 40);
    EXPECT_EQ(animation.GetFrameHeight(-1), 40);
}

TEST(FrameRecordPool, released_records_are_handed_out_again_before_new_ones) {
    // The pool is shared by the whole process, so records left by earlier tests must go first or
    // the counts below would start too high.
    FrameRecordPool::Clear();
    PlayerFrame* a = FrameRecordPool::Acquire();
    PlayerFrame* b = FrameRecordPool::Acquire();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Records in use are not counted; a record is free from its Release on.
    EXPECT_EQ(FrameRecordPool::FreeCount(), 0);
    FrameRecordPool::Release(a);
    // Releasing null is allowed and adds nothing, so the count is 1 and not 2.
    FrameRecordPool::Release(nullptr);
    EXPECT_EQ(FrameRecordPool::FreeCount(), 1);
    // With one free record, Acquire must hand out that very address instead of allocating another.
    EXPECT_EQ(FrameRecordPool::Acquire(), a);
    FrameRecordPool::Release(a);
    FrameRecordPool::Release(b);
    EXPECT_EQ(FrameRecordPool::FreeCount(), 2);
    FrameRecordPool::Clear();
    EXPECT_EQ(FrameRecordPool::FreeCount(), 0);
}

TEST(PlayerFrame, a_record_holds_its_fields_in_44_bytes) {
    // Pins the size of the record, so a field added to it or changed in type shows up here.
    EXPECT_EQ(sizeof(PlayerFrame), 44u);
}

}  // namespace
