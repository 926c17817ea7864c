// Fatal signals turned into the platform's unhandled-exception filter, the
// file a filter writes from inside the fault, and the text report the
// built-in "DBGHELP.DLL" writes.
//
// Everything the filter can reach inside a fault (the report, the fault
// file, the fault text) uses system calls on buffers set up beforehand:
// no lock, no allocation, no stdio, since the fault may have struck while
// the heap's or the stream's lock was held.
//
// Sections: [filter] [fault file] [report]
#include "platform/Crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Threads.h"
#include "platform/detail/Handles.h"

namespace plat {

namespace {

// [filter] -------------------------------------------------------------------

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_locked{false};
std::atomic<bool> g_handlersInstalled{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalStackBytes = 256 * 1024; // the report and the unwinder run on it

// The fault being handled, for the report: written once by the handler
// before it calls the filter.
struct FaultInfo {
    int signal = 0;
    int code = 0;
    void* address = nullptr;
};
FaultInfo g_fault;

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
        g_fault.signal = sig;
        g_fault.code = info ? info->si_code : 0;
        g_fault.address = info ? info->si_addr : nullptr;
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
    // The platform's own handling: the default action of the signal, taken
    // when the handler returns (the signal is blocked until then).
    signal(sig, SIG_DFL);
    raise(sig);
}

// Each thread that sets a filter gets a signal stack once; it is given back
// when the thread ends.
class SignalStack {
public:
    SignalStack()
    {
        stack_t ss{};
        ss.ss_sp = m_memory.get();
        ss.ss_size = kSignalStackBytes;
        sigaltstack(&ss, nullptr);
    }
    ~SignalStack()
    {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    std::unique_ptr<char[]> m_memory{new char[kSignalStackBytes]};
};

void GiveThreadSignalStack()
{
    thread_local SignalStack stack;
    (void)stack;
}

void InstallHandlers()
{
    GiveThreadSignalStack();
    if (g_handlersInstalled.exchange(true))
        return;
    // The first backtrace loads the unwinder; done here, never in a fault.
    void* frames[2];
    (void)backtrace(frames, 2);
    struct sigaction sa{};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &sa, nullptr);
}

// [fault file] ---------------------------------------------------------------

constexpr std::size_t kPathBytes = 4096;
HANDLE const kFaultFileHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-6));

char g_faultPath[kPathBytes];
std::atomic<bool> g_faultPathSet{false};
int g_faultFd = -1;

// Two slots, so that a fault always reads a whole path while the log
// switches to its next file.
char g_logPaths[2][kPathBytes];
std::atomic<int> g_logSlot{-1};
std::atomic<int> g_logWrites{0};

bool StoreNative(const char* path, char* out)
{
    if (!path || !*path)
        return false;
    std::string native = ToNativePath(path);
    if (native.empty() || native.size() >= kPathBytes)
        return false;
    std::memcpy(out, native.c_str(), native.size() + 1);
    return true;
}

// [report] -------------------------------------------------------------------

