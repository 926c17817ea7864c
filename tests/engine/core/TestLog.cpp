// The log: file names beside the program, line format, levels and their
// boxes, the no-log state, roll-over, the buffer-full flush, and threads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/CorePlatform.h"
#include "engine/core/Log.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "tests/engine/core/CoreTestUtil.h"

namespace {

using coretest::LogCapture;

// Turns the program's folder from its Windows form into a host path, because std::filesystem needs
// the host form while the log reports paths in the Windows form.
std::filesystem::path ProgramDirHost()
{
    return coretest::HostOfWin(plat::GetProgramDirectory());
}

// Counts matches that do not overlap, since each search resumes just past the last match. The
// searched text must not be empty: a step of zero would find the same place again and never end.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// Shown message boxes are recorded outside any one test, so the record is emptied on both sides of
// each test. Without that, the exact box counts below would include boxes from an earlier test.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearShownMessageBoxes(); }
    void TearDown() override { plat::ClearShownMessageBoxes(); }
};

TEST_F(LogTest, the_first_file_is_base_tilde_zero_beside_the_program)
{
    LogCapture log;
    EXPECT_EQ(LogFilePath(), plat::GetProgramDirectory() + log.Base() + "~0.log");
    EXPECT_TRUE(std::filesystem::exists(ProgramDirHost() / (log.Base() + "~0.log")));
}

TEST_F(LogTest, a_line_is_time_stamped_and_ends_as_text_mode_writes_it)
{
    LogCapture log;
    LogPrintf(LOG_INFO, "hello %d", 42);
    std::string text = log.Text();
    // The time of day differs on each run, so only the length and the fixed characters are
    // compared. Here that is 11 bytes of stamp and space, 8 of "hello 42" and 3 of line ending, 22
    // in all.
    ASSERT_EQ(text.size(), std::string("[HH:MM:SS] hello 42\r\n\r").size());
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text[3], ':');
    EXPECT_EQ(text[6], ':');
    // Index 9 is the closing bracket, after '[' at 0, the colons at 3 and 6 and the seconds at 7
    // and 8. The ending reads "\r\n\r" because text mode turns the '\n' of a written "\n\r" into
    // "\r\n".
    EXPECT_EQ(text.substr(9), "] hello 42\r\n\r");
}

// One row of the level table. Writing and showing are independent: a level may do both, either one
// or neither.
struct LevelCase {
    const char* name;
    int level;
    bool written;
    const char* caption; // null: no box
    // Compared only when there is a caption, and only against the icon bits of the box type.
    plat::UINT icon;
};

class LogLevelTable : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LogLevelTable, writes_and_shows_by_level)
{
    const LevelCase& c = GetParam();
    LogCapture log;
    // Cleared again after the log is open, so that the count below covers the single LogPrintf
    // call and nothing from opening the log.
    plat::ClearShownMessageBoxes();
    const char* answer = LogPrintf(c.level, "message at %s", c.name);
    // The returned text carries no time stamp and comes back whole at each level of the table,
    // even for level 3, which neither writes nor shows.
    EXPECT_EQ(std::string(answer), std::string("message at ") + c.name);
    EXPECT_EQ(log.Contains(std::string("message at ") + c.name), c.written);
    auto boxes = plat::GetShownMessageBoxes();
    if (!c.caption) {
        EXPECT_TRUE(boxes.empty());
    } else {
        // An assertion rather than an expectation, because the next lines index the first box and
        // must not run on an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, std::string("message at ") + c.name);
        EXPECT_EQ(boxes[0].type & plat::MB_ICONMASK, c.icon);
        EXPECT_EQ(boxes[0].owner, nullptr);
    }
}

