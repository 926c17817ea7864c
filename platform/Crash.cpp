// Fatal signals turned into the platform's unhandled-exception filter, and
// the small dump the built-in "DBGHELP.DLL" writes.
#include "platform/Crash.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Files.h"
#include "platform/Threads.h"

namespace plat {

namespace {

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_locked{false};
std::atomic<bool> g_handlersInstalled{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

DWORD CodeOf(int sig)
{
    switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    default: return EXCEPTION_NONCONTINUABLE_EXCEPTION;
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void* context)
{
    // One fault at a time: a fault inside the filter goes to the default.
    static std::atomic<bool> running{false};
    LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (filter && !running.exchange(true)) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = CodeOf(sig);
        record.ExceptionAddress = info ? info->si_addr : nullptr;
        if (sig == SIGSEGV && info) {
            record.NumberParameters = 2;
            record.ExceptionInformation[1] = reinterpret_cast<std::uintptr_t>(info->si_addr);
        }
        EXCEPTION_POINTERS pointers{&record, context};
        LONG answer = filter(&pointers);
        if (answer == EXCEPTION_EXECUTE_HANDLER)
            _exit(static_cast<int>(record.ExceptionCode & 0xFF));
    }
    // The platform's own handling: the default action of the signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallHandlers()
{
    if (g_handlersInstalled.exchange(true))
        return;
    // A stack of its own, so that a stack overflow still reaches the filter.
    static char* altStack = new char[1 << 16];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = 1 << 16;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &sa, nullptr);
}

} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    if (g_locked)
        return nullptr;
    if (filter)
        InstallHandlers();
    return g_filter.exchange(filter);
}

BOOL LockUnhandledExceptionFilter()
{
    g_locked = true;
    return 1;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL MiniDumpWriteDump(HANDLE, DWORD processId, HANDLE file, int type, const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const void*, const void*)
{
    // The header of the platform's dump format, then one text stream that
    // says what failed where: enough to find the fault in the log.
    char text[256];
    DWORD code = 0;
    void* address = nullptr;
    if (exception && exception->ExceptionPointers && exception->ExceptionPointers->ExceptionRecord) {
        code = exception->ExceptionPointers->ExceptionRecord->ExceptionCode;
        address = exception->ExceptionPointers->ExceptionRecord->ExceptionAddress;
    }
    int n = std::snprintf(text, sizeof text, "process %u thread %u exception 0x%08X at %p type %d\n",
                          static_cast<unsigned>(processId), exception ? static_cast<unsigned>(exception->ThreadId) : 0u,
                          static_cast<unsigned>(code), address, type);
    std::uint32_t header[8] = {0x504D444D /* "MDMP" */, 0xA793, 1, 32, 0, 0, 0, 0};
    DWORD written = 0;
    if (!WriteFile(file, header, sizeof header, &written, nullptr) || written != sizeof header)
        return 0;
    return WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr) && written == static_cast<DWORD>(n);
}

} // namespace plat
