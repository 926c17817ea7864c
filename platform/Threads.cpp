// Critical sections, events, threads and the process clock.
#include "platform/Threads.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "platform/detail/Handles.h"

namespace plat {

using detail::ClockMs;
using detail::ObjectKind;
using detail::WaitableObject;
using detail::WaitCondition;
using detail::WaitMutex;

// [locks] --------------------------------------------------------------------

struct CriticalSectionImpl {
    std::recursive_mutex mutex;
    // Holds 0 when nobody owns the section; thread ids start at 1, so 0 matches no thread. It is
    // atomic because CriticalSectionDepth reads it without holding the mutex.
    std::atomic<DWORD> owner{0};
    int depth = 0; // written by the owner only
};

// Must run before the first Enter, TryEnter or Leave, since those use impl without a check.
void InitializeCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs)
        cs->impl = new CriticalSectionImpl;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs)
{
    if (!cs)
        return;
    delete cs->impl;
    // With impl cleared, a second delete acts on null and does nothing, and CriticalSectionDepth
    // answers 0.
    cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    cs->impl->mutex.lock();
    cs->impl->owner = GetCurrentThreadId();
    ++cs->impl->depth;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs)
{
    if (!cs->impl->mutex.try_lock())
        return 0;
    cs->impl->owner = GetCurrentThreadId();
    ++cs->impl->depth;
    return 1;
}

void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    // Depth and owner change while the mutex is still held. Clearing owner after the unlock could
    // wipe the id that the next thread has just stored.
    if (--cs->impl->depth == 0)
        cs->impl->owner = 0;
    cs->impl->mutex.unlock();
}

int CriticalSectionDepth(const CRITICAL_SECTION* cs)
{
    // The owner test comes before depth is read: if owner equals the caller's id, no other thread
    // can be changing depth.
    if (!cs || !cs->impl || cs->impl->owner != GetCurrentThreadId())
        return 0;
    return cs->impl->depth;
}

// [clock] --------------------------------------------------------------------

namespace {

std::atomic<bool> g_testClock{false};
std::atomic<std::uint64_t> g_testMs{0};
// Counts threads inside a timed wait on the test clock. It is raised under the lock that the wait
// then releases, so a test that reads 1 knows the thread is already waiting.
int g_testWaiters = 0; // guarded by the wait lock

// <chrono> itself cannot be included: its unit suffix texts do not exist in
// the system code page the build compiles literals to.
std::uint64_t RealNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t RealMs() { return RealNs() / 1'000'000; }

// Waits on the shared condition until pred() holds or the process clock
// reaches deadline (UINT64_MAX: never). Called with the wait lock held.
template <typename Pred>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadline, Pred pred)
{
    // The condition is tested before the deadline, so a wait of 0 ms still succeeds on an object
    // that is already signalled, and a signal that arrives together with the time-out wins.
    while (!pred()) {
        std::uint64_t now = ClockMs();
        if (deadline != UINT64_MAX && now >= deadline)
            return false;
        if (g_testClock || deadline == UINT64_MAX) {
            // The test clock moves only when someone advances it, which
            // notifies; a short real bound keeps a switch of clocks from
            // stranding a waiter.
            bool timed = g_testClock && deadline != UINT64_MAX;
            g_testWaiters += timed;
            WaitCondition().wait_for(lock, std::chrono::milliseconds(50));
            g_testWaiters -= timed;
        } else {
            // Sleeps for the time left; a wake by some other object's notification goes round the
            // loop and computes the remainder again.
            WaitCondition().wait_for(lock, std::chrono::milliseconds(deadline - now));
        }
    }
    return true;
}

// Deadlines are 64-bit, so they do not wrap with GetTickCount. At clock 0xFFFFFFF0 a wait of 32 ms
// ends at 0x100000010, while the 32-bit tick shows 0x10.
std::uint64_t DeadlineFor(DWORD ms) { return ms == INFINITE ? UINT64_MAX : ClockMs() + ms; }

} // namespace

