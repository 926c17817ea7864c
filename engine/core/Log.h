// The log: one Logger per process writing time-stamped lines into a file
// beside the program, and LogPrintf, the single logging call of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace plat {
class CriticalSection;
}

// Levels (taken as an unsigned 8-bit value): 0 file only; 1 file and a
// "Warning" box; 2 the box only; 3 nothing; 4 to 255 an "Error" box only.
enum LogLevel : int {
    LOG_INFO = 0,
    LOG_WARNING = 1,
    LOG_WARNING_BOX = 2,
    LOG_QUIET = 3,
    LOG_ERROR_BOX = 4,
};

constexpr int LOG_FLUSHES_PER_FILE = 3500;
constexpr size_t LOG_BUFFER_BYTES = 1048576;

// Formats with printf rules (no length limit) and hands the text to the log.
// The answer is the formatted text, valid until the calling thread's next
// LogPrintf; without a log nothing is formatted or shown and the answer is "".
// Any thread may call it.
const char* LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Creates the process's log (naming mode 0 to 3, flushing after every line).
// 1 when the log exists or was created; 0 when its first file cannot be
// created.
int CreateLog(const char* baseName, int namingMode, int console);

// Closes and deletes the log; LogPrintf does nothing afterwards.
void CloseLog();

// Whether a log exists.
bool HasLog();

// The full path of the log's current file ("" without a log or a file).
std::string LogFilePath();

class Logger {
public:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // module: the program when null. baseName: the module file's name
    // without extension when null or empty. 1, or 0 when the first file (or
    // an asked-for console) cannot be made.
    int Open(plat::HMODULE module, const char* baseName, int namingMode, int flushEachLine, int console);
    void Write(int level, const char* text);
    void Flush();
    int OpenNextFile();
    // Closes the file (the lock stays).
    void Close();

    // For tests and diagnostics: the full path of the current file ("" for
    // none) and the counts the roll-over works on.
    const char* CurrentPath() const { return m_path; }
    int FileCounter() const { return m_fileCounter; }
    int FlushesOfFile() const { return m_flushes; }
    size_t BufferedBytes() const { return m_fillUsed; }

private:
    void SetTimeText();
    void MakeFileName(char* name, size_t size);
    void WriteOut(plat::HANDLE handle, const char* data, size_t size, bool* failed);

    plat::HANDLE m_consoleHandle = plat::INVALID_HANDLE_VALUE;
    plat::HANDLE m_file = plat::INVALID_HANDLE_VALUE;
    bool m_openedFirstFile = false;
    int m_namingMode = 0;
    int m_fileCounter = 0;
    int m_flushes = 0;
    char m_moduleDirectory[260] = {};
    char m_baseName[256] = {};
    char m_timeText[32] = {};
    char m_path[700] = {};
    char* m_buffers[2] = {nullptr, nullptr};
    int m_fill = 0;
    size_t m_fillUsed = 0;
    bool m_flushEachLine = false;
    bool m_console = false;
    std::unique_ptr<plat::CriticalSection> m_lock; // formatting and writing
};
