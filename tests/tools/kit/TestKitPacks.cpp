// The kit in the program's directory, loaded through the engine as the
// program loads it: the game pack opens only with its password, every list
// and script reads, every frame's texture and region are there, every
// texture and effect decodes, the voices are short, audible and differ
// between the man and the woman, and the resource manager then holds every
// name of the inventory with its least frames and size.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FileLayer.h"
#include "engine/core/XmlDocument.h"
#include "engine/render/Texture.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "tools/kit/Inventory.h"
#include "tools/kit/InventoryCheck.h"
#include "tools/kit/KitTestSupport.h"
#include "tools/kit/Texts.h"

namespace {

using kittest::AllListed;
using kittest::KitFile;
using kittest::Listed;
using kittest::LoadKit;
using kittest::ReadPackEntry;
using kittest::Wav;

TEST(KitPacks, the_game_pack_opens_only_with_its_password)
{
    const std::string password = kittest::KitPassword();
    ASSERT_TRUE(kvkit::IsPackPassword(password)) << "Config.ini holds 18 letters";
    // Reading with the right password comes first: it shows that the entry exists, so the empty
    // results further down mean a refusal and not a missing entry.
    const std::string list = ReadPackEntry("Game.Dat", "Game.xml", password.c_str());
    EXPECT_EQ(list.rfind("<?xml", 0), 0u);
    EXPECT_FALSE(ReadPackEntry("Game.Dat", "Game\\Emote.xml", password.c_str()).empty());
    EXPECT_TRUE(ReadPackEntry("Game.Dat", "Game.xml", nullptr).empty()) << "no password";
    std::string wrong = password;
    // Always differs from the real first letter and is still a letter, so the wrong password keeps
    // the right form, 18 letters, and fails on its value alone.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    EXPECT_TRUE(ReadPackEntry("Game.Dat", "Game.xml", wrong.c_str()).empty()) << "one letter off";
    // The other packs need none.
    EXPECT_FALSE(ReadPackEntry("Framework.Dat", "Framework.xml", nullptr).empty());
    EXPECT_FALSE(ReadPackEntry("Emotion.Dat", "Emotion.xml", nullptr).empty());
    EXPECT_FALSE(ReadPackEntry("Emotion.Ani", "0.gif", nullptr).empty());
}

TEST(KitPacks, every_list_loads_and_nothing_fails_on_the_way)
{
    // The load happens once per process, so these results are the same whether this test or
    // another one ran first.
    const kittest::LoadedKit& kit = LoadKit();
    EXPECT_EQ(kit.emotionList, 1);
    EXPECT_EQ(kit.gameList, 1);
    EXPECT_EQ(kit.frameworkList, 1);
    EXPECT_EQ(kit.pending, 1);
    // A failure is added for each logged line without stopping, so one run shows them all.
    for (const std::string& line : kit.log) ADD_FAILURE() << "logged while loading: " << line;
}

TEST(KitPacks, every_texture_decodes_and_every_frame_lies_inside_its_texture)
{
    LoadKit();
    int textures = 0, animations = 0;
    // The names come from the lists in the packs and not from the resource manager, so a resource
    // that is declared but did not load is found.
    for (const Listed& r : AllListed()) {
        if (r.kind == RESOURCE_TEXTURE) {
            ++textures;
            const ResourceObject handle = GetResource(RESOURCE_TEXTURE, r.name.c_str());
            EXPECT_NE(handle, 0u) << r.name << " from " << r.file;
            // A texture that failed is reported once and the loop goes on; its width is not asked
            // for with a handle of 0.
            if (handle) {
                EXPECT_GT(GetTextureWidth(static_cast<int>(handle), 1), 0) << r.name;
            }
        } else if (r.kind == RESOURCE_ANIMATION) {
            ++animations;
            IAnimation* a = GetAnimation(r.name.c_str());
            // Fatal, since the animation is used right after.
            ASSERT_NE(a, nullptr) << r.name << " from " << r.file;
            ASSERT_GT(a->GetFrameCount(), 0) << r.name;
            for (int i = 0; i < a->GetFrameCount(); ++i) {
                const IAnimationFrame* f = a->GetFrame(i);
                SCOPED_TRACE(r.name + std::string(" frame ") + std::to_string(i));
                EXPECT_EQ(f->GetAlpha(), 255);
                EXPECT_NE(std::string(f->GetTextureName()).find('.'), std::string::npos) << "a qualified texture";
                // The frame's texture is looked up under the name the frame itself gives, so a
                // frame that names a texture the kit lacks fails here.
                const int tex = static_cast<int>(GetResource(RESOURCE_TEXTURE, f->GetTextureName()));
                ASSERT_NE(tex, 0) << f->GetTextureName();
                EXPECT_GT(f->GetWidth(), 0);
                EXPECT_GT(f->GetHeight(), 0);
                EXPECT_GE(f->GetX(), 0);
                EXPECT_GE(f->GetY(), 0);
                // A frame may touch the edge: one at x 70 and 70 wide needs a texture at least 140
                // wide, and exactly 140 passes.
                EXPECT_LE(f->GetX() + f->GetWidth(), GetTextureWidth(tex, 1));
                EXPECT_LE(f->GetY() + f->GetHeight(), GetTextureHeight(tex));
            }
        }
    }
    // Least counts, so that lists that came back empty or nearly so cannot pass by giving the loop
    // nothing to check.
    EXPECT_GT(textures, 100);
    EXPECT_GT(animations, 100);
}

TEST(KitPacks, every_effect_decodes_through_the_sound_library)
{
    LoadKit();
    int effects = 0;
    for (const Listed& r : AllListed()) {
        if (r.kind != RESOURCE_EFFECT) continue;
        ++effects;
        EXPECT_NE(GetResource(RESOURCE_EFFECT, r.name.c_str()), 0u) << r.name << " from " << r.file;
    }
    // The inventory has 544 voices (68 words under 8 prefixes), so there must be at least one
    // other effect besides them.
    EXPECT_GT(effects, 544);
}

// Zero crossings per second: higher for a higher voice.
double Crossings(const Wav& w)
{
    int n = 0;
    // Counts changes of sign between neighbours, with zero taken as positive: -3, 0, 5, -2 has
    // two, at -3 to 0 and at 5 to -2.
    for (size_t i = 1; i < w.samples.size(); ++i) n += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    // A pure tone crosses twice per cycle, so 200 Hz gives about 400. The voices are checked to be
    // mono, so neighbouring samples are also neighbours in time.
    return n / w.Seconds();
}

TEST(KitPacks, each_voice_is_audible_short_and_the_man_and_the_woman_differ)
{
    const std::string password = kittest::KitPassword();
    const auto words = kvkit::ReadTable(kvkit::ReadFile(std::string(KV_KIT_ASSETS) + "/voices.txt"));
    // The same 68 words that the inventory's count of 544 voices rests on.
    ASSERT_EQ(words.size(), 68u);
    double man = 0, woman = 0;
    for (const auto& row : words) {
        // Index 0 is the man and 1 the woman; the file prefix and the sums below follow the same
        // order.
        Wav voice[2];
        for (int female = 0; female < 2; ++female) {
            const std::string file = std::string("Game\\snd\\") + (female ? "g_" : "m_") + row[0] + ".wav";
            SCOPED_TRACE(file);
            const std::string bytes = ReadPackEntry("Game.Dat", file, password.c_str());
            // An entry that cannot be read comes back empty, and ReadWav refuses that too, so this
            // one check covers a missing file and a wrong format.
            ASSERT_TRUE(kittest::ReadWav(bytes, voice[female]));
            const Wav& w = voice[female];
            EXPECT_EQ(w.channels, 1);
            EXPECT_LT(w.Seconds(), 2.0);
            EXPECT_GT(w.Seconds(), 0.15);
            // Summed as a double: the square of a 16-bit sample can reach 2^30, and two of those
            // already overflow a 32-bit int.
            double energy = 0;
            int peak = 0;
            for (std::int16_t s : w.samples) {
                energy += static_cast<double>(s) * s;
                // Widened to int before abs, because the positive of -32768 does not fit in 16
                // bits.
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            }
            EXPECT_GT(peak, 8000) << "not silent";
            // The root mean square catches what the peak lets through: a single click of 20000
            // among 8000 silent samples passes the peak test but comes to only about 224 here.
            EXPECT_GT(std::sqrt(energy / static_cast<double>(w.samples.size())), 1000.0) << "not silent";
        }
        // Equal samples would mean that both speakers were given the same voice for this word.
        EXPECT_NE(voice[0].samples, voice[1].samples) << row[0];
        man += Crossings(voice[0]);
        woman += Crossings(voice[1]);
    }
    // Compares sums over all the words, so a single word may go the other way. The woman's total
    // must be more than a tenth higher: against 68000 it has to exceed 74800.
    EXPECT_GT(woman, man * 1.1) << "the woman's voices are the higher";
}

TEST(KitPacks, the_resource_manager_holds_the_whole_inventory)
{
    LoadKit();
    std::vector<std::string> errors;
    const auto inventory = kvkit::LoadInventory(std::string(KV_KIT_ASSETS) + "/inventory.txt", errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_GT(inventory.size(), 700u);
    const std::string password = kittest::KitPassword();
    // Files and pack entries are checked here one by one, each by reading it whole; the resources
    // are left to the manager check after the loop.
    for (const kvkit::InventoryItem& item : inventory) {
        const std::string what = std::string(kvkit::ItemKindName(item.kind)) + " " + item.name;
        if (item.kind == kvkit::ItemKind::File) {
            EXPECT_FALSE(KitFile(item.name).empty()) << what;
        } else if (item.kind == kvkit::ItemKind::Entry) {
            // Only Game.Dat is given the password; the other packs are opened with none.
            EXPECT_FALSE(ReadPackEntry(item.pack, item.name, item.pack == "Game.Dat" ? password.c_str() : nullptr).empty())
                << what << " in " << item.pack;
        }
    }
    for (const std::string& shortfall : kittest::ManagerShortfalls(inventory)) ADD_FAILURE() << shortfall;
}

TEST(KitPacks, the_texts_are_in_the_system_code_page)
{
    // This file's literals are GBK (the compiler's execution character set).
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"FrameworkConfig.xml", "游戏区"},
        {"FrameworkConfig.xml", "encoding=\"GBK\""},
        {"Layout.ini", "牌神"},
        {"Props.zip", "玫瑰"},
        {"keywords.txt", "王八蛋"},
        {"ChatView.html", "宋体"},
    };
    // The search is by bytes, so the same words saved in another encoding are not found: 宋体 takes
    // 4 bytes in GBK and 6 in UTF-8. Props.zip is searched raw, without unpacking.
    for (const Case& c : cases) EXPECT_NE(KitFile(c.file).find(c.text), std::string::npos) << c.file << ": " << c.text;
    const std::string emote = ReadPackEntry("Game.Dat", "Game\\Emote.xml", kittest::KitPassword().c_str());
    EXPECT_NE(emote.find("快点吧，我等到花儿都谢了！"), std::string::npos);
}