namespace detail {
std::uint64_t ClockMs() { return g_testClock ? g_testMs.load() : RealMs(); }
} // namespace detail

void UseTestClock(DWORD tick)
{
    {
        std::lock_guard guard(WaitMutex());
        // The time is stored before the clock is switched on, so a reader that sees the test clock
        // on also sees its start value.
        g_testMs = tick;
        g_testClock = true;
    }
    WaitCondition().notify_all();
}

void UseRealClock()
{
    {
        std::lock_guard guard(WaitMutex());
        g_testClock = false;
    }
    WaitCondition().notify_all();
}

bool IsTestClock() { return g_testClock; }

int TestClockWaiters()
{
    std::lock_guard guard(WaitMutex());
    return g_testWaiters;
}

void AdvanceTestClock(DWORD ms)
{
    {
        std::lock_guard guard(WaitMutex());
        g_testMs += ms;
    }
    WaitCondition().notify_all();
}

void Sleep(DWORD ms)
{
    if (g_testClock) {
        // Moves the clock for the whole process, so a timed wait in another thread can expire
        // through this call; the yield gives such a thread a chance to run.
        AdvanceTestClock(ms);
        std::this_thread::yield();
        return;
    }
    if (ms == INFINITE) {
        std::unique_lock lock(WaitMutex());
        // The condition never holds and there is no deadline, so this call does not return.
        WaitUntil(lock, UINT64_MAX, [] { return false; });
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Keeps the low 32 bits. Measure intervals by unsigned subtraction, which survives the wrap:
// 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms.
DWORD GetTickCount() { return static_cast<DWORD>(ClockMs()); }

BOOL QueryPerformanceFrequency(std::int64_t* frequency)
{
    if (!frequency)
        return 0;
    *frequency = 10'000'000;
    return 1;
}

// Both branches count units of 100 ns to match the frequency above: 3 ms on the test clock give
// 30,000, and 3,000,000 real nanoseconds give 30,000 as well.
BOOL QueryPerformanceCounter(std::int64_t* count)
{
    if (!count)
        return 0;
    if (g_testClock) {
        *count = static_cast<std::int64_t>(g_testMs.load()) * 10'000;
    } else {
        *count = static_cast<std::int64_t>(RealNs() / 100);
    }
    return 1;
}

namespace {

void FillSystemTime(SYSTEMTIME* out, bool local)
{
    if (!out)
        return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    if (local)
        localtime_r(&ts.tv_sec, &tm);
    else
        gmtime_r(&ts.tv_sec, &tm);
    // The C library counts years from 1900 and months from 0, so tm_year 110 with tm_mon 0 becomes
    // 2010, month 1.
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1'000'000);
}

} // namespace

void GetSystemTime(SYSTEMTIME* out) { FillSystemTime(out, false); }
void GetLocalTime(SYSTEMTIME* out) { FillSystemTime(out, true); }

// [events and waits] ---------------------------------------------------------

namespace {

struct EventObject : WaitableObject {
    EventObject() : WaitableObject(ObjectKind::Event) {}
};

struct ThreadObject : WaitableObject {
    ThreadObject() : WaitableObject(ObjectKind::Thread) {}
    DWORD id = 0;
    DWORD exitCode = STILL_ACTIVE;
    bool held = false; // CREATE_SUSPENDED until ResumeThread
};

// The kind is checked before the cast because the handle table also holds objects that are not
// waitable; for those and for unknown handles the answer is null.
std::shared_ptr<WaitableObject> FindWaitable(HANDLE handle)
{
    auto object = detail::FindHandle(handle);
    if (!object || (object->kind != ObjectKind::Event && object->kind != ObjectKind::Thread))
        return nullptr;
    return std::static_pointer_cast<WaitableObject>(object);
}

} // namespace

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*)
{
    auto event = std::make_shared<EventObject>();
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return detail::AddHandle(std::move(event));
}

