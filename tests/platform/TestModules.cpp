/*
 * Checks loading, sharing, looking up and freeing of modules, mostly with PlatTest.dll from the
 * program's directory. The rule behind many tests is that modules load from that directory and its
 * folders, whatever the current directory or the system's search path holds. Errors are read with
 * GetLastError straight after the failing call. Loads are counted, so a test frees what it loaded,
 * or the module would still be there for the tests that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/System.h"

using namespace plat;
using kvtest::TempDir;

namespace {
using AddFn = int (*)(int, int);
using CountFn = int (*)();
} // namespace

TEST(Modules, a_module_of_the_program_directory_loads_by_plain_name)
{
    HMODULE m = LoadLibraryA("PlatTest.dll");
    ASSERT_NE(m, nullptr);
    auto add = GetProcAs<AddFn>(m, "PlatTestAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetModuleHandleA("PLATTEST.DLL"), m);
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(m, path, sizeof path);
    // The returned length leaves out the closing null, so it fits the string exactly. The path has
    // the file's own spelling.
    EXPECT_EQ(std::string(path, n), GetProgramDirectory() + "PlatTest.dll");
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, names_match_without_regard_to_case)
{
    HMODULE m = LoadLibraryA("plattest.DLL");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, a_full_path_loads_that_file)
{
    std::string full = GetProgramDirectory() + "PlatTest.dll";
    HMODULE m = LoadLibraryA(full.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, loading_twice_shares_one_module_until_the_last_free)
{
    HMODULE a = LoadLibraryA("PlatTest.dll");
    HMODULE b = LoadLibraryA("PlatTest.dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    auto count = GetProcAs<CountFn>(a, "PlatTestCount");
    ASSERT_NE(count, nullptr);
    int first = count();
    // The counter lives inside the module and rises by one per call. Had this first free unloaded
    // it, the next call would run into code that is gone.
    EXPECT_TRUE(FreeLibrary(a));
    // Still loaded: its state lives on.
    EXPECT_EQ(count(), first + 1);
    EXPECT_TRUE(FreeLibrary(b));
    // Two loads allow two frees; a third finds no such handle.
    EXPECT_FALSE(FreeLibrary(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandleA("PlatTest.dll"), nullptr);
}

TEST(Modules, a_missing_module_fails_with_not_found)
{
    EXPECT_EQ(LoadLibraryA("Missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(Modules, plain_names_never_use_a_search_path)
{
    // The C library is on every search path, but not in the program's
    // directory.
    EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A folder of its own inside the program's directory, where modules load.
std::filesystem::path ProgramDirectoryNative()
{
    return ToNativePath(GetProgramDirectory().c_str());
}

TEST(Modules, a_file_that_is_not_a_module_fails_to_load)
{
    // The folder lies inside the program's directory so that the location is accepted and the
    // file's content is what fails. Elsewhere the error would be access denied.
    TempDir dir(ProgramDirectoryNative());
    dir.Write("Netlink.dll", "not a shared object");
    EXPECT_EQ(LoadLibraryA(dir.WinOf("Netlink.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST(Modules, a_module_moved_away_is_no_longer_found)
{
    // Copy the module aside, load it from there, then remove it.
    TempDir dir(ProgramDirectoryNative());
    std::filesystem::copy_file(ToNativePath((GetProgramDirectory() + "PlatTest.dll").c_str()),
                               dir.NativeOf("Shared.dll"));
    HMODULE m = LoadLibraryA(dir.WinOf("Shared.dll").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    std::filesystem::remove(dir.NativeOf("Shared.dll"));
    // The same path loaded a moment ago. After the last free the file itself must be found again.
    EXPECT_EQ(LoadLibraryA(dir.WinOf("Shared.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Modules, names_outside_the_program_directory_are_never_loaded)
{
    // Copies of a module that does load, so the refusals below come from the place and not from a
    // bad or missing file.
    const std::string module = ToNativePath((GetProgramDirectory() + "PlatTest.dll").c_str());
    TempDir outside;
    outside.MakeDir("x");
    std::filesystem::copy_file(module, outside.NativeOf("Netlink.dll"));
    std::filesystem::copy_file(module, outside.NativeOf("x/Netlink.dll"));
    std::filesystem::copy_file(module, outside.NativeOf("x/PlatTest.dll"));

    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    // The current directory now holds its own PlatTest.dll. A relative name resolved against it
    // would load that copy, which the path check further down would show.
    ASSERT_TRUE(SetCurrentDirectoryA(outside.WinOf("x").c_str()));
    // Taking three characters off removes the drive and its backslash. Forty steps up are more
    // than enough to reach the root, so the climbing path then leads down into the outside folder.
    struct Case {
        const char* name;
        std::string given;
    } refused[] = {
        {"a full path elsewhere", outside.WinOf("Netlink.dll")},
        {"a path climbing out of the program's directory", Repeat("..\\", 40) + outside.Win().substr(3) + "x\\Netlink.dll"},
        {"a folder of the current directory", "..\\x\\Netlink.dll"},
        {"a drive-rooted path", "\\" + outside.Win().substr(3) + "Netlink.dll"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(LoadLibraryA(c.given.c_str()), nullptr) << c.name;
        // Access denied, not module not found: the files exist.
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
    }
    // Relative names with a directory part are the program directory's files.
    for (const char* relative : {".\\PlatTest.dll", "./plattest.dll", "sub\\..\\PlatTest.dll"}) {
        HMODULE m = LoadLibraryA(relative);
        ASSERT_NE(m, nullptr) << relative;
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(m, path, sizeof path);
        EXPECT_EQ(std::string(path, n), GetProgramDirectory() + "PlatTest.dll") << relative;
        EXPECT_TRUE(FreeLibrary(m));
    }
    // The current directory belongs to the whole process, so later tests would otherwise run
    // inside a deleted folder.
    EXPECT_TRUE(SetCurrentDirectoryA(saved));
}

TEST(Modules, a_missing_export_is_null_with_proc_not_found)
{
    HMODULE m = LoadLibraryA("PlatTest.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetProcAddress(m, "VDSInterface"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);
    FreeLibrary(m);
    // The last free makes the handle invalid, so even a name that the module exports is refused.
    EXPECT_EQ(GetProcAddress(m, "PlatTestAdd"), nullptr); // freed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, the_program_module_names_the_program_file)
{
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, n), GetProgramPath());
    char tiny[4];
    // Four bytes hold three characters and the null. An answer equal to the buffer size is the
    // sign of a cut path.
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 4u); // cut: the size comes back
    EXPECT_EQ(tiny[3], 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(FreeLibrary(self)); // never unloaded
}
