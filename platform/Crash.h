// Unhandled faults and minidumps. A filter set with
// SetUnhandledExceptionFilter runs on the faulting thread when the process
// gets a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), with the
// fault described as the platform describes its exceptions. "DBGHELP.DLL"
// is a module of the layer whose MiniDumpWriteDump writes a text report of
// the fault: a first line beginning "MDMP", the faulting thread, the code
// and address, the signal, the registers, a backtrace, the comment streams
// handed in and the last lines of the log file (SetFaultLogFile).
//
// A filter runs inside a signal handler: it may only make calls that are
// safe there. The calls marked [fault] are (system calls, no lock, no
// allocation); everything else here must be called outside any fault.
#pragma once

#include "platform/Types.h"

namespace plat {

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025; // an abort
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    std::uintptr_t ExceptionInformation[15]; // access violation: [0] 0 read / 1 write, [1] the address
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    void* ContextRecord; // the signal's ucontext_t
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* info);

// Answers the previous filter. While locked (LockUnhandledExceptionFilter)
// every call answers null and changes nothing. Setting a filter also gives
// the calling thread a signal stack of its own (so that a stack overflow
// still reaches the filter) and prepares the backtrace, whose first use
// would otherwise load a library inside the fault.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Keeps the filter in place for the rest of the process: the safe form of
// patching the platform's setter. Answers 1.
BOOL LockUnhandledExceptionFilter();

// The process as the calling code names it.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

constexpr int MiniDumpNormal = 0;

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

// Extra streams of a dump; the report writes the comment streams (text, up
// to its size or its first zero) after the backtrace.
constexpr std::uint32_t CommentStreamA = 10;
struct MINIDUMP_USER_STREAM {
    std::uint32_t Type;
    std::uint32_t BufferSize;
    const void* Buffer;
};
struct MINIDUMP_USER_STREAM_INFORMATION {
    std::uint32_t UserStreamCount;
    const MINIDUMP_USER_STREAM* UserStreamArray;
};

// Writes the report into the file: a handle of CreateFileA open for
// writing, or the fault file (CreateFaultFile) [fault]. 0 for any other
// handle or a failed write.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, int type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams, const void* callback);

// [files for a fault] ----------------------------------------------------------

// Names the file a fault's report goes to (a Windows path, turned into the
// system's form now, so that nothing is converted inside the fault). 0 for
// an empty path or one too long for the layer's buffer.
BOOL PrepareFaultFile(const char* path);
// [fault] Creates the prepared file anew (an older one is removed first,
// so a link planted under its name is never followed), readable and
// writable by its owner only (0600). INVALID_HANDLE_VALUE when nothing is
// prepared or it cannot be made.
HANDLE CreateFaultFile();
// [fault] Closes it; 0 for any other handle.
BOOL CloseFaultFile(HANDLE file);
// [fault] Writes the text to the standard error stream: the box that a fault
// must not show.
void WriteFaultText(const char* text);

// [fault] The decimal text of a number into out (size bytes with the
// terminator; cut to fit); answers the characters written.
std::size_t FormatFaultNumber(long long value, char* out, std::size_t size);

// The log file whose last lines a report carries (a Windows path; null or
// "" for none). The log calls it whenever it opens or closes a file; any
// thread may.
void SetFaultLogFile(const char* path);

} // namespace plat
