// The archive object: reading packs the tests build (file and memory),
// whole and in part, passwords, and writing new and existing zips.
#include <gtest/gtest.h>

#include "platform/Threads.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/PackArchive.h"
#include "tests/engine/LargestAllocation.h"
#include "tests/engine/core/CoreTestUtil.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

using coretest::TempDir;
using kvtools::PackBuilder;
using kvtools::PackMethod;

// Closes before releasing, so a test that leaves early still gives up its file. Closing an archive
// that is not open only answers 0, so tests may also close it themselves.
struct ArchiveDeleter {
    void operator()(IPackArchive* a) const
    {
        a->Close();
        a->Release();
    }
};
using ArchivePtr = std::unique_ptr<IPackArchive, ArchiveDeleter>;

ArchivePtr NewArchive()
{
    return ArchivePtr(CreatePackArchive());
}

// Folds every outcome into one string, so a single comparison is enough. Size 0 may mean an empty
// entry or a missing one, and Exists decides which. A short read gives "<failed>" instead of
// partial data.
std::string ReadWhole(IPackArchive& a, const char* name)
{
    unsigned size = a.GetEntrySize(name);
    std::string out(size, '\0');
    if (size == 0) return a.Exists(name) ? std::string() : "<absent>";
    unsigned got = a.ReadEntry(name, &out[0], size);
    return got == size ? out : "<failed>";
}

// Makes text that packs well yet differs from piece to piece, so data from the wrong place is
// noticed. Text(2) gives "face data 0;face data 1;".
std::string Text(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "face data " + std::to_string(i) + ";";
    return s;
}

TEST(PackArchive, reads_entries_with_case_and_slash_insensitive_names)
{
    TempDir dir;
    std::string data = Text(100);
    ASSERT_TRUE(PackBuilder()
                    .Add("Faces/1.gif", data)
                    .Add("Faces/2.gif", "two", PackMethod::Stored)
                    .WriteTo(dir.Host("Emotion.Ani")));
    ArchivePtr a = NewArchive();
    ASSERT_EQ(a->Open(dir.Win("Emotion.Ani").c_str(), nullptr, 0), 1);
    // Stored as "Faces/1.gif", the entry must be found with other letter case and with a
    // backslash, as callers may write either.
    EXPECT_EQ(a->Exists("FACES\\1.GIF"), 1);
    EXPECT_EQ(a->Exists("faces/3.gif"), 0);
    EXPECT_EQ(a->GetEntrySize("faces\\1.gif"), data.size());
    EXPECT_EQ(a->GetEntryCrc("Faces/1.gif"), kvtools::PackCrc32(data));
    // Zero is the answer for a missing entry in both calls, so a caller who must tell it from an
    // empty entry has to ask Exists.
    EXPECT_EQ(a->GetEntryCrc("missing"), 0u);
    EXPECT_EQ(a->GetEntrySize("missing"), 0u);
    EXPECT_EQ(ReadWhole(*a, "faces/1.gif"), data);
    EXPECT_EQ(ReadWhole(*a, "FACES/2.GIF"), "two");
    EXPECT_EQ(a->Reserved1(), 1);
    EXPECT_EQ(a->Reserved2(1, 2), 0);
    EXPECT_STREQ(a->GetEmptyText(), "");
}

TEST(PackArchive, a_pack_many_times_the_read_window_reads_every_entry_in_any_order)
{
    // The file is read through a window of 64 KiB: entries before, inside
    // and beyond it, stored and deflated, some larger than the window.
    TempDir dir;
    PackBuilder builder;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 40; ++i) {
        std::string data;
        // Each fifth entry is about 150000 bytes, more than two windows of 65536. The others run
        // from 3997 bytes at i = 1 to 41883 at i = 39, so several share a window or lie across its
        // edge.
        const int size = i % 5 == 0 ? 150000 + i : 3000 + 997 * i;
        // The term b / 251 shifts the pattern as it goes along, so it does not simply repeat after
        // 256 bytes, and the term with i sets entries apart. Data read from a wrong offset would
        // therefore not match by accident.
        for (int b = 0; b < size; ++b) data += static_cast<char>((b * 31 + i * 7 + b / 251) & 0xFF);
        entries.emplace_back("Res/entry" + std::to_string(i) + ".bin", data);
        // Odd entries are stored and even ones deflated. The large ones fall on both sides, for
        // example 0 deflated and 5 stored.
        builder.Add(entries.back().first, data, i % 2 ? PackMethod::Stored : PackMethod::Deflated);
    }
    ASSERT_TRUE(builder.WriteTo(dir.Host("Big.Dat")));
    ArchivePtr a = NewArchive();
    ASSERT_EQ(a->Open(dir.Win("Big.Dat").c_str(), nullptr, 0), 1);
    // Going from last to first makes the window move backwards through the file, which a reader
    // that only moves ahead would not survive.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        EXPECT_EQ(ReadWhole(*a, it->first.c_str()), it->second) << it->first;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // 17 and 40 share no factor, so the steps 0, 17, 34, 11 and so on visit each entry exactly
        // once while jumping about in the file.
        const auto& e = entries[(i * 17) % entries.size()];
        EXPECT_EQ(a->GetEntryCrc(e.first.c_str()), kvtools::PackCrc32(e.second)) << e.first;
        EXPECT_EQ(ReadWhole(*a, e.first.c_str()), e.second) << e.first;
    }
}

