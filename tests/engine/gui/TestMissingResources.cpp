// The missing-resource hook: a binding or an effect that asks for a name the
// resource manager does not hold tells the recorder that name and its kind;
// names that are there tell it nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "MissingResourceRecorder.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"

namespace {

using ctltest::ControlKernel;
using guitest::MissingResourceRecorder;

// Two animations are registered: "ctltest.button", which resolves fully, and "ctltest.orphan",
// which is found itself but whose frame names an absent texture. The second shows that a miss
// below the name asked for is reported under the inner name and kind.
class MissingResources : public ::testing::Test {
protected:
    MissingResources()
    {
        animations.Add("ctltest.button", {{20, 10}, {20, 10}, {20, 10}, {20, 10}});
        // An animation whose one frame names a texture that is not there.
        auto* animation = new Animation;
        IAnimationFrame* frame = animation->InsertFrame(-1);
        frame->SetTextureName("ctltest.gone");
        frame->SetWidth(8);
        frame->SetHeight(8);
        frame->SetAlpha(255);
        auto entry = std::make_unique<ResourceEntry>();
        entry->path = ResourceEntry::kMemoryTag;
        // The cast drops the type, so the kind given to Add has to match the object stored here.
        entry->object = reinterpret_cast<ResourceObject>(animation);
        EXPECT_EQ(GetResourceManager()->Add(RESOURCE_ANIMATION, "ctltest.orphan", entry, 1), 1);
    }
    ~MissingResources() override
    {
        // The resource manager is reached globally and is not owned by the fixture, so the entry
        // is taken out by hand; the next test adds the same name and expects success.
        RemoveResource(RESOURCE_ANIMATION, "ctltest.orphan");
        ctltest::ResetPlatform();
    }

    GUI* Attached()
    {
        auto* control = new GUI;
        EXPECT_EQ(control->Create("probe", 10, 10, nullptr, 0), 1);
        EXPECT_EQ(kernel.AppendChild(control, 0, 0), 1);
        return control;
    }

    // Declared before the kernel and so destroyed after it: the animations outlive the kernel
    // whose controls use them.
    ctltest::Animations animations;
    ControlKernel kernel;
};

TEST_F(MissingResources, each_name_asked_for_and_absent_is_recorded_with_its_kind)
{
    struct Case {
        const char* what;
        std::function<void(GUI&)> ask;
        // The exact list expected, each entry as "kind name"; an empty list means the recorder
        // must hear nothing.
        std::vector<std::string> misses;
    };
    const Case cases[] = {
        {"a present animation", [](GUI& c) { c.AttachAnimation("ctltest.button", 0, 0, 1); }, {}},
        {"a present texture", [](GUI& c) { c.AttachTexture("ctltest.strip", 0, 0, 4, 4, 0, 0, 255, 1, 0); }, {}},
        {"an absent animation", [](GUI& c) { c.AttachAnimation("game.nothing", 0, 0, 1); }, {"animation game.nothing"}},
        {"an absent texture", [](GUI& c) { c.AttachTexture("game.notex", 0, 0, 4, 4, 0, 0, 255, 1, 0); },
         {"texture game.notex"}},
        {"an animation whose frame's texture is absent", [](GUI& c) { c.AttachAnimation("ctltest.orphan", 0, 0, 1); },
         {"texture ctltest.gone"}},
        {"an absent effect", [](GUI& c) { c.PlayEffect("game.snd_none", 100, 0, 1.0f, 0); }, {"effect game.snd_none"}},
        {"a bare name, as asked", [](GUI& c) { c.AttachAnimation("loose", 0, 0, 1); }, {"animation loose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and before the control, so the list holds no earlier miss and
        // lacks none of this one.
        MissingResourceRecorder recorder;
        GUI* control = Attached();
        c.ask(*control);
        EXPECT_EQ(recorder.Misses(), c.misses);
        control->RemoveFromParent(1);
    }
}

// The same effect name is a recorded miss in the table above. With sound off the call returns 0
// before any lookup, so silence here does not mean that the name exists.
TEST_F(MissingResources, a_muted_kernel_asks_for_no_effect)
{
    MissingResourceRecorder recorder;
    GUI* control = Attached();
    kernel.EnableSound(0);
    EXPECT_EQ(control->PlayEffect("game.snd_none", 100, 0, 1.0f, 0), 0u);
    EXPECT_TRUE(recorder.Misses().empty()) << "nothing was asked for";
}

// Three misses happen: one under the first recorder, one with none alive, one under the second.
// Each recorder must list just its own, so the second neither inherits "game.early" nor catches up
// on "game.between".
TEST_F(MissingResources, a_recorder_sees_only_the_misses_of_its_own_life)
{
    GUI* control = Attached();
    {
        MissingResourceRecorder first;
        control->AttachAnimation("game.early", 0, 0, 1);
        EXPECT_EQ(first.Misses(), std::vector<std::string>{"animation game.early"});
    }
    EXPECT_EQ(control->AttachAnimation("game.between", 0, 0, 1), 0) << "the binding fails as before, told to nobody";
    MissingResourceRecorder second;
    control->AttachAnimation("game.late", 0, 0, 1);
    EXPECT_EQ(second.Misses(), std::vector<std::string>{"animation game.late"});
}

} // namespace