// Text into a descriptor through a small buffer, numbers formatted by hand.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : m_fd(fd) {}

    void Text(const char* s) { Bytes(s, std::strlen(s)); }
    void Bytes(const char* s, std::size_t n)
    {
        while (n > 0) {
            if (m_used == sizeof m_buffer)
                Flush();
            std::size_t take = sizeof m_buffer - m_used;
            if (take > n)
                take = n;
            std::memcpy(m_buffer + m_used, s, take);
            m_used += take;
            s += take;
            n -= take;
        }
    }
    void Signed(long long v)
    {
        char digits[24];
        Bytes(digits, FormatFaultNumber(v, digits, sizeof digits));
    }
    void Hex(unsigned long long v, int width)
    {
        char digits[16];
        for (int i = 15; i >= 0; --i) {
            digits[i] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        }
        Text("0x");
        Bytes(digits + 16 - width, static_cast<std::size_t>(width));
    }
    void Pointer(const void* p) { Hex(reinterpret_cast<std::uintptr_t>(p), 2 * static_cast<int>(sizeof p)); }

    void Flush()
    {
        std::size_t at = 0;
        while (at < m_used) {
            ssize_t n = ::write(m_fd, m_buffer + at, m_used - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            at += static_cast<std::size_t>(n);
        }
        m_used = 0;
    }
    bool Finish()
    {
        Flush();
        return m_ok;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
    char m_buffer[512];
    std::size_t m_used = 0;
    bool m_ok = true;
};

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void WriteRegisters(ReportWriter& w, const void* context)
{
    w.Text("registers:\n");
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    static const struct {
        const char* name;
        int index;
    } kRegisters[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
        {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
        {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
        {"r14", REG_R14}, {"r15", REG_R15}, {"efl", REG_EFL},
    };
    int column = 0;
    for (const auto& r : kRegisters) {
        w.Text(" ");
        w.Text(r.name);
        w.Text(" ");
        w.Hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.index]), 16);
        if (++column % 4 == 0)
            w.Text("\n");
    }
    if (column % 4 != 0)
        w.Text("\n");
#elif defined(__aarch64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    w.Text(" pc ");
    w.Hex(uc->uc_mcontext.pc, 16);
    w.Text(" sp ");
    w.Hex(uc->uc_mcontext.sp, 16);
    for (int i = 0; i < 31; ++i) {
        w.Text(i % 4 == 2 ? "\n x" : " x");
        w.Signed(i);
        w.Text(" ");
        w.Hex(uc->uc_mcontext.regs[i], 16);
    }
    w.Text("\n");
#else
    (void)context;
    w.Text(" (not known on this machine)\n");
#endif
}

void WriteBacktrace(ReportWriter& w)
{
    w.Text("backtrace:\n");
    w.Flush();
    static void* frames[64];
    int n = backtrace(frames, 64);
    // Writes each frame straight into the descriptor, allocating nothing.
    backtrace_symbols_fd(frames, n, w.Fd());
}

void WriteComments(ReportWriter& w, const MINIDUMP_USER_STREAM_INFORMATION* streams)
{
    if (!streams || !streams->UserStreamArray)
        return;
    for (std::uint32_t i = 0; i < streams->UserStreamCount; ++i) {
        const MINIDUMP_USER_STREAM& s = streams->UserStreamArray[i];
        if (s.Type != CommentStreamA || !s.Buffer)
            continue;
        const char* text = static_cast<const char*>(s.Buffer);
        w.Text("comment: ");
        w.Bytes(text, strnlen(text, s.BufferSize));
        w.Text("\n");
    }
}

