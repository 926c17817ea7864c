/*
 * Exercises critical sections, events, threads, waits and clocks, mostly without depending on real
 * time. The timed tests switch to a test clock, start workers that block in RunWait, and use
 * Eventually to see that TestClockWaiters has reached the expected number before they signal or
 * advance. Without that step the clock could move before a worker had taken its start time, and
 * its deadline would shift. Each worker leaves its outcome in a WaitJob, which the test reads
 * after the worker's thread handle is signalled. The clock is shared by the whole process, so the
 * fixture restores the real one after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Threads.h"

using namespace plat;

namespace {

// Each test leaves the real clock behind, whatever it switched to.
class ThreadTest : public ::testing::Test {
protected:
    void TearDown() override { UseRealClock(); }
};

// Real waiting for another thread to reach a state; the waits under test
// run on the test clock, so only this helper spends real time.
template <typename Pred>
bool Eventually(Pred pred)
{
    // Gives up after 5000 sleeps of at least a millisecond, so a state that is never reached fails
    // the test instead of hanging it. The condition is tried once more on return.
    for (int i = 0; i < 5000 && !pred(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pred();
}

// Holds the input and outcome of one wait on a worker thread. The job lives on the test's stack,
// so the test must wait for the thread before it returns. 0xDEAD marks a result that was never
// written.
struct WaitJob {
    HANDLE object;
    DWORD timeout;
    DWORD result = 0xDEAD;
    DWORD startTick = 0;
    DWORD endTick = 0;
};

// Thread body that notes the tick count on both sides of the wait, so a test can work out how long
// the wait took on the clock in force.
DWORD RunWait(void* p)
{
    auto* job = static_cast<WaitJob*>(p);
    job->startTick = GetTickCount();
    job->result = WaitForSingleObject(job->object, job->timeout);
    job->endTick = GetTickCount();
    return 0;
}

// Answers the thread's exit code, which reads STILL_ACTIVE until the thread has ended; callers
// compare it with either that or the expected code.
DWORD StillActive(HANDLE thread)
{
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    return code;
}

} // namespace

TEST_F(ThreadTest, critical_sections_are_re_entrant_for_their_owner)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_EQ(CriticalSectionDepth(&cs), 2);
    // This third entry is undone at once, so the depth is 2 again for the checks that follow.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    std::atomic<int> otherGot{-1};
    // The attempt has to come from another thread, since the owner's own would always succeed by
    // re-entering. If it does get in, it leaves again on that same thread, so the section is free
    // for what comes next.
    auto tryOther = [&] {
        std::thread t([&] {
            otherGot = TryEnterCriticalSection(&cs);
            if (otherGot)
                LeaveCriticalSection(&cs);
        });
        t.join();
        return otherGot.load();
    };
    EXPECT_EQ(tryOther(), 0);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(tryOther(), 0); // still held once
    LeaveCriticalSection(&cs);
    EXPECT_EQ(CriticalSectionDepth(&cs), 0);
    EXPECT_EQ(tryOther(), 1);
    DeleteCriticalSection(&cs);
}

TEST_F(ThreadTest, critical_sections_exclude_other_threads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    int counter = 0;
    struct Job {
        CRITICAL_SECTION* cs;
        int* counter;
    } job{&cs, &counter};
    auto work = [](void* p) -> DWORD {
        auto* j = static_cast<Job*>(p);
        // Read and write are separate statements, so without exclusion two threads could read the
        // same value and lose an increment. Four threads of 20000 rounds must give exactly 80000.
        // The second lock nests in the first to test re-entry while others are competing.
        for (int i = 0; i < 20000; ++i) {
            ScopedCriticalSection lock(j->cs);
            ScopedCriticalSection again(j->cs);
            int v = *j->counter;
            *j->counter = v + 1;
        }
        return 0;
    };
    HANDLE threads[4];
    for (auto& t : threads)
        t = CreateThread(nullptr, 0, work, &job, 0, nullptr);
    // The third argument asks for all four threads to have ended; only then may the counter be
    // read without the lock.
    EXPECT_EQ(WaitForMultipleObjects(4, threads, 1, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(counter, 80000);
    for (auto& t : threads)
        CloseHandle(t);
    DeleteCriticalSection(&cs);
}

TEST_F(ThreadTest, manual_reset_events_stay_signalled_until_reset)
{
    HANDLE e = CreateEventA(nullptr, 1, 0, nullptr);
    ASSERT_NE(e, nullptr);
    // A time-out of 0 only looks at the state and returns at once.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(e));
    HANDLE initially = CreateEventA(nullptr, 1, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(initially, 0), WAIT_OBJECT_0);
    CloseHandle(initially);
}

TEST_F(ThreadTest, an_automatic_reset_event_releases_one_wait_per_signal)
{
    // The event starts signalled and resets itself: the first wait takes the signal and the second
    // finds none.
    HANDLE e = CreateEventA(nullptr, 0, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    UseTestClock(0);
    WaitJob a{e, 1000}, b{e, 1000};
    HANDLE ta = CreateThread(nullptr, 0, RunWait, &a, 0, nullptr);
    HANDLE tb = CreateThread(nullptr, 0, RunWait, &b, 0, nullptr);
    // Both workers must be blocked before the signal, or the test would not show that one signal
    // picks one of two waiting threads.
    ASSERT_TRUE(Eventually([] { return TestClockWaiters() == 2; }));
    SetEvent(e);
    HANDLE both[] = {ta, tb};
    // Which worker wins is not fixed, so the index of the thread that ended decides which job
    // counts as released; 1 - first is the other.
    DWORD first = WaitForMultipleObjects(2, both, 0, INFINITE);
    ASSERT_LT(first, 2u);
    WaitJob& released = first == 0 ? a : b;
    WaitJob& other = first == 0 ? b : a;
    EXPECT_EQ(released.result, WAIT_OBJECT_0);
    EXPECT_EQ(StillActive(both[1 - first]), STILL_ACTIVE);
    // The other one times out when the clock passes its second.
    ASSERT_TRUE(Eventually([] { return TestClockWaiters() == 1; }));
    // Both waits began at tick 0 with 1000 to go, so this brings the remaining one exactly to its
    // deadline.
    AdvanceTestClock(1000);
    EXPECT_EQ(WaitForSingleObject(both[1 - first], INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(other.result, WAIT_TIMEOUT);
    CloseHandle(ta);
    CloseHandle(tb);
    CloseHandle(e);
}

TEST_F(ThreadTest, a_wait_times_out_only_when_the_test_clock_reaches_its_time)
{
    UseTestClock(5000);
    HANDLE e = CreateEventA(nullptr, 1, 0, nullptr);
    WaitJob job{e, 500};
    HANDLE t = CreateThread(nullptr, 0, RunWait, &job, 0, nullptr);
    ASSERT_TRUE(Eventually([] { return TestClockWaiters() == 1; }));
    // The wait began at 5000 and ends at 5500; the clock now stands at 5499, one short.
    AdvanceTestClock(499);
    // Give a wrong early time-out every chance to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Eventually([] { return TestClockWaiters() == 1; }));
    EXPECT_EQ(StillActive(t), STILL_ACTIVE);
    AdvanceTestClock(1);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.result, WAIT_TIMEOUT);
    // 5500 - 5000: the worker woke at its deadline, not at some later reading.
    EXPECT_EQ(job.endTick - job.startTick, 500u);
    CloseHandle(t);
    CloseHandle(e);
}

TEST_F(ThreadTest, a_signal_ends_a_wait_before_its_time)
{
    UseTestClock(0);
    HANDLE e = CreateEventA(nullptr, 0, 0, nullptr);
    WaitJob job{e, 10000};
    HANDLE t = CreateThread(nullptr, 0, RunWait, &job, 0, nullptr);
    ASSERT_TRUE(Eventually([] { return TestClockWaiters() == 1; }));
    // Moves time on to 300, well short of the 10000 limit. An end tick of 300 then shows that the
    // signal ended the wait.
    AdvanceTestClock(300);
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.result, WAIT_OBJECT_0);
    EXPECT_EQ(job.endTick, 300u);
    // The automatic reset took the signal.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(t);
    CloseHandle(e);
}

TEST_F(ThreadTest, wait_for_multiple_answers_the_first_signalled_or_all)
{
    HANDLE a = CreateEventA(nullptr, 1, 0, nullptr);
    HANDLE b = CreateEventA(nullptr, 1, 1, nullptr);
    HANDLE both[] = {a, b};
    // Only b is signalled, so its index 1 is added to the base value; asking for all fails, since
    // a is not set.
    EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, 1, 0), WAIT_TIMEOUT);
    SetEvent(a);
    // With both signalled the lowest index wins. These events reset by hand, so the waits do not
    // use up the signals.
    EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, 1, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(0, both, 0, 0), WAIT_FAILED);
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(ThreadTest, waits_and_signals_refuse_handles_that_are_not_waitable)
{
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(ResetEvent(reinterpret_cast<HANDLE>(0x12345)));
    HANDLE e = CreateEventA(nullptr, 1, 1, nullptr);
    // The handle value itself has not changed, but once closed it must no longer be accepted.
    CloseHandle(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED); // closed
    EXPECT_FALSE(SetEvent(e));
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    WIN32_FIND_DATAA data;
    // A find handle is real and open but of another kind. Waits and signals therefore have to
    // check what a handle stands for, not just that it exists.
    HANDLE find = FindFirstFileA((std::string(tmp) + "*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(find, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(find));
    FindClose(find);
}

TEST_F(ThreadTest, threads_run_end_with_their_code_and_signal_their_handle)
{
    // Static, because the body must convert to a plain function pointer and so cannot capture. It
    // is set to 0 again in case the test runs more than once in a process.
    static std::atomic<int> ran{0};
    ran = 0;
    auto body = [](void* p) -> DWORD {
        ran = 1;
        return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
    };
    DWORD id = 0;
    // The number 42 travels as the pointer argument and comes back as the exit code. The suspended
    // start makes it possible to see that the body has not run yet.
    HANDLE t = CreateThread(nullptr, 0, body, reinterpret_cast<void*>(42), CREATE_SUSPENDED, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ran.load(), 0); // held until resumed
    EXPECT_EQ(StillActive(t), STILL_ACTIVE);
    // The answer is the suspend count before the call: 1 for the held thread, then 0 once it is
    // running.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(ResumeThread(t), 0u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0); // stays signalled
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(StillActive(t), 42u);
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    // ResumeThread reports failure as all bits set, because 0 is a valid earlier count.
    EXPECT_EQ(ResumeThread(nullptr), 0xFFFFFFFFu);
}

TEST_F(ThreadTest, tick_count_is_32_bits_and_wraps)
{
    UseTestClock(0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010; the low 32 bits are 0x10.
    AdvanceTestClock(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Differences still work across the wrap, as callers compute them.
    EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 0x20u);
}

TEST_F(ThreadTest, sleep_on_the_test_clock_advances_it_at_once)
{
    UseTestClock(100);
    std::int64_t c0 = 0, c1 = 0, f = 0;
    QueryPerformanceFrequency(&f);
    EXPECT_EQ(f, 10'000'000);
    QueryPerformanceCounter(&c0);
    // Nobody else moves the test clock here, so Sleep must advance it itself or it would never
    // return. The tick goes from 100 to 350 and the counter by 250 * 10,000,000 / 1000 =
    // 2,500,000.
    Sleep(250);
    QueryPerformanceCounter(&c1);
    EXPECT_EQ(GetTickCount(), 350u);
    EXPECT_EQ(c1 - c0, 250 * f / 1000);
    EXPECT_TRUE(IsTestClock());
    UseRealClock();
    EXPECT_FALSE(IsTestClock());
}

TEST_F(ThreadTest, the_real_clock_moves_forward_across_a_sleep)
{
    std::int64_t c0 = 0, c1 = 0;
    QueryPerformanceCounter(&c0);
    DWORD t0 = GetTickCount();
    Sleep(5);
    QueryPerformanceCounter(&c1);
    // At 10 million counts a second a millisecond is 10,000 counts. Only lower bounds are checked,
    // as a real sleep may run long; the tick check leaves a millisecond of slack.
    EXPECT_GE(c1 - c0, 5 * 10'000);
    EXPECT_GE(GetTickCount() - t0, 4u);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST_F(ThreadTest, system_time_is_a_plausible_calendar_date)
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    // Months and days count from 1, while the day of the week runs from 0 to 6.
    EXPECT_GE(st.wYear, 2024);
    EXPECT_GE(st.wMonth, 1);
    EXPECT_LE(st.wMonth, 12);
    EXPECT_GE(st.wDay, 1);
    EXPECT_LE(st.wDay, 31);
    EXPECT_LE(st.wHour, 23);
    EXPECT_LE(st.wDayOfWeek, 6);
}
