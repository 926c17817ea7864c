// Resource lists and animation scripts read into the resource manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileLayer.h"
#include "engine/render/Texture.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

using restest::LogWatch;
using restest::ScratchDirectory;
using restest::TextureWidth;
using restest::TgaImage;

// Feeds resource lists and animation scripts to a ResourceManager and checks what it registers,
// loads and logs. A list is parsed first: its packets are attached, and its textures and
// animations are queued until LoadAllPending or LoadNextPending reads their files. Scripts are
// tested directly through Parse or as the files of listed animations. Each test has its own
// scratch directory and manager, while attached packs belong to the process and are detached in
// the destructor. A LogWatch has to be made before the call whose log lines are checked.
class ResourceListTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the manager lets go of its resources
    // while the scratch directory still exists. Packs are attached outside the manager; one left
    // over could supply files to the next test.
    ~ResourceListTest() override {
        manager.ReleaseAll();
        DetachAllPacks();
    }

    // Passes the text with its length, which marks it as a list in memory. With a size of 0 the
    // manager takes the first argument as the path of a list file.
    int LoadText(const std::string& list, const char* password = nullptr) {
        return manager.LoadList(list.data(), static_cast<unsigned>(list.size()), password, 0);
    }

    // The script's animation, or null.
    IAnimation* Parse(const std::string& script) {
        // The fixture owns the animation, and the next Parse destroys it, so a pointer from an
        // earlier call must not be kept.
        parsed.reset(manager.ParseAnimationScript("test.anim", script.data(), static_cast<unsigned>(script.size())));
        return parsed.get();
    }

    // Declared first, the directory is set before the manager is built and removed after the
    // manager is gone.
    ScratchDirectory dir;
    ResourceManager manager;
    std::unique_ptr<IAnimation> parsed;
};

TEST_F(ResourceListTest, every_kind_of_a_list_is_registered_under_its_namespace) {
    dir.Write("data.bin", "bytes");
    dir.Write("t.tga", TgaImage(2, 2));
    dir.Write("a.xml", "<animation><aniframe texture=\"game.t\"/></animation>");
    const LogWatch log;
    ASSERT_EQ(LoadText("<resources name=\"game\">"
                       "<resource resname=\"blob\" filename=\"data.bin\"/>"
                       "<texture resname=\"t\" filename=\"t.tga\"/>"
                       "<animation resname=\"a\" filename=\"a.xml\"/>"
                       "<effect resname=\"click\" filename=\"click.wav\"/>"
                       "<stream resname=\"music\" filename=\"music.wav\"/>"
                       "</resources>"),
              1);
    EXPECT_TRUE(log.Lines().empty());
    // Registering does not open the files: click.wav and music.wav were never written, yet their
    // names exist.
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "game.blob"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_EFFECT, "game.click"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_STREAM, "game.music"), 1);
    // Textures and animations wait for the loading loop.
    EXPECT_EQ(manager.Exists(RESOURCE_TEXTURE, "game.t"), 0);
    // Contains also knows entries that still wait to be loaded, while Exists answers 0 for them,
    // as for the texture above.
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "game.t"), 1);
    EXPECT_EQ(manager.Contains(RESOURCE_ANIMATION, "game.a"), 1);
    // Asking for a waiting texture answers 0 and does not load it out of turn.
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, "game.t"), 0u);
    EXPECT_EQ(manager.GetPendingCount(), 2);

    ASSERT_EQ(manager.LoadAllPending(nullptr, 1124, 0), 1);
    EXPECT_EQ(TextureWidth(manager, "game.t"), 2);
    ASSERT_NE(manager.GetObject(RESOURCE_ANIMATION, "game.a"), 0u);
    EXPECT_NE(manager.GetObject(RESOURCE_DATA, "game.blob"), 0u) << "raw data loads on first use";
    // A name without a dot is looked up in _GLOBAL, so the bare name does not find the entry of
    // the game namespace.
    EXPECT_EQ(manager.GetObject(RESOURCE_DATA, "blob"), 0u) << "not in _GLOBAL";
}

