// The resource manager: registration by kind and qualified name, loading on
// demand and by the pending loop, lookups, removal and binding to players.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/FileLayer.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Texture.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

using restest::Declare;
using restest::LogWatch;
using restest::RecordingPlayer;
using restest::ScratchDirectory;
using restest::TextureWidth;
using restest::TgaImage;

// Each test gets a manager and a directory of its own, so names, pending queues and files do not
// carry over from one test to the next.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the resources are released
    // while the manager and the directory both still exist. It also runs when an ASSERT has ended
    // a test early.
    ~ResourceManagerTest() override { manager.ReleaseAll(); }

    // A texture resource added loaded from a file of the scratch directory.
    void AddTexture(const char* name, const std::string& file, int width, int height) {
        // The file has to exist before the add: a size of 0 in AddFromFile makes the third
        // argument a file name, and the file is loaded during that call.
        dir.Write(file, TgaImage(width, height));
        // A failing ASSERT in a helper returns from the helper only. The test body goes on, so
        // checks that follow it may fail as a consequence.
        ASSERT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, name, file.c_str(), 0), 1) << name;
    }

    // An animation script of frames over one texture, each 10 x 8.
    static std::string Script(int frames, const char* texture = "tex", const char* box = "") {
        // An empty box still writes a size attribute, with no value. A player bound to such a
        // script takes its size from the first frame.
        std::string text = std::string("<animation size=\"") + box + "\">";
        // Frame i starts at x = i * 10 and waits i, so frame 2 has the rectangle 20,0,10,8 and the
        // delay 2. The binding tests recognise frames by these numbers, and five frames fill a
        // texture 50 wide.
        for (int i = 0; i < frames; ++i)
            text += "<aniframe texture=\"" + std::string(texture) + "\" rectangle=\"" + std::to_string(i * 10) +
                    ",0,10,8\" delaytime=\"" + std::to_string(i) + "\" alpha=\"255\"/>";
        return text + "</animation>";
    }

    // Declared before the manager and therefore destroyed after it. The bare file names that the
    // tests pass to the manager resolve to files written here.
    ScratchDirectory dir;
    ResourceManager manager;
};

TEST_F(ResourceManagerTest, bare_names_are_found_in_the_global_namespace_and_qualified_ones_as_given) {
    // The widths 4 and 8 differ on purpose: the width check below proves which of the two textures
    // the qualified name reached.
    AddTexture("Button", "button.tga", 4, 4);
    AddTexture("Framework.Button", "fw.tga", 8, 4);
    const ResourceObject global = manager.GetObject(RESOURCE_TEXTURE, "Button");
    ASSERT_NE(global, 0u);
    // A name without a namespace is stored under _GLOBAL, so both spellings must give the very
    // same handle and not just an equal texture.
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, "_GLOBAL.Button"), global);
    const ResourceObject framework = manager.GetObject(RESOURCE_TEXTURE, "Framework.Button");
    ASSERT_NE(framework, 0u);
    EXPECT_NE(framework, global);
    EXPECT_EQ(GetTextureWidth(static_cast<int>(framework), 1), 8);
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, ""), 0u);
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, nullptr), 0u);
    EXPECT_EQ(manager.Find(RESOURCE_ANIMATION, "Button"), nullptr) << "another kind";
    // A kind outside the valid range gives a null entry, just as an unknown name does, so callers
    // need no check of their own before a lookup.
    for (const int kind : {-1, 5, 100})
        EXPECT_EQ(manager.Find(kind, "Button"), nullptr) << kind;
}

TEST_F(ResourceManagerTest, a_name_that_differs_only_in_case_is_another_resource_even_after_a_lookup) {
    AddTexture("btn", "btn.tga", 4, 4);
    // The order of the three lookups matters. The wrong case is tried first with nothing cached
    // for it, then the right name succeeds and may be cached, and then the wrong case is tried
    // again to show that the cached entry does not answer for it.
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "_GLOBAL.BTN"), nullptr) << "first lookup";
    ASSERT_NE(manager.Find(RESOURCE_TEXTURE, "_GLOBAL.btn"), nullptr);
    // The lookup cache compares exactly, as the maps do.
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "_GLOBAL.BTN"), nullptr) << "after the cached lookup";
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "btN"), nullptr);
}