TEST(PackArchive, reads_the_start_of_an_entry_into_a_smaller_buffer)
{
    std::string data = Text(50);
    std::string zip = PackBuilder().Add("a.txt", data).Build();
    ArchivePtr a = NewArchive();
    ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr), 1);
    char part[10];
    // A buffer that is too small is no error: the entry is read up to the buffer's size and the
    // count says how much arrived.
    EXPECT_EQ(a->ReadEntry("A.TXT", part, sizeof part), 10u);
    EXPECT_EQ(std::string(part, 10), data.substr(0, 10));
    // Filled with a marker so that the last check can prove the bytes after the entry's end were
    // left alone. The count returned is the entry's size, not the buffer's.
    std::string bigger(data.size() + 100, '#');
    EXPECT_EQ(a->ReadEntry("a.txt", &bigger[0], static_cast<unsigned>(bigger.size())), data.size());
    EXPECT_EQ(bigger.substr(0, data.size()), data);
    EXPECT_EQ(bigger.substr(data.size()), std::string(100, '#'));
}

TEST(PackArchive, read_entry_refuses_bad_arguments)
{
    std::string zip = PackBuilder().Add("a.txt", "abc").Build();
    ArchivePtr a = NewArchive();
    char buf[8];
    // The name and buffer are good here, so the zero comes from the archive not being open yet.
    // The calls after OpenMemory each spoil one argument.
    EXPECT_EQ(a->ReadEntry("a.txt", buf, sizeof buf), 0u); // not open
    ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr), 1);
    EXPECT_EQ(a->ReadEntry(nullptr, buf, sizeof buf), 0u);
    EXPECT_EQ(a->ReadEntry("", buf, sizeof buf), 0u);
    EXPECT_EQ(a->ReadEntry("a.txt", nullptr, sizeof buf), 0u);
    EXPECT_EQ(a->ReadEntry("a.txt", buf, 0), 0u);
    EXPECT_EQ(a->ReadEntry("b.txt", buf, sizeof buf), 0u);
}

// One password attempt against an entry protected with "Kelvane". The storage method varies
// because stored data has no deflate stream that could fail on wrongly decrypted bytes.
struct ArchivePasswordCase {
    const char* name;
    PackMethod method;
    const char* password;
    bool readable;
};

class ArchivePasswordTable : public ::testing::TestWithParam<ArchivePasswordCase> {};

TEST_P(ArchivePasswordTable, a_protected_entry_reads_only_with_its_password)
{
    const ArchivePasswordCase& c = GetParam();
    std::string data = Text(80);
    std::string zip = PackBuilder().SetPassword("Kelvane").Add("e.bin", data, c.method).Build();
    ArchivePtr a = NewArchive();
    // Opening succeeds even with a wrong password or none. The password is judged for each entry,
    // when it is looked up or read.
    ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), c.password), 1);
    // An entry that cannot be decrypted counts as absent, so Exists agrees with what a read would
    // give.
    EXPECT_EQ(a->Exists("e.bin"), c.readable ? 1 : 0);
    std::string buf(data.size(), '\0');
    unsigned got = a->ReadEntry("e.bin", &buf[0], static_cast<unsigned>(buf.size()));
    if (c.readable) {
        EXPECT_EQ(got, data.size());
        EXPECT_EQ(buf, data);
    } else {
        EXPECT_EQ(got, 0u);
    }
    // A partial read proves the password too.
    char part[4];
    EXPECT_EQ(a->ReadEntry("e.bin", part, sizeof part), c.readable ? 4u : 0u);
}