TEST_F(ResourceListTest, element_and_attribute_names_match_without_regard_to_case) {
    dir.Write("t.tga", TgaImage(3, 1));
    ASSERT_EQ(LoadText("<RESOURCES Name=\"Up\"><TEXTURE ResName=\"T\" FileName=\"t.tga\"/></RESOURCES>"), 1);
    // The tags and attributes were written in mixed case, but the values Up and T are kept letter
    // by letter.
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "Up.T"), 1);
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "up.t"), 0) << "the manager's names keep their case";
}

TEST_F(ResourceListTest, a_resources_element_without_a_name_fills_the_global_namespace) {
    // One list may hold several top-level elements, each with its own namespace. The name of the
    // first does not carry over to the second, and an empty name counts the same as none.
    ASSERT_EQ(LoadText("<resources name=\"game\"><resource resname=\"a\" filename=\"a\"/></resources>"
                       "<resources><resource resname=\"b\" filename=\"b\"/></resources>"
                       "<resources name=\"\"><resource resname=\"c\" filename=\"c\"/></resources>"),
              1);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "game.a"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.b"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.c"), 1);
}

TEST_F(ResourceListTest, files_of_a_list_file_are_relative_to_its_directory) {
    dir.Write("resource/Cards/card.tga", TgaImage(7, 2));
    dir.Write("resource/Game.xml",
              "<resources name=\"game\"><texture resname=\"card\" filename=\"Cards\\card.tga\"/></resources>");
    // The resource directory is the scratch directory; the list's own
    // directory is resource/ below it.
    ASSERT_EQ(manager.LoadList(dir.SystemPath("resource/Game.xml").c_str(), 0, nullptr, 0), 1);
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 0), 1);
    EXPECT_EQ(TextureWidth(manager, "game.card"), 7);
    // The stored path is the list's directory, a backslash and the file name as the list spells
    // it.
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "game.card")->path, dir.SystemPath("resource") + "\\Cards\\card.tga");
}

TEST_F(ResourceListTest, files_of_a_list_in_memory_stay_relative_and_are_found_in_the_packs) {
    kvtools::PackBuilder pack;
    // The pack entry has a forward slash and the list a backslash; the lookup must treat them as
    // the same name.
    pack.Add("Cards/card.tga", TgaImage(5, 5));
    ASSERT_TRUE(pack.WriteTo((dir.Native() / "Game.Dat").string()));
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
    ASSERT_EQ(LoadText("<resources name=\"game\"><texture resname=\"card\" filename=\"Cards\\card.tga\"/></resources>"),
              1);
    // One call is enough for the only waiting entry; the width below shows that it was loaded.
    ASSERT_EQ(manager.LoadNextPending(), 0);
    // A list in memory has no directory to put in front, so the path stays as written and can
    // match a name inside the pack.
    EXPECT_EQ(manager.Find(RESOURCE_TEXTURE, "game.card")->path, "Cards\\card.tga");
    EXPECT_EQ(TextureWidth(manager, "game.card"), 5);
}

TEST_F(ResourceListTest, packets_of_a_list_attach_with_the_list_password) {
    kvtools::PackBuilder pack;
    pack.SetPassword("s3cret");
    pack.Add("gfx/face.tga", TgaImage(4, 3));
    pack.Add("gfx/face.xml", "<animation><aniframe texture=\"vip.face\" rectangle=\"0,0,4,3\" alpha=\"255\"/></animation>");
    ASSERT_TRUE(pack.WriteTo((dir.Native() / "Vip.Dat").string()));
    // The packet is attached while the list is read, so the files named after it can come from the
    // pack once the loading loop runs. Nothing is registered under the packet's own resname.
    const std::string list = "<resources name=\"vip\">"
                             "<packet resname=\"unused\" filename=\"Vip.Dat\"/>"
                             "<texture resname=\"face\" filename=\"gfx/face.tga\"/>"
                             "<animation resname=\"faceani\" filename=\"gfx/face.xml\"/>"
                             "</resources>";
    // The password given for the list is the one that opens its packets.
    ASSERT_EQ(LoadText(list, "s3cret"), 1);
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 0), 1);
    EXPECT_EQ(TextureWidth(manager, "vip.face"), 4);
    // GetObject answers a number for any kind of resource; for animations it is the address of the
    // object.
    const IAnimation* face = reinterpret_cast<IAnimation*>(manager.GetObject(RESOURCE_ANIMATION, "vip.faceani"));
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->GetFrame(0)->GetTextureName(), "vip.face");
}

