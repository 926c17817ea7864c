// The crash handler in child processes that really fail: each test copies
// kv_crash_child into a fresh directory (so the dump lands beside that
// program), runs it and reads what it left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/shell/CrashHandler.h"
#include "platform/TempDir.h"

namespace fs = std::filesystem;
using kvtest::TempDir;

namespace {

// Holds the raw wait status, not an exit code, so it has to be read through WIFSIGNALED, WIFEXITED
// and their like. The starting value -1 counts as neither an exit nor a signal.
struct ChildResult {
    int status = -1;
    std::string stderrText;
};

class CrashChild : public ::testing::Test {
protected:
    // Looks for kv_crash_child beside the running test binary, whatever the working directory is.
    // copy_file throws if the child has not been built, which fails the test before its body runs.
    void SetUp() override
    {
        fs::path self = fs::read_symlink("/proc/self/exe");
        fs::copy_file(self.parent_path() / "kv_crash_child", m_dir.Native() / "kv_crash_child");
    }

    ChildResult Run(const std::vector<std::string>& args)
    {
        std::string program = m_dir.NativeOf("kv_crash_child");
        std::string errPath = m_dir.NativeOf("stderr.txt");
        pid_t pid = fork();
        if (pid == 0) {
            // The core limit and the alarm below are set in the child and outlive execv, so they
            // hold for kv_crash_child as well, and the test runner keeps its own.
            rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none); // no core files from the faults asked for
            alarm(60);                     // a hang fails instead of blocking
            // O_TRUNC makes a second Run in one test start with an empty stderr.txt, so its text
            // never mixes with that of the first.
            int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                dup2(fd, 2);
            std::vector<char*> argv;
            argv.push_back(program.data());
            // execv takes writable char pointers, hence a copy of the const args. The copy must
            // stay in scope until execv, as argv only points into it.
            std::vector<std::string> copy = args;
            for (auto& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // inherited from the runner, and 127 is a normal exit, so no expectation on a signal
            // can pass.
            _exit(127);
        }
        ChildResult r;
        // The wait comes before the read, so the child has ended and its stderr is complete.
        waitpid(pid, &r.status, 0);
        r.stderrText = m_dir.Read("stderr.txt");
        return r;
    }

    bool Exists(const std::string& name) const { return fs::exists(m_dir.Native() / name); }
    unsigned Mode(const std::string& name) const
    {
        // A missing file gives 0, which no test expects, so a Mode check also fails when there is
        // no file. stat follows links: for a link this is the mode of its target.
        struct stat st{};
        if (stat(m_dir.NativeOf(name).c_str(), &st) != 0)
            return 0;
        return st.st_mode & 0777;
    }

