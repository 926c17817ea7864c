/*
 * Exercises crash handling in the platform layer: the process-wide unhandled-exception filter,
 * minidump writing with user comments and log lines, and the fault file that is prepared first and
 * created later. Tests that really fault do so in a forked child through EXPECT_EXIT, so the
 * parent survives to judge the exit code or signal and, in one case, the dump the child left on
 * disk. Filters for those tests are installed inside the child, which leaves the parent's filter
 * untouched. The remaining tests call the functions directly in the test process and put shared
 * settings back where later tests depend on them.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "TempDir.h"
#include "platform/Crash.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "platform/Threads.h"

using namespace plat;
using kvtest::TempDir;

namespace {

// A filter receives only the exception pointers, so the path reaches it through this global. It
// has to be set before EXPECT_EXIT forks, since the child sees the value as it was at the fork.
std::string g_dumpPath;

// A filter as a crash handler writes it: the dump through DbgHelp, a box,
// and the end of the process with code 0.
LONG DumpingFilter(EXCEPTION_POINTERS* info)
{
    using DumpFn = BOOL (*)(HANDLE, DWORD, HANDLE, int, const MINIDUMP_EXCEPTION_INFORMATION*,
                            const MINIDUMP_USER_STREAM_INFORMATION*, const void*);
    HMODULE dbghelp = LoadLibraryA("DBGHELP.DLL");
    if (!dbghelp)
        return EXCEPTION_CONTINUE_SEARCH;
    auto dump = GetProcAs<DumpFn>(dbghelp, "MiniDumpWriteDump");
    HANDLE file = CreateFileA(g_dumpPath.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!dump || file == INVALID_HANDLE_VALUE)
        return EXCEPTION_CONTINUE_SEARCH;
    // The final 0 says that info points into this process's own memory, which holds because the
    // process dumps itself.
    MINIDUMP_EXCEPTION_INFORMATION mei{GetCurrentThreadId(), info, 0};
    BOOL ok = dump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &mei, nullptr, nullptr);
    // Both handles are released before the result is checked, so a failed dump takes the same
    // route as a good one up to here.
    CloseHandle(file);
    FreeLibrary(dbghelp);
    if (!ok)
        return EXCEPTION_CONTINUE_SEARCH;
    MessageBoxA(nullptr, "crash", "异常警告", MB_ICONERROR);
    // Exit code 0 means the signal arrived as an access violation. Any other exception code ends
    // with 9, which ExitedWithCode(0) rejects, so a wrong translation of SIGSEGV fails the test.
    ExitProcess(info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ? 0 : 9);
}

// Declines every exception, and its address gives the setter tests a known value to compare with.
LONG Refuse(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

// The child of a death test is a fork at the statement, so it writes where
// the parent looks.
class Crash : public ::testing::Test {
protected:
    // In the "threadsafe" style gtest runs the binary again and repeats the test up to the
    // statement, so the child would build its own TempDir. With "fast" the child inherits the
    // parent's dir and g_dumpPath.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

} // namespace

TEST_F(Crash, a_fault_runs_the_filter_which_writes_the_dump_and_ends_the_process)
{
    TempDir dir;
    g_dumpPath = dir.WinOf("_crash.dmp");
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(DumpingFilter);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(0), "");
    // The child is gone by now, so everything the parent learns about the dump comes from the
    // file. The text searched for below is the access violation code, matching the raised SIGSEGV.
    std::string dump = dir.Read("_crash.dmp");
    ASSERT_GE(dump.size(), 32u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    EXPECT_NE(dump.find("exception 0xC0000005"), std::string::npos);
}

TEST_F(Crash, a_filter_that_refuses_leaves_the_default_handling)
{
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(Refuse);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

// If the lock had no effect, the second setter call would answer Refuse and the child would leave
// with code 3 instead of dying by the signal.
TEST_F(Crash, a_locked_filter_stays_in_place)
{
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(Refuse);
            LockUnhandledExceptionFilter();
            // Nobody replaces it now, and the setter answers null.
            if (SetUnhandledExceptionFilter(nullptr) != nullptr)
                std::_Exit(3);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(Crash, the_setter_answers_the_previous_filter)
{
    // Null here means no filter was set in this process, which relies on the death tests
    // installing theirs only in children. The next line reads Refuse back and leaves null for the
    // tests that follow.
    EXPECT_EQ(SetUnhandledExceptionFilter(Refuse), nullptr);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), &Refuse);
}

TEST_F(Crash, dbghelp_is_found_and_a_dump_needs_a_writable_file)
{
    // Lower case here and upper case in DumpingFilter: both spellings have to find the library.
    HMODULE dbghelp = LoadLibraryA("dbghelp.dll");
    ASSERT_NE(dbghelp, nullptr);
    EXPECT_NE(GetProcAddress(dbghelp, "MiniDumpWriteDump"), nullptr);
    EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), INVALID_HANDLE_VALUE, MiniDumpNormal,
                                   nullptr, nullptr, nullptr));
    EXPECT_TRUE(FreeLibrary(dbghelp));
    EXPECT_NE(GetCurrentProcessId(), 0u);
}

TEST_F(Crash, a_report_carries_the_comments_and_the_last_lines_of_the_log)
{
    TempDir dir;
    std::string log;
    // Each line ends in "\n\r", so the \r sits in front of the next line's bracket. Entries 0 to
    // 24 are written and the report keeps the last 20: entry 5 is the oldest present and entry 4
    // the newest left out.
    for (int i = 0; i < 25; ++i)
        log += "[00:00:00] entry " + std::to_string(i) + "\n\r";
    dir.Write("app~0.log", log);
    SetFaultLogFile(dir.WinOf("app~0.log").c_str());
    HANDLE file = CreateFileA(dir.WinOf("report.dmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char comment[] = "a note";
    // The size counts the terminating null, 7 bytes for "a note", yet the report must show the
    // text followed directly by a newline.
    MINIDUMP_USER_STREAM stream{CommentStreamA, sizeof comment, comment};
    MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    EXPECT_TRUE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, nullptr, &streams,
                                  nullptr));
    CloseHandle(file);
    // The log path is process-wide, so it is cleared before dir goes away and later dumps do not
    // refer to it.
    SetFaultLogFile(nullptr);
    std::string report = dir.Read("report.dmp");
    EXPECT_EQ(report.substr(0, 4), "MDMP");
    EXPECT_NE(report.find("comment: a note\n"), std::string::npos) << report;
    EXPECT_NE(report.find("] entry 23\n[00:00:00] entry 24\n"), std::string::npos) << "newest last, \\r dropped\n" << report;
    EXPECT_NE(report.find("] entry 5\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("] entry 4\n"), std::string::npos) << report;
}

TEST_F(Crash, a_fault_file_needs_a_prepared_path)
{
    // An empty or null path is refused and must not count as prepared, so the CreateFaultFile
    // below has nothing to open.
    EXPECT_FALSE(PrepareFaultFile(""));
    EXPECT_FALSE(PrepareFaultFile(nullptr));
    EXPECT_EQ(CreateFaultFile(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CloseFaultFile(INVALID_HANDLE_VALUE));
}

TEST_F(Crash, a_fault_file_is_made_anew_for_its_owner_only)
{
    TempDir dir;
    dir.Write("fault.dmp", "older and longer text");
    ASSERT_TRUE(PrepareFaultFile(dir.WinOf("fault.dmp").c_str()));
    HANDLE file = CreateFaultFile();
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFaultFile(), INVALID_HANDLE_VALUE) << "one at a time";
    EXPECT_TRUE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, nullptr, nullptr,
                                  nullptr));
    EXPECT_TRUE(CloseFaultFile(file));
    // The first close ended ownership of the handle, so closing the same value again is refused.
    EXPECT_FALSE(CloseFaultFile(file));
    // The header is exactly 18 bytes with its newline, so none of the older text may remain at the
    // start.
    EXPECT_EQ(dir.Read("fault.dmp").substr(0, 18), "MDMP crash report\n");
    EXPECT_EQ(std::filesystem::status(dir.Native() / "fault.dmp").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Preparing accepts a path whose folder is missing; the failure shows only when the file is
    // created.
    EXPECT_TRUE(PrepareFaultFile(dir.WinOf("gone\\fault.dmp").c_str()));
    EXPECT_EQ(CreateFaultFile(), INVALID_HANDLE_VALUE) << "a folder that is not there";
}

TEST(FaultNumber, decimal_text_cut_to_its_buffer)
{
    // The size includes the terminating null, so 1234567 in 4 bytes becomes "123". The result is
    // the length written, 3, not the 7 digits the full number needs. The last case is the smallest
    // long long, spelled as a subtraction because its magnitude does not fit the type as a
    // literal; it also has no positive counterpart to negate into.
    struct Case {
        long long value;
        std::size_t size;
        const char* text;
    } cases[] = {
        {0, 8, "0"},
        {-42, 8, "-42"},
        {1234567, 4, "123"},
        {-9223372036854775807LL - 1, 24, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        char out[24];
        std::size_t n = FormatFaultNumber(c.value, out, c.size);
        EXPECT_STREQ(out, c.text) << c.value;
        EXPECT_EQ(n, std::strlen(c.text));
    }
}