TEST_F(ResourceManagerTest, every_kind_loads_from_a_file_and_is_found_by_its_kind_only) {
    dir.Write("data.bin", "raw bytes");
    dir.Write("walk.xml", Script(2));
    AddTexture("tex", "tex.tga", 20, 8);
    ASSERT_EQ(manager.AddFromFile(RESOURCE_DATA, "blob", "data.bin", 0), 1);
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "walk", "walk.xml", 0), 1);

    // What a ResourceObject holds depends on the kind: the address of the bytes for raw data, an
    // IAnimation pointer for animations and an integer handle for textures. The cast has to match
    // the kind used in the lookup.
    const char* data = reinterpret_cast<const char*>(manager.GetObject(RESOURCE_DATA, "blob"));
    ASSERT_NE(data, nullptr);
    // The length 9 is given explicitly, so the comparison does not rely on a terminating zero
    // after the file's bytes.
    EXPECT_EQ(std::string(data, 9), "raw bytes");
    const IAnimation* walk = reinterpret_cast<IAnimation*>(manager.GetObject(RESOURCE_ANIMATION, "walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrameCount(), 2);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.blob"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "_GLOBAL.blob"), 0);
    // Raw data and scripts were read into memory: their entries are never
    // loaded again from the file.
    EXPECT_EQ(manager.Find(RESOURCE_DATA, "blob")->path, ResourceEntry::kMemoryTag);
    EXPECT_EQ(manager.Find(RESOURCE_ANIMATION, "walk")->path, ResourceEntry::kMemoryTag);
    // A texture loaded from a file does not get the memory tag, unlike the two kinds above that
    // were read into memory.
    EXPECT_NE(manager.Find(RESOURCE_TEXTURE, "tex")->path, ResourceEntry::kMemoryTag);
}

TEST_F(ResourceManagerTest, a_texture_given_in_memory_loads_and_is_tagged_as_memory) {
    const std::string image = TgaImage(6, 3);
    // A size other than 0 makes the third argument the image itself instead of a file name. The
    // size must come from the string, since image bytes may contain zeros.
    ASSERT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "mem", image.data(), static_cast<unsigned>(image.size())), 1);
    const ResourceEntry* entry = manager.Find(RESOURCE_TEXTURE, "mem");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, ResourceEntry::kMemoryTag);
    // The height 3 comes from the image built above, so the bytes were really decoded and not
    // merely stored.
    EXPECT_EQ(GetTextureHeight(static_cast<int>(entry->object)), 3);
}

TEST_F(ResourceManagerTest, raw_data_is_taken_from_files_only) {
    const LogWatch log;
    const std::string bytes = "in memory";
    // The same call form that works for a texture is refused for raw data. The logged file name is
    // empty because a block of memory has none.
    EXPECT_EQ(manager.AddFromFile(RESOURCE_DATA, "blob", bytes.data(), static_cast<unsigned>(bytes.size())), 0);
    EXPECT_TRUE(log.Saw("为 Resname = \"_GLOBAL.blob\", FileName = \"\" 创建资源指针时失败!"));
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "blob"), 0);
}

TEST_F(ResourceManagerTest, a_file_that_does_not_load_is_not_added) {
    const LogWatch log;
    EXPECT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "gone", "missing.tga", 0), 0);
    EXPECT_TRUE(log.Saw("为 Resname = \"_GLOBAL.gone\", FileName = \"missing.tga\" 创建资源指针时失败!"));
    // This file exists and can be opened, so the refusal comes from its content, while the case
    // above fails because there is no file.
    dir.Write("not_an_image.tga", "GIF89a....");
    EXPECT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "gif", "not_an_image.tga", 0), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "gone"), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "gif"), 0);
    EXPECT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "", "x.tga", 0), 0);
}