    // Belongs to one test. Several Run calls in that test share it, so a later child finds what an
    // earlier one left.
    TempDir m_dir;
};

// True only for death by exactly this signal. An exit with any code gives false, and so does the
// alarm's SIGALRM.
bool FailedWith(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

// The name becomes the end of the test's name, so it must be unique and keep to letters, digits
// and underscores. The mode is the child's first argument.
struct FaultCase {
    const char* name;
    const char* mode;
    int signal;
    const char* signalText;
};

// An uncaught exception reaches std::terminate, which aborts by default, hence SIGABRT for
// "throw". Running off the stack faults like a bad pointer, hence SIGSEGV.
const FaultCase kFaults[] = {
    {"null_write", "null", SIGSEGV, "signal 11 (SIGSEGV)"},
    {"abort", "abort", SIGABRT, "signal 6 (SIGABRT)"},
    {"uncaught_exception", "throw", SIGABRT, "signal 6 (SIGABRT)"},
    {"stack_overflow", "overflow", SIGSEGV, "signal 11 (SIGSEGV)"},
};

// Found by googletest through the argument's type, so it has to stay in the namespace of
// FaultCase.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CrashFault : public CrashChild, public ::testing::WithParamInterface<FaultCase> {};

} // namespace

TEST_P(CrashFault, ends_non_zero_with_an_owner_only_report_beside_the_program)
{
    const FaultCase& c = GetParam();
    ChildResult r = Run({c.mode});
    EXPECT_TRUE(FailedWith(r.status, c.signal)) << "status " << r.status << "\n" << r.stderrText;
    // Stops here when there is no report, since the checks below all read it.
    ASSERT_TRUE(Exists("_crash.dmp")) << r.stderrText;
    EXPECT_EQ(Mode("_crash.dmp"), 0600u);
    std::string report = m_dir.Read("_crash.dmp");
    EXPECT_EQ(report.substr(0, 4), "MDMP");
    EXPECT_NE(report.find(c.signalText), std::string::npos) << report;
    EXPECT_NE(report.find("registers:\n rip 0x"), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report.find("kv_crash_child("), std::string::npos) << "a frame of the program itself\n" << report;
    // The notice a box would have shown: in the report (GBK, as the
    // system writes it) and on the terminal (UTF-8).
    EXPECT_NE(report.find("comment: 异常警告: 程序遇到未知问题即将被关闭"), std::string::npos) << report;
    // The u8 literal fixes the bytes as UTF-8 whatever character set plain literals use. Its type
    // is char8_t from C++20 on, hence the cast.
    EXPECT_NE(r.stderrText.find(reinterpret_cast<const char*>(u8"异常警告: 程序遇到未知问题即将被关闭")),
              std::string::npos)
        << r.stderrText;
    // The log's last twenty lines, not more.
    EXPECT_NE(report.find("] line 29\n"), std::string::npos) << report;
    EXPECT_NE(report.find("] line 10\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("] line 9\n"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashChild, the_next_crash_replaces_the_report)
{
    ChildResult first = Run({"abort"});
    ASSERT_TRUE(FailedWith(first.status, SIGABRT));
    // A different fault from the first, so that the signal's name tells which run wrote the
    // report.
    ChildResult second = Run({"null"});
    ASSERT_TRUE(FailedWith(second.status, SIGSEGV));
    std::string report = m_dir.Read("_crash.dmp");
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos);
    EXPECT_EQ(report.find("SIGABRT"), std::string::npos) << report;
    // First and last position agree when the mark occurs once; a report appended to the old one
    // would set them apart.
    EXPECT_EQ(report.find("MDMP"), report.rfind("MDMP")) << "one report only";
}

TEST_F(CrashChild, a_report_file_made_readable_by_others_is_replaced_owner_only)
{
    m_dir.Write("_crash.dmp", "old");
    // Set by hand because the umask shapes the mode of a new file. Merely truncating the old file
    // would keep 0644, which the check for 0600 would show.
    chmod(m_dir.NativeOf("_crash.dmp").c_str(), 0644);
    ASSERT_TRUE(FailedWith(Run({"null"}).status, SIGSEGV));
    EXPECT_EQ(Mode("_crash.dmp"), 0600u);
    EXPECT_EQ(m_dir.Read("_crash.dmp").substr(0, 4), "MDMP");
}

TEST_F(CrashChild, a_link_under_the_report_name_is_not_followed)
{
    m_dir.Write("elsewhere.txt", "keep");
    fs::create_symlink(m_dir.Native() / "elsewhere.txt", m_dir.Native() / "_crash.dmp");
    ASSERT_TRUE(FailedWith(Run({"null"}).status, SIGSEGV));
    EXPECT_EQ(m_dir.Read("elsewhere.txt"), "keep");
    // Needed before the mode check, because Mode follows links and would otherwise describe
    // elsewhere.txt.
    EXPECT_FALSE(fs::is_symlink(m_dir.Native() / "_crash.dmp"));
    EXPECT_EQ(Mode("_crash.dmp"), 0600u);
}

TEST_F(CrashChild, blanks_and_dots_of_the_crash_name_shape_the_file_name)
{
    // The second argument is the crash name. The blank turns into an underscore and the dot into a
    // hyphen, and the default name must not appear as well.
    ChildResult r = Run({"null", "my app.beta"});
    EXPECT_TRUE(FailedWith(r.status, SIGSEGV));
    EXPECT_TRUE(Exists("my_app-beta.dmp")) << r.stderrText;
    EXPECT_FALSE(Exists("_crash.dmp"));
    EXPECT_EQ(Mode("my_app-beta.dmp"), 0600u);
}

TEST_F(CrashChild, a_later_filter_changes_nothing)
{
    // The child ends with 3 when the setter answers anything but null, and
    // with 42 when the other filter runs.
    ChildResult r = Run({"refilter"});
    // Either of those exits is no death by signal, so this one check covers both.
    EXPECT_TRUE(FailedWith(r.status, SIGSEGV)) << "status " << r.status;
    EXPECT_TRUE(Exists("_crash.dmp"));
}

TEST_F(CrashChild, a_program_that_does_not_fail_leaves_no_report)
{
    ChildResult r = Run({"none"});
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.stderrText;
    EXPECT_FALSE(Exists("_crash.dmp"));
}

TEST(CrashDumpName, follows_the_crash_name)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"_crash", "_crash.dmp"},
        {"my app.beta", "my_app-beta.dmp"},
        {"", ".dmp"},
        {"a..b  c", "a--b__c.dmp"},
    };
    // Characters are replaced one for one and runs are not merged: "a..b  c" gives two hyphens and
    // two underscores. An empty name still gets the extension.
    for (const Case& c : cases) {
        char out[260];
        MakeCrashDumpName(c.name, out);
        EXPECT_STREQ(out, c.file) << c.name;
    }
}

TEST(CrashDumpName, a_long_name_is_cut_at_259_characters)
{
    std::string name(300, 'x');
    // Room for 259 characters and the terminator. The cut applies to the finished name, so 300
    // letters fill it and no ".dmp" remains.
    char out[260];
    MakeCrashDumpName(name.c_str(), out);
    EXPECT_EQ(std::string(out), std::string(259, 'x'));
}