// The last rows pin down that only the low byte of the level counts: 256 acts as 0, 257 as 1, and
// -1 as 255, which gets the error box just as 4 does. Levels 2 and 4 show a box without writing a
// line, while 1 does both.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelTable,
    ::testing::Values(LevelCase{"info", 0, true, nullptr, 0},
                      LevelCase{"warning", 1, true, "Warning", plat::MB_ICONWARNING},
                      LevelCase{"warning_box", 2, false, "Warning", plat::MB_ICONWARNING},
                      LevelCase{"quiet", 3, false, nullptr, 0},
                      LevelCase{"error_box", 4, false, "Error", plat::MB_ICONERROR},
                      LevelCase{"level_255", 255, false, "Error", plat::MB_ICONERROR},
                      LevelCase{"level_256_is_info", 256, true, nullptr, 0},
                      LevelCase{"level_minus_one_is_255", -1, false, "Error", plat::MB_ICONERROR},
                      LevelCase{"level_257_is_warning", 257, true, "Warning", plat::MB_ICONWARNING}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogTest, without_a_log_nothing_is_written_or_shown)
{
    CloseLog();
    EXPECT_FALSE(HasLog());
    // With no log the answer is an empty string and not null, so callers can use it without a
    // check. The box is dropped as well, even for a level whose main purpose is the box.
    EXPECT_STREQ(LogPrintf(LOG_WARNING, "invisible %d", 1), "");
    EXPECT_STREQ(LogPrintf(LOG_ERROR_BOX, "invisible"), "");
    EXPECT_TRUE(plat::GetShownMessageBoxes().empty());
    EXPECT_EQ(LogFilePath(), "");
}

TEST_F(LogTest, a_second_create_keeps_the_first_log)
{
    LogCapture log;
    std::string first = LogFilePath();
    // The call reports success although it opens nothing: an existing log wins and the new name is
    // ignored. Tests that need their own log must therefore call CloseLog first.
    EXPECT_EQ(CreateLog("another_name", 0, 0), 1);
    EXPECT_EQ(LogFilePath(), first);
}

TEST_F(LogTest, a_long_message_is_formatted_whole)
{
    LogCapture log;
    // Far longer than an ordinary line, so any small fixed formatting buffer would show up as a
    // cut text in the answer or in the file.
    std::string big(200000, 'x');
    const char* answer = LogPrintf(LOG_INFO, "%s|%s", big.c_str(), "end");
    EXPECT_EQ(std::string(answer), big + "|end");
    EXPECT_TRUE(log.Contains(big + "|end\r\n\r"));
}

TEST_F(LogTest, a_text_longer_than_the_buffer_is_cut_not_overflowed)
{
    LogCapture log;
    std::string huge(LOG_BUFFER_BYTES + 5000, 'y');
    const char* answer = LogPrintf(LOG_INFO, "%s", huge.c_str());
    // Only the written line is cut. The answer handed back to the caller still has its full
    // length.
    EXPECT_EQ(std::strlen(answer), huge.size());
    std::string text = log.Text();
    // The margin of 64 bytes on either side leaves room for the time stamp and the line ending, so
    // the test does not depend on the exact byte where the text is cut.
    EXPECT_LT(text.size(), LOG_BUFFER_BYTES + 64);
    EXPECT_GT(text.size(), LOG_BUFFER_BYTES - 64);
}

TEST_F(LogTest, after_3500_flushes_the_next_one_opens_file_one_with_both_notes)
{
    LogCapture log;
    // Each line logged here counts as one flush, so this loop uses up the file's whole allowance.
    for (int i = 0; i < LOG_FLUSHES_PER_FILE; ++i) LogPrintf(LOG_INFO, "line %d", i);
    // Reaching the limit does not yet change the file. The switch happens on the next write, so
    // file zero is still current here and file one appears only after the extra line.
    EXPECT_EQ(LogFilePath(), plat::GetProgramDirectory() + log.Base() + "~0.log");
    LogPrintf(LOG_INFO, "the next line");
    std::string second = log.Base() + "~1.log";
    EXPECT_EQ(LogFilePath(), plat::GetProgramDirectory() + second);

    // The finished file is read by its own path, because the capture's Text gives the current
    // file, which by now is file one.
    std::string old = coretest::ReadHostFile(log.Dir() / (log.Base() + "~0.log"));
    // The pattern starts at the stamp's closing bracket, so neither the notes nor "] the next
    // line" can match it, and the count is exactly the lines of the loop.
    EXPECT_EQ(Count(old, "] line "), static_cast<size_t>(LOG_FLUSHES_PER_FILE));
    std::string rollNote = "日志文件已满, 创建新文件 " + second + "!\r\n\r";
    // Checked before the subtraction below, which would wrap round to a huge unsigned position if
    // the file were shorter than the note.
    ASSERT_GE(old.size(), rollNote.size());
    EXPECT_EQ(old.substr(old.size() - rollNote.size()), rollNote);

    std::string fresh = log.Text();
    std::string openNote = "创建新文件 " + second + ", 上一日志文件已满!\r\n\r";
    // The note has to begin at byte zero, so it is the first thing in the new file and has no time
    // stamp before it. The message that caused the switch comes after it.
    EXPECT_EQ(fresh.substr(0, openNote.size()), openNote);
    EXPECT_NE(fresh.find("] the next line\r\n\r"), std::string::npos);
}

