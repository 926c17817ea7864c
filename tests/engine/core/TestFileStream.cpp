// File streams over the platform's files, and the file search.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/FileStream.h"
#include "tests/engine/core/CoreTestUtil.h"

namespace {

using coretest::TempDir;

// Streams are given up through Release, not delete. unique_ptr does not call its deleter for null,
// so a failed open can be held in a StreamPtr too.
struct StreamDeleter {
    void operator()(IFileStream* s) const { s->Release(); }
};
using StreamPtr = std::unique_ptr<IFileStream, StreamDeleter>;

TEST(FileStream, writes_reads_seeks_and_sets_the_length)
{
    TempDir dir;
    std::string path = dir.Win("s.bin");
    {
        // Access 1 is enough for writing. The second open uses 2 because it both reads and changes
        // the length. The inner block releases the writer before the path is opened again.
        StreamPtr s(OpenFileStream(path.c_str(), 1 | FS_CREATE));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Write("hello world", 11), 11u);
        EXPECT_EQ(s->GetPosition(), 11u);
        EXPECT_EQ(s->Flush(), 1);
    }
    StreamPtr s(OpenFileStream(path.c_str(), 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetLength(), 11u);
    EXPECT_EQ(s->Seek(6, 0, 0), 6u);
    char buf[16] = {};
    EXPECT_EQ(s->Read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    // The distance is a 64-bit number split into a low and a high half, so -5 needs -1 as its high
    // half. Origin 2 counts from the end: 11 - 5 = 6.
    EXPECT_EQ(s->Seek(static_cast<uint32_t>(-5), -1, 2), 6u);
    // Moving by zero from the current position, origin 1, reports where the stream stands.
    EXPECT_EQ(s->Seek(0, 0, 1), 6u);
    // Only origins 0, 1 and 2 exist, and any other answers 0. That is also a valid position, so
    // the result alone does not reveal the error.
    EXPECT_EQ(s->Seek(0, 0, 3), 0u);
    // A target before the start of the file fails with all bits set, a different answer from the
    // bad origin above.
    EXPECT_EQ(s->Seek(static_cast<uint32_t>(-100), -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s->SetLength(5, 0), 1);
    EXPECT_EQ(s->GetLength(), 5u);
    // After the cut to five bytes the position is at or past the end, so nothing is left to read.
    EXPECT_EQ(s->Read(buf, 5), 0u);
    EXPECT_EQ(s->Close(), 1);
    // A second Close reports 0 and does no harm. The object itself lives until Release, and its
    // calls answer 0 once it is closed.
    EXPECT_EQ(s->Close(), 0);
    EXPECT_EQ(s->Seek(0, 0, 0), 0u);
    EXPECT_EQ(s->GetLength(), 0u);
    EXPECT_EQ(coretest::ReadHostFile(dir.Host("s.bin")), "hello");
    EXPECT_STREQ(s->GetEmptyText(), "");
}

// The blocks depend on each other through the file on disk: it is missing at first, then holds
// three bytes, then is emptied. Their order matters.
TEST(FileStream, creation_flags_choose_existing_new_or_either)
{
    TempDir dir;
    std::string path = dir.Win("c.txt");
    EXPECT_EQ(OpenFileStream(path.c_str(), 0), nullptr); // must exist
    {
        StreamPtr s(OpenFileStream(path.c_str(), 1 | FS_CREATE | FS_OPEN_ALWAYS));
        ASSERT_NE(s, nullptr);
        // These three bytes let the next block tell an opened file from a newly created one.
        s->Write("abc", 3);
    }
    {
        StreamPtr s(OpenFileStream(path.c_str(), 1 | FS_CREATE | FS_OPEN_ALWAYS));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetLength(), 3u); // opened, not truncated
    }
    {
        StreamPtr s(OpenFileStream(path.c_str(), 1 | FS_CREATE));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetLength(), 0u); // created anew
    }
}

TEST(FileStream, refuses_bad_flag_combinations_and_paths)
{
    TempDir dir;
    // The file exists, so each refusal below comes from the flags and not from a missing file.
    coretest::WriteHostFile(dir.Host("f.txt"), "x");
    std::string path = dir.Win("f.txt");
    struct {
        const char* name;
        unsigned flags;
    } refused[] = {{"access_3", 3},
                   {"text_mode", FS_TEXT},
                   {"random_and_sequential", FS_RANDOM_ACCESS | FS_SEQUENTIAL},
                   {"share_above_0x40", 0x50},
                   {"share_0x70", 0x70}};
    for (const auto& r : refused) EXPECT_EQ(OpenFileStream(path.c_str(), r.flags), nullptr) << r.name;
    EXPECT_EQ(OpenFileStream(nullptr, 0), nullptr);
    EXPECT_EQ(OpenFileStream("", 0), nullptr);
    // The name part alone is 300 characters, over the 255 that common file systems allow.
    // FS_CREATE rules out a missing file as the cause.
    EXPECT_EQ(OpenFileStream((dir.Win() + std::string(300, 'a')).c_str(), 1 | FS_CREATE), nullptr);

    // The same path opens with a permitted set of flags, which confirms that the table's refusals
    // were about the flags.
    StreamPtr ok(OpenFileStream(path.c_str(), FS_RANDOM_ACCESS | FS_SHARE_DENY_NONE | FS_NO_INHERIT));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Open(path.c_str(), 0), 0); // already open
}

