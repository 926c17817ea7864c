// Unhandled faults and minidumps. A filter set with
// SetUnhandledExceptionFilter runs on the faulting thread when the process
// gets a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), with the
// fault described as the platform describes its exceptions. "DBGHELP.DLL"
// is a module of the layer whose MiniDumpWriteDump writes a small dump of
// the fault (a "MDMP" header, the faulting thread, the code and address).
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
// every call answers null and changes nothing.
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

// Writes the dump into the file handle (CreateFileA). 0 for a handle that is
// not a file open for writing.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, int type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, const void* userStreams,
                       const void* callback);

} // namespace plat
