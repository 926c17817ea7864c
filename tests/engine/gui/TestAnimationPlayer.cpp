// The animation player: timelines in update ticks with delays, loops, steps
// and seeks, alpha changes and the sound flag; controls bound to animation
// and texture resources, their end events and their default drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "engine/sound/Sound.h"
#include "platform/Threads.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/gui/AnimationPlayer.h"
#include "engine/render/HandlePool.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"

namespace {

using guitest::Probe;
using guitest::RectText;
using guitest::HeadlessKernel;
using Journal = std::vector<std::string>;

// Frames with the given delays, alpha 100, 10 x 8 regions side by side.
void Fill(AnimationPlayer& player, const std::vector<int>& delays)
{
    // Clearing first lets a test refill a player that already has frames; their records go back to
    // the pool.
    player.Clear();
    for (size_t i = 0; i < delays.size(); ++i) {
        // Records are pooled, so the whole record is overwritten before its fields are set. From
        // AppendFrame on the player holds it, and Clear returns it to the pool.
        PlayerFrame* record = FrameRecordPool::Acquire();
        *record = PlayerFrame{};
        record->delay = delays[i];
        record->region = TextureRegion{1, static_cast<int>(i) * 10, 0, 10, 8, 100};
        player.AppendFrame(record);
    }
    player.SetBox(10, 8, 0);
}

// Tick answers and indexes after each tick, as "1@2 0@2".
std::string Timeline(AnimationPlayer& player, int ticks)
{
    std::string out;
    for (int i = 0; i < ticks; ++i) {
        // The answer is taken before the index is read, so each pair shows the index as the tick
        // left it.
        const int answer = player.Tick(1);
        if (i) out += " ";
        out += std::to_string(answer) + "@" + std::to_string(player.GetIndex());
    }
    return out;
}

// The expected rows follow from a count of advances: frames times loops divided by the size of the
// step, rounded down. Ten frames at step 3 give 3 advances, three frames at step 4 give none. The
// last advance only ends the play and leaves the frame, so {0, 0, 0} in one loop shows frames 1
// and 2, then answers 0 and stays on 2. A delay of 2 holds its frame for 2 + 1 ticks. Going
// backwards from frame 0 wraps to the last frame.
TEST(AnimationPlayer, timelines_count_ticks_with_delays_loops_and_steps)
{
    struct Case {
        const char* what;
        std::vector<int> delays;
        int loops, step;
        int ticks;
        const char* timeline;
    };
    const Case cases[] = {
        {"one loop ends on the last frame", {0, 0, 0}, 1, 1, 4, "1@1 1@2 0@2 0@2"},
        {"a frame with delay 2 stays for 3 ticks", {2, 0}, 1, 1, 4, "1@0 1@0 1@1 0@1"},
        {"two loops", {0, 0}, 2, 1, 4, "1@1 1@0 1@1 0@1"},
        {"endless", {0, 0}, -1, 1, 5, "1@1 1@0 1@1 1@0 1@1"},
        {"backwards", {0, 0, 0}, 1, -1, 3, "1@2 1@1 0@1"},
        {"step 3 over 10 frames gives 3 advances", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 3, 3, "1@3 1@6 0@6"},
        {"a step wider than the frames gives none", {0, 0, 0}, 1, 4, 2, "0@0 0@0"},
        {"no loops", {0, 0}, 0, 1, 2, "0@0 0@0"},
        {"step 0 holds the frame", {0, 0}, 1, 0, 3, "1@0 0@0 0@0"},
    };
    for (const Case& c : cases) {
        AnimationPlayer player;
        Fill(player, c.delays);
        // An answer of 0 is also what a player without frames gives, so only the timeline below
        // shows that the play began.
        EXPECT_EQ(player.PlayFromStart(c.loops, c.step, 1), 0) << c.what;
        EXPECT_EQ(Timeline(player, c.ticks), c.timeline) << c.what;
    }
}

// The count of advances does not depend on where the play begins: from frame 2 of 4 there are
// still 4 left, one loop over all frames. After the stop the count is 0, and further ticks answer
// 0 and keep frame 3.
TEST(AnimationPlayer, playing_keeps_the_place_and_stopping_ends_without_advancing)
{
    AnimationPlayer player;
    Fill(player, {3, 1, 0, 0});
    EXPECT_EQ(player.Seek(2, 1, 0), 2);
    EXPECT_EQ(player.Play(1, 1, 1), 1);
    EXPECT_EQ(player.GetIndex(), 2) << "Play does not seek";
    EXPECT_EQ(player.GetRemaining(), 4);
    EXPECT_EQ(player.IsStopped(), 0);
    EXPECT_EQ(Timeline(player, 1), "1@3");
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.IsStopped(), 1);
    EXPECT_EQ(player.GetRemaining(), 0);
    EXPECT_EQ(Timeline(player, 2), "0@3 0@3");
}