TEST_F(LogTest, a_message_that_would_fill_the_buffer_flushes_it_first)
{
    std::string base = coretest::UniqueName("kvtest_buffer_");
    std::filesystem::path file = ProgramDirHost() / (base + "~0.log");
    {
        Logger logger;
        // The arguments after the name are the naming mode, flushing after each line, and the
        // console. With flushing off, lines gather in memory and the fill level can be set to the
        // byte.
        ASSERT_EQ(logger.Open(nullptr, base.c_str(), 0, 0, 0), 1);
        // Without flushing each line the lines stay in the buffer.
        std::string chunk(1000, 'a');
        while (logger.BufferedBytes() + 1000 + 13 < 1048500) logger.Write(LOG_INFO, chunk.c_str());
        // A buffered line costs its text plus 13 bytes: 11 for the stamp and space, 2 for the
        // ending. From an empty buffer the loop stores 1035 lines of 1013 bytes, 1048455 in all,
        // which leaves 1048500 - 1048455 - 13 = 32 letters for this line.
        size_t rest = 1048500 - logger.BufferedBytes() - 13;
        logger.Write(LOG_INFO, std::string(rest, 'b').c_str());
        // Exactly 1048500 bytes may still wait in memory, and the empty file on the next line
        // proves that nothing has been written so far.
        EXPECT_EQ(logger.BufferedBytes(), 1048500u);
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
        logger.Write(LOG_INFO, std::string(100, 'c').c_str());
        // The full buffer went out before the new line was added, so only that line's 100 + 13
        // bytes remain.
        EXPECT_EQ(logger.BufferedBytes(), 100u + 13u);
        // The file outgrows the buffered count because each ending takes three bytes on disk but
        // two in memory.
        EXPECT_GT(std::filesystem::file_size(file), 1048500u);
        // Closing writes out the line still held in memory. Reading the file before this would
        // miss the c's.
        logger.Close();
        std::string text = coretest::ReadHostFile(file);
        EXPECT_EQ(text.substr(text.size() - 103), std::string(100, 'c') + "\r\n\r");
    }
    std::filesystem::remove(file);
}

TEST_F(LogTest, a_first_file_that_cannot_be_made_shows_its_box_and_fails)
{
    CloseLog();
    // A folder holds the file's name.
    std::string base = coretest::UniqueName("kvtest_taken_");
    std::filesystem::path taken = ProgramDirHost() / (base + "~0.log");
    std::filesystem::create_directories(taken);
    // Opening a folder as a file fails, which gives a reliable error without touching access
    // rights.
    EXPECT_EQ(CreateLog(base.c_str(), 0, 0), 0);
    // Removed before the checks that can end the test early, so that a failure leaves no folder
    // beside the program.
    std::filesystem::remove_all(taken);
    EXPECT_FALSE(HasLog());
    auto boxes = plat::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "无法创建日志文件, 程序结束!");
    EXPECT_EQ(boxes[0].caption, "日志系统");
}

// Carries the exit code out of the hook as an exception, so that the test can see the process end
// and still go on running.
struct ExitCalled {
    plat::UINT code;
};

// Throwing keeps the promise of an exit call, that control does not come back to the caller,
// without ending the test program.
[[noreturn]] void ThrowOnExit(plat::UINT code)
{
    throw ExitCalled{code};
}