// The password, unlike entry names, is sensitive to case: "kelvane" must fail where "Kelvane"
// works.
INSTANTIATE_TEST_SUITE_P(
    Passwords, ArchivePasswordTable,
    ::testing::Values(ArchivePasswordCase{"deflated_right", PackMethod::Deflated, "Kelvane", true},
                      ArchivePasswordCase{"stored_right", PackMethod::Stored, "Kelvane", true},
                      ArchivePasswordCase{"deflated_wrong_case", PackMethod::Deflated, "kelvane", false},
                      ArchivePasswordCase{"stored_wrong", PackMethod::Stored, "nope", false},
                      ArchivePasswordCase{"deflated_none", PackMethod::Deflated, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackArchive, open_refuses_bad_paths_modes_and_blocks)
{
    ArchivePtr a = NewArchive();
    EXPECT_EQ(a->Open(nullptr, nullptr, 0), 0);
    EXPECT_EQ(a->Open("", nullptr, 0), 0);
    EXPECT_EQ(a->Open("Z:\\no\\such\\pack.zip", nullptr, 0), 0);
    // The modes used in these tests are 0 to read, 1 to write a new zip and 2 to add to an
    // existing one. The values just outside that range are refused.
    EXPECT_EQ(a->Open("Z:\\tmp\\x.zip", nullptr, 3), 0);
    EXPECT_EQ(a->Open("Z:\\tmp\\x.zip", nullptr, -1), 0);
    EXPECT_EQ(a->OpenMemory(nullptr, 10, nullptr), 0);
    char one = 0;
    EXPECT_EQ(a->OpenMemory(&one, 0, nullptr), 0);
    // None of the failed opens may leave anything behind, so there is nothing to close and the
    // answer is 0.
    EXPECT_EQ(a->Close(), 0);
}

TEST(PackArchive, a_damaged_zip_in_memory_is_refused_without_a_crash)
{
    std::string zip = PackBuilder().Add("a.txt", Text(30)).Add("b.txt", "b").Build();
    ArchivePtr a = NewArchive();
    // A zip's closing record is 22 bytes long without a comment, so the middle cut has just enough
    // bytes for one but holds the start of the first entry instead. In each case the directory at
    // the end is gone.
    for (size_t cut : {size_t{1}, size_t{22}, zip.size() / 2}) {
        std::string part = zip.substr(0, cut);
        EXPECT_EQ(a->OpenMemory(part.data(), static_cast<unsigned>(part.size()), nullptr), 0) << cut;
    }
    // Every single damaged byte of the directory and the data: whatever
    // opens answers entries cleanly.
    for (size_t i = 0; i < zip.size(); ++i) {
        std::string hurt = zip;
        // The exclusive or with a value other than zero changes the byte whatever it was, so each
        // round really does test a damaged zip.
        hurt[i] = static_cast<char>(hurt[i] ^ 0xA5);
        // Refusing the damaged zip is a correct outcome too. Only those that open go on to the
        // reads.
        if (!a->OpenMemory(hurt.data(), static_cast<unsigned>(hurt.size()), nullptr)) continue;
        char buf[1024];
        unsigned got = a->ReadEntry("a.txt", buf, sizeof buf);
        // A read may fail or give a true beginning of the text, but must not give altered bytes.
        // The whole text is 380 bytes, so it fits the buffer and any count can be compared.
        EXPECT_TRUE(got == 0 || std::string(buf, got) == Text(30).substr(0, got)) << i;
        (void)a->ReadEntry("b.txt", buf, sizeof buf);
        // Leaves the archive closed before the next damaged copy, because this round's bytes go
        // away with the loop body.
        a->Close();
    }
    std::string junk(512, 'P');
    EXPECT_EQ(a->OpenMemory(junk.data(), static_cast<unsigned>(junk.size()), nullptr), 0);
}

TEST(PackArchive, a_directory_claiming_a_huge_size_is_refused)
{
    std::string zip = PackBuilder().Add("big.bin", "small").Build();
    // Central directory entry: "PK\1\2", uncompressed size at offset 24.
    size_t cd = zip.find("PK\x01\x02");
    ASSERT_NE(cd, std::string::npos);
    // The size is stored lowest byte first, so ff ff ff 7f reads as 0x7fffffff, or 2147483647, the
    // largest positive signed 32-bit number.
    zip[cd + 24] = '\xff';
    zip[cd + 25] = '\xff';
    zip[cd + 26] = '\xff';
    zip[cd + 27] = '\x7f';
    ArchivePtr a = NewArchive();
    // The directory itself is still well formed, so the pack opens. The impossible size only makes
    // that one entry absent.
    ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr), 1);
    EXPECT_EQ(a->Exists("big.bin"), 0);
    char buf[8];
    EXPECT_EQ(a->ReadEntry("big.bin", buf, sizeof buf), 0u);
}