// Indexes wrap in both directions over the 5 frames: 12 becomes 2, and -6 becomes 4. A seek that
// lands on the current frame, such as 5 or -5 from frame 0, leaves the changed flag at 0 unless it
// is forced.
TEST(AnimationPlayer, seeks_wrap_into_the_frames_and_take_the_frames_delay)
{
    struct Case {
        int index, force;
        int selected, changed;
    };
    const Case cases[] = {
        {-1, 0, 4, 1}, {12, 0, 2, 1}, {-6, 0, 4, 1}, {5, 0, 0, 0}, {-5, 0, 0, 0}, {0, 1, 0, 1}, {3, 0, 3, 1},
    };
    for (const Case& c : cases) {
        AnimationPlayer player;
        // Frame n was filled with delay n, so the ticks left must equal the selected index. That
        // shows the delay was loaded from the new frame.
        Fill(player, {0, 1, 2, 3, 4});
        EXPECT_EQ(player.Seek(c.index, 1, c.force), c.selected) << c.index;
        EXPECT_EQ(player.GetIndex(), c.selected);
        EXPECT_EQ(player.HasFrameChanged(), c.changed) << c.index;
        EXPECT_EQ(player.GetTicksLeft(), c.selected) << "the delay of frame " << c.selected;
        EXPECT_EQ(player.CurrentFrame(), player.GetFrame(c.selected));
    }
}

// Even the forced seek answers 0 here. SetAlpha has no answer to check; the call shows that it
// copes with an empty list, and the state read afterwards is the default one: stopped, sound on,
// step 1.
TEST(AnimationPlayer, a_player_without_frames_refuses_everything)
{
    AnimationPlayer player;
    EXPECT_EQ(player.Play(1, 1, 0), 0);
    EXPECT_EQ(player.PlayFromStart(1, 1, 0), 0);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(player.Seek(3, 0, 1), 0);
    EXPECT_EQ(player.Tick(0), 0);
    EXPECT_EQ(player.CurrentFrame(), nullptr);
    player.SetAlpha(10, 0, -1);
    EXPECT_EQ(player.IsStopped(), 1);
    EXPECT_EQ(player.IsSoundOn(), 1);
    EXPECT_EQ(player.GetStep(), 1);
}

// Each frame begins with the alpha 100 that Fill gives it. Mode 0 sets, mode 1 adds and mode 2
// subtracts, with the result held in range: 100 + 200 becomes 255, 100 - 150 becomes 0, and
// setting -7 gives 0. Mode 3 changes nothing. Index -1 means all frames, and index 3 is past the
// end and touches none.
TEST(AnimationPlayer, alpha_is_set_added_or_taken_within_0_to_255)
{
    struct Case {
        int alpha, mode, index;
        std::vector<int> after;
    };
    const Case cases[] = {
        {50, 0, -1, {50, 50, 50}},   {200, 1, -1, {255, 255, 255}}, {30, 1, 1, {100, 130, 100}},
        {150, 2, -1, {0, 0, 0}},     {40, 2, 2, {100, 100, 60}},    {50, 3, -1, {100, 100, 100}},
        {50, 0, 3, {100, 100, 100}}, {-7, 0, 0, {0, 100, 100}},
    };
    for (const Case& c : cases) {
        AnimationPlayer player;
        Fill(player, {0, 0, 0});
        player.SetAlpha(c.alpha, c.mode, c.index);
        std::vector<int> after;
        for (int i = 0; i < 3; ++i) after.push_back(player.GetFrame(i)->region.alpha);
        EXPECT_EQ(after, c.after) << c.alpha << " mode " << c.mode << " index " << c.index;
    }
}