// The next file's name taken by a folder (removed again at the end).
struct TakenName {
    explicit TakenName(std::filesystem::path p) : path(std::move(p)) { std::filesystem::create_directories(path); }
    // Also runs while ExitCalled unwinds the stack. The form of remove_all that takes an error
    // code is used because a second exception at that moment would terminate the program.
    ~TakenName()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

TEST_F(LogTest, a_roll_over_file_that_cannot_be_made_asks_and_no_goes_on_without_a_file)
{
    std::string base = coretest::UniqueName("kvtest_roll_");
    std::filesystem::path first = ProgramDirHost() / (base + "~0.log");
    {
        Logger logger;
        ASSERT_EQ(logger.Open(nullptr, base.c_str(), 0, 1, 0), 1);
        logger.Write(LOG_INFO, "before");
        TakenName next(ProgramDirHost() / (base + "~1.log"));
        // The answer has to be queued before the roll-over, since the box is shown and answered
        // inside OpenNextFile.
        plat::QueueMessageBoxAnswer(plat::IDNO);
        // Answering No counts as success: the logger stays usable with an empty path, and the
        // write that follows must simply be dropped.
        EXPECT_EQ(logger.OpenNextFile(), 1);
        EXPECT_STREQ(logger.CurrentPath(), "");
        logger.Write(LOG_INFO, "written nowhere");
        auto boxes = plat::GetShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "无法创建日志文件, 是否关闭程序!");
        EXPECT_EQ(boxes[0].caption, "控制台");
        // The mask keeps only the button set, so the icon or other flags may differ without
        // failing the test.
        EXPECT_EQ(boxes[0].type & plat::MB_TYPEMASK, plat::MB_YESNO);
    }
    std::filesystem::remove(first);
}

TEST_F(LogTest, yes_to_the_roll_over_box_ends_the_process)
{
    std::string base = coretest::UniqueName("kvtest_roll_");
    std::filesystem::path first = ProgramDirHost() / (base + "~0.log");
    // The hook is shared by the whole process, so the old one is kept here and put back once the
    // logger is gone.
    plat::ExitProcessHook previous = plat::SetExitProcessHook(ThrowOnExit);
    {
        Logger logger;
        ASSERT_EQ(logger.Open(nullptr, base.c_str(), 0, 1, 0), 1);
        TakenName next(ProgramDirHost() / (base + "~1.log"));
        plat::QueueMessageBoxAnswer(plat::IDYES);
        try {
            logger.OpenNextFile();
            // Reached only if OpenNextFile returns, that is, if the Yes answer did not lead to an
            // exit.
            ADD_FAILURE() << "the process was not ended";
        } catch (const ExitCalled& e) {
            // The code travels as an unsigned number, so -1 arrives as 4294967295 and the cast
            // turns it back.
            EXPECT_EQ(static_cast<int>(e.code), -1);
        }
    }
    plat::SetExitProcessHook(previous);
    std::filesystem::remove(first);
}

TEST_F(LogTest, a_base_name_with_a_directory_part_still_logs_beside_the_program)
{
    std::string base = coretest::UniqueName("kvtest_part_");
    // One case for each way a directory can be given: climbing out, a full path, a forward slash,
    // and a bare drive letter. In all four only the part after the last separator or colon
    // survives.
    for (const std::string& given : {"..\\..\\elsewhere\\" + base, "Z:\\tmp\\" + base, "sub/" + base, "C:" + base}) {
        SCOPED_TRACE(given);
        // An open log would make CreateLog answer 1 and keep the old file, so each round has to
        // start without one.
        CloseLog();
        ASSERT_EQ(CreateLog(given.c_str(), 0, 0), 1);
        EXPECT_EQ(LogFilePath(), plat::GetProgramDirectory() + base + "~0.log");
        CloseLog();
        std::filesystem::remove(ProgramDirHost() / (base + "~0.log"));
    }
}

