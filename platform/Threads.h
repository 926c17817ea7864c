// Threads, locks and time. Critical sections are re-entrant as the
// platform's are; events are manual or automatic reset; a thread's handle is
// signalled when the thread ends. Time is one clock for the whole process:
// the real monotonic clock, or a test clock that only moves when a test
// advances it (Sleep then advances it too and returns at once). Waits with a
// time-out measure it on that same clock.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace plat {

// [locks] --------------------------------------------------------------------

struct CriticalSectionImpl;

// Re-entrant: the owner may enter again and must leave as often.
struct CRITICAL_SECTION {
    CriticalSectionImpl* impl = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
// Non-zero when it was entered (at once, without waiting).
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
// How often the calling thread holds it (0 when it does not); for asserts.
int CriticalSectionDepth(const CRITICAL_SECTION* cs);

// The lock idiom of the whole system: a lock is a CriticalSection member
// (initialised and deleted with its owner) and is only ever taken by a
// ScopedCriticalSection for a scope, never by Enter/Leave pairs by hand, so
// no return or exception path can leave it held:
//
//     mutable plat::CriticalSection m_lock;   // guards m_rows
//     ...
//     plat::ScopedCriticalSection hold(m_lock);
//
// Where two locks are held, take them in the order the system fixes (the
// connection's queue before its pool; a render lock before a grid or glyph
// cache lock; the log's lock last).
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_cs); }
    ~CriticalSection() { DeleteCriticalSection(&m_cs); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // For code that takes a lock it does not own (the kernel's render lock).
    CRITICAL_SECTION* Get() const { return &m_cs; }

private:
    mutable CRITICAL_SECTION m_cs;
};

// Holds a critical section for a scope.
class ScopedCriticalSection {
public:
    [[nodiscard]] explicit ScopedCriticalSection(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
    [[nodiscard]] explicit ScopedCriticalSection(const CriticalSection& cs) : ScopedCriticalSection(cs.Get()) {}
    ~ScopedCriticalSection() { LeaveCriticalSection(m_cs); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};

// Holds a critical section for a scope when it can be had at once; Held
// says whether it was. For a thread that must not wait for a lock whose
// holder may be waiting for it (a media frame and the render lock).
class TryScopedCriticalSection {
public:
    [[nodiscard]] explicit TryScopedCriticalSection(CRITICAL_SECTION* cs)
        : m_cs(cs), m_held(TryEnterCriticalSection(cs) != 0)
    {
    }
    ~TryScopedCriticalSection()
    {
        if (m_held) LeaveCriticalSection(m_cs);
    }
    TryScopedCriticalSection(const TryScopedCriticalSection&) = delete;
    TryScopedCriticalSection& operator=(const TryScopedCriticalSection&) = delete;
    bool Held() const { return m_held; }

private:
    CRITICAL_SECTION* m_cs;
    bool m_held;
};

// [events and waits] ---------------------------------------------------------

// Null on failure. name is ignored (no events are shared between processes).
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits for an event or a thread. WAIT_OBJECT_0 when it is signalled (an
// automatic-reset event is reset by the wait it ends), WAIT_TIMEOUT after
// ms on the process clock (0 only looks; INFINITE never times out),
// WAIT_FAILED for a handle that cannot be waited for.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// WAIT_OBJECT_0 + index of the first signalled handle (waitAll: when all
// are, taken together), WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

// [threads] ------------------------------------------------------------------

using THREAD_START_ROUTINE = DWORD (*)(void* param);

// Starts start(param) on a new thread; CREATE_SUSPENDED holds it until
// ResumeThread. Null on failure. The handle outlives the thread until it is
// closed; closing it does not stop the thread.
HANDLE CreateThread(void* security, std::size_t stackSize, THREAD_START_ROUTINE start, void* param, DWORD flags,
                    DWORD* threadId);
// Answers the previous suspend count (1 for a held thread, 0 otherwise),
// 0xFFFFFFFF for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while running, else the routine's answer.
BOOL GetExitCodeThread(HANDLE thread, DWORD* code);
DWORD GetCurrentThreadId();

// [time] ---------------------------------------------------------------------

void Sleep(DWORD ms);
// Milliseconds of the process clock, 32 bits, wrapping after 49.7 days.
DWORD GetTickCount();
// The high-resolution counter and its frequency (10,000,000 per second).
BOOL QueryPerformanceCounter(std::int64_t* count);
BOOL QueryPerformanceFrequency(std::int64_t* frequency);

// The wall clock (not the test clock): UTC and local time.
void GetSystemTime(SYSTEMTIME* out);
void GetLocalTime(SYSTEMTIME* out);

// The test clock. While it is on, GetTickCount, the counter, Sleep and the
// time-outs of waits use it: Sleep(ms) advances it by ms and returns, and a
// waiting thread wakes when another thread advances it past its time-out.
// tick is the GetTickCount value to start from (try one near 0xFFFFFFFF to
// see the wrap).
void UseTestClock(DWORD tick);
void UseRealClock();
bool IsTestClock();
void AdvanceTestClock(DWORD ms);
// Threads blocked right now in a wait with a time-out on the test clock, so
// that a test can advance it once they are waiting.
int TestClockWaiters();

} // namespace plat