TEST(AnimationPlayer, clearing_gives_the_records_back_and_resets_everything)
{
    // The pool is shared by all players of the process. It is emptied here so that the free count
    // below is made up of this player's three records alone.
    FrameRecordPool::Clear();
    AnimationPlayer player;
    Fill(player, {1, 1, 1});
    player.SetBox(30, 20, 1);
    player.PlayFromStart(-1, 2, 1);
    // Box, clip, step, loops, mute and index are all moved off their defaults first; otherwise the
    // checks after Clear could pass without any reset.
    player.Seek(1, 1, 0);
    player.Clear();
    EXPECT_EQ(FrameRecordPool::FreeCount(), 3);
    EXPECT_EQ(player.GetFrameCount(), 0);
    EXPECT_EQ(player.GetWidth(), 0);
    EXPECT_EQ(player.GetClip(), 0);
    EXPECT_EQ(player.IsSoundOn(), 1);
    EXPECT_EQ(player.IsStopped(), 1);
    EXPECT_EQ(player.HasFrameChanged(), 0);
    EXPECT_EQ(player.GetIndex(), 0);
    EXPECT_EQ(player.GetStep(), 1);
    EXPECT_EQ(player.GetRemaining(), 0);
    EXPECT_EQ(player.GetTicksLeft(), 0);
    // One of the three free records is used again, which leaves two.
    Fill(player, {0});
    EXPECT_EQ(FrameRecordPool::FreeCount(), 2) << "records are taken from the pool again";
}

// The flag follows the mute given to Play, and Stop turns it off in either case. A stopped player
// therefore differs from a new or cleared one, whose sound is on.
TEST(AnimationPlayer, frame_sounds_follow_the_mute_of_the_last_play_and_stay_off_after_a_stop)
{
    struct Case {
        const char* what;
        int playMute;
        bool stop;
        int soundOn;
    };
    const Case cases[] = {
        {"played with sound", 0, false, 1},
        {"played muted", 1, false, 0},
        {"stopped after playing with sound", 0, true, 0},
        {"stopped after playing muted", 1, true, 0},
    };
    for (const Case& c : cases) {
        AnimationPlayer player;
        Fill(player, {0, 0});
        player.Play(-1, 1, c.playMute);
        if (c.stop) player.Stop();
        EXPECT_EQ(player.IsSoundOn(), c.soundOn) << c.what;
    }
}

// The process-wide resource manager with one 80 x 8 texture and animations
// over it, removed again at the end.
class GuiAnimation : public ::testing::Test {
protected:
    // The static local runs the pool setup once per process, even when the suite is set up again
    // in a repeated run. It comes before SetUp, which creates a texture.
    static void SetUpTestSuite()
    {
        static const int once = InitHandlePools();
        (void)once;
    }

    // A failed ASSERT in here makes the framework skip the test body, so tests can rely on the
    // manager and the strip. TearDown still runs.
    void SetUp() override
    {
        manager = GetResourceManager();
        ASSERT_NE(manager, nullptr);
        const int texture = CreateTexture(80, 8, 0xFF00FF00);
        ASSERT_NE(texture, 0);
        auto entry = std::make_unique<ResourceEntry>();
        entry->path = ResourceEntry::kMemoryTag;
        entry->object = static_cast<ResourceObject>(texture);
        ASSERT_EQ(manager->Add(RESOURCE_TEXTURE, "guitest.strip", entry, 1), 1);
        textureHandle = texture;
    }

