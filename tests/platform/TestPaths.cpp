/*
 * Checks the path layer that lets Windows-style paths work on a Linux file system: normalising,
 * converting to native form and back, the current directory, and the program, temp and desktop
 * folders. The PathTest cases share a fixture that maps drive Y: to a fresh temporary directory,
 * so expected strings can be written out in full. They create entries through the native side and
 * then look them up through the Windows side, or the reverse. The drive table, current directory
 * and environment belong to the whole process, so what a test changes there is put back at its
 * end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TempDir.h"
#include "platform/Files.h"
#include "platform/System.h"

using namespace plat;
using kvtest::TempDir;

namespace {

std::string FullPath(const char* path)
{
    char buffer[MAX_PATH];
    // On success the answer is the length without the terminator; when the buffer is too small it
    // is the size needed with the terminator. So any n at or above the buffer size means nothing
    // usable was written, and building the string from n bytes would read past the buffer.
    DWORD n = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    return n == 0 || n >= sizeof buffer ? "<fail>" : std::string(buffer, n);
}

// Drive Y: on a directory of its own so that relative and rooted forms can
// be checked without knowing where the tests run.
class PathTest : public ::testing::Test {
protected:
    // The old directory is read before Y: is mapped, so TearDown has a place to return to that
    // does not depend on the mapping.
    void SetUp() override
    {
        char cwd[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
        m_oldCwd = cwd;
        ASSERT_TRUE(SetDriveRoot('Y', m_dir.Native().c_str()));
    }
    // The directory goes back first, because a test may have moved into Y:, and only then is the
    // mapping dropped by passing null. Both happen before the fixture's m_dir member is destroyed.
    void TearDown() override
    {
        SetCurrentDirectoryA(m_oldCwd.c_str());
        SetDriveRoot('Y', nullptr);
    }
    TempDir m_dir;
    std::string m_oldCwd;
};

} // namespace

TEST_F(PathTest, full_path_folds_dots_and_separators_as_the_platform_does)
{
    // Y:\Game has to exist before it can become the current directory, and the relative cases
    // below resolve against it. For example "..\x.png" starts at Y:\Game, drops Game and gives
    // Y:\x.png.
    m_dir.MakeDir("Game/Res");
    ASSERT_TRUE(SetCurrentDirectoryA("Y:\\Game"));
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Y:\\Game\\Res\\a.png", "Y:\\Game\\Res\\a.png"},
        {"y:/Game/Res/a.png", "Y:\\Game\\Res\\a.png"},
        {"Y:\\Game\\.\\Res\\.\\a.png", "Y:\\Game\\Res\\a.png"},
        {"Y:\\Game\\Res\\..\\a.png", "Y:\\Game\\a.png"},
        {"Y:\\..\\..\\a.png", "Y:\\a.png"}, // ".." stops at the root
        {"Y:\\Game\\\\Res//a.png", "Y:\\Game\\Res\\a.png"},
        {"Y:\\Game\\a.txt.", "Y:\\Game\\a.txt"}, // trailing dots and blanks drop
        {"Y:\\Game\\a.txt  ", "Y:\\Game\\a.txt"},
        {"Res\\a.png", "Y:\\Game\\Res\\a.png"}, // against the current directory
        {".\\Res\\..\\b", "Y:\\Game\\b"},
        {"..\\x.png", "Y:\\x.png"},
        {"\\Data\\x", "Y:\\Data\\x"}, // the current drive's root
        {"Y:", "Y:\\Game"},            // the drive's current directory
        {"Y:\\", "Y:\\"},
        {"Y:\\Game\\Res\\", "Y:\\Game\\Res\\"}, // a trailing separator stays
    };
    for (auto& c : cases)
        EXPECT_EQ(FullPath(c.in), c.out) << c.in;
}

TEST_F(PathTest, full_path_reports_the_size_needed_and_the_file_part)
{
    char small[4];
    // The path has 10 characters, so the 4-byte buffer cannot hold it and the answer is 11,
    // counting the terminator.
    DWORD need = GetFullPathNameA("Y:\\abc\\def", sizeof small, small, nullptr);
    EXPECT_EQ(need, std::strlen("Y:\\abc\\def") + 1);
    char buffer[MAX_PATH];
    char* file = nullptr;
    ASSERT_GT(GetFullPathNameA("Y:\\abc\\def.txt", sizeof buffer, buffer, &file), 0u);
    ASSERT_NE(file, nullptr);
    // The file pointer points into the caller's own buffer, at the character after the last
    // separator.
    EXPECT_STREQ(file, "def.txt");
    EXPECT_EQ(GetFullPathNameA(nullptr, sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
}

TEST_F(PathTest, drive_z_is_the_linux_root)
{
    EXPECT_EQ(ToNativePath("Z:\\"), "/");
    EXPECT_EQ(ToNativePath("Z:\\tmp"), "/tmp");
    // The drive letter is matched without regard to case, forward slashes are accepted, and the
    // trailing separator is dropped, unlike in GetFullPathNameA.
    EXPECT_EQ(ToNativePath("z:/tmp/"), "/tmp");
    EXPECT_EQ(FromNativePath("/"), "Z:\\");
    EXPECT_EQ(FromNativePath("/usr/./lib/../bin"), "Z:\\usr\\bin");
}

TEST_F(PathTest, native_and_windows_forms_convert_both_ways_under_a_mapped_drive)
{
    std::string root = m_dir.Native().string();
    m_dir.MakeDir("Game/Res");
    EXPECT_EQ(ToNativePath("Y:\\Game\\Res"), root + "/Game/Res");
    EXPECT_EQ(FromNativePath((root + "/Game/Res").c_str()), "Y:\\Game\\Res");
    // The longest mapped root wins over Z:.
    EXPECT_EQ(FromNativePath(root.c_str()), "Y:\\");
    // Going to Windows form and back has to land on the same native path, so neither direction may
    // lose or respell a component.
    EXPECT_EQ(ToNativePath(FromNativePath((root + "/Game").c_str()).c_str()), root + "/Game");
}

TEST_F(PathTest, each_component_is_found_without_regard_to_case)
{
    std::string root = m_dir.Native().string();
    m_dir.Write("Game/Res/Loading.BMP", "x");
    EXPECT_EQ(ToNativePath("Y:\\game\\RES\\loading.bmp"), root + "/Game/Res/Loading.BMP");
    // A missing component keeps its spelling (so it can be created), and so
    // does everything after it.
    EXPECT_EQ(ToNativePath("Y:\\GAME\\New\\Sub"), root + "/Game/New/Sub");
    // The exact case wins when both exist.
    m_dir.Write("Game/res/x", "y");
    // With both Res and res on disk, a lookup that simply took the first match regardless of case
    // could open the wrong directory.
    EXPECT_EQ(ToNativePath("Y:\\Game\\res\\x"), root + "/Game/res/x");
    // Res matches exactly and is chosen over res; only the last component then needs the match
    // without regard to case.
    EXPECT_EQ(ToNativePath("Y:\\Game\\Res\\Loading.bmp"), root + "/Game/Res/Loading.BMP");
}

TEST_F(PathTest, double_byte_names_do_not_fold_their_trail_bytes)
{
    // 0x81 0x61 and 0x81 0x41 are two different characters: the trail
    // bytes only look like 'a' and 'A'.
    m_dir.Write(std::string("\x81\x61.txt"), "1");
    std::string root = m_dir.Native().string();
    // The extension still folds from .TXT to .txt, while the byte pair before it is compared as it
    // stands.
    EXPECT_EQ(ToNativePath("Y:\\\x81\x61.TXT"), root + "/\x81\x61.txt");
    EXPECT_EQ(ToNativePath("Y:\\\x81\x41.txt"), root + "/\x81\x41.txt"); // not found, kept as written
}

TEST_F(PathTest, unmapped_drives_and_bad_paths_give_nothing)
{
    // Q: has no root, so the conversion answers an empty string rather than falling back to some
    // other drive.
    EXPECT_EQ(ToNativePath("Q:\\x"), "");
    EXPECT_EQ(ToNativePath(nullptr), "");
    EXPECT_EQ(ToNativePath(""), "");
    EXPECT_EQ(ToNativePath("1:\\x"), "");
    // A drive must be a letter, and its root must be an absolute native path; either fault leaves
    // the mapping refused.
    EXPECT_FALSE(SetDriveRoot('1', "/tmp"));
    EXPECT_FALSE(SetDriveRoot('Q', "relative/dir"));
    EXPECT_EQ(FileExists("Q:\\x"), false);
}

TEST_F(PathTest, current_directory_round_trips_in_windows_form)
{
    m_dir.MakeDir("Sub Dir");
    ASSERT_TRUE(SetCurrentDirectoryA("Y:\\sub dir"));
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // The directory was set as "sub dir" but reads back with the spelling on disk, so the stored
    // value is the resolved one and not the caller's text.
    EXPECT_EQ(std::string(buffer, n), "Y:\\Sub Dir");
    EXPECT_FALSE(SetCurrentDirectoryA("Y:\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ProgramPaths, program_file_and_directory_are_in_windows_form)
{
    std::string path = GetProgramPath();
    std::string dir = GetProgramDirectory();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_EQ(dir.back(), '\\');
    // The directory keeps its trailing backslash, so it is an exact prefix of the program path and
    // what follows it is the bare file name.
    EXPECT_EQ(path.substr(0, dir.size()), dir);
    EXPECT_EQ(path.substr(dir.size()), "platform_tests");
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(DirectoryExists(dir.c_str()));
}

TEST(ProgramPaths, temp_path_ends_with_a_separator_and_exists)
{
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(buffer[n - 1], '\\');
    EXPECT_TRUE(DirectoryExists(buffer));
    char tiny[2];
    // Two bytes cannot hold the path, so the answer is the length n from the first call plus one
    // for the terminator.
    EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), n + 1);
}

TEST(ProgramPaths, special_folders_come_from_the_home_directory)
{
    kvtest::TempDir home;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldDesktop = std::getenv("XDG_DESKTOP_DIR");
    // The value is copied because the pointer from getenv may stop being valid once the
    // environment is changed below.
    std::string keepDesktop = oldDesktop ? oldDesktop : "";
    // The desktop variable is removed so that the expected folder depends on HOME alone, whatever
    // the machine running the test has set.
    SetEnvironmentVariableA("XDG_DESKTOP_DIR", nullptr);
    SetEnvironmentVariableA("HOME", home.Native().c_str());
    char out[MAX_PATH];
    // The last argument asks for the folder to be created; the temporary home starts without a
    // Desktop.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, out, CSIDL_DESKTOP, 1));
    EXPECT_EQ(std::string(out), home.WinOf("Desktop"));
    EXPECT_TRUE(DirectoryExists(out)); // created on request
    EXPECT_EQ(GetDesktopDirectory(), home.WinOf("Desktop"));
    // An unknown folder number and a null output buffer are both refused.
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, out, 0x1234, 0));
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, nullptr, CSIDL_DESKTOP, 0));
    SetEnvironmentVariableA("HOME", oldHome.c_str());
    if (oldDesktop)
        SetEnvironmentVariableA("XDG_DESKTOP_DIR", keepDesktop.c_str());
}
