// The file layer over packs that the tests build: disk before packs, the
// lookups and their log lines, passwords, damaged packs.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/Log.h"
#include "tests/engine/LargestAllocation.h"
#include "tests/engine/core/CoreTestUtil.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

using coretest::LogCapture;
using coretest::TempDir;
using kvtools::PackBuilder;
using kvtools::PackMethod;

// Turns a loader's result into a string a test can compare, and frees the buffer through
// FreeFileData so no test has to track ownership. A null result becomes the text "<null>", which
// keeps a failed load apart from an empty file, whose result would be "".
std::string Take(void* buffer, unsigned size)
{
    if (!buffer) return "<null>";
    std::string s(static_cast<const char*>(buffer), size);
    FreeFileData(buffer);
    return s;
}

// Goes through LoadFile, which tries the disk and then the packs. With diskOnly set, the packs are
// left out.
std::string Load(const char* path, bool diskOnly = false)
{
    unsigned size = 0;
    void* p = LoadFile(path, &size, diskOnly);
    return Take(p, size);
}

// Skips the disk. A null or empty pack searches the attached packs in turn, and any other text
// limits the search to the pack of that name.
std::string FromPacks(const char* name, const char* pack)
{
    unsigned size = 0;
    void* p = LoadFromPacks(name, &size, pack);
    return Take(p, size);
}

// The attached packs and the resource directory are reached through free functions and outlive a
// single test. The fixture therefore resets both on each side of a test, and gives each test its
// own directory and log capture.
class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A pack left attached by an earlier test would still answer lookups here, so the list is
        // emptied before anything else.
        DetachAllPacks();
        // Relative names such as "Res/a.png" and "Game.Dat" are looked up under this directory
        // from here on. A failed assertion in SetUp keeps the test body from running.
        ASSERT_EQ(SetResourceDirectory(dir.Win().c_str()), 1);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the packs are detached
        // while dir still exists.
        DetachAllPacks();
        SetResourceDirectory("");
    }

    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper.
    // The test body goes on until its own check on AttachPack stops it.
    void WritePack(const std::string& name, const PackBuilder& b) { ASSERT_TRUE(b.WriteTo(dir.Host(name))); }

    TempDir dir;
    LogCapture log;
};

TEST_F(FileLayerTest, a_loose_file_wins_over_the_pack_entry_of_the_same_name)
{
    coretest::WriteHostFile(dir.Host("Res/a.png"), "from disk");
    // The entry names differ from the later lookups in case and in slash direction, so the lookups
    // match only if both sides are normalized.
    WritePack("Game.Dat", PackBuilder().Add("RES/A.PNG", "from pack").Add("res\\b.png", "only packed"));
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
    EXPECT_EQ(Load("Res/a.png"), "from disk");
    EXPECT_EQ(Load("Res/b.png"), "only packed");
    EXPECT_EQ(Load("RES\\B.PNG"), "only packed");
    // The same name gives the packed text here because LoadFromPacks does not look at the disk,
    // where "from disk" would have won.
    EXPECT_EQ(FromPacks("res/a.png", nullptr), "from pack");
}

TEST_F(FileLayerTest, a_name_found_nowhere_logs_where_it_was_looked_for)
{
    WritePack("Game.Dat", PackBuilder().Add("x.txt", "x"));
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
    EXPECT_EQ(Load("missing.txt"), "<null>");
    EXPECT_TRUE(log.Contains("Can't find 'missing.txt' from all packs."));
    // With diskOnly set, the miss is reported against the local disk. The check below that no pack
    // message appears for this name shows that the packs were not searched.
    EXPECT_EQ(Load("missing2.txt", true), "<null>");
    EXPECT_TRUE(log.Contains("Can't find 'missing2.txt' from local disk."));
    EXPECT_FALSE(log.Contains("Can't find 'missing2.txt' from all packs."));
    // An absolute path gets its own message, "Can't load" instead of "Can't find", even though
    // this call does not ask for disk only.
    std::string absolute = dir.Win("nothere.txt");
    EXPECT_EQ(Load(absolute.c_str()), "<null>");
    EXPECT_TRUE(log.Contains("Can't load '" + absolute + "' from local disk."));
    // The entry does exist in the attached pack, so "<null>" here shows that diskOnly hides packed
    // entries.
    EXPECT_EQ(Load("x.txt", true), "<null>");
}