TEST_F(ResourceListTest, a_list_read_from_a_protected_pack_declares_the_resources_beside_it) {
    kvtools::PackBuilder pack;
    pack.SetPassword("game-pw");
    pack.Add("Game.xml", "<resources name=\"game\"><texture resname=\"cardface\" filename=\"Cards\\Face.tga\"/>"
                         "<resource resname=\"rules\" filename=\"rules.txt\"/></resources>");
    // The list asks for Cards\Face.tga, so finding this entry needs a match that ignores both case
    // and the kind of slash.
    pack.Add("cards/face.tga", TgaImage(12, 16));
    pack.Add("rules.txt", "two decks");
    ASSERT_TRUE(pack.WriteTo((dir.Native() / "Game.Dat").string()));
    ASSERT_EQ(AttachPack("Game.Dat", "game-pw", 0), 1);

    unsigned size = 0;
    // The buffer belongs to the caller and goes back through FreeFileData.
    void* list = LoadFile("Game.xml", &size, false);
    ASSERT_NE(list, nullptr);
    const int read = manager.LoadList(list, size, "game-pw", 0);
    // The manager is done with the text when LoadList returns, so it can be freed before the
    // loading loop. Freeing it ahead of the ASSERT also keeps a failure from leaking it.
    FreeFileData(list);
    ASSERT_EQ(read, 1);
    ASSERT_EQ(manager.LoadAllPending(nullptr, 1124, 0), 1);
    EXPECT_EQ(TextureWidth(manager, "game.cardface"), 12);
    const char* rules = reinterpret_cast<const char*>(manager.GetObject(RESOURCE_DATA, "game.rules"));
    ASSERT_NE(rules, nullptr);
    // The length is given explicitly, nine characters, so the comparison does not depend on a
    // terminator after the data.
    EXPECT_EQ(std::string(rules, 9), "two decks");
}

TEST_F(ResourceListTest, a_packet_with_the_wrong_password_reads_nothing) {
    kvtools::PackBuilder pack;
    pack.SetPassword("s3cret");
    pack.Add("gfx/face.tga", TgaImage(4, 3));
    ASSERT_TRUE(pack.WriteTo((dir.Native() / "Vip.Dat").string()));
    // Reading the list still answers 1 with the wrong password. The failure shows when the texture
    // is loaded: LoadAllPending answers 0 and the texture has no object.
    ASSERT_EQ(LoadText("<resources name=\"vip\"><packet filename=\"Vip.Dat\"/>"
                       "<texture resname=\"face\" filename=\"gfx/face.tga\"/></resources>",
                       "wrong"),
              1);
    EXPECT_EQ(manager.LoadAllPending(nullptr, 0, 0), 0);
    EXPECT_EQ(manager.GetObject(RESOURCE_TEXTURE, "vip.face"), 0u);
}

TEST_F(ResourceListTest, a_packet_that_cannot_attach_is_logged_and_reading_goes_on) {
    const LogWatch log;
    // The first packet fails and is logged, and the next one is still looked at. The empty file
    // name then ends the packets, so Never.Dat is not tried, but the resource after them is
    // registered.
    ASSERT_EQ(LoadText("<resources><packet filename=\"Nowhere.Dat\"/><packet filename=\"\"/>"
                       "<packet filename=\"Never.Dat\"/><resource resname=\"a\" filename=\"a\"/></resources>"),
              1);
    EXPECT_TRUE(log.Saw("Can't attach pack from 'Nowhere.Dat'!"));
    // The Chinese line says that an invalid file name or resource name was met while loading
    // resource information.
    EXPECT_TRUE(log.Saw("加载资源信息时遇到无效文件名或无效资源名!"));
    EXPECT_FALSE(log.Saw("Can't attach pack from 'Never.Dat'!")) << "an empty file name ends the packets";
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.a"), 1);
}

