// The crash handler: when the process fails with a fault nothing handles,
// a report is written beside the program and the process ends with the
// fault's own (non-zero) status. Installed first of all by RunFramework.
//
// The dump file is named after the crash name, every '.' replaced by '-'
// and every blank by '_', with ".dmp": "_crash" gives "_crash.dmp". Each
// step of building its path is cut at 259 characters.
#pragma once

#include "platform/Crash.h"
#include "platform/Types.h"

// The entry of "DBGHELP.DLL" that writes the dump.
using MiniDumpWriteDumpFn = plat::BOOL (*)(plat::HANDLE process, plat::DWORD processId, plat::HANDLE file, int type,
                                           const plat::MINIDUMP_EXCEPTION_INFORMATION* exception,
                                           const plat::MINIDUMP_USER_STREAM_INFORMATION* userStreams,
                                           const void* callback);

// Stores the crash name (cut to 259 characters), loads DbgHelp and, when it
// has MiniDumpWriteDump, prepares the dump file and installs and locks the
// filter. With showErrors a missing or old DbgHelp is told in a box; the
// program calls it with false (nothing is shown, nothing installed). Call
// it on the user-interface thread before anything else, once.
void InstallCrashHandler(const char* name, bool showErrors);

// "DBGHELP.DLL" and its MiniDumpWriteDump (*out, null when it is missing);
// the module handle or null. With showErrors each failure is told in a box
// captioned with the crash name.
plat::HMODULE LoadDbgHelp(MiniDumpWriteDumpFn* out, bool showErrors);

// The unhandled-exception filter, on the faulting thread inside the fault:
// writes the report (with the notice a box would have shown, which also
// goes to the standard error stream) and answers
// EXCEPTION_CONTINUE_SEARCH, so that the platform's handling ends the
// process with the fault's status; a crash is never reported as success.
plat::LONG CrashExceptionFilter(plat::EXCEPTION_POINTERS* pointers);

// Keeps the filter in place for the rest of the process: later calls of
// SetUnhandledExceptionFilter by anyone change nothing and answer null. 1.
int LockExceptionFilter();

// The crash name and the dump file's path as installed ("" before).
const char* GetCrashName();
const char* GetCrashDumpPath();

// The dump file's name for a crash name: '.' to '-', ' ' to '_', ".dmp",
// cut at 259 characters; out holds 260.
void MakeCrashDumpName(const char* crashName, char* out);