TEST_F(FileLayerTest, null_and_empty_names_answer_null)
{
    // The starting value 7 shows whether the calls write to size. A null or empty name is turned
    // away with size untouched, unlike an entry that is found but cannot be read, which sets it to
    // 0.
    unsigned size = 7;
    EXPECT_EQ(LoadFile(nullptr, &size, false), nullptr);
    EXPECT_EQ(LoadFile("", &size, false), nullptr);
    EXPECT_EQ(LoadFromPacks(nullptr, &size, nullptr), nullptr);
    EXPECT_EQ(LoadFromPacks("", &size, nullptr), nullptr);
    EXPECT_EQ(size, 7u);
    FreeFileData(nullptr);
}

TEST_F(FileLayerTest, an_empty_disk_file_loads_with_size_zero)
{
    coretest::WriteHostFile(dir.Host("empty.txt"), "");
    // Starts away from zero, so the 0 expected below must have been written by LoadFile.
    unsigned size = 99;
    void* p = LoadFile("empty.txt", &size, true);
    // An empty file is a successful load and gives a buffer that must still be freed. Null is kept
    // for failure.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 0u);
    FreeFileData(p);
}

TEST_F(FileLayerTest, attaching_the_same_pack_twice_answers_zero)
{
    WritePack("Game.Dat", PackBuilder().Add("a", "1"));
    EXPECT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
    // A pack is known by its file, not by the spelling of its name: other letter case, the full
    // path and even a different password all count as the pack already attached. The answer 0 is
    // shared with a missing file and with a null or empty name, so a caller cannot tell these
    // apart by it.
    EXPECT_EQ(AttachPack("game.dat", nullptr, 0), 0);
    EXPECT_EQ(AttachPack(dir.Win("Game.Dat").c_str(), "pw", 0), 0);
    EXPECT_EQ(AttachPack("NoSuch.Dat", nullptr, 0), 0);
    EXPECT_EQ(AttachPack(nullptr, nullptr, 0), 0);
    EXPECT_EQ(AttachPack("", nullptr, 0), 0);
}

TEST_F(FileLayerTest, packs_are_searched_in_attach_order_or_only_the_named_one)
{
    // Both packs hold same.txt with different contents, so the text that comes back tells which
    // pack answered. Each also has an entry of its own for the searches limited to one pack.
    WritePack("One.Dat", PackBuilder().Add("same.txt", "one").Add("first.txt", "1"));
    WritePack("Two.Dat", PackBuilder().Add("same.txt", "two").Add("second.txt", "2"));
    ASSERT_EQ(AttachPack("One.Dat", nullptr, 0), 1);
    ASSERT_EQ(AttachPack("Two.Dat", nullptr, 0), 1);
    EXPECT_EQ(FromPacks("same.txt", nullptr), "one");
    EXPECT_EQ(FromPacks("same.txt", ""), "one");
    EXPECT_EQ(FromPacks("same.txt", "Two.Dat"), "two");
    EXPECT_EQ(FromPacks("second.txt", "two.dat"), "2");
    // first.txt sits in One.Dat, which is attached, yet naming Two.Dat rules it out. There is no
    // fallback to the other packs.
    EXPECT_EQ(FromPacks("first.txt", "Two.Dat"), "<null>");
    EXPECT_TRUE(log.Contains("Can't find 'first.txt' from packs 'Two.Dat'."));
    // Naming a pack that was never attached is an ordinary miss, logged with the same wording as a
    // missing entry.
    EXPECT_EQ(FromPacks("first.txt", "Three.Dat"), "<null>");
    EXPECT_TRUE(log.Contains("Can't find 'first.txt' from packs 'Three.Dat'."));
}