// The directory gives each name's length; minizip does not terminate a name
// that fills the caller's buffer, so the length must come from the record.
TEST(PackArchive, names_longer_than_259_bytes_are_no_entries_and_the_rest_still_reads)
{
    struct Case {
        const char* name;
        size_t length;
        bool found;
    } cases[] = {
        {"the longest name taken", 259, true},
        {"one byte too long", 260, false},
        {"as long as minizip's buffer was", 1024, false},
        {"far longer", 5000, false},
    };
    for (const Case& c : cases) {
        // The four letters of the ending count towards the length, so 259 is made of 255 n's and
        // ".txt".
        std::string longName(c.length - 4, 'n');
        longName += ".txt";
        std::string zip = PackBuilder().Add(longName, "long").Add("after.txt", "after").Build();
        ArchivePtr a = NewArchive();
        ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr), 1) << c.name;
        // This entry comes after the long name in the directory, so finding it proves that the
        // long record was skipped by its true length.
        EXPECT_EQ(ReadWhole(*a, "after.txt"), "after") << c.name;
        EXPECT_EQ(a->Exists(longName.c_str()), c.found ? 1 : 0) << c.name;
    }
}

TEST(PackArchive, adding_to_a_zip_with_an_overlong_name_keeps_the_other_names_refused)
{
    TempDir dir;
    std::string longName(1500, 'L');
    ASSERT_TRUE(PackBuilder().Add(longName, "long").Add("old.txt", "old").WriteTo(dir.Host("grow.zip")));
    std::string path = dir.Win("grow.zip");
    ArchivePtr w = NewArchive();
    // Mode 2 has to list the names already in the zip, and that listing passes the overlong one
    // first.
    ASSERT_EQ(w->Open(path.c_str(), nullptr, 2), 1);
    // Refused as a duplicate, which shows that listing did not stop at the overlong name and still
    // learned the one behind it.
    EXPECT_EQ(w->AddBuffer("old.txt", "again", 5), 0u);
    EXPECT_EQ(w->AddBuffer("new.txt", "new", 3), 3u);
    // A name the readers would not take is not written either.
    EXPECT_EQ(w->AddBuffer(std::string(260, 'w').c_str(), "w", 1), 0u);
    EXPECT_EQ(w->Close(), 1);
}