TEST_F(ResourceManagerTest, adding_a_name_twice_keeps_the_first_and_frees_the_second) {
    AddTexture("dup", "first.tga", 4, 4);
    const ResourceObject first = manager.GetObject(RESOURCE_TEXTURE, "dup");
    // The second image is 9 x 9 against 4 x 4, so a replaced texture would show in the width as
    // well as in the handle.
    dir.Write("second.tga", TgaImage(9, 9));
    // Counted after the first texture is in the pool and before the second add. An equal count
    // afterwards means that the handle made for the refused texture was given back.
    const int textures = GetHandlePool(POOL_TEXTURE).Count();
    const LogWatch log;
    EXPECT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "dup", "second.tga", 0), 0);
    EXPECT_TRUE(log.Saw("添加资源错误, 资源管理器中已存在名称为 _GLOBAL.dup 的纹理资源!"));
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, "dup"), first);
    EXPECT_EQ(GetTextureWidth(static_cast<int>(first), 1), 4);
    // The refused texture was released, not left in the pool.
    EXPECT_EQ(GetHandlePool(POOL_TEXTURE).Count(), textures);
}

TEST_F(ResourceManagerTest, a_declared_name_that_cannot_load_keeps_its_entry_and_frees_a_newcomer) {
    // Raw data does not wait in a pending queue: the declared entry goes into the map unloaded,
    // and a lookup tries to load it from its path.
    ASSERT_EQ(Declare(manager, RESOURCE_DATA, "ns.a", "missing.bin"), 1);
    dir.Write("real.bin", "real");
    // The declared entry does not load, so the name counts as free; the
    // first entry still keeps the name and the newcomer's buffer is freed.
    EXPECT_EQ(manager.AddFromFile(RESOURCE_DATA, "ns.a", "real.bin", 0), 1);
    // The answer 1 above does not mean that the new bytes can be reached. The name still belongs
    // to the entry for missing.bin, which fails to load again, so the lookup gives 0.
    EXPECT_EQ(manager.GetObject(RESOURCE_DATA, "ns.a"), 0u);
}

TEST_F(ResourceManagerTest, a_texture_added_while_its_name_was_pending_stays_and_the_pending_one_goes) {
    dir.Write("late.tga", TgaImage(2, 2));
    dir.Write("early.tga", TgaImage(6, 6));
    // The declaration only queues the texture. Pending items are not found by lookups, so the add
    // on the next line sees the name as free and puts its own texture into the map.
    ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, "w.t", "late.tga"), 1);
    ASSERT_EQ(manager.AddFromFile(RESOURCE_TEXTURE, "w.t", "early.tga", 0), 1);
    // At this point early.tga is loaded and late.tga is not. Loading the pending item makes a
    // second texture, which must be released again for the count to stay the same.
    const int textures = GetHandlePool(POOL_TEXTURE).Count();
    EXPECT_EQ(manager.LoadNextPending(), 0);
    // The width is 6 from early.tga. A 2 would mean that the pending texture had replaced the one
    // in use.
    EXPECT_EQ(TextureWidth(manager, "w.t"), 6);
    EXPECT_EQ(GetHandlePool(POOL_TEXTURE).Count(), textures) << "the pending texture was released";
}

TEST_F(ResourceManagerTest, removing_a_texture_releases_its_handle) {
    AddTexture("gone", "gone.tga", 5, 5);
    // The handle is copied out first, because after the removal the manager can no longer supply
    // it for the check that it is dead.
    const int handle = static_cast<int>(manager.GetObject(RESOURCE_TEXTURE, "gone"));
    ASSERT_GT(handle, 0);
    EXPECT_EQ(manager.Remove(RESOURCE_TEXTURE, "gone"), 1);
    EXPECT_EQ(GetTextureWidth(handle, 1), 0) << "the handle names no texture any more";
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, "gone"), 0u);
    // Removing a name that is already gone, an empty name or a kind out of range answers 0 and
    // does nothing else that the caller must handle.
    EXPECT_EQ(manager.Remove(RESOURCE_TEXTURE, "gone"), 0);
    EXPECT_EQ(manager.Remove(RESOURCE_TEXTURE, ""), 0);
    EXPECT_EQ(manager.Remove(7, "gone"), 0);
}