TEST_F(FileLayerTest, repeated_lookups_find_entries_through_the_index)
{
    PackBuilder b;
    // Makes e0 to e49, each with its own text, so an index that points at the wrong entry shows up
    // as the wrong number.
    for (int i = 0; i < 50; ++i) b.Add("dir/e" + std::to_string(i) + ".txt", "entry " + std::to_string(i));
    WritePack("Many.Dat", b);
    ASSERT_EQ(AttachPack("Many.Dat", nullptr, 0), 1);
    for (int round = 0; round < 3; ++round) {
        // The order jumps from the last entry to the first and back, and asks for 49 twice per
        // round. A lookup that only moved forward from the previous hit would fail on 0.
        for (int i : {49, 0, 25, 7, 49}) {
            std::string name = "DIR\\E" + std::to_string(i) + ".TXT";
            EXPECT_EQ(FromPacks(name.c_str(), nullptr), "entry " + std::to_string(i));
        }
    }
    // One past the last entry. The lookup of e3 that follows checks that a miss leaves the index
    // usable.
    EXPECT_EQ(FromPacks("dir/e50.txt", nullptr), "<null>");
    EXPECT_EQ(FromPacks("dir/e3.txt", nullptr), "entry 3");
}

TEST_F(FileLayerTest, a_pack_attached_to_be_reopened_reads_the_same)
{
    WritePack("Re.Dat", PackBuilder().Add("a.txt", "reopened").Add("b.txt", "again"));
    // The last argument is 1 here and 0 in the other tests. The results must be the same either
    // way.
    ASSERT_EQ(AttachPack("Re.Dat", nullptr, 1), 1);
    EXPECT_EQ(FromPacks("a.txt", nullptr), "reopened");
    EXPECT_EQ(FromPacks("b.txt", nullptr), "again");
    // Going back to the first entry after reading the second shows that reads do not depend on the
    // order of the entries.
    EXPECT_EQ(FromPacks("a.txt", nullptr), "reopened");
}

struct PasswordCase {
    // Becomes the end of the generated test's name. GoogleTest accepts only letters, digits and
    // underscores there, and each name must be unique within the suite.
    const char* name;
    PackMethod method;
    // Given to AttachPack. The entry itself is always written with the one password set in the
    // test body, and nullptr attaches with none.
    const char* attachPassword;
    bool readable;
};

// Deriving from FileLayerTest gives each table row the same reset of packs and resource directory
// as the plain tests.
class PackPasswordTable : public FileLayerTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PackPasswordTable, protected_entries_read_only_with_their_password)
{
    const PasswordCase& c = GetParam();
    std::string text;
    // Builds 710 bytes, ten lines of 17 and thirty of 18, with much repetition, so the deflated
    // rows have something to compress.
    for (int i = 0; i < 40; ++i) text += "protected line " + std::to_string(i) + "\n";
    WritePack("Secret.Dat", PackBuilder().SetPassword("s3cr3t").Add("Data/Text.txt", text, c.method));
    // Attaching succeeds for each row, including those with a wrong or missing password. The
    // password matters only when a protected entry is read.
    ASSERT_EQ(AttachPack("Secret.Dat", c.attachPassword, 0), 1);
    unsigned size = 1234;
    void* p = LoadFromPacks("data/text.txt", &size, nullptr);
    if (c.readable) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(static_cast<char*>(p), size), text);
        FreeFileData(p);
    } else {
        EXPECT_EQ(p, nullptr);
        // The entry was found but could not be read, so size is set to 0 instead of keeping 1234.
        EXPECT_EQ(size, 0u);
        // "Can't load" means the name was found and the read failed, where a missing name logs
        // "Can't find". The entry appears in its normalized form, upper case with a backslash.
        EXPECT_TRUE(log.Contains("Can't load 'DATA\\TEXT.TXT' from packs '"));
    }
}