// The last lines of the log file, read with plain system calls.
void WriteLogTail(ReportWriter& w)
{
    constexpr int kLines = 20;
    static char tail[8192];
    int slot = g_logSlot.load();
    if (slot < 0)
        return;
    const char* path = g_logPaths[slot];
    w.Text("log: ");
    w.Text(path);
    w.Text("\n");
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        w.Text(" (cannot be read)\n");
        return;
    }
    off_t size = ::lseek(fd, 0, SEEK_END);
    off_t from = size > static_cast<off_t>(sizeof tail) ? size - static_cast<off_t>(sizeof tail) : 0;
    std::size_t got = 0;
    if (size > 0 && ::lseek(fd, from, SEEK_SET) == from) {
        while (got < sizeof tail) {
            ssize_t n = ::read(fd, tail + got, sizeof tail - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // From the end back over kLines line feeds (a last line without one
    // counts too); a line cut by the start of the window is left out.
    std::size_t start = 0;
    int feeds = 0;
    std::size_t end = got;
    while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r'))
        --end;
    for (std::size_t i = end; i > 0; --i) {
        if (tail[i - 1] == '\n' && ++feeds == kLines) {
            start = i;
            break;
        }
    }
    if (feeds < kLines && from > 0) {
        const void* feed = std::memchr(tail, '\n', end);
        start = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - tail) + 1 : end;
    }
    // The log ends its lines with "\n\r"; the report with "\n" alone.
    for (std::size_t i = start; i < end; ++i) {
        if (tail[i] != '\r')
            w.Bytes(&tail[i], 1);
    }
    if (end > start)
        w.Text("\n");
}

BOOL WriteReport(int fd, DWORD processId, int type, const MINIDUMP_EXCEPTION_INFORMATION* exception,
                 const MINIDUMP_USER_STREAM_INFORMATION* streams)
{
    ReportWriter w(fd);
    DWORD code = 0;
    void* address = nullptr;
    const void* context = nullptr;
    if (exception && exception->ExceptionPointers) {
        if (exception->ExceptionPointers->ExceptionRecord) {
            code = exception->ExceptionPointers->ExceptionRecord->ExceptionCode;
            address = exception->ExceptionPointers->ExceptionRecord->ExceptionAddress;
        }
        context = exception->ExceptionPointers->ContextRecord;
    }
    w.Text("MDMP crash report\n");
    w.Text("process ");
    w.Signed(processId);
    w.Text(" thread ");
    w.Signed(exception ? exception->ThreadId : 0u);
    w.Text(" exception ");
    w.Hex(code, 8);
    w.Text(" at ");
    w.Pointer(address);
    w.Text(" type ");
    w.Signed(type);
    w.Text("\n");
    if (g_fault.signal != 0) {
        w.Text("signal ");
        w.Signed(g_fault.signal);
        w.Text(" (");
        w.Text(SignalName(g_fault.signal));
        w.Text(") code ");
        w.Signed(g_fault.code);
        w.Text(" fault address ");
        w.Pointer(g_fault.address);
        w.Text("\n");
    }
    if (context)
        WriteRegisters(w, context);
    WriteBacktrace(w);
    WriteComments(w, streams);
    WriteLogTail(w);
    return w.Finish();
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
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams, const void*)
{
    if (file == kFaultFileHandle) {
        if (g_faultFd < 0)
            return 0;
        return WriteReport(g_faultFd, processId, type, exception, userStreams);
    }
    int fd = detail::WritableFileDescriptor(file);
    if (fd < 0)
        return 0;
    return WriteReport(fd, processId, type, exception, userStreams);
}

BOOL PrepareFaultFile(const char* path)
{
    g_faultPathSet = false;
    if (!StoreNative(path, g_faultPath))
        return 0;
    g_faultPathSet = true;
    return 1;
}

HANDLE CreateFaultFile()
{
    if (!g_faultPathSet || g_faultFd >= 0)
        return INVALID_HANDLE_VALUE;
    ::unlink(g_faultPath);
    int fd = ::open(g_faultPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    // The mode asked for is cut by the process's mask; owner-only either way.
    ::fchmod(fd, 0600);
    g_faultFd = fd;
    return kFaultFileHandle;
}

BOOL CloseFaultFile(HANDLE file)
{
    if (file != kFaultFileHandle || g_faultFd < 0)
        return 0;
    ::close(g_faultFd);
    g_faultFd = -1;
    return 1;
}

std::size_t FormatFaultNumber(long long value, char* out, std::size_t size)
{
    if (size == 0)
        return 0;
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[n++] = '-';
    std::size_t used = 0;
    while (n > 0 && used + 1 < size)
        out[used++] = digits[--n];
    out[used] = '\0';
    return used;
}

void WriteFaultText(const char* text)
{
    if (!text)
        return;
    ReportWriter w(2);
    w.Text(text);
    w.Flush();
}

void SetFaultLogFile(const char* path)
{
    if (!path || !*path) {
        g_logSlot = -1;
        return;
    }
    // The slot a fault is not reading: the other one than the last written.
    int slot = g_logWrites.fetch_add(1) & 1;
    if (StoreNative(path, g_logPaths[slot]))
        g_logSlot = slot;
}

} // namespace plat