// A link planted where the log will be written would make the program
// overwrite whatever it names.
TEST_F(LogTest, a_symbolic_link_in_place_of_a_log_file_is_not_followed)
{
    coretest::TempDir elsewhere;
    // The content is compared at the end, so a write that got through the link at any step would
    // show.
    coretest::WriteHostFile(elsewhere.Host("victim.txt"), "untouched");
    std::string base = coretest::UniqueName("kvtest_link_");
    std::filesystem::path first = ProgramDirHost() / (base + "~0.log");
    std::filesystem::path second = ProgramDirHost() / (base + "~1.log");
    {
        CloseLog();
        std::filesystem::create_symlink(elsewhere.Host("victim.txt"), first);
        EXPECT_EQ(CreateLog(base.c_str(), 0, 0), 0);
        // This removes the link and not its target, which makes the name free for the next step.
        std::filesystem::remove(first);
        auto boxes = plat::GetShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "无法创建日志文件, 程序结束!");
    }
    {
        // A link to a file not there yet would create it.
        std::filesystem::create_symlink(elsewhere.Host("created.txt"), first);
        EXPECT_EQ(CreateLog(base.c_str(), 0, 0), 0);
        std::filesystem::remove(first);
    }
    {
        // The earlier steps left boxes behind, so they are cleared for the count of one below to
        // mean the roll-over box alone.
        plat::ClearShownMessageBoxes();
        Logger logger;
        ASSERT_EQ(logger.Open(nullptr, base.c_str(), 0, 1, 0), 1);
        // Planted only after file zero is open, so that it is the roll-over that meets the link.
        std::filesystem::create_symlink(elsewhere.Host("victim.txt"), second);
        plat::QueueMessageBoxAnswer(plat::IDNO);
        EXPECT_EQ(logger.OpenNextFile(), 1);
        logger.Write(LOG_INFO, "written nowhere");
        EXPECT_EQ(plat::GetShownMessageBoxes().size(), 1u);
    }
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    EXPECT_EQ(coretest::ReadHostFile(elsewhere.Host("victim.txt")), "untouched");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Host("created.txt")));
}

TEST_F(LogTest, a_console_that_cannot_be_had_fails_the_open)
{
    std::string base = coretest::UniqueName("kvtest_console_");
    {
        Logger logger;
        // The last argument asks for a console. Failing to get one fails the whole open, even
        // though a log file could have been made.
        EXPECT_EQ(logger.Open(nullptr, base.c_str(), 0, 1, 1), 0);
    }
    auto boxes = plat::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "控制台");
    // Removing a file that is not there is no error, so this works whether or not the open got as
    // far as creating it.
    std::filesystem::remove(ProgramDirHost() / (base + "~0.log"));
}

TEST_F(LogTest, dated_naming_modes_put_the_date_and_seconds_in_the_name)
{
    // A fixed clock of 123456 milliseconds makes the number in the name predictable: 123456 / 1000
    // gives 123 whole seconds.
    plat::UseTestClock(123456);
    for (int mode : {1, 3}) {
        std::string base = coretest::UniqueName("kvtest_mode_");
        std::string path;
        {
            Logger logger;
            ASSERT_EQ(logger.Open(nullptr, base.c_str(), mode, 1, 0), 1);
            path = logger.CurrentPath();
        }
        std::string name = path.substr(path.find_last_of('\\') + 1);
        // "[YY-MM-DD]base~123.log" or "[YY-MM-DD HH.MM.SS]base~123.log"
        ASSERT_EQ(name[0], '[');
        EXPECT_EQ(name[3], '-');
        EXPECT_EQ(name[6], '-');
        // The date ends at index 8, so index 9 tells the modes apart: mode 1 closes the bracket
        // there, while mode 3 puts a space and goes on with the time, whose dots fall at 12 and 15
        // and whose bracket falls at 18.
        EXPECT_EQ(name[9], mode == 1 ? ']' : ' ');
        if (mode == 3) {
            EXPECT_EQ(name[12], '.');
            EXPECT_EQ(name[15], '.');
            EXPECT_EQ(name[18], ']');
        }
        EXPECT_EQ(name.substr(name.size() - std::string(base + "~123.log").size()), base + "~123.log");
        std::filesystem::remove(coretest::HostOfWin(path));
    }
    plat::UseRealClock();
}