BOOL SetEvent(HANDLE handle)
{
    auto event = detail::FindHandleOf<EventObject>(handle, ObjectKind::Event);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    {
        std::lock_guard guard(WaitMutex());
        event->signalled = true;
    }
    // Wakes every waiter, yet an automatic-reset event releases just one: the first to get the
    // lock clears signalled, and the others find it false and wait on.
    WaitCondition().notify_all();
    return 1;
}

BOOL ResetEvent(HANDLE handle)
{
    auto event = detail::FindHandleOf<EventObject>(handle, ObjectKind::Event);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard guard(WaitMutex());
    event->signalled = false;
    return 1;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitForMultipleObjects(1, &handle, 1, ms); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms)
{
    if (count == 0 || count > 64 || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The shared pointers keep the objects alive during the wait, even if another thread closes a
    // handle meanwhile.
    std::vector<std::shared_ptr<WaitableObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = FindWaitable(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    DWORD index = 0;
    // Runs under the wait lock and leaves the chosen position in index. With waitAll it takes no
    // signal until all are set, so a partial match consumes nothing.
    auto ready = [&] {
        if (waitAll) {
            for (auto& o : objects)
                if (!o->signalled)
                    return false;
            index = 0;
            return true;
        }
        for (DWORD i = 0; i < count; ++i)
            if (objects[i]->signalled) {
                index = i;
                return true;
            }
        return false;
    };
    std::unique_lock lock(WaitMutex());
    if (!WaitUntil(lock, DeadlineFor(ms), ready))
        return WAIT_TIMEOUT;
    // The wait that ends on an automatic-reset event takes its signal.
    if (waitAll) {
        // Still under the lock that ready() ran under, so no other waiter can take the same
        // signals in between. Threads are manual-reset and stay signalled.
        for (auto& o : objects)
            if (!o->manualReset)
                o->signalled = false;
    } else if (!objects[index]->manualReset) {
        objects[index]->signalled = false;
    }
    return WAIT_OBJECT_0 + index;
}

// [threads] ------------------------------------------------------------------

namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

} // namespace

DWORD GetCurrentThreadId()
{
    // Threads not started by CreateThread get their id here on first use; 0 marks one that has
    // none yet.
    if (t_threadId == 0)
        t_threadId = g_nextThreadId++;
    return t_threadId;
}

HANDLE CreateThread(void*, std::size_t, THREAD_START_ROUTINE start, void* param, DWORD flags, DWORD* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>();
    thread->manualReset = true; // a thread stays signalled once it ended
    thread->id = g_nextThreadId++;
    thread->held = (flags & CREATE_SUSPENDED) != 0;
    try {
        // The worker keeps its own reference to the object, so it can store its result after the
        // handle is closed.
        std::thread worker([thread, start, param] {
            // Set before start runs, so GetCurrentThreadId inside the routine gives the id that
            // CreateThread reported.
            t_threadId = thread->id;
            {
                std::unique_lock lock(WaitMutex());
                WaitUntil(lock, UINT64_MAX, [&] { return !thread->held; });
            }
            DWORD code = start(param);
            {
                std::lock_guard guard(WaitMutex());
                // The code and the signal are set under one lock, so whoever sees the thread
                // signalled reads its final code and not STILL_ACTIVE.
                thread->exitCode = code;
                thread->signalled = true;
            }
            WaitCondition().notify_all();
        });
        worker.detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
        *threadId = thread->id;
    return detail::AddHandle(std::move(thread));
}

DWORD ResumeThread(HANDLE handle)
{
    auto thread = detail::FindHandleOf<ThreadObject>(handle, ObjectKind::Thread);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFF;
    }
    DWORD previous;
    {
        std::lock_guard guard(WaitMutex());
        // The hold is a flag, not a count: the first call on a suspended thread answers 1 and
        // frees it, later calls answer 0.
        previous = thread->held ? 1 : 0;
        thread->held = false;
    }
    WaitCondition().notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* code)
{
    auto thread = detail::FindHandleOf<ThreadObject>(handle, ObjectKind::Thread);
    if (!thread || !code) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard guard(WaitMutex());
    *code = thread->exitCode;
    return 1;
}

} // namespace plat