// A directory may claim any size; what the entry's data can give bounds it,
// so a small pack never makes a large allocation.
TEST(PackArchive, an_entry_claiming_more_than_its_data_can_give_is_absent)
{
    const std::string data = Text(40);
    const std::string deflated = PackBuilder().Add("claim.bin", data).Build();
    const std::string stored = PackBuilder().Add("claim.bin", data, PackMethod::Stored).Build();
    // Reads the compressed size at offset 20 of the central directory record. It is stored lowest
    // byte first, so the loop starts with the highest: bytes 10 02 00 00 give 0x210, or 528. The
    // cast to unsigned stops a byte above 127 from spreading its sign over the result.
    auto compressedOf = [](const std::string& zip) {
        size_t at = zip.find("PK\x01\x02");
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(zip[at + 20 + i]);
        return v;
    };
    const uint32_t packed = compressedOf(deflated);
    // Each row breaks one limit, two of them by a single byte: the stored text is 510 bytes and
    // claims 511, and deflate cannot give more than 1032 bytes for one packed byte, so the claim
    // is packed * 1032 + 1.
    struct Case {
        const char* name;
        const std::string* zip;
        uint32_t compressed, uncompressed;
    } cases[] = {
        {"stored, both sizes far beyond the pack", &stored, 200u << 20, 200u << 20},
        {"stored, larger than its data", &stored, uint32_t(data.size()), uint32_t(data.size()) + 1},
        {"deflated, more than 1032 bytes a byte", &deflated, packed, packed * 1032 + 1},
        {"deflated, data past the end of the pack", &deflated, uint32_t(deflated.size()), uint32_t(data.size())},
    };
    for (const Case& c : cases) {
        std::string zip = *c.zip;
        ASSERT_TRUE(coretest::ClaimEntrySizes(zip, "claim.bin", c.compressed, c.uncompressed)) << c.name;
        ArchivePtr a = NewArchive();
        ASSERT_EQ(a->OpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr), 1) << c.name;
        // Created after the pack is built and opened, so that the limit below is about the lookups
        // and the read, not the setup.
        enginetest::LargestAllocation largest;
        EXPECT_EQ(a->Exists("claim.bin"), 0) << c.name;
        EXPECT_EQ(a->GetEntrySize("claim.bin"), 0u) << c.name;
        char part[16];
        EXPECT_EQ(a->ReadEntry("claim.bin", part, sizeof part), 0u) << c.name;
        // The size is checked only where allocations can be measured. The checks above hold either
        // way.
        if (largest.Available()) {
            EXPECT_LT(largest.Bytes(), size_t{1} << 20) << c.name;
        }
    }
    // The honest sizes still read.
    ArchivePtr a = NewArchive();
    // Uses the same pack without changed sizes, so the refusals above are known to come from the
    // claims and not from the pack.
    ASSERT_EQ(a->OpenMemory(deflated.data(), static_cast<unsigned>(deflated.size()), nullptr), 1);
    EXPECT_EQ(ReadWhole(*a, "claim.bin"), data);
}

TEST(PackArchive, writes_entries_that_read_back_with_and_without_a_password)
{
    // The encryption header's filler comes from the tick count; a fixed clock
    // makes the wrong password below fail its check byte on every run (by
    // chance one filler in 256 would let it pass).
    plat::UseTestClock(6000);
    // Restores the clock from a destructor, because a failed assertion returns from the test at
    // once and would skip a plain call at the end.
    struct RealClock {
        ~RealClock() { plat::UseRealClock(); }
    } realClock;
    TempDir dir;
    // The cast is needed because a bare nullptr has a type of its own, and the list could not
    // settle on one type for both elements.
    for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
        std::string path = dir.Win(password ? "with.zip" : "without.zip");
        coretest::WriteHostFile(dir.Host("disk.txt"), "from the disk");
        {
            ArchivePtr w = NewArchive();
            ASSERT_EQ(w->Open(path.c_str(), password, 1), 1);
            std::string data = Text(60);
            EXPECT_EQ(w->AddBuffer("game/a.txt", data.data(), static_cast<unsigned>(data.size())), data.size());
            // Names written in this same session are compared without regard to case or slash,
            // just as the readers do, so this is a duplicate and adds nothing.
            EXPECT_EQ(w->AddBuffer("GAME\\A.TXT", "x", 1), 0u);
            // The answer is the number of bytes taken from the file, and "from the disk" has 13.
            EXPECT_EQ(w->AddFile("Disk.txt", dir.Win("disk.txt").c_str()), 13u);
            // A zip's directory is written at its end, so the file is complete only after closing.
            // The reader below must not open it earlier.
            EXPECT_EQ(w->Close(), 1);
        }
        ArchivePtr r = NewArchive();
        ASSERT_EQ(r->Open(path.c_str(), password, 0), 1);
        EXPECT_EQ(ReadWhole(*r, "GAME/A.TXT"), Text(60));
        EXPECT_EQ(ReadWhole(*r, "disk.txt"), "from the disk");
        if (password) {
            ArchivePtr wrong = NewArchive();
            ASSERT_EQ(wrong->Open(path.c_str(), "PW", 0), 1);
            EXPECT_EQ(wrong->Exists("game/a.txt"), 0);
        }
    }
}