// Each thread has its own copy and only it clears the flag. The test reads the flag after waiting
// for the threads, so no lock is needed.
struct ThreadArgs {
    int id;
    bool ok = true;
};

// Compares each answer with the text this thread asked for, so an answer overwritten by another
// thread's message is noticed. Length and letter depend on the id: 50 a's, 87 b's, 124 c's and 161
// d's.
plat::DWORD LogFromThread(void* param)
{
    auto* args = static_cast<ThreadArgs*>(param);
    for (int i = 0; i < 300; ++i) {
        std::string expected = "thread " + std::to_string(args->id) + " line " + std::to_string(i) + " " +
                               std::string(static_cast<size_t>(50 + args->id * 37), static_cast<char>('a' + args->id));
        const char* answer = LogPrintf(LOG_INFO, "thread %d line %d %s", args->id, i,
                                       std::string(static_cast<size_t>(50 + args->id * 37),
                                                   static_cast<char>('a' + args->id))
                                           .c_str());
        if (expected != answer) args->ok = false;
    }
    return 0;
}

TEST_F(LogTest, threads_logging_at_once_keep_their_own_text_and_whole_lines)
{
    LogCapture log;
    ThreadArgs args[4] = {{0}, {1}, {2}, {3}};
    plat::HANDLE threads[4];
    for (int i = 0; i < 4; ++i) {
        threads[i] = plat::CreateThread(nullptr, 0, LogFromThread, &args[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    // Waits for all four, without a limit, because the threads use the arguments on this
    // function's stack.
    EXPECT_EQ(plat::WaitForMultipleObjects(4, threads, 1, plat::INFINITE), plat::WAIT_OBJECT_0);
    for (plat::HANDLE t : threads) plat::CloseHandle(t);
    for (const ThreadArgs& a : args) EXPECT_TRUE(a.ok) << a.id;

    std::string text = log.Text();
    // Four threads with 300 lines each make 1200 endings. That stays below the flush limit of one
    // file, so all of them are found in the current one.
    EXPECT_EQ(Count(text, "\r\n\r"), 1200u);
    for (int id = 0; id < 4; ++id) {
        // The space in front and the ending behind tie the match to a complete run of letters, so
        // a line broken up by another thread lowers the count.
        std::string tail = " " + std::string(static_cast<size_t>(50 + id * 37), static_cast<char>('a' + id)) + "\r\n\r";
        EXPECT_EQ(Count(text, tail), 300u) << id;
    }
}

plat::DWORD LogOnce(void*)
{
    LogPrintf(LOG_INFO, "logged while the box was up");
    return 0;
}

// Starts as a failure, so the test also fails when the observer is not called at all.
plat::DWORD g_otherThreadWait = plat::WAIT_FAILED;

// While a box is up, another thread must be able to log: the box never
// holds the log's lock.
void LogFromAnotherThreadDuringTheBox(const char*, const char*)
{
    plat::HANDLE t = plat::CreateThread(nullptr, 0, LogOnce, nullptr, 0, nullptr);
    // The limit of ten seconds turns a held lock into a failed check instead of a test that hangs
    // for good.
    g_otherThreadWait = plat::WaitForSingleObject(t, 10000);
    plat::CloseHandle(t);
}

TEST_F(LogTest, a_warning_box_is_shown_after_the_lock_is_released)
{
    plat::UseRealClock();
    LogCapture log;
    core_platform::SetBoxObserver(LogFromAnotherThreadDuringTheBox);
    LogPrintf(LOG_WARNING, "a warning");
    // Taken out again so that boxes in later tests do not start threads of their own.
    core_platform::SetBoxObserver(nullptr);
    EXPECT_EQ(g_otherThreadWait, plat::WAIT_OBJECT_0);
    std::string text = log.Text();
    size_t warning = text.find("] a warning");
    size_t other = text.find("] logged while the box was up");
    ASSERT_NE(warning, std::string::npos);
    ASSERT_NE(other, std::string::npos);
    // The order shows that the warning was already in the file before its box came up, since the
    // other line was logged during the box.
    EXPECT_LT(warning, other);
}

} // namespace