TEST_F(ResourceListTest, a_texture_listed_twice_keeps_its_first_file) {
    dir.Write("one.tga", TgaImage(1, 1));
    dir.Write("two.tga", TgaImage(2, 2));
    const LogWatch log;
    // The second entry is reported but does not make the list fail. The two images differ in
    // width, so the 1 checked below proves that one.tga was kept; two.tga would give 2.
    ASSERT_EQ(LoadText("<resources name=\"g\"><texture resname=\"t\" filename=\"one.tga\"/>"
                       "<texture resname=\"t\" filename=\"two.tga\"/></resources>"),
              1);
    EXPECT_TRUE(log.Saw("资源管理器中存在相同名称的texture类型资源! Resname = \"g.t\", Filename = \"two.tga\""));
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 0), 1);
    EXPECT_EQ(TextureWidth(manager, "g.t"), 1);
}

TEST_F(ResourceListTest, an_element_without_a_name_or_file_skips_the_rest_of_its_kind) {
    const LogWatch log;
    // Entry b has no file name, which ends the data resources: a was registered before it and c is
    // skipped. Effects are read in a pass of their own and are not affected.
    ASSERT_EQ(LoadText("<resources><resource resname=\"a\" filename=\"a\"/><resource resname=\"b\"/>"
                       "<resource resname=\"c\" filename=\"c\"/><effect resname=\"e\" filename=\"e\"/>"
                       "</resources>"),
              1);
    EXPECT_TRUE(log.Saw("加载资源信息时遇到无效文件名或无效资源名!"));
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.a"), 1);
    EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.c"), 0);
    EXPECT_EQ(manager.Exists(RESOURCE_EFFECT, "_GLOBAL.e"), 1) << "the next kind is read";
}

TEST_F(ResourceListTest, an_illegal_name_ends_the_list_and_keeps_what_was_read) {
    struct Case {
        const char* list;
        const char* line;
        const char* kept;
    };
    // The first case has an illegal resource name, starting with a digit, and the second an
    // illegal namespace, containing a space. In both, g.ok comes before the fault and is expected
    // to remain.
    const Case cases[] = {
        {"<resources name=\"g\"><resource resname=\"ok\" filename=\"a\"/><resource resname=\"9lives\" filename=\"b\"/>"
         "<resource resname=\"after\" filename=\"c\"/></resources>",
         "Resources in the name contains illegal characters! Resname = \"9lives\", Filename = \"b\"", "g.ok"},
        {"<resources name=\"g\"><resource resname=\"ok\" filename=\"a\"/></resources>"
         "<resources name=\"bad space\"><resource resname=\"after\" filename=\"c\"/></resources>",
         "Resources in the name contains illegal characters! Resource Name Space = \"bad space\"", "g.ok"},
    };
    for (const Case& c : cases) {
        // Drops the g.ok of the previous case, which would otherwise satisfy the check for the
        // next one.
        manager.ReleaseResources();
        const LogWatch log;
        // The answer is 0 although part of the list was registered; entries read before the bad
        // name are not taken back.
        EXPECT_EQ(LoadText(c.list), 0) << c.line;
        EXPECT_TRUE(log.Saw(c.line)) << c.line;
        EXPECT_TRUE(log.Saw("Remark: Each identifier is a nonempty sequence of letters."));
        EXPECT_EQ(manager.Exists(RESOURCE_DATA, c.kept), 1);
        EXPECT_EQ(manager.Exists(RESOURCE_DATA, "g.after"), 0);
        // A resource under a refused namespace must not land in the global one instead.
        EXPECT_EQ(manager.Exists(RESOURCE_DATA, "_GLOBAL.after"), 0);
    }
}

