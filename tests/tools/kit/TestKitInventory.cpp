// The inventory's reader: the {a..b} and {x,y} forms, the kinds and their
// least frames and sizes, and the lines it cannot read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/kit/Inventory.h"

namespace {

using kvkit::ExpandName;
using kvkit::InventoryItem;
using kvkit::ItemKind;
using kvkit::ParseInventory;

// With several groups the leftmost changes slowest: {m,g} with {1..2} gives m_1, m_2, g_1, g_2.
// The vectors are compared whole, so the order counts as well as the names.
TEST(KitInventory, names_expand_to_every_combination_in_order)
{
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // The last two cases fix what happens to odd patterns: a brace that is never closed stays as
    // written, and a range that runs downwards loses its braces but gives its text as a single
    // name.
    const Case cases[] = {
        {"game.cardface", {"game.cardface"}},
        {"game.snd_r{0..2}", {"game.snd_r0", "game.snd_r1", "game.snd_r2"}},
        {"game.button{ok,cancel}", {"game.buttonok", "game.buttoncancel"}},
        {"g.{m,g}_{1..2}_x", {"g.m_1_x", "g.m_2_x", "g.g_1_x", "g.g_2_x"}},
        {"Res\\Items\\{50,51}.png", {"Res\\Items\\50.png", "Res\\Items\\51.png"}},
        {"open{brace", {"open{brace"}},
        {"{9..7}", {"9..7"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandName(c.pattern), c.names) << c.pattern;
}

TEST(KitInventory, each_kind_keeps_its_least_frames_and_size)
{
    std::vector<std::string> errors;
    const std::vector<InventoryItem> items = ParseInventory(
        "# a comment\n"
        "file      Config.ini\n"
        "entry     Game.Dat Game\\Emote.xml   # trailing comment\n"
        "texture   game.cardface 370x450\n"
        "texture   Emotion.e{0..1}\n"
        "animation game.cardface 55 70x90\n"
        "animation game.xipai 2\n"
        "effect    game.snd_Enter\n",
        errors);
    EXPECT_TRUE(errors.empty());
    // Seven item lines give eight items, because Emotion.e{0..1} becomes two. They take indexes 3
    // and 4, which moves the animations to 5 and 6 and the effect to 7.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].kind, ItemKind::File);
    EXPECT_EQ(items[1].kind, ItemKind::Entry);
    EXPECT_EQ(items[1].pack, "Game.Dat");
    EXPECT_EQ(items[1].name, "Game\\Emote.xml");
    EXPECT_EQ(items[2].width, 370);
    EXPECT_EQ(items[2].height, 450);
    EXPECT_EQ(items[4].name, "Emotion.e1");
    EXPECT_EQ(items[4].width, 0) << "no size: any";
    EXPECT_EQ(items[5].frames, 55);
    EXPECT_EQ(items[5].width, 70);
    EXPECT_EQ(items[6].frames, 2);
    EXPECT_EQ(items[7].kind, ItemKind::Effect);
    EXPECT_EQ(items[7].name, "game.snd_Enter") << "names keep their case";
    EXPECT_EQ(items[7].line, 8);
}

TEST(KitInventory, lines_it_cannot_read_are_named_and_left_out)
{
    std::vector<std::string> errors;
    const std::vector<InventoryItem> items = ParseInventory(
        "animation game.x\n"          // no frame count
        "animation game.y 0\n"        // no frames
        "texture   game.z 10by20\n"   // not a size
        "sound     game.snd\n"        // no such kind
        "effect    game.ok\n",
        errors);
    // A line with a bad part is dropped whole: game.z does not come back as a texture of any size.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "game.ok");
    ASSERT_EQ(errors.size(), 4u);
    // rfind with position 0 matches only at the start of the string. The first and last errors
    // show that they come in the order of the lines.
    EXPECT_EQ(errors[0].rfind("line 1:", 0), 0u);
    EXPECT_EQ(errors[3].rfind("line 4:", 0), 0u);
}

TEST(KitInventory, the_projects_inventory_reads_whole)
{
    std::vector<std::string> errors;
    const std::vector<InventoryItem> items = kvkit::LoadInventory(std::string(KV_KIT_ASSETS) + "/inventory.txt", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    int voices = 0;
    for (const InventoryItem& item : items) {
        // Counts items after expansion, so one inventory line with braces can add many voices.
        if (item.kind == ItemKind::Effect && (item.name.rfind("game.snd_m_", 0) == 0 || item.name.rfind("game.snd_g_", 0) == 0))
            ++voices;
    }
    EXPECT_EQ(voices, 544) << "68 words under 8 prefixes";
}

} // namespace