TEST(KitPacks, every_quick_phrase_names_a_sound_of_the_kit)
{
    // Needed before the sounds are looked up below, since those lookups go to the loaded
    // resources.
    LoadKit();
    const std::string text = ReadPackEntry("Game.Dat", "Game\\Emote.xml", kittest::KitPassword().c_str());
    IXmlDocument* doc = CreateXmlDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
    int tables = 0, phrases = 0;
    for (const char* group : {"dialect", "mandarin"}) {
        const int g = doc->FirstRoot(group, 1);
        ASSERT_NE(g, 0) << group;
        for (const char* who : {"man", "woman"}) {
            const int w = doc->FirstChild(g, who, 1);
            ASSERT_NE(w, 0) << group << "/" << who;
            int n = 0;
            for (int p = doc->FirstChild(w, "words", 1); p; p = doc->NextSibling(p, nullptr, 1)) {
                ++n;
                const std::string sound = doc->GetAttribute(p, "ogg_res", "", 1);
                EXPECT_NE(GetResource(RESOURCE_EFFECT, sound.c_str()), 0u) << sound;
                EXPECT_FALSE(std::string(doc->GetAttribute(p, "say", "", 1)).empty());
            }
            // Nine phrases would fit on one page, so at least ten are needed for a second page to
            // exist.
            EXPECT_GT(n, 9) << "more than a page of nine";
            EXPECT_LE(n, 100);
            phrases += n;
            ++tables;
        }
    }
    EXPECT_EQ(tables, 4);
    EXPECT_GT(phrases, 36);
    doc->Release();
}

TEST(KitPacks, the_splash_is_a_plain_bitmap_of_136_by_130)
{
    const std::string bmp = KitFile("Res\\Loading.bmp");
    // 54 bytes are the two headers of a plain bitmap, 14 and 40. Every fixed offset read below
    // lies inside them, so this check has to come first and be fatal.
    ASSERT_GE(bmp.size(), 54u);
    // Puts together a little-endian number. The bytes go through unsigned char because 136 is
    // stored as 0x88, which a signed char would turn into -120; the top byte is widened before its
    // shift so that it cannot run into an int's sign bit.
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                          static_cast<unsigned char>(bmp[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24);
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(18), 136u);
    // A positive height is what marks a bitmap as stored from the bottom up; rows from the top
    // down would have it negative.
    EXPECT_EQ(u32(22), 130u) << "rows from the bottom up";
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24) << "24 bits";
    // Bitmap rows are padded to a multiple of 4 bytes; 136 * 3 = 408 already is one, so there is
    // no padding and the file is 54 + 408 * 130 = 53094 bytes.
    EXPECT_EQ(bmp.size(), 54u + 136 * 3 * 130);
}

} // namespace