TEST(PackArchive, add_refuses_bad_arguments_names_that_climb_out_and_empty_files)
{
    TempDir dir;
    ArchivePtr w = NewArchive();
    // Tried before any open, with a good name and good data, so the missing writer alone causes
    // the refusal.
    EXPECT_EQ(w->AddBuffer("a", "x", 1), 0u); // no writer
    ASSERT_EQ(w->Open(dir.Win("w.zip").c_str(), nullptr, 1), 1);
    EXPECT_EQ(w->AddBuffer(nullptr, "x", 1), 0u);
    EXPECT_EQ(w->AddBuffer("", "x", 1), 0u);
    EXPECT_EQ(w->AddBuffer("a", nullptr, 1), 0u);
    EXPECT_EQ(w->AddBuffer("a", "x", 0), 0u);
    EXPECT_EQ(w->AddBuffer("../evil.txt", "x", 1), 0u);
    // The first ".." only cancels "Faces" and the second one leaves the root, so a check of the
    // beginning of the name alone would miss it.
    EXPECT_EQ(w->AddBuffer("Faces\\..\\..\\evil.txt", "x", 1), 0u);
    EXPECT_EQ(w->AddBuffer("\\rooted.txt", "x", 1), 0u);
    EXPECT_EQ(w->AddBuffer("C:\\drive.txt", "x", 1), 0u);
    coretest::WriteHostFile(dir.Host("empty.txt"), "");
    // An empty file and a missing one both give 0, so the answer alone does not tell them apart.
    EXPECT_EQ(w->AddFile("e.txt", dir.Win("empty.txt").c_str()), 0u);
    EXPECT_EQ(w->AddFile("m.txt", dir.Win("missing.txt").c_str()), 0u);
    EXPECT_EQ(w->AddFile("m.txt", nullptr), 0u);
    // The refused calls did not spoil the writer, which still closes with success.
    EXPECT_EQ(w->Close(), 1);
}

TEST(PackArchive, releasing_an_open_writer_still_leaves_a_valid_zip)
{
    TempDir dir;
    std::string path = dir.Win("left_open.zip");
    {
        // A plain pointer is used on purpose: the smart pointer's deleter would call Close first,
        // and this test is about Release finishing the zip by itself.
        IPackArchive* w = CreatePackArchive();
        ASSERT_EQ(w->Open(path.c_str(), nullptr, 1), 1);
        ASSERT_EQ(w->AddBuffer("kept.txt", "kept", 4), 4u);
        w->Release();
    }
    ArchivePtr r = NewArchive();
    ASSERT_EQ(r->Open(path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(ReadWhole(*r, "kept.txt"), "kept");
}

TEST(PackArchive, adding_to_an_existing_zip_keeps_its_entries_and_refuses_their_names)
{
    TempDir dir;
    ASSERT_TRUE(PackBuilder().Add("old.txt", "old").WriteTo(dir.Host("grow.zip")));
    std::string path = dir.Win("grow.zip");
    {
        ArchivePtr w = NewArchive();
        ASSERT_EQ(w->Open(path.c_str(), nullptr, 2), 1);
        // The names already in the zip are compared without regard to case, so the old entry
        // cannot be hidden behind a second one.
        EXPECT_EQ(w->AddBuffer("OLD.TXT", "again", 5), 0u);
        EXPECT_EQ(w->AddBuffer("new.txt", "new", 3), 3u);
        EXPECT_EQ(w->Close(), 1);
    }
    ArchivePtr r = NewArchive();
    ASSERT_EQ(r->Open(path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(ReadWhole(*r, "old.txt"), "old");
    EXPECT_EQ(ReadWhole(*r, "new.txt"), "new");
    ArchivePtr missing = NewArchive();
    // Mode 2 needs a zip that is already there and does not create one.
    EXPECT_EQ(missing->Open(dir.Win("none.zip").c_str(), nullptr, 2), 0);
}

TEST(PackArchive, reopening_closes_the_previous_archive_first)
{
    std::string one = PackBuilder().Add("one.txt", "1").Build();
    std::string two = PackBuilder().Add("two.txt", "2").Build();
    ArchivePtr a = NewArchive();
    ASSERT_EQ(a->OpenMemory(one.data(), static_cast<unsigned>(one.size()), nullptr), 1);
    EXPECT_EQ(a->Exists("one.txt"), 1);
    ASSERT_EQ(a->OpenMemory(two.data(), static_cast<unsigned>(two.size()), nullptr), 1);
    // The first pack's entry must be gone: opening replaces the old archive and does not add to
    // it.
    EXPECT_EQ(a->Exists("one.txt"), 0);
    EXPECT_EQ(a->Exists("two.txt"), 1);
    EXPECT_EQ(a->Close(), 1);
    // Only one archive was open after two opens, so the first Close succeeds and the second finds
    // nothing to close.
    EXPECT_EQ(a->Close(), 0);
}

} // namespace
