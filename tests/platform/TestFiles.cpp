/*
 * Checks file functions with Win32 names, flags and error codes against a real folder on the host.
 * Each test makes its own TempDir, reaches it with backslash paths from WinOf, and uses the
 * directory's own Read and Write or std::filesystem to prepare files and look at the outcome
 * independently of the functions under test. Failures are judged by the return value and often by
 * GetLastError, which has to be read before another platform call replaces it. Many paths are
 * spelled in a different case from the name on disk on purpose, because lookup must ignore case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "TempDir.h"
#include "platform/Files.h"
#include "platform/System.h"

using namespace plat;
using kvtest::TempDir;

namespace {

// Passes plain attributes and no flags, so a symbolic link is followed. Tests that need
// FILE_FLAG_OPEN_REPARSE_POINT call CreateFileA themselves.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD creation)
{
    return CreateFileA(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads from the current file pointer, not from the start, and leaves the pointer at the end. A
// successful read of zero bytes marks the end of the file; a failed read stops the loop too and
// returns what was gathered so far.
std::string ReadAll(HANDLE h)
{
    std::string out;
    char buffer[64];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.append(buffer, n);
    return out;
}

// Succeeds only if the full length was written, so a short write counts as failure.
bool Write(HANDLE h, const std::string& bytes)
{
    DWORD n = 0;
    return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size();
}

// Returns names in the order the search delivers them, which lets callers check the order as well
// as the matches. A search that cannot start gives an empty list.
std::vector<std::string> FindAll(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    // Tells a search that ran out of entries from one that broke off, and has to come before
    // FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(h);
    return names;
}

} // namespace

TEST(Files, creation_modes_follow_the_platform)
{
    // Note the error column for successful opens: CREATE_ALWAYS and OPEN_ALWAYS report
    // ERROR_ALREADY_EXISTS when the file was there, although the handle is valid. An empty content
    // string means the file exists with no bytes, while null means it must not exist.
    struct {
        const char* name;
        DWORD creation;
        bool exists;
        bool opens;
        DWORD error;
        const char* content; // afterwards; null = no file
    } cases[] = {
        {"create_new_on_missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"create_new_on_existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {"create_always_on_missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"create_always_truncates", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"open_existing_on_missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open_existing_keeps", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {"open_always_on_missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"open_always_keeps", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate_existing_on_missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"truncate_existing_empties", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (auto& c : cases) {
        // A new folder for each case keeps a file created by one mode from being the existing file
        // of the next.
        TempDir dir;
        if (c.exists)
            dir.Write("f.bin", "old");
        HANDLE h = Open(dir.WinOf("f.bin"), GENERIC_READ | GENERIC_WRITE, 0, c.creation);
        // Taken at once, since a successful open also sets the last error and the CloseHandle
        // below may overwrite it.
        DWORD error = GetLastError();
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        bool present = std::filesystem::exists(dir.NativeOf("f.bin"));
        EXPECT_EQ(present, c.content != nullptr) << c.name;
        if (c.content) {
            EXPECT_EQ(dir.Read("f.bin"), c.content) << c.name;
        }
    }
}

TEST(Files, bad_arguments_give_invalid_handles)
{
    TempDir dir;
    dir.MakeDir("sub");
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // Creation mode 0 is none of the defined modes, so the call fails on its arguments before the
    // missing file matters.
    EXPECT_EQ(Open(dir.WinOf("x"), GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // TRUNCATE_EXISTING requires write access, and only GENERIC_READ is asked for.
    EXPECT_EQ(Open(dir.WinOf("x"), GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(dir.WinOf("sub"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A missing parent folder gives ERROR_PATH_NOT_FOUND, as distinct from ERROR_FILE_NOT_FOUND
    // for a missing last name; CREATE_ALWAYS does not create folders.
    EXPECT_EQ(Open(dir.WinOf("missing\\x"), GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
    // Starts at 7 so that the zero below proves a failed read resets the count.
    DWORD n = 7;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &n, 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, write_read_seek_size_and_truncate)
{
    TempDir dir;
    HANDLE h = Open(dir.WinOf("Data.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(h, "hello world"));
    // Preset to 1 so that the zero below shows the high half was really stored.
    DWORD high = 1;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    // The pointer moves are traced over 11 bytes: 6 from the start reads "world" and stops at 11,
    // 5 back from the end gives 6, and 1 back from there gives 5.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    EXPECT_EQ(ReadAll(h), "world");
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 5u);
    // A negative position is refused and the pointer stays.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);
    // 7 is not one of the three move methods, so it is refused.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    // Cuts the file at the current pointer, still 5 after the refused moves, which leaves "hello".
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    // Past the end and ending there grows the file with zeros.
    EXPECT_EQ(SetFilePointer(h, 8, nullptr, FILE_BEGIN), 8u);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    // The explicit length is needed because the expected bytes contain nulls; without it the
    // string would end after "hello".
    EXPECT_EQ(dir.Read("Data.bin"), std::string("hello\0\0\0", 8));
    // Reading at the end is a success with nothing read.
    h = Open(dir.WinOf("data.BIN"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetFilePointer(h, 0, nullptr, FILE_END);
    char c;
    // A nonzero start value shows that the read at the end stores zero.
    DWORD n = 9;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(Write(h, "x")); // opened for reading only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Changing the length is a write, so a handle opened for reading cannot do it.
    EXPECT_FALSE(SetEndOfFile(h));
    CloseHandle(h);
}

TEST(Files, open_reparse_point_refuses_a_symbolic_link_in_place_of_the_file)
{
    TempDir dir;
    dir.Write("target.txt", "untouched");
    std::filesystem::create_symlink(dir.NativeOf("target.txt"), dir.NativeOf("link.txt"));
    std::filesystem::create_symlink(dir.NativeOf("absent.txt"), dir.NativeOf("dangling.txt"));
    // Both links are tried with each mode because the modes differ in what they would do to the
    // target: CREATE_ALWAYS and TRUNCATE_EXISTING would empty target.txt, and CREATE_ALWAYS and
    // OPEN_ALWAYS would create absent.txt through the dangling link. The refusal has to come
    // before either effect, which the two checks after the loop confirm.
    for (DWORD creation : {CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING}) {
        for (const char* name : {"link.txt", "dangling.txt"}) {
            HANDLE h = CreateFileA(dir.WinOf(name).c_str(), GENERIC_WRITE, 0, nullptr, creation,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            EXPECT_EQ(h, INVALID_HANDLE_VALUE) << name << " " << creation;
            EXPECT_EQ(GetLastError(), ERROR_CANT_ACCESS_FILE) << name << " " << creation;
        }
    }
    EXPECT_EQ(dir.Read("target.txt"), "untouched");
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("absent.txt")));
    // A plain file opens as ever; without the flag the link is followed.
    HANDLE plain = CreateFileA(dir.WinOf("plain.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    CloseHandle(plain);
    HANDLE followed = Open(dir.WinOf("link.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(followed, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(followed), "untouched");
    CloseHandle(followed);
}

TEST(Files, a_write_stream_is_created_anew_but_never_through_a_link)
{
    TempDir dir;
    dir.Write("old.bin", "old contents");
    // The file holds 12 bytes beforehand and must hold only the 3 new ones afterwards, so it is
    // emptied on opening.
    std::FILE* f = CreateWriteStreamNoLink(dir.WinOf("old.bin").c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    // Closing flushes the stream's buffer; reading the file before that could miss the text.
    std::fclose(f);
    EXPECT_EQ(dir.Read("old.bin"), "new");
    dir.Write("target.txt", "untouched");
    std::filesystem::create_symlink(dir.NativeOf("target.txt"), dir.NativeOf("link.bin"));
    EXPECT_EQ(CreateWriteStreamNoLink(dir.WinOf("link.bin").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANT_ACCESS_FILE);
    EXPECT_EQ(dir.Read("target.txt"), "untouched");
    EXPECT_EQ(CreateWriteStreamNoLink(dir.WinOf("no\\such\\dir\\x.bin").c_str()), nullptr);
    EXPECT_EQ(CreateWriteStreamNoLink(nullptr), nullptr);
}

TEST(Files, file_pointer_takes_a_64_bit_distance)
{
    TempDir dir;
    HANDLE h = Open(dir.WinOf("big"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The high half is both input and output. With 1 here and 16 as the low half the position is
    // 4294967296 + 16 = 4294967312, and the call returns only the low half. No data is written, so
    // the file does not grow.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    // A zero distance from the current position asks where the pointer is. The high half goes in
    // as 0, so the 1 that comes back is the position's and not a leftover.
    high = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 16u);
    EXPECT_EQ(high, 1);
    CloseHandle(h);
}

TEST(Files, sharing_modes_decide_whether_a_second_handle_opens)
{
    // Sharing is checked both ways: the first handle must share what the second wants to do, and
    // the second must share what the first already does. In second_must_share_the_first_access the
    // first handle allows everything, but the second shares only reading while the first has write
    // access, so it fails. Access 0 neither reads nor writes, so even a first handle that shares
    // nothing lets it in.
    struct {
        const char* name;
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } cases[] = {
        {"readers_sharing_read", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {"exclusive_first_blocks", GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {"reader_denies_writers", GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {"second_must_share_the_first_access", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ,
         FILE_SHARE_READ, false},
        {"both_share_everything", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"query_only_needs_nothing", GENERIC_READ, 0, 0, FILE_SHARE_READ, true},
    };
    for (auto& c : cases) {
        TempDir dir;
        dir.Write("f", "x");
        HANDLE a = Open(dir.WinOf("f"), c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE) << c.name;
        // Opened as "F" while the first handle used "f": the sharing rules must apply to the file
        // and not to the spelling of its path.
        HANDLE b = Open(dir.WinOf("F"), c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.opens) << c.name;
        if (b != INVALID_HANDLE_VALUE) {
            CloseHandle(b);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << c.name;
        }
        CloseHandle(a);
        // Once the first is closed the file opens again.
        HANDLE again = Open(dir.WinOf("f"), c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << c.name;
        CloseHandle(again);
    }
}

TEST(Files, a_refused_create_always_does_not_truncate_the_shared_file)
{
    TempDir dir;
    dir.Write("log.txt", "keep");
    HANDLE a = Open(dir.WinOf("log.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // The open handle shares reading only, so the writer is refused. The sharing check has to
    // precede the truncation that CREATE_ALWAYS implies, or the file would be emptied by a call
    // that fails.
    EXPECT_EQ(Open(dir.WinOf("log.txt"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(dir.Read("log.txt"), "keep");
    CloseHandle(a);
}

TEST(Files, locked_ranges_block_other_handles_until_unlocked)
{
    TempDir dir;
    dir.Write("f", "0123456789");
    // Both handles share everything, so every refusal below comes from the range locks and not
    // from the sharing modes.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE a = Open(dir.WinOf("f"), GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING);
    HANDLE b = Open(dir.WinOf("f"), GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    // The arguments are offset low, offset high, length low, length high.
    ASSERT_TRUE(LockFile(a, 2, 0, 4, 0)); // bytes 2 to 5
    // Overlapping ranges cannot be locked again, by anyone.
    EXPECT_FALSE(LockFile(b, 5, 0, 2, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_FALSE(LockFile(a, 0, 0, 3, 0));
    EXPECT_TRUE(LockFile(b, 6, 0, 2, 0)); // adjacent is fine
    // The owner reads through its lock; the other handle cannot.
    char buffer[4];
    DWORD n = 0;
    SetFilePointer(a, 2, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(a, buffer, 4, &n, nullptr));
    SetFilePointer(b, 0, nullptr, FILE_BEGIN);
    // Asks for bytes 0 to 3. Bytes 0 and 1 are free, but a single locked byte in the range refuses
    // the whole read.
    EXPECT_FALSE(ReadFile(b, buffer, 4, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    SetFilePointer(b, 4, nullptr, FILE_BEGIN);
    EXPECT_FALSE(Write(b, "x"));
    // The refused write left the pointer at 4, so this asks for bytes 4 and 5, the end of the
    // locked range.
    EXPECT_TRUE(ReadFile(b, buffer, 2, &n, nullptr) == 0);
    SetFilePointer(b, 0, nullptr, FILE_BEGIN);
    // Bytes 0 and 1 end just before the lock, so the same handle may read them.
    EXPECT_TRUE(ReadFile(b, buffer, 2, &n, nullptr));
    // Unlocking needs the exact range through the owner.
    EXPECT_FALSE(UnlockFile(b, 2, 0, 4, 0));
    EXPECT_FALSE(UnlockFile(a, 2, 0, 3, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_TRUE(UnlockFile(a, 2, 0, 4, 0));
    SetFilePointer(b, 2, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(b, buffer, 4, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "2345");
    // Closing a handle drops its locks.
    CloseHandle(b);
    // Bytes 6 and 7 were locked by b, so this succeeds only because closing b released them.
    EXPECT_TRUE(LockFile(a, 6, 0, 2, 0));
    CloseHandle(a);
}

TEST(Files, find_matches_wildcards_without_regard_to_case)
{
    TempDir dir;
    for (const char* name : {"Shot000.png", "shot001.PNG", "Shot01.png", "Shot002.jpg", "other.txt", "noext"})
        dir.Write(name, "x");
    dir.MakeDir("Shot003.png"); // directories are listed too
    struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"Shot???.png", {"Shot000.png", "shot001.PNG", "Shot003.png"}},
        {"SHOT*.PNG", {"Shot000.png", "shot001.PNG", "Shot003.png", "Shot01.png"}},
        {"*.txt", {"other.txt"}},
        {"*", {".", "..", "noext", "other.txt", "Shot000.png", "shot001.PNG", "Shot002.jpg", "Shot003.png",
               "Shot01.png"}},
        {"*.*", {".", "..", "noext", "other.txt", "Shot000.png", "shot001.PNG", "Shot002.jpg", "Shot003.png",
                 "Shot01.png"}},
        {"?oext", {"noext"}},
        {"*.bmp", {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(FindAll(dir.WinOf(c.pattern)), c.names) << c.pattern;
    EXPECT_EQ(FindFirstFileA(dir.WinOf("*.bmp").c_str(), nullptr), INVALID_HANDLE_VALUE);
}

TEST(Files, find_reports_attributes_and_sizes)
{
    TempDir dir;
    // The folder Game comes into being along with the file, and 1234 bytes give the size check a
    // distinctive number.
    dir.Write("Game/a.bin", std::string(1234, 'x'));
    WIN32_FIND_DATAA data;
    // No wildcard: the entry itself, with its name as on disk.
    HANDLE h = FindFirstFileA(dir.WinOf("GAME").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Game");
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // A pattern without wildcards names one entry, so there is no second one to find.
    EXPECT_FALSE(FindNextFileA(h, &data));
    FindClose(h);
    h = FindFirstFileA(dir.WinOf("game\\A.*").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.bin");
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
    // The search handle ended with the first FindClose, so the second is refused.
    EXPECT_FALSE(FindClose(h));
    // A missing folder and a missing file answer different errors.
    EXPECT_EQ(FindFirstFileA(dir.WinOf("none\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA(dir.WinOf("Game\\none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A trailing separator finds nothing (callers strip it first).
    EXPECT_EQ(FindFirstFileA(dir.WinOf("Game\\").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(Files, the_root_lists_no_dot_entries)
{
    TempDir dir;
    dir.Write("a", "1");
    // Makes dir the root of drive X, because a drive root, unlike the folders searched above, has
    // no "." and ".." entries.
    ASSERT_TRUE(SetDriveRoot('X', dir.Native().c_str()));
    EXPECT_EQ(FindAll("X:\\*"), (std::vector<std::string>{"a"}));
    // The mapping belongs to the process, so it is withdrawn before dir goes away.
    SetDriveRoot('X', nullptr);
}

TEST(Files, directories_create_check_and_remove)
{
    TempDir dir;
    std::string sub = dir.WinOf("New");
    EXPECT_FALSE(DirectoryExists(sub.c_str()));
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_TRUE(DirectoryExists(dir.WinOf("NEW").c_str()));
    // FileExists answers for files only, so a folder of that name does not count.
    EXPECT_FALSE(FileExists(sub.c_str()));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last name of the path is created; the parents a and b must already exist.
    EXPECT_FALSE(CreateDirectoryA(dir.WinOf("a\\b\\c").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    dir.Write("New/f", "x");
    // The folder has to be empty first, so the file is deleted through a differently spelled path
    // before the second attempt.
    EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_TRUE(DeleteFileA(dir.WinOf("new\\F").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, a_name_is_taken_by_any_entry_even_a_link_that_leads_nowhere)
{
    TempDir dir;
    dir.Write("file.txt", "x");
    ASSERT_TRUE(CreateDirectoryA(dir.WinOf("folder").c_str(), nullptr));
    std::filesystem::create_symlink(dir.NativeOf("file.txt"), dir.NativeOf("link.txt"));
    std::filesystem::create_symlink(dir.NativeOf("absent.txt"), dir.NativeOf("dangling.txt"));
    // PathEntryExists looks at the entry itself and FileExists at what it leads to. A folder and a
    // dangling link therefore take the name without being a file, while link.txt counts as both
    // because its target is one.
    const struct {
        const char* name;
        bool taken;
        bool file;
    } cases[] = {
        {"file.txt", true, true},     {"FILE.TXT", true, true},     {"folder", true, false},
        {"link.txt", true, true},     {"dangling.txt", true, false}, {"Dangling.TXT", true, false},
        {"absent.txt", false, false}, {"folder\\none", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathEntryExists(dir.WinOf(c.name).c_str()), c.taken) << c.name;
        EXPECT_EQ(FileExists(dir.WinOf(c.name).c_str()), c.file) << c.name;
    }
    EXPECT_FALSE(PathEntryExists(nullptr));
    EXPECT_FALSE(PathEntryExists(""));
    // Asking about dangling.txt must not create the file it points to.
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("absent.txt")));
}

TEST(Files, delete_refuses_directories_missing_files_and_unshared_open_files)
{
    TempDir dir;
    dir.MakeDir("d");
    dir.Write("f", "x");
    // DeleteFileA is for files; a folder is refused with ERROR_ACCESS_DENIED and not reported as
    // missing.
    EXPECT_FALSE(DeleteFileA(dir.WinOf("d").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA(dir.WinOf("missing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE h = Open(dir.WinOf("f"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // The open handle shares reading but not deletion, which blocks the call. With
    // FILE_SHARE_DELETE, as below, the file can be deleted while the handle is still open.
    EXPECT_FALSE(DeleteFileA(dir.WinOf("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    h = Open(dir.WinOf("f"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(DeleteFileA(dir.WinOf("f").c_str()));
    CloseHandle(h);
}

TEST(Files, move_refuses_an_existing_target_unless_asked_to_replace)
{
    TempDir dir;
    dir.Write("a.jpg", "A");
    dir.Write("b.jpg", "B");
    dir.MakeDir("Desk");
    // The target is written B.JPG but collides with b.jpg, so the check for an existing target
    // must ignore case too, or the folder would end up with two names that differ only in case.
    EXPECT_FALSE(MoveFileA(dir.WinOf("a.jpg").c_str(), dir.WinOf("B.JPG").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(dir.Read("b.jpg"), "B");
    EXPECT_TRUE(MoveFileA(dir.WinOf("A.jpg").c_str(), dir.WinOf("desk\\c.jpg").c_str()));
    EXPECT_EQ(dir.Read("Desk/c.jpg"), "A");
    EXPECT_FALSE(std::filesystem::exists(dir.NativeOf("a.jpg")));
    // The flag lets the move replace the "A" that the earlier move put into Desk.
    EXPECT_TRUE(MoveFileExA(dir.WinOf("b.jpg").c_str(), dir.WinOf("Desk\\c.jpg").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.Read("Desk/c.jpg"), "B");
    EXPECT_FALSE(MoveFileA(dir.WinOf("missing").c_str(), dir.WinOf("x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Directories move too.
    EXPECT_TRUE(MoveFileA(dir.WinOf("Desk").c_str(), dir.WinOf("Desk2").c_str()));
    EXPECT_EQ(dir.Read("Desk2/c.jpg"), "B");
}

TEST(Files, copy_keeps_the_source_and_can_refuse_to_overwrite)
{
    TempDir dir;
    dir.Write("a", "AAA");
    dir.Write("b", "B");
    // A nonzero last argument means fail if the target exists. The error is ERROR_FILE_EXISTS,
    // whereas a refused move reports ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CopyFileA(dir.WinOf("a").c_str(), dir.WinOf("b").c_str(), 1));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CopyFileA(dir.WinOf("a").c_str(), dir.WinOf("b").c_str(), 0));
    EXPECT_EQ(dir.Read("b"), "AAA");
    EXPECT_EQ(dir.Read("a"), "AAA");
}

TEST(Files, temp_file_names_are_unique_and_created)
{
    TempDir dir;
    char first[MAX_PATH], second[MAX_PATH];
    // Number 0 asks the function to pick a free number and create the file. The created file keeps
    // the name taken, so the second call with the same prefix has to find another.
    UINT a = GetTempFileNameA(dir.Win().c_str(), "kvx", 0, first);
    UINT b = GetTempFileNameA(dir.Win().c_str(), "kvx", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    EXPECT_TRUE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    char named[MAX_PATH];
    // A nonzero number is used as given and returned. It appears in the name in hexadecimal, so
    // 0x1A with the prefix "pre" gives pre1A.tmp.
    EXPECT_EQ(GetTempFileNameA(dir.Win().c_str(), "pre", 0x1A, named), 0x1Au);
    EXPECT_EQ(std::string(named), dir.Win() + "pre1A.tmp");
    EXPECT_FALSE(FileExists(named)); // a given number creates nothing
}