    // The manager outlives the test, so the names have to go before the next SetUp adds
    // "guitest.strip" again. Only animations that were really added are in the list.
    void TearDown() override
    {
        RemoveResource(RESOURCE_TEXTURE, "guitest.strip");
        for (const std::string& name : animations) RemoveResource(RESOURCE_ANIMATION, name.c_str());
    }

    struct FrameSpec {
        int delay;
        int method;
        int offsetX, offsetY;
    };

    // An animation of 10 x 8 frames over the strip.
    void AddAnimation(const std::string& name, const std::vector<FrameSpec>& frames, int boxW = 0, int boxH = 0,
                      int clip = 0)
    {
        // A failed ASSERT further down returns from this helper only; the calling test goes on and
        // meets the missing name at its own binding.
        auto* animation = new Animation;
        animation->SetWidth(boxW);
        animation->SetHeight(boxH);
        animation->SetClip(clip);
        for (size_t i = 0; i < frames.size(); ++i) {
            IAnimationFrame* frame = animation->InsertFrame(-1);
            frame->SetTextureName("guitest.strip");
            // Frame i begins at x = i * 10, so the 80 pixels of the strip hold eight frames. Tests
            // recognise a frame by this x: 20 means frame 2.
            frame->SetX(static_cast<int>(i) * 10);
            frame->SetWidth(10);
            frame->SetHeight(8);
            frame->SetAlpha(255);
            frame->SetDelay(frames[i].delay);
            frame->SetMethod(frames[i].method);
            frame->SetOffsetX(frames[i].offsetX);
            frame->SetOffsetY(frames[i].offsetY);
        }
        auto entry = std::make_unique<ResourceEntry>();
        entry->path = ResourceEntry::kMemoryTag;
        // For an animation the entry holds the pointer itself, where SetUp stores a texture's
        // integer handle in the same field.
        entry->object = reinterpret_cast<ResourceObject>(animation);
        ASSERT_EQ(manager->Add(RESOURCE_ANIMATION, name.c_str(), entry, 1), 1);
        animations.push_back(name);
    }

    ResourceManager* manager = nullptr;
    int textureHandle = 0;
    std::vector<std::string> animations;
};

// A control takes one binding at a time: the second FromAnimation answers 0 until the resource is
// detached. Detaching removes the player and clears the whole binding, name and create parameter
// included. A name that is not found leaves the control uncreated and without a player.
TEST_F(GuiAnimation, binding_an_animation_takes_its_box_and_names_the_binding)
{
    AddAnimation("guitest.walk", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 30, 20);
    GUI control;
    ASSERT_EQ(control.FromAnimation("walker", "guitest.walk", 0, 0, nullptr, 5), 1);
    EXPECT_EQ(control.GetWidth(), 30);
    EXPECT_EQ(control.GetHeight(), 20);
    EXPECT_EQ(control.GetFrameCount(), 3);
    EXPECT_EQ(control.GetAnimationHeight(), 20);
    EXPECT_EQ(control.GetResourceBinding()->kind, BIND_ANIMATION);
    EXPECT_STREQ(control.GetResourceBinding()->name, "guitest.walk");
    EXPECT_EQ(control.GetResourceBinding()->createParam, 5);
    ASSERT_NE(control.GetFrameRegion(2), nullptr);
    EXPECT_EQ(control.GetFrameRegion(2)->x, 20);
    EXPECT_EQ(control.GetFrameRegion(2)->texture, textureHandle);
    EXPECT_EQ(control.GetFrameRegion(3), nullptr);
    EXPECT_EQ(control.FromAnimation("again", "guitest.walk", 0, 0, nullptr, 0), 0) << "already bound";

    GUI sized;
    // Takes frames 1 and 2 of the three, so its own frame 0 begins at x = 10. The width 7 is used
    // as given, while the height 0 takes the 20 of the animation's box.
    ASSERT_EQ(sized.FromAnimationFrames("part", "guitest.walk", 1, 2, 7, 0, nullptr, 0), 1);
    EXPECT_EQ(sized.GetWidth(), 7);
    EXPECT_EQ(sized.GetHeight(), 20);
    EXPECT_EQ(sized.GetFrameCount(), 2);
    EXPECT_EQ(sized.GetFrameRegion(0)->x, 10);

    GUI missing;
    EXPECT_EQ(missing.FromAnimation("m", "guitest.none", 0, 0, nullptr, 0), 0);
    EXPECT_EQ(missing.GetPlayer(), nullptr);
    EXPECT_EQ(missing.IsCreated(), 0);

    EXPECT_EQ(control.DetachResource(), 1);
    EXPECT_EQ(control.GetPlayer(), nullptr);
    EXPECT_EQ(control.GetResourceBinding()->kind, BIND_NONE);
    EXPECT_STREQ(control.GetResourceBinding()->name, "");
    EXPECT_EQ(control.GetResourceBinding()->createParam, 0);
    EXPECT_EQ(control.PlayAnimation(1, 1, 0), 0) << "no player";
}