TEST_F(ResourceManagerTest, unloaded_entries_of_every_kind_load_on_first_lookup) {
    dir.Write("a.bin", "abc");
    auto entry = std::make_unique<ResourceEntry>();
    entry->path = "a.bin";
    // The last argument 0 marks the entry as not loaded. The entry is passed by reference: on
    // success the manager moves it out and leaves the caller's pointer null, on refusal the caller
    // still owns it.
    ASSERT_EQ(manager.Add(RESOURCE_DATA, "ns.a", entry, 0), 1);
    EXPECT_EQ(entry, nullptr) << "the manager took the entry";
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "ns.a"), 1);
    // The path was a.bin when the entry was added. Finding the memory tag in its place shows that
    // a lookup loaded the bytes.
    EXPECT_EQ(manager.Find(RESOURCE_DATA, "ns.a")->path, ResourceEntry::kMemoryTag);

    auto bad = std::make_unique<ResourceEntry>();
    const LogWatch log;
    EXPECT_EQ(manager.Add(9, "ns.b", bad, 0), 0);
    EXPECT_TRUE(log.Saw("Resource type error! -> {ns.b}{}"));
    ASSERT_NE(bad, nullptr) << "a refused entry stays with the caller";
    std::unique_ptr<ResourceEntry> none;
    EXPECT_EQ(manager.Add(RESOURCE_DATA, "ns.c", none, 0), 0);
}

TEST_F(ResourceManagerTest, pending_textures_and_animations_load_in_name_order_with_the_pending_count) {
    dir.Write("b.tga", TgaImage(2, 2));
    dir.Write("a.tga", TgaImage(1, 1));
    dir.Write("anim.xml", Script(1, "a"));
    // Declared in the order b, a, the reverse of the name order, so that loading by name can be
    // told from loading by declaration.
    const char* textures[] = {"x.b", "x.a"};
    const char* files[] = {"b.tga", "a.tga"};
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, textures[i], files[i]), 1);
    ASSERT_EQ(Declare(manager, RESOURCE_ANIMATION, "x.anim", "anim.xml"), 1);

    // The count covers both queues: two textures and one animation.
    EXPECT_EQ(manager.GetPendingCount(), 3);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "x.a"), 0);
    // Contains also looks into the pending queues, while Exists and Find see only what has reached
    // the map.
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "x.a"), 1);
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "x.a"), nullptr) << "pending items are not found";

    // Each call loads one item and answers how many are left, here 2, 1 and 0 for three items.
    EXPECT_EQ(manager.LoadNextPending(), 2);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "x.a"), 1) << "lowest name first";
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "x.b"), 0);
    EXPECT_EQ(manager.LoadNextPending(), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_ANIMATION, "x.anim"), 0) << "textures before animations";
    EXPECT_EQ(manager.LoadNextPending(), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_ANIMATION, "x.anim"), 1);
    // An empty queue gives the same 0 as loading the last item, so 0 means that nothing is left
    // and not that something was loaded.
    EXPECT_EQ(manager.LoadNextPending(), 0) << "nothing pending";
    EXPECT_NE(manager.GetObject(RESOURCE_ANIMATION, "x.anim"), 0u);
}

TEST_F(ResourceManagerTest, a_name_already_pending_keeps_its_first_entry) {
    dir.Write("one.tga", TgaImage(1, 1));
    dir.Write("two.tga", TgaImage(2, 2));
    // Both declarations answer 1, although the second is dropped. The count of 1 and the width 1
    // of one.tga show which entry was kept.
    for (const char* file : {"one.tga", "two.tga"})
        EXPECT_EQ(Declare(manager, RESOURCE_TEXTURE, "p.t", file), 1);
    EXPECT_EQ(manager.GetPendingCount(), 1);
    EXPECT_EQ(manager.LoadNextPending(), 0);
    EXPECT_EQ(TextureWidth(manager, "p.t"), 1);
}

