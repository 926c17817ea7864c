// The few platform services the engine core itself stands on (module names,
// directory checks, the tick count and the local time, whole files, the
// log's lock and boxes), in one place so the core reads the same whatever
// the platform layer's spelling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Threads.h"
#include "platform/Types.h"

namespace core_platform {

// The program's own module.
plat::HMODULE ProgramModule();
// The module's file path in the platform's form (drive, '\'); "" when unknown.
std::string ModuleFileName(plat::HMODULE module);
bool IsDirectory(const char* path);
uint32_t TickCount();

struct LocalTime {
    int year = 0;   // e.g. 2026
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalTime Now();

// An open file; kNoFile for none.
using FileHandle = plat::HANDLE;
inline FileHandle const kNoFile = plat::INVALID_HANDLE_VALUE;
// Existing file, shared reading.
FileHandle OpenForRead(const char* path);
// Created anew (an existing file is truncated), for writing.
FileHandle CreateForWrite(const char* path);
// The same, except that a symbolic link in place of the file is not
// followed: kNoFile then, and whatever the link names stays untouched.
FileHandle CreateForWriteNoLink(const char* path);
// Existing file, for reading and writing.
FileHandle OpenForReadWrite(const char* path);
// origin 0 start, 1 current, 2 end; the new position or -1.
int64_t SeekFile(FileHandle file, int64_t offset, int origin);
// -1 when unknown.
int64_t FileSize(FileHandle file);
size_t ReadFile(FileHandle file, void* buffer, size_t size);
size_t WriteFile(FileHandle file, const void* buffer, size_t size);
bool FlushFile(FileHandle file);
void CloseFile(FileHandle file);
// The process's console output (its standard output here); kNoFile when
// there is none. Never closed by the caller.
FileHandle ConsoleOutput();
// The log's current file ("" for none), whose last lines a crash report
// carries.
void NoteLogFile(const char* path);

// Message boxes: the answers.
enum BoxAnswer { BOX_OK = 1, BOX_YES = 6, BOX_NO = 7 };
enum BoxStyle { BOX_STYLE_OK_ERROR, BOX_STYLE_OK_WARNING, BOX_STYLE_OK, BOX_STYLE_YES_NO_ERROR };
int ShowBox(const char* text, const char* caption, BoxStyle style);
// Called on the showing thread right before each box (tests watch what the
// log holds while a box is up); null removes it.
using BoxObserver = void (*)(const char* text, const char* caption);
void SetBoxObserver(BoxObserver observer);

[[noreturn]] void ExitProcess(int code);

} // namespace core_platform