TEST_F(ResourceListTest, a_damaged_list_is_refused_with_its_lines_and_registers_nothing) {
    {
        const LogWatch log;
        // The texture element is never closed and the last tag is cut off. The texture in it must
        // not be registered, as the checks at the end confirm.
        EXPECT_EQ(LoadText("<resources><texture resname=\"t\" filename=\"t.tga\"></resources"), 0);
        EXPECT_TRUE(log.Saw("Can't load resource list! #"));
        // A list in memory has no path, so the log gives the word MEMORY in its place; the missing
        // file below is logged with its path.
        EXPECT_TRUE(log.Saw("FILENAME: MEMORY"));
    }
    {
        const LogWatch log;
        EXPECT_EQ(manager.LoadList(dir.SystemPath("none.xml").c_str(), 0, nullptr, 0), 0);
        EXPECT_TRUE(log.Saw("FILENAME: " + dir.SystemPath("none.xml")));
    }
    {
        const LogWatch log;
        // This text is well-formed XML, so it gets past the parser and is refused for lacking a
        // resources element.
        EXPECT_EQ(LoadText("<list><texture resname=\"t\" filename=\"t.tga\"/></list>"), 0);
        EXPECT_TRUE(log.Saw("XML Loading document parser failure![resources note error]"));
    }
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_EQ(manager.Contains(RESOURCE_TEXTURE, "_GLOBAL.t"), 0);
    // Null with size 0 names neither a text nor a file and is refused as well.
    EXPECT_EQ(manager.LoadList(nullptr, 0, nullptr, 0), 0);
}

TEST_F(ResourceListTest, a_script_sets_the_box_and_every_frame_attribute) {
    // The two frames spell their attributes differently: the first uses delaytime, texture and
    // rectangle, the second waittime, texresname and texrange. Spaces after the commas are
    // accepted, and a clip of 3 is stored as 1.
    const IAnimation* animation = Parse(
        "<animation size=\"120, 80\" clip=\"3\">"
        "<aniframe keyword=\"Walk\" delaytime=\"4\" method=\"2\" offset=\"5, -6\" texture=\"game.card\""
        " alpha=\"200\" rectangle=\"1,2,30,40\" effect=\"click\"/>"
        "<aniframe waittime=\"7\" texresname=\"card\" texrange=\"9,8,7,6\"/>"
        "</animation>");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetWidth(), 120);
    EXPECT_EQ(animation->GetHeight(), 80);
    EXPECT_EQ(animation->GetClip(), 1);
    ASSERT_EQ(animation->GetFrameCount(), 2);
    const IAnimationFrame& a = *animation->GetFrame(0);
    EXPECT_STREQ(a.GetKeyword(), "Walk");
    EXPECT_EQ(a.GetDelay(), 4);
    EXPECT_EQ(a.GetMethod(), 2);
    EXPECT_EQ(a.GetOffsetX(), 5);
    EXPECT_EQ(a.GetOffsetY(), -6);
    // The name already has a namespace and stays as it is, while the bare effect name click gets
    // _GLOBAL put in front.
    EXPECT_STREQ(a.GetTextureName(), "game.card");
    EXPECT_EQ(a.GetAlpha(), 200);
    EXPECT_EQ(a.GetX(), 1);
    EXPECT_EQ(a.GetY(), 2);
    EXPECT_EQ(a.GetWidth(), 30);
    EXPECT_EQ(a.GetHeight(), 40);
    EXPECT_STREQ(a.GetEffectName(), "_GLOBAL.click");
    const IAnimationFrame& b = *animation->GetFrame(1);
    EXPECT_EQ(b.GetDelay(), 7) << "waittime when delaytime is absent";
    EXPECT_STREQ(b.GetTextureName(), "_GLOBAL.card") << "texresname; bare names are global";
    // The four numbers of texrange are x, y, width and height, the same order as in rectangle, so
    // 9,8,7,6 gives x 9 and height 6.
    EXPECT_EQ(b.GetX(), 9);
    EXPECT_EQ(b.GetHeight(), 6);
    EXPECT_EQ(b.GetAlpha(), 0) << "without alpha the frame is invisible";
    EXPECT_EQ(b.GetMethod(), 0);
    EXPECT_FALSE(b.HasEffectName());
    EXPECT_FALSE(b.HasKeyword());
}