TEST_F(ResourceManagerTest, a_pending_texture_that_fails_drops_the_rest_of_its_queue_only) {
    dir.Write("c.tga", TgaImage(1, 1));
    dir.Write("anim.xml", Script(1));
    // The name q.a_missing sorts first, so the failure comes while q.b and q.c, whose file is
    // good, are still waiting behind it.
    const char* names[] = {"q.a_missing", "q.b", "q.c"};
    const char* files[] = {"none.tga", "c.tga", "c.tga"};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, names[i], files[i]), 1);
    ASSERT_EQ(Declare(manager, RESOURCE_ANIMATION, "q.anim", "anim.xml"), 1);

    // The answer -1 reports the failure. It takes all three textures out of the queue, so the
    // count falls from 4 to 1 and a loop that calls again goes on with the animation.
    EXPECT_EQ(manager.LoadNextPending(), -1);
    EXPECT_EQ(manager.GetPendingCount(), 1) << "the animations stay pending";
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "q.b"), 0);
    EXPECT_EQ(manager.LoadNextPending(), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_ANIMATION, "q.anim"), 1);
}

TEST_F(ResourceManagerTest, load_all_pending_loads_everything_and_with_load_all_the_unloaded_entries_too) {
    dir.Write("a.tga", TgaImage(1, 1));
    dir.Write("b.bin", "bytes");
    ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, "l.a", "a.tga"), 1);
    // The last argument 1 declares the texture as already loaded, so it skips the pending queue
    // and Exists finds it at once.
    ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, "l.later", "a.tga", 1), 1) << "declared loaded: into the map";
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "l.later"), 1);

    // The last argument 0 limits the run to the pending queues. With 1, as in the call further
    // down, entries in the map that are not loaded are included too.
    ASSERT_EQ(manager.LoadAllPending(nullptr, 1124, 0), 1);
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "l.a"), 1);
    ASSERT_EQ(manager.LoadAllPending(nullptr, 1124, 1), 1);
}

TEST_F(ResourceManagerTest, load_all_pending_answers_0_when_a_texture_fails_and_keeps_the_animations) {
    dir.Write("anim.xml", Script(1));
    ASSERT_EQ(Declare(manager, RESOURCE_TEXTURE, "f.t", "none.tga"), 1);
    ASSERT_EQ(Declare(manager, RESOURCE_ANIMATION, "f.anim", "anim.xml"), 1);
    // The run stops at the failed texture and does not go on to the animations. Of the two pending
    // items the animation is left, and a later call can still load it.
    EXPECT_EQ(manager.LoadAllPending(nullptr, 0, 0), 0);
    EXPECT_EQ(manager.GetPendingCount(), 1);
    EXPECT_EQ(manager.Contains(RESOURCE_ANIMATION, "f.anim"), 1);
}

TEST_F(ResourceManagerTest, animation_frames_bind_to_a_player_with_resolved_textures) {
    AddTexture("tex", "tex.tga", 50, 8);
    dir.Write("walk.xml", Script(5));
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "walk", "walk.xml", 0), 1);
    const int texture = static_cast<int>(manager.GetObject(RESOURCE_TEXTURE, "tex"));

    RecordingPlayer player;
    // First frame 0 with count 0 asks for all frames of the animation.
    ASSERT_EQ(manager.CreateAnimation(&player, "walk", 0, 0), 1);
    ASSERT_EQ(player.frames.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const PlayerFrame& frame = *player.frames[static_cast<std::size_t>(i)];
        // The script names its texture by text. Binding turns that name into the handle, so the
        // player's frames need no further lookup by name.
        EXPECT_EQ(frame.region.texture, texture);
        EXPECT_EQ(frame.region.x, i * 10);
        EXPECT_EQ(frame.region.width, 10);
        EXPECT_EQ(frame.region.height, 8);
        EXPECT_EQ(frame.region.alpha, 255);
        EXPECT_EQ(frame.delay, i);
        EXPECT_EQ(frame.effect, 0u);
    }
    EXPECT_EQ(player.width, 10) << "no box: the first frame's size";
    EXPECT_EQ(player.height, 8);
    EXPECT_EQ(player.clip, 0);
}