TEST(FileStream, sharing_modes_hold_between_streams)
{
    TempDir dir;
    coretest::WriteHostFile(dir.Host("shared.txt"), "data");
    std::string path = dir.Win("shared.txt");
    // Without a sharing flag the stream is exclusive: the next open fails although it asks for
    // nothing but reading and denies nothing itself.
    StreamPtr exclusive(OpenFileStream(path.c_str(), 0));
    ASSERT_NE(exclusive, nullptr);
    EXPECT_EQ(OpenFileStream(path.c_str(), FS_SHARE_DENY_NONE), nullptr);
    // The exclusive stream has to be released first, or the open below would fail as well.
    exclusive.reset();
    StreamPtr readers(OpenFileStream(path.c_str(), FS_SHARE_DENY_WRITE));
    ASSERT_NE(readers, nullptr);
    StreamPtr second(OpenFileStream(path.c_str(), FS_SHARE_DENY_WRITE));
    EXPECT_NE(second, nullptr);
    // Allowing others everything does not help the newcomer, because the two streams already open
    // deny writing.
    EXPECT_EQ(OpenFileStream(path.c_str(), 1 | FS_SHARE_DENY_NONE), nullptr);
}

TEST(FileStream, locked_ranges_refuse_a_second_lock_until_unlocked)
{
    TempDir dir;
    coretest::WriteHostFile(dir.Host("l.bin"), std::string(100, 'l'));
    std::string path = dir.Win("l.bin");
    // Both streams must deny nothing, or the second open would fail before any lock is tried.
    StreamPtr a(OpenFileStream(path.c_str(), 2 | FS_SHARE_DENY_NONE));
    StreamPtr b(OpenFileStream(path.c_str(), 2 | FS_SHARE_DENY_NONE));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Offset and length are each given as a low and a high half. This locks bytes 10 to 29, and
    // the other stream's request for 15 to 19 lies inside that range.
    EXPECT_EQ(a->LockRange(10, 0, 20, 0), 1);
    EXPECT_EQ(b->LockRange(15, 0, 5, 0), 0);
    // Only the stream that took a lock can release it.
    EXPECT_EQ(b->UnlockRange(10, 0, 20, 0), 0);
    EXPECT_EQ(a->UnlockRange(10, 0, 20, 0), 1);
    EXPECT_EQ(b->LockRange(15, 0, 5, 0), 1);
}

TEST(FindFiles, lists_the_files_of_a_pattern_and_passes_over_directories)
{
    TempDir dir;
    coretest::WriteHostFile(dir.Host("Shot000.bmp"), "a");
    coretest::WriteHostFile(dir.Host("Shot001.bmp"), "b");
    coretest::WriteHostFile(dir.Host("Shot12.bmp"), "c");
    coretest::WriteHostFile(dir.Host("other.txt"), "d");
    // A directory whose name fits the pattern, so it would be listed if only names were compared.
    std::filesystem::create_directories(dir.Host("Shot999.bmp"));
    ASSERT_EQ(SetResourceDirectory(dir.Win().c_str()), 1);

    std::set<std::string> found;
    // A pattern starts a search and null continues it, so there is one search at a time with its
    // state kept between calls. Each name is copied into the set before the next call, and the set
    // makes the order of the results irrelevant.
    for (const char* name = FindFiles("Shot???.bmp"); name; name = FindFiles(nullptr)) found.insert(name);
    // Each '?' here stands for one character, so Shot12.bmp is one short.
    EXPECT_EQ(found, (std::set<std::string>{"Shot000.bmp", "Shot001.bmp"}));
    EXPECT_EQ(FindFiles(nullptr), nullptr);

    int all = 0;
    for (const char* name = FindFiles("*"); name; name = FindFiles(nullptr)) ++all;
    // Four files were written, and the directory is not counted.
    EXPECT_EQ(all, 4);
    EXPECT_EQ(FindFiles("nothing*.xyz"), nullptr);
    EXPECT_EQ(FindFiles(nullptr), nullptr);

    // A new pattern starts over while a search is still open.
    ASSERT_NE(FindFiles("*.bmp"), nullptr);
    const char* only = FindFiles("other.*");
    ASSERT_NE(only, nullptr);
    EXPECT_STREQ(only, "other.txt");
    EXPECT_EQ(FindFiles(nullptr), nullptr);
    // The resource directory is shared with other tests, and there is no fixture here to reset it.
    SetResourceDirectory("");
}

} // namespace