TEST_F(ResourceListTest, script_attributes_fall_back_and_clamp) {
    struct Case {
        const char* frame;
        int delay;
        int alpha;
        const char* texture;
        const char* keyword;
    };
    // An empty delaytime counts as given, so waittime is not used, whereas an empty texture does
    // fall back to texresname. Alpha is held to 0 to 255, even for a number too large for an int.
    // A name with two dots is not taken as having a namespace and gets the global one.
    const Case cases[] = {
        {"delaytime=\"\" waittime=\"9\"", 0, 0, "", ""},   // empty delaytime is 0
        {"waittime=\"9\"", 9, 0, "", ""},
        {"alpha=\"300\"", 0, 255, "", ""},
        {"alpha=\"-5\"", 0, 0, "", ""},
        {"alpha=\"99999999999999\"", 0, 255, "", ""},
        {"texture=\"\" texresname=\"b\"", 0, 0, "_GLOBAL.b", ""},
        {"texture=\"a.b.c\"", 0, 0, "_GLOBAL.a.b.c", ""},
        {"keyword=\"9x\"", 0, 0, "", ""},  // not an identifier: no keyword
        {"keyword=\"\"", 0, 0, "", ""},
        {"keyword=\"_ok\"", 0, 0, "", "_ok"},
    };
    for (const Case& c : cases) {
        const IAnimation* animation = Parse(std::string("<animation><aniframe ") + c.frame + "/></animation>");
        ASSERT_NE(animation, nullptr) << c.frame;
        const IAnimationFrame& frame = *animation->GetFrame(0);
        EXPECT_EQ(frame.GetDelay(), c.delay) << c.frame;
        EXPECT_EQ(frame.GetAlpha(), c.alpha) << c.frame;
        EXPECT_STREQ(frame.GetTextureName(), c.texture) << c.frame;
        EXPECT_STREQ(frame.GetKeyword(), c.keyword) << c.frame;
    }
    // A negative size does not make the script fail; both sides of the box are stored as 0.
    const IAnimation* negative = Parse("<animation size=\"-4,-9\"><aniframe/></animation>");
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->GetWidth(), 0);
    EXPECT_EQ(negative->GetHeight(), 0);
}

// The list registers the texture as game.card, but the script's bare name means _GLOBAL.card,
// whichever namespace the animation itself is in.
TEST_F(ResourceListTest, a_frame_texture_without_namespace_is_global_whatever_list_declared_it) {
    dir.Write("card.tga", TgaImage(3, 3));
    dir.Write("a.xml", "<animation><aniframe texture=\"card\" alpha=\"255\"/></animation>");
    ASSERT_EQ(LoadText("<resources name=\"game\"><texture resname=\"card\" filename=\"card.tga\"/>"
                       "<animation resname=\"a\" filename=\"a.xml\"/></resources>"),
              1);
    // Loading succeeds because the script is not checked against the textures; the missing one is
    // noticed when the animation is created for a player.
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 0), 1);
    restest::RecordingPlayer player;
    const LogWatch log;
    EXPECT_EQ(manager.CreateAnimation(&player, "game.a", 0, 0), 0);
    // The line says that frame 1 failed because its texture resource was not found. Frames are
    // counted from 1 in the log, so this is the frame at position 0.
    EXPECT_TRUE(log.Saw("创建动画 game.a 第 1 帧时失败, 找不到纹理资源(resname=_GLOBAL.card)!"));
}