TEST_F(ResourceManagerTest, animation_ranges_follow_the_frame_count) {
    AddTexture("tex", "tex.tga", 50, 8);
    // The box 64 x 32 differs from the 10 x 8 of the frames, which shows that a size given in the
    // script wins over the first frame's size.
    dir.Write("walk.xml", Script(5, "tex", "64,32"));
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "walk", "walk.xml", 0), 1);
    // The common start of both messages. The ending #1 stands for a first frame outside the
    // animation, #2 for a range that starts inside it but runs past its end.
    const std::string outside = "创建动画时指定的帧超出了名称为 walk 的动画资源有效帧范围.";
    struct Case {
        int first;
        int count;
        int answer;
        std::size_t frames;
        const char* line;
    };
    // The script has 5 frames, numbered 0 to 4. From frame 2 a count of 3 just fits, since 2 + 3 =
    // 5, while 3 + 3 = 6 is refused rather than cut short. Only a count above the whole animation,
    // such as 9 from frame 0, is reduced to 5.
    const Case cases[] = {
        {2, 0, 0, 0, "#2"},  // all frames work only from frame 0
        {2, 3, 1, 3, nullptr},
        {0, 9, 1, 5, nullptr},  // above the count: all
        {4, 1, 1, 1, nullptr},
        {5, 1, 0, 0, "#1"},
        {-1, 1, 0, 0, "#1"},  // negative first frames are refused too
        {3, 3, 0, 0, "#2"},
    };
    // Player and log watch are made anew for each case, so neither the frames nor the message of
    // an earlier case can satisfy a later check.
    for (const Case& c : cases) {
        RecordingPlayer player;
        const LogWatch log;
        EXPECT_EQ(manager.CreateAnimation(&player, "walk", c.first, c.count), c.answer) << c.first << "," << c.count;
        EXPECT_EQ(player.frames.size(), c.frames) << c.first << "," << c.count;
        // A case without a line is one that must bind; there the player's width is checked instead
        // of the log.
        if (c.line)
            EXPECT_TRUE(log.Saw(outside + c.line)) << c.first << "," << c.count;
        else
            EXPECT_EQ(player.width, 64) << "the animation's box";
    }
    RecordingPlayer player;
    ASSERT_EQ(manager.CreateAnimation(&player, "walk", 2, 3), 1);
    // The player's frame 0 is frame 2 of the script, whose rectangle starts at x = 20.
    EXPECT_EQ(player.frames[0]->region.x, 20);
    EXPECT_EQ(player.height, 32);
}

TEST_F(ResourceManagerTest, binding_fails_with_the_line_of_each_missing_part) {
    AddTexture("tex", "tex.tga", 10, 8);
    // Textures named in a script are not looked up when the script is loaded. Both scripts below
    // are therefore added without error, and the missing texture shows only when a player is
    // bound.
    dir.Write("lost.xml", Script(2, "missing"));
    dir.Write("bare.xml", "<animation><aniframe alpha=\"1\"/></animation>");
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "lost", "lost.xml", 0), 1);
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "bare", "bare.xml", 0), 1);
    struct Case {
        const char* name;
        const char* line;
    };
    // The messages count frames from 1, so the failure at index 0 reads as frame 1. The texture
    // name is logged with its namespace, the animation name as the caller gave it, and a frame
    // without a texture attribute logs (null).
    const Case cases[] = {
        {"nowhere", "创建动画时在资源管理器中未找到名称为 nowhere 的动画资源.#1"},
        {"lost", "创建动画 lost 第 1 帧时失败, 找不到纹理资源(resname=_GLOBAL.missing)!"},
        {"bare", "创建动画 bare 第 1 帧时失败, 找不到纹理资源(resname=(null))!"},
    };
    for (const Case& c : cases) {
        RecordingPlayer player;
        const LogWatch log;
        EXPECT_EQ(manager.CreateAnimation(&player, c.name, 0, 0), 0) << c.name;
        EXPECT_TRUE(log.Saw(c.line)) << c.name;
        EXPECT_TRUE(player.frames.empty()) << "no half-bound animation: " << c.name;
    }
    EXPECT_EQ(manager.CreateAnimation(nullptr, "lost", 0, 0), 0);
}