// The right and a wrong password are each tried with both storage methods, because a stored entry
// has no decompression step that could notice bad data. Null and empty passwords must fail just as
// a wrong one does.
INSTANTIATE_TEST_SUITE_P(
    Passwords, PackPasswordTable,
    ::testing::Values(PasswordCase{"deflated_right", PackMethod::Deflated, "s3cr3t", true},
                      PasswordCase{"stored_right", PackMethod::Stored, "s3cr3t", true},
                      PasswordCase{"deflated_wrong", PackMethod::Deflated, "secret", false},
                      PasswordCase{"stored_wrong", PackMethod::Stored, "wrong", false},
                      PasswordCase{"deflated_none", PackMethod::Deflated, nullptr, false},
                      PasswordCase{"stored_empty", PackMethod::Stored, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The password given at attach applies only to entries that are encrypted. A plain entry in the
// same pack must not be run through decryption.
TEST_F(FileLayerTest, a_plain_entry_in_a_pack_with_a_password_still_reads)
{
    WritePack("Mixed.Dat", PackBuilder().Add("plain.txt", "plain").AddWithPassword("locked.txt", "locked", "pw"));
    ASSERT_EQ(AttachPack("Mixed.Dat", "pw", 0), 1);
    EXPECT_EQ(FromPacks("plain.txt", nullptr), "plain");
    EXPECT_EQ(FromPacks("locked.txt", nullptr), "locked");
}

// A pack written by Info-ZIP's zip -P pw (sizes after the data, so the
// password check byte comes from the time), entries A.TXT deflated and
// Res/b.bin stored.
const unsigned char kInfoZipPack[] = {
  0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x09, 0x00, 0x08, 0x00, 0x25, 0x9e,
  0x92, 0x5d, 0x04, 0xfe, 0xe7, 0x2f, 0x25, 0x00, 0x00, 0x00, 0x78, 0x00,
  0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x41, 0x2e, 0x54, 0x58, 0x54, 0x04,
  0x5b, 0xe4, 0xa1, 0x8f, 0x72, 0x4e, 0x0b, 0x11, 0xc8, 0xd0, 0x24, 0x0e,
  0x75, 0x02, 0x94, 0xfe, 0xa0, 0xb5, 0x76, 0x9c, 0x95, 0xa0, 0xfc, 0x4b,
  0xd0, 0x2a, 0x7d, 0x42, 0xb5, 0x42, 0xdf, 0x21, 0x50, 0x75, 0xb7, 0x86,
  0x50, 0x4b, 0x07, 0x08, 0x04, 0xfe, 0xe7, 0x2f, 0x25, 0x00, 0x00, 0x00,
  0x78, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x03, 0x04, 0x0a, 0x00, 0x09, 0x00,
  0x00, 0x00, 0x22, 0x9e, 0x92, 0x5d, 0x78, 0x77, 0xa6, 0x0f, 0x18, 0x00,
  0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x52, 0x65,
  0x73, 0x2f, 0x62, 0x2e, 0x62, 0x69, 0x6e, 0x08, 0x1f, 0x75, 0x03, 0xeb,
  0xe6, 0xc7, 0x13, 0x41, 0xd3, 0x8b, 0x0c, 0xd2, 0x2b, 0x0a, 0xf0, 0x9e,
  0x0e, 0x66, 0x65, 0xc9, 0x97, 0xb3, 0xdb, 0x50, 0x4b, 0x07, 0x08, 0x78,
  0x77, 0xa6, 0x0f, 0x18, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x50,
  0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x09, 0x00, 0x08, 0x00, 0x25,
  0x9e, 0x92, 0x5d, 0x04, 0xfe, 0xe7, 0x2f, 0x25, 0x00, 0x00, 0x00, 0x78,
  0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
  0x00, 0x00, 0x00, 0xa4, 0x81, 0x00, 0x00, 0x00, 0x00, 0x41, 0x2e, 0x54,
  0x58, 0x54, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x0a, 0x00, 0x09, 0x00,
  0x00, 0x00, 0x22, 0x9e, 0x92, 0x5d, 0x78, 0x77, 0xa6, 0x0f, 0x18, 0x00,
  0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x58, 0x00, 0x00, 0x00,
  0x52, 0x65, 0x73, 0x2f, 0x62, 0x2e, 0x62, 0x69, 0x6e, 0x50, 0x4b, 0x05,
  0x06, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x6a, 0x00, 0x00,
  0x00, 0xa7, 0x00, 0x00, 0x00, 0x00, 0x00
};
const unsigned kInfoZipPackSize = 295;

TEST_F(FileLayerTest, reads_a_standard_pack_protected_by_another_zip_tool)
{
    // The length is passed along because the data contains zero bytes, and a string built from the
    // pointer alone would stop at the first one.
    coretest::WriteHostFile(dir.Host("InfoZip.Dat"),
                            std::string(reinterpret_cast<const char*>(kInfoZipPack), kInfoZipPackSize));
    ASSERT_EQ(AttachPack("InfoZip.Dat", "pw", 0), 1);
    std::string expected;
    // The sentence is 20 characters long, so the entry unpacks to 120 bytes.
    for (int i = 0; i < 6; ++i) expected += "Kelvane pack entry. ";
    // Both lookups differ from the stored names A.TXT and Res/b.bin in case, and the second also
    // in its slash.
    EXPECT_EQ(FromPacks("a.txt", nullptr), expected);
    EXPECT_EQ(FromPacks("RES\\B.BIN", nullptr), "stored bytes");
}

TEST_F(FileLayerTest, a_damaged_zip_is_refused_without_a_crash)
{
    std::string good = PackBuilder().Add("a.txt", std::string(500, 'a')).Add("b.txt", "bbbb").Build();
    ASSERT_FALSE(good.empty());
    // A zip keeps its directory at the end of the file, so cutting off the second half removes
    // what attaching needs to find the entries.
    coretest::WriteHostFile(dir.Host("Cut.Dat"), good.substr(0, good.size() / 2));
    EXPECT_EQ(AttachPack("Cut.Dat", nullptr, 0), 0);
    // The byte is 'P', the first letter of each zip signature. A search for a signature meets a
    // possible start at each position and never a complete match.
    coretest::WriteHostFile(dir.Host("Junk.Dat"), std::string(300, '\x50'));
    EXPECT_EQ(AttachPack("Junk.Dat", nullptr, 0), 0);
    // An empty file has no room even for the 22-byte end record of a zip.
    coretest::WriteHostFile(dir.Host("Empty.Dat"), "");
    EXPECT_EQ(AttachPack("Empty.Dat", nullptr, 0), 0);
}

TEST_F(FileLayerTest, a_damaged_entry_fails_to_load_and_the_others_still_read)
{
    std::string data = PackBuilder().Add("bad.txt", std::string(2000, 'z') + "tail").Add("good.txt", "fine").Build();
    // The deflated data of the first entry starts after its 30-byte local
    // header and its 7-byte name.
    for (size_t i = 30 + 7; i < 30 + 7 + 8; ++i) data[i] = static_cast<char>(data[i] ^ 0x5A);
    // XOR with a nonzero value changes each of the eight bytes. The zip directory at the end is
    // untouched, so the pack still attaches and the damage shows only when bad.txt is read.
    coretest::WriteHostFile(dir.Host("Hurt.Dat"), data);
    ASSERT_EQ(AttachPack("Hurt.Dat", nullptr, 0), 1);
    EXPECT_EQ(FromPacks("bad.txt", nullptr), "<null>");
    EXPECT_TRUE(log.Contains("Can't load 'BAD.TXT' from packs '"));
    EXPECT_EQ(FromPacks("good.txt", nullptr), "fine");
}

TEST_F(FileLayerTest, an_overlong_entry_name_is_passed_over_by_the_lookups)
{
    std::string longName(2048, 'x');
    WritePack("Long.Dat", PackBuilder().Add(longName, "never").Add("later.txt", "found"));
    // An entry with an overlong name does not make the whole pack unusable.
    ASSERT_EQ(AttachPack("Long.Dat", nullptr, 0), 1);
    // later.txt comes after the 2048-character name, so the lookup has to step over that entry and
    // not stop at it.
    EXPECT_EQ(FromPacks("later.txt", nullptr), "found");
    EXPECT_EQ(FromPacks("missing.txt", nullptr), "<null>");
    // Even the exact stored name finds nothing: such an entry is out of reach, not cut short and
    // matched.
    EXPECT_EQ(FromPacks(longName.c_str(), nullptr), "<null>");
}

TEST_F(FileLayerTest, an_entry_claiming_a_size_its_data_cannot_give_fails_to_load)
{
    std::string zip = PackBuilder().Add("claim.bin", "sixteen bytes...", PackMethod::Stored).Add("ok.txt", "ok").Build();
    // The entry holds 16 bytes, but its headers now claim 200 MiB, both packed and unpacked.
    ASSERT_TRUE(coretest::ClaimEntrySizes(zip, "claim.bin", 200u << 20, 200u << 20));
    coretest::WriteHostFile(dir.Host("Claim.Dat"), zip);
    ASSERT_EQ(AttachPack("Claim.Dat", nullptr, 0), 1);
    {
        // The inner block limits the measurement to this one load.
        enginetest::LargestAllocation largest;
        EXPECT_EQ(FromPacks("claim.bin", nullptr), "<null>");
        if (largest.Available()) {
            // A loader that reserved the claimed size before checking it would show one allocation
            // of about 200 MiB. The limit of 1 MiB leaves room for ordinary working buffers.
            EXPECT_LT(largest.Bytes(), size_t{1} << 20);
        }
    }
    EXPECT_TRUE(log.Contains("Can't load 'CLAIM.BIN' from packs '"));
    EXPECT_EQ(FromPacks("ok.txt", nullptr), "ok");
}

TEST_F(FileLayerTest, detaching_every_pack_leaves_only_the_disk)
{
    WritePack("Game.Dat", PackBuilder().Add("p.txt", "p"));
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
    EXPECT_EQ(FromPacks("p.txt", nullptr), "p");
    EXPECT_EQ(DetachAllPacks(), 1);
    EXPECT_EQ(Load("p.txt"), "<null>");
    // Answers 1, not the 0 of a pack already attached, so detaching also forgot the pack's name.
    EXPECT_EQ(AttachPack("Game.Dat", nullptr, 0), 1);
}

TEST(ToBackslashes, turns_every_slash_in_place)
{
    char text[] = "a/b\\c//d";
    // The same pointer comes back, so the text is changed in the caller's own buffer. The length
    // stays the same: both slashes of "//" become backslashes, and one already there is kept.
    EXPECT_EQ(ToBackslashes(text), text);
    EXPECT_STREQ(text, "a\\b\\c\\\\d");
    EXPECT_EQ(ToBackslashes(nullptr), nullptr);
}

TEST(NormalizeEntryName, upper_cases_and_uses_backslashes)
{
    char out[16];
    NormalizeEntryName("game/a.txt", out, sizeof out);
    EXPECT_STREQ(out, "GAME\\A.TXT");
    // The limit of 8 counts the terminator, so seven characters survive: "A\VERY\". Longer names
    // are cut, not refused.
    NormalizeEntryName("a/very/long/name.txt", out, 8);
    EXPECT_STREQ(out, "A\\VERY\\");
}

// The rule looks at whole path parts. A part that is exactly "." or ".." is refused, even in
// "a/..", which would only return to the start, while "a..b" and "..." are ordinary names. A
// leading slash or a drive also refuses the name, as do empty and null.
TEST(IsContainedEntryName, refuses_names_that_climb_out_or_are_rooted)
{
    struct {
        const char* name;
        bool contained;
    } cases[] = {{"a.txt", true},       {"Faces/1.gif", true},   {"a\\b\\c", true},      {"a..b", true},
                 {"..\\x", false},      {"a/../../x", false},    {"./x", false},         {"\\x", false},
                 {"/etc/passwd", false}, {"C:\\x", false},       {"", false},            {nullptr, false},
                 {"a/..", false},       {"...", true}};
    for (const auto& c : cases) EXPECT_EQ(IsContainedEntryName(c.name), c.contained) << (c.name ? c.name : "null");
}

} // namespace