// The control takes its size from the region, 20 x 8 here, and gets a player with a single frame.
// The frame is opaque and carries the offset given with the region.
TEST_F(GuiAnimation, binding_a_texture_makes_one_frame_of_the_region)
{
    GUI control;
    ASSERT_EQ(control.FromTexture("t", "guitest.strip", 10, 0, 20, 8, 3, 4, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(control.GetWidth(), 20);
    EXPECT_EQ(control.GetHeight(), 8);
    EXPECT_EQ(control.GetFrameCount(), 1);
    EXPECT_EQ(control.GetResourceBinding()->kind, BIND_TEXTURE);
    const TextureRegion* region = control.GetFrameRegion(0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 10);
    EXPECT_EQ(region->alpha, 255);
    EXPECT_EQ(control.GetPlayer()->GetFrame(0)->offsetX, 3);

    GUI whole;
    ASSERT_EQ(whole.FromTexture("w", "guitest.strip", 0, 0, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(whole.GetWidth(), 80) << "size 0 takes the whole texture";
    GUI none;
    EXPECT_EQ(none.FromTexture("n", "guitest.nothing", 0, 0, 0, 0, nullptr, 0), 0);
}

// In an initialised control the fit runs through the sizing hooks, OnSizing before OnSized, so a
// control can react to its new size. A control that is created but in no kernel takes the size
// too.
TEST_F(GuiAnimation, fitting_an_initialised_control_goes_through_set_size)
{
    AddAnimation("guitest.box", {{0, 0, 0, 0}}, 44, 33);
    Journal journal;
    HeadlessKernel kernel;
    Probe* p = Probe::Make(&journal, "p", 5, 5);
    kernel.AppendChild(p, 0, 0);
    // Drops the lines written while the probe was made and added, so that only the fit's own calls
    // are compared.
    journal.clear();
    EXPECT_EQ(p->AttachAnimation("guitest.box", 0, 0, 1), 1);
    EXPECT_EQ(journal, (Journal{"p.OnSizing 44,33", "p.OnSized 44,33"}));
    EXPECT_EQ(p->GetWidth(), 44);

    GUI loose;
    EXPECT_EQ(loose.FitToAnimation(), 0) << "not created";
    EXPECT_EQ(loose.Create("loose", 1, 1, nullptr, 0), 1);
    EXPECT_EQ(loose.FitToAnimation(), 0) << "no player";
    EXPECT_EQ(loose.AttachAnimation("guitest.box", 0, 0, 1), 1);
    EXPECT_EQ(loose.GetWidth(), 44) << "taken directly before initialisation";
}

// The parent should hear of the end only when a play uses up its advances. One loop over delays 0,
// 1, 0 goes: tick 1 to frame 1, tick 2 waits, tick 3 to frame 2, tick 4 ends. Step 5 over three
// frames has no advances to use up, a stop drops those that are left, and an endless play does not
// run out.
TEST_F(GuiAnimation, the_update_tick_sends_the_end_event_when_the_advances_run_out)
{
    AddAnimation("guitest.run", {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}});
    struct Case {
        const char* what;
        int loops, step;
        bool stopAfterOne;
        int endTick;  // 0: never
    };
    const Case cases[] = {
        {"one loop", 1, 1, false, 4},
        {"a step wider than the frames", 1, 5, false, 0},
        {"stopped", 1, 1, true, 0},
        {"endless", -1, 1, false, 0},
    };
    for (const Case& c : cases) {
        Journal journal;
        HeadlessKernel kernel;
        Probe* parent = Probe::Make(&journal, "parent");
        kernel.AppendChild(parent, 0, 0);
        GUI* anim = new GUI;
        ASSERT_EQ(anim->FromAnimation("anim", "guitest.run", 0, 0, nullptr, 0), 1);
        parent->AppendChild(anim, 0, 0);
        anim->PlayAnimationFromStart(c.loops, c.step, 1);
        int endTick = 0;
        // Eight ticks are twice what the longest finite case needs, so a second event would show
        // up. The journal is emptied for each tick to tell which one sent the event.
        for (int tick = 1; tick <= 8; ++tick) {
            journal.clear();
            // A time step of 0 still counts as one tick, because delays are measured in updates
            // and not in seconds.
            anim->Update(0);
            if (c.stopAfterOne && tick == 1) anim->StopAnimation();
            if (std::count(journal.begin(), journal.end(), "parent.OnEvent anim 97 0 0")) {
                EXPECT_EQ(endTick, 0) << c.what << ": one end event only";
                endTick = tick;
            }
        }
        EXPECT_EQ(endTick, c.endTick) << c.what;
    }
}

// PlayAnimation combines the caller's mute with the kernel's at the moment of the call, while
// PlayAnimationFromStart takes the caller's alone. The player's flag therefore reads 1 at the end
// although the kernel is muted again.
TEST_F(GuiAnimation, playing_through_the_control_takes_the_kernels_mute)
{
    AddAnimation("guitest.loud", {{0, 0, 0, 0}, {0, 0, 0, 0}});
    HeadlessKernel kernel;
    GUI* anim = new GUI;
    ASSERT_EQ(anim->FromAnimation("anim", "guitest.loud", 0, 0, nullptr, 0), 1);
    kernel.AppendChild(anim, 0, 0);
    kernel.EnableSound(0);
    EXPECT_EQ(anim->PlayAnimation(-1, 1, 0), 1);
    EXPECT_EQ(anim->GetPlayer()->IsSoundOn(), 0) << "the kernel's sound is muted";
    kernel.EnableSound(1);
    EXPECT_EQ(anim->PlayAnimation(-1, 1, 0), 1);
    EXPECT_EQ(anim->GetPlayer()->IsSoundOn(), 1);
    EXPECT_EQ(anim->StopAnimation(), 1);
    EXPECT_EQ(anim->GetPlayer()->IsSoundOn(), 0) << "a seek after the stop plays nothing";
    kernel.EnableSound(0);
    EXPECT_EQ(anim->PlayAnimationFromStart(-1, 1, 0), 0);
    EXPECT_EQ(anim->GetPlayer()->IsSoundOn(), 1) << "from the start the caller's mute holds";
    EXPECT_EQ(anim->SeekFrame(-1, 1, 0), 1);
}

// The control sits at 20,30. Frame 0 has the offset 2,3 and is drawn at 22,33, but the clip begins
// at the control's corner and spans the 12 x 6 box, hence 20,30,32,36. The frames' methods cover
// the blending: 0 and 7 leave the painter's mode alone, 2 sets it for the one image.
TEST_F(GuiAnimation, the_default_draw_places_blends_and_clips_the_current_frame)
{
    AddAnimation("guitest.draw", {{0, 0, 2, 3}, {0, 2, 0, 0}, {0, 7, 0, 0}}, 12, 6, 1);
    HeadlessKernel kernel;
    GUI* anim = new GUI;
    ASSERT_EQ(anim->FromAnimation("anim", "guitest.draw", 0, 0, nullptr, 0), 1);
    kernel.AppendChild(anim, 20, 30);
    guitest::RecordingPainter& painter = *kernel.Recorder();

    // The control is already on frame 0, so the seek is forced to raise the changed flag. The draw
    // lowers it again, as checked below.
    anim->SeekFrame(0, 1, 1);
    kernel.DrawTree();
    ASSERT_EQ(painter.images.size(), 1u);
    // This refers into the painter's vector, which may move its elements when the next draw adds
    // an image, so it must not be read after that.
    const auto& first = painter.images[0];
    EXPECT_EQ(first.x, 22);
    EXPECT_EQ(first.y, 33);
    EXPECT_EQ(first.w, 0) << "the region's own size";
    EXPECT_TRUE(first.clipped);
    EXPECT_EQ(RectText(first.clip), "20,30,32,36") << "clipped to the animation's box";
    EXPECT_EQ(first.region.x, 0);
    EXPECT_TRUE(painter.modeChanges.empty()) << "method 0 keeps the mode";
    EXPECT_EQ(anim->GetPlayer()->HasFrameChanged(), 0);

    painter.dirty.clear();
    anim->SeekFrame(1, 1, 0);
    kernel.DrawTree();
    ASSERT_EQ(painter.images.size(), 2u);
    EXPECT_EQ(painter.images[1].blendMode, 2);
    // The recorder starts in mode 1, so the second change is the return to it.
    EXPECT_EQ(painter.modeChanges, (std::vector<int>{2, 1})) << "set for the frame, then restored";
    // The area of the old frame comes first, then that of the new one. Both are the full 10 x 8 of
    // the region at its offset: 22 + 10 = 32 and 33 + 8 = 41, past the box's lower edge at 36.
    EXPECT_EQ(painter.TakeDirty(), (std::vector<std::string>{"22,33,32,41", "20,30,30,38"}))
        << "a new frame reports its area";

    anim->SeekFrame(2, 1, 0);
    anim->SetFitToControl(1);
    kernel.DrawTree();
    ASSERT_EQ(painter.images.size(), 3u);
    EXPECT_EQ(painter.images[2].w, 12) << "fit to control: drawn over the control's size";
    EXPECT_EQ(painter.images[2].h, 6);
    EXPECT_EQ(painter.modeChanges.size(), 2u) << "method 7 keeps the mode";

    // Outside the painter's clip nothing is drawn.
    painter.SetClipArea(500, 500, 10, 10);
    // The forced seek marks the frame as changed, so the image count stays at 3 because of the
    // clip and not for want of something new.
    anim->SeekFrame(0, 1, 1);
    kernel.DrawTree();
    EXPECT_EQ(painter.images.size(), 3u);
}

// Only the frame that was named changes: index 1 goes to 55 and index 0 keeps its 255. Without a
// player the call answers 0 and leaves the control unmarked.
TEST_F(GuiAnimation, changing_the_alpha_marks_the_control_for_repainting)
{
    AddAnimation("guitest.fade", {{0, 0, 0, 0}, {0, 0, 0, 0}});
    GUI control;
    ASSERT_EQ(control.FromAnimation("f", "guitest.fade", 0, 0, nullptr, 0), 1);
    EXPECT_EQ(control.IsDirty(), 0);
    EXPECT_EQ(control.SetAlpha(55, 0, 1), 1);
    EXPECT_EQ(control.IsDirty(), 1);
    EXPECT_EQ(control.GetFrameRegion(0)->alpha, 255);
    EXPECT_EQ(control.GetFrameRegion(1)->alpha, 55);
    GUI bare;
    EXPECT_EQ(bare.SetAlpha(55, 0, -1), 0);
    EXPECT_EQ(bare.IsDirty(), 0);
}

// Frame sounds as they reach the output: the audio library's disk driver
// writes what it mixes to a file, read while it grows.
TEST_F(GuiAnimation, frame_sounds_reach_the_output_only_when_the_mutes_let_them)
{
    // Two mutes act at different times. The player's flag is fixed by the play call, so unmuting
    // the kernel afterwards does not bring the sound back; the kernel's own mute also holds at the
    // tick, even for a play begun with sound. A stop silences later seeks as well.
    AddAnimation("guitest.sound", {{0, 0, 0, 0}, {0, 0, 0, 0}});
    struct Case {
        const char* what;
        std::function<void(HeadlessKernel&, GUI&)> act;
        bool sounds;
    };
    const Case cases[] = {
        {"played from the start with sound", [](HeadlessKernel&, GUI& a) { a.PlayAnimationFromStart(1, 1, 0); }, true},
        {"played from the start muted", [](HeadlessKernel&, GUI& a) { a.PlayAnimationFromStart(1, 1, 1); }, false},
        {"played and ticked with sound",
         [](HeadlessKernel&, GUI& a) {
             a.PlayAnimation(-1, 1, 0);
             a.Update(0);
         },
         true},
        {"played while the kernel was muted, ticked after it was not",
         [](HeadlessKernel& k, GUI& a) {
             k.EnableSound(0);
             a.PlayAnimation(-1, 1, 0);
             k.EnableSound(1);
             a.Update(0);
             a.Update(0);
         },
         false},
        {"ticked while the kernel is muted",
         [](HeadlessKernel& k, GUI& a) {
             a.PlayAnimation(-1, 1, 0);
             k.EnableSound(0);
             a.Update(0);
         },
         false},
        {"sought after a stop of an animation that played with sound",
         [](HeadlessKernel&, GUI& a) {
             a.PlayAnimation(-1, 1, 0);
             a.StopAnimation();
             a.SeekFrame(1, 0, 1);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes to a file of its own, so output from an earlier case cannot count as
        // loud. The driver is chosen before InitSound opens the output.
        const std::string capture = soundtest::TempPath("gui_frame_sound_" + std::to_string(n++) + ".raw");
        soundtest::UseAudioDriver("disk", capture);
        ASSERT_EQ(InitSound(soundtest::LibraryPath().c_str(), 44100), 1);
        const auto bytes = soundtest::Encode(snd::SoundFileKind::Wav16, 2, 44100, soundtest::Square(2205, 2, 8000));
        const SoundHandle effect = LoadSoundEffect(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(effect, 0u);

        HeadlessKernel kernel;
        GUI* anim = new GUI;
        ASSERT_EQ(anim->FromAnimation("anim", "guitest.sound", 0, 0, nullptr, 0), 1);
        kernel.AppendChild(anim, 0, 0);
        // Both frames get the effect, so it does not matter which of them a case lands on.
        for (int i = 0; i < 2; ++i) anim->GetPlayer()->GetFrame(i)->effect = effect;
        c.act(kernel, *anim);

        // Loud output, or a tenth of a second of silence written.
        std::size_t loud = 0;
        // Polls for up to about 3 seconds, counting only the sleeps. A case that should sound and
        // stays silent uses all of it and then fails below.
        for (int waited = 0; waited < 3000; waited += 10) {
            std::error_code error;
            // On an error file_size returns the largest value, which is not below 4, so the error
            // code has to be checked too. Four bytes are one stereo frame of 16-bit samples.
            if (std::filesystem::file_size(capture, error) < 4 || error) {
                plat::Sleep(10);
                continue;
            }
            const std::vector<std::int16_t> out = soundtest::ReadCapture(capture);
            loud = soundtest::LoudFrames(out).loud;
            // The vector holds single samples, two to a frame: 2 * 4410 samples are 4410 frames,
            // or 0.1 seconds at 44100. A silent case has to wait for them, as an empty file would
            // prove nothing.
            if (loud > 0 || (!c.sounds && out.size() >= 2 * 4410)) break;
            plat::Sleep(10);
        }
        // The sound system is closed in every round so that the next case can open it again with
        // its own capture file.
        ShutdownSound();
        EXPECT_EQ(loud > 0, c.sounds) << c.what;
    }
}

}  // namespace