TEST_F(ResourceManagerTest, an_animation_without_frames_is_refused_when_bound) {
    AddTexture("tex", "tex.tga", 10, 8);
    auto entry = std::make_unique<ResourceEntry>();
    // Built by hand instead of from a script, with the object set and the entry added as loaded.
    // The lookup then succeeds and binding gets as far as the check for frames.
    entry->object = reinterpret_cast<ResourceObject>(new Animation);
    ASSERT_EQ(manager.Add(RESOURCE_ANIMATION, "e.empty", entry, 1), 1);
    RecordingPlayer player;
    const LogWatch log;
    EXPECT_EQ(manager.CreateAnimation(&player, "e.empty", 0, 0), 0);
    EXPECT_TRUE(log.Saw("创建动画失败, 指定名称为 e.empty 的动画资源帧数据为空."));
}

TEST_F(ResourceManagerTest, a_texture_binds_as_one_frame_and_width_0_takes_the_whole_width_from_x_0) {
    AddTexture("tex", "tex.tga", 30, 20);
    const int texture = static_cast<int>(manager.GetObject(RESOURCE_TEXTURE, "tex"));
    RecordingPlayer player;
    // The arguments after the name are x, y, width, height, the two offsets, alpha and method.
    // Width 0 overrides the given x of 10: the frame starts at x 0 and is 30 wide. The height 6 is
    // given, so y stays 4.
    ASSERT_EQ(manager.CreateTextureAnimation(&player, "tex", 10, 4, 0, 6, 3, -2, 128, 2), 1);
    ASSERT_EQ(player.frames.size(), 1u);
    const PlayerFrame& frame = *player.frames[0];
    EXPECT_EQ(frame.region.texture, texture);
    EXPECT_EQ(frame.region.x, 0);
    EXPECT_EQ(frame.region.width, 30);
    EXPECT_EQ(frame.region.y, 4);
    EXPECT_EQ(frame.region.height, 6);
    EXPECT_EQ(frame.region.alpha, 128);
    EXPECT_EQ(frame.method, 2);
    EXPECT_EQ(frame.delay, 0);
    EXPECT_EQ(frame.offsetX, 3);
    EXPECT_EQ(frame.offsetY, -2);
    EXPECT_EQ(player.width, 30);
    EXPECT_EQ(player.height, 6);

    // The same rule for the other axis: height 0 drops the given y of 5 to 0 and takes the full
    // height 20, while x stays 5 because the width 7 is given.
    ASSERT_EQ(manager.CreateTextureAnimation(&player, "tex", 5, 5, 7, 0, 0, 0, 255, 1), 1);
    ASSERT_EQ(player.frames.size(), 1u) << "the player was cleared";
    EXPECT_EQ(player.frames[0]->region.x, 5);
    EXPECT_EQ(player.frames[0]->region.y, 0);
    EXPECT_EQ(player.frames[0]->region.height, 20);

    const LogWatch log;
    EXPECT_EQ(manager.CreateTextureAnimation(&player, "none", 0, 0, 0, 0, 0, 0, 255, 1), 0);
    EXPECT_TRUE(log.Saw("创建动画时在资源管理器中未找到名称为 none 的纹理资源.#1"));
}

TEST_F(ResourceManagerTest, frame_effects_resolve_to_nothing_when_absent) {
    AddTexture("tex", "tex.tga", 10, 8);
    // No effect named bang is added. An effect that cannot be found leaves 0 in the frame and
    // binding still succeeds, whereas a missing texture makes it fail.
    dir.Write("boom.xml", "<animation><aniframe texture=\"tex\" effect=\"bang\" alpha=\"9\"/></animation>");
    ASSERT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "boom", "boom.xml", 0), 1);
    RecordingPlayer player;
    ASSERT_EQ(manager.CreateAnimation(&player, "boom", 0, 0), 1);
    ASSERT_EQ(player.frames.size(), 1u);
    EXPECT_EQ(player.frames[0]->effect, 0u);
}