TEST_F(ResourceListTest, damaged_scripts_are_refused_with_their_lines) {
    struct Case {
        std::string script;
        const char* line;
    };
    // The cases fail in turn for an unclosed element, a wrong top element, an animation without
    // frames and data starting with a binary mark. That mark is written as two literals because
    // the A of ANI is a hexadecimal digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"<animation><aniframe/>", "RESNAME: test.anim FILENAME: MEMORY"},
        {"<frames><aniframe/></frames>", "获取动画脚本 test.anim 的数据失败!"},
        {"<animation size=\"1,1\"></animation>", "获取动画脚本 test.anim 的帧数据失败!"},
        {std::string("\x89" "ANI<animation><aniframe/></animation>"), "获取动画 test.anim 的数据头失败!"},
    };
    for (const Case& c : cases) {
        // A watch made inside the loop sees the lines of its own case only.
        const LogWatch log;
        EXPECT_EQ(Parse(c.script), nullptr) << c.line;
        EXPECT_TRUE(log.Saw(c.line)) << c.line;
    }
    const LogWatch log;
    // A null script is refused with a line of its own instead of being read.
    EXPECT_EQ(manager.ParseAnimationScript("test.anim", nullptr, 0), nullptr);
    EXPECT_TRUE(log.Saw("加载动画脚本 test.anim 时出现异常!"));
}

// Nested far deeper than the XML parser's stack holds, behind forms the
// parser accepts: the list and the script are refused, nothing overflows.
TEST_F(ResourceListTest, lists_and_scripts_nested_too_deep_are_refused) {
    std::string levels;
    // Makes 100000 nested elements, about 900000 characters, none of them closed. The log must
    // name the depth and not the missing end tags, so the parser has to give up on the way down.
    for (int i = 0; i < 100000; ++i) levels += "<texture>";
    // One head has a stray quote in its tag, the other a document type with a comment inside it.
    // The depth limit has to hold behind such forms too.
    for (const std::string& head : {std::string("<resources\">"), std::string("<!DOCTYPE r [ > <!-- ]><resources>")}) {
        {
            const LogWatch log;
            EXPECT_EQ(LoadText(head + levels), 0);
            EXPECT_TRUE(log.Saw("Can't load resource list! #document nested too deeply."));
        }
        const LogWatch log;
        EXPECT_EQ(Parse("<animation\"><aniframe>" + levels), nullptr);
        EXPECT_TRUE(log.Saw("Can't load animate script! #document nested too deeply."));
    }
    EXPECT_EQ(manager.GetPendingCount(), 0);
}

TEST_F(ResourceListTest, an_animation_whose_script_fails_stays_unloaded) {
    dir.Write("bad.xml", "<animation></animation>");
    // The mark is split from ANI for the same reason as above. The zero bytes after it do not form
    // a header that the manager accepts.
    dir.Write("ani.bin", std::string("\x89" "ANI") + std::string(32, '\0'));
    ASSERT_EQ(LoadText("<resources><animation resname=\"bad\" filename=\"bad.xml\"/>"
                       "<animation resname=\"compiled\" filename=\"ani.bin\"/></resources>"),
              1);
    // The answer is 0 because entries failed to load, yet both have left the queue, as the pending
    // count shows, so the loading loop comes to an end.
    EXPECT_EQ(manager.LoadAllPending(nullptr, 0, 0), 0);
    // The list gave no namespace, so the bare names reach the entries in _GLOBAL; what is missing
    // is their objects.
    EXPECT_EQ(manager.GetObject(RESOURCE_ANIMATION, "bad"), 0u);
    EXPECT_EQ(manager.GetObject(RESOURCE_ANIMATION, "compiled"), 0u);
    EXPECT_EQ(manager.GetPendingCount(), 0);

    // Made after the loading loop, which read the same file, so the line found below comes from
    // AddFromFile.
    const LogWatch log;
    EXPECT_EQ(manager.AddFromFile(RESOURCE_ANIMATION, "compiled", "ani.bin", 0), 0);
    // The failure is logged under the full name, although the call gave the bare one.
    EXPECT_TRUE(log.Saw("获取动画 _GLOBAL.compiled 的数据头失败!"));
}

}  // namespace