TEST_F(ResourceManagerTest, release_resources_frees_every_kind_and_keeps_the_manager_usable) {
    AddTexture("tex", "tex.tga", 10, 8);
    dir.Write("blob.bin", "data");
    ASSERT_EQ(manager.AddFromFile(RESOURCE_DATA, "blob", "blob.bin", 0), 1);
    // Kept as a copy, since the manager forgets the name on release and the pool must then be
    // asked directly whether the handle is dead.
    const int handle = static_cast<int>(manager.GetObject(RESOURCE_TEXTURE, "tex"));
    manager.ReleaseResources();
    EXPECT_EQ(GetTextureWidth(handle, 1), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "blob"), 0);
    // Adding after the release shows that only the contents were dropped and the manager itself
    // still takes new resources.
    dir.Write("anim.xml", Script(1));
    EXPECT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "anim", "anim.xml", 0), 1);
}

// The plain functions work on the process-wide manager.
class ProcessManagerTest : public ::testing::Test {
protected:
    // The process-wide manager outlives the fixture, so its resources must be released here or
    // they would reach later tests. The null check is needed because the manager is null once it
    // has been destroyed.
    ~ProcessManagerTest() override {
        if (ResourceManager* manager = GetResourceManager())
            manager->ReleaseResources();
    }
    ScratchDirectory dir;
};

TEST_F(ProcessManagerTest, plain_functions_reach_the_process_manager) {
    ASSERT_NE(GetResourceManager(), nullptr);
    // Two calls must give the same object: a resource added through one plain function has to be
    // visible to the others.
    EXPECT_EQ(GetResourceManager(), GetResourceManager());
    dir.Write("t.tga", TgaImage(3, 3));
    dir.Write("a.xml", "<animation><aniframe texture=\"t\"/></animation>");
    ASSERT_EQ(LoadResourceFromFile(RESOURCE_TEXTURE, "t", "t.tga", 0), 1);
    ASSERT_EQ(LoadResourceFromFile(RESOURCE_ANIMATION, "a", "a.xml", 0), 1);
    EXPECT_EQ(ResourceExists(RESOURCE_TEXTURE, "t"), 1);
    EXPECT_NE(GetResource(RESOURCE_TEXTURE, "_GLOBAL.t"), 0u);
    ASSERT_NE(GetAnimation("a"), nullptr);
    EXPECT_EQ(GetAnimation("a")->GetFrameCount(), 1);
    EXPECT_EQ(LoadAllPendingResources(nullptr, 0, 1), 1);
    EXPECT_EQ(RemoveResource(RESOURCE_TEXTURE, "t"), 1);
    EXPECT_EQ(ResourceExists(RESOURCE_TEXTURE, "t"), 0);
}

TEST(ProcessManagerDeathTest, a_destroyed_manager_stays_gone_for_the_rest_of_the_process) {
    // In this style the child process starts the test program afresh instead of going on from a
    // fork of the running one, so the statement begins with a new process manager.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Destroying the manager cannot be undone within a process, so it happens in a child and the
    // manager of the other tests survives. The checks are gathered in ok and leave the child as
    // its exit code, 0 when all held. After the destruction the plain functions must answer 0 and
    // must not create a new manager.
    EXPECT_EXIT(
        {
            bool ok = GetResourceManager() != nullptr;
            DestroyResourceManager();
            ok = ok && GetResourceManager() == nullptr;
            ok = ok && LoadResourceFromFile(RESOURCE_DATA, "x", "x", 0) == 0 && GetResource(0, "x") == 0 &&
                 ResourceExists(0, "x") == 0 && LoadResourceList("<resources/>", 12, nullptr, 0) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
