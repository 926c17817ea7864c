// Logger and LogPrintf.
//
// Lines are collected in a 1 MB buffer and written with one write per flush;
// the file gets the platform's text-mode line ends (every '\n' written as
// "\r\n"), so a line "[time] text\n\r" ends in CR LF CR on disk, as the log
// files always did.
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/CorePlatform.h"
#include "engine/core/Engine.h"

namespace {

// Room a line needs besides its text: "[HH:MM:SS] " and "\n\r".
constexpr size_t kLineFraming = 20;

struct LogRegistry {
    plat::CriticalSection lock;
    std::shared_ptr<Logger> logger;
};

LogRegistry& Registry()
{
    static LogRegistry* registry = new LogRegistry();
    return *registry;
}

std::shared_ptr<Logger> CurrentLogger()
{
    LogRegistry& r = Registry();
    plat::ScopedCriticalSection hold(r.lock);
    return r.logger;
}

// What follows the last '\\', '/' or drive colon.
std::string FileNamePart(const std::string& path)
{
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FileNameWithoutExtension(const std::string& path)
{
    std::string name = FileNamePart(path);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void CopyText(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text);
}

} // namespace

Logger::Logger() : m_lock(std::make_unique<plat::CriticalSection>()) {}

Logger::~Logger()
{
    Close();
    std::free(m_buffers[0]);
    std::free(m_buffers[1]);
}

int Logger::Open(plat::HMODULE module, const char* baseName, int namingMode, int flushEachLine, int console)
{
    std::string modulePath = core_platform::ModuleFileName(module ? module : core_platform::ProgramModule());
    size_t slash = modulePath.find_last_of("\\/");
    CopyText(m_moduleDirectory, sizeof m_moduleDirectory,
             slash == std::string::npos ? "" : modulePath.substr(0, slash + 1).c_str());
    // The log lies beside the program: a base name's directory part is
    // dropped, and its file name alone is used.
    std::string base = baseName ? FileNamePart(baseName) : std::string();
    if (!base.empty()) CopyText(m_baseName, sizeof m_baseName, base.c_str());
    else CopyText(m_baseName, sizeof m_baseName, FileNameWithoutExtension(modulePath).c_str());
    m_namingMode = namingMode;
    m_flushEachLine = flushEachLine != 0;
    m_console = console != 0;
    CopyText(m_timeText, sizeof m_timeText, "Initializing");

    for (char*& b : m_buffers) {
        if (!b) b = static_cast<char*>(std::malloc(LOG_BUFFER_BYTES));
        if (!b) return 0;
    }
    m_fill = 0;
    m_fillUsed = 0;
    return OpenNextFile();
}

void Logger::SetTimeText()
{
    core_platform::LocalTime t = core_platform::Now();
    std::snprintf(m_timeText, sizeof m_timeText, "%02d:%02d:%02d", t.hour, t.minute, t.second);
}

void Logger::MakeFileName(char* name, size_t size)
{
    core_platform::LocalTime t = core_platform::Now();
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", t.year % 100, t.month, t.day);
    char time[16];
    std::snprintf(time, sizeof time, "%02d.%02d.%02d", t.hour, t.minute, t.second);
    unsigned seconds = core_platform::TickCount() / 1000;
    switch (m_namingMode) {
    case 1:
    case 2:
        std::snprintf(name, size, "[%s]%s~%u.log", date, m_baseName, seconds);
        break;
    case 3:
        std::snprintf(name, size, "[%s %s]%s~%u.log", date, time, m_baseName, seconds);
        break;
    default:
        std::snprintf(name, size, "%s~%d.log", m_baseName, m_fileCounter);
        break;
    }
}

void Logger::WriteOut(plat::HANDLE handle, const char* data, size_t size, bool* failed)
{
    // Text mode: each '\n' goes out as "\r\n".
    char chunk[8192];
    size_t used = 0;
    bool ok = true;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') chunk[used++] = '\r';
        chunk[used++] = data[i];
        if (used >= sizeof chunk - 2 || i + 1 == size) {
            if (core_platform::WriteFile(handle, chunk, used) != used) ok = false;
            used = 0;
        }
    }
    if (failed) *failed = !ok;
}

int Logger::OpenNextFile()
{
    m_flushes = 0;
    char name[400];
    MakeFileName(name, sizeof name);
    ++m_fileCounter;
    std::snprintf(m_path, sizeof m_path, "%s%s", m_moduleDirectory, name);

    if (m_openedFirstFile) {
        char note[600];
        if (m_file != core_platform::kNoFile) {
            std::snprintf(note, sizeof note, "日志文件已满, 创建新文件 %s!\n\r", name);
            WriteOut(m_file, note, std::strlen(note), nullptr);
            core_platform::CloseFile(m_file);
        }
        m_file = core_platform::CreateForWriteNoLink(m_path);
        if (m_file == core_platform::kNoFile) {
            m_path[0] = '\0';
            core_platform::NoteLogFile(m_path);
            if (core_platform::ShowBox("无法创建日志文件, 是否关闭程序!", "控制台",
                                       core_platform::BOX_STYLE_YES_NO_ERROR) == core_platform::BOX_YES) {
                core_platform::ExitProcess(-1);
            }
            // Lines are still collected and flushed, but written nowhere.
            return 1;
        }
        core_platform::NoteLogFile(m_path);
        std::snprintf(note, sizeof note, "创建新文件 %s, 上一日志文件已满!\n\r", name);
        WriteOut(m_file, note, std::strlen(note), nullptr);
        return 1;
    }

    m_file = core_platform::CreateForWriteNoLink(m_path);
    if (m_file == core_platform::kNoFile) {
        m_path[0] = '\0';
        core_platform::NoteLogFile(m_path);
        core_platform::ShowBox("无法创建日志文件, 程序结束!", "日志系统", core_platform::BOX_STYLE_OK);
        return 0;
    }
    core_platform::NoteLogFile(m_path);
    m_openedFirstFile = true;
    if (m_console) {
        m_consoleHandle = core_platform::ConsoleOutput();
        if (m_consoleHandle == core_platform::kNoFile) {
            core_platform::ShowBox("无法创建控制台窗口!", "控制台", core_platform::BOX_STYLE_OK_ERROR);
            return 0;
        }
    }
    return 1;
}

void Logger::Flush()
{
    int counted = m_flushes++;
    if (counted >= LOG_FLUSHES_PER_FILE) {
        OpenNextFile();
        m_flushes = 0;
    }
    char* filled = m_buffers[m_fill];
    size_t size = m_fillUsed;
    m_fill ^= 1;
    m_fillUsed = 0;
    if (!filled || size == 0) return;

    if (m_file != core_platform::kNoFile) {
        // Write errors are ignored: the log has nowhere to report them.
        // The write hands the lines to the system, which keeps them if the
        // program dies; waiting for the disk as well stalled the user
        // interface thread for milliseconds a line.
        WriteOut(m_file, filled, size, nullptr);
    }
    if (m_console && m_consoleHandle != core_platform::kNoFile) {
        bool failed = false;
        WriteOut(m_consoleHandle, filled, size, &failed);
        if (failed && core_platform::ShowBox("无法输出控制台信息, 是否关闭程序!", "控制台",
                                             core_platform::BOX_STYLE_YES_NO_ERROR) == core_platform::BOX_YES) {
            core_platform::ExitProcess(-1);
        }
    }
}

void Logger::Write(int level, const char* text)
{
    unsigned lv = static_cast<unsigned char>(level);
    if (lv == LOG_QUIET || !text) return;
    if (lv >= LOG_ERROR_BOX) core_platform::ShowBox(text, "Error", core_platform::BOX_STYLE_OK_ERROR);

    {
        plat::ScopedCriticalSection hold(*m_lock);
        if (m_buffers[0] && m_buffers[1]) {
            size_t length = std::strlen(text);
            // A text longer than the buffer can hold is cut to what fits.
            const size_t maxText = LOG_BUFFER_BYTES - kLineFraming - 1;
            if (length > maxText) length = maxText;
            if (m_fillUsed + length + kLineFraming >= LOG_BUFFER_BYTES) Flush();
            if (lv == LOG_INFO || lv == LOG_WARNING) {
                SetTimeText();
                char* out = m_buffers[m_fill] + m_fillUsed;
                int head = std::snprintf(out, LOG_BUFFER_BYTES - m_fillUsed, "[%s] ", m_timeText);
                std::memcpy(out + head, text, length);
                std::memcpy(out + head + length, "\n\r", 2);
                m_fillUsed += static_cast<size_t>(head) + length + 2;
                if (m_flushEachLine) Flush();
            }
        }
    }

    // Shown after the lock is released, so a box waiting for the user never
    // holds up the other threads' logging.
    if (lv == LOG_WARNING || lv == LOG_WARNING_BOX) {
        core_platform::ShowBox(text, "Warning", core_platform::BOX_STYLE_OK_WARNING);
    }
}

void Logger::Close()
{
    plat::ScopedCriticalSection hold(*m_lock);
    if (m_fillUsed) Flush();
    if (m_file != core_platform::kNoFile) {
        core_platform::CloseFile(m_file);
        m_file = core_platform::kNoFile;
    }
    m_consoleHandle = core_platform::kNoFile;
}

int CreateLog(const char* baseName, int namingMode, int console)
{
    LogRegistry& r = Registry();
    {
        plat::ScopedCriticalSection hold(r.lock);
        if (r.logger) return 1;
    }

    std::shared_ptr<Logger> log(new (std::nothrow) Logger());
    if (!log || !log->Open(nullptr, baseName, namingMode, 1, console)) return 0;

    plat::ScopedCriticalSection hold(r.lock);
    if (!r.logger) r.logger = log;
    return 1;
}

void CloseLog()
{
    LogRegistry& r = Registry();
    std::shared_ptr<Logger> log;
    {
        plat::ScopedCriticalSection hold(r.lock);
        log = std::move(r.logger);
        r.logger.reset();
    }
    // The logger goes when the last thread writing through it is done.
    if (log) log->Close();
}

bool HasLog()
{
    return CurrentLogger() != nullptr;
}

std::string LogFilePath()
{
    std::shared_ptr<Logger> log = CurrentLogger();
    return log ? std::string(log->CurrentPath()) : std::string();
}

const char* LogPrintf(int level, const char* format, ...)
{
    std::shared_ptr<Logger> log = CurrentLogger();
    if (!log || !format) return "";
    // Level 3 writes and shows nothing, but the caller still gets its text.
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) return "";
    char* text = EngineContext::GetMessageBuffer(static_cast<size_t>(length) + 1);
    va_start(args, format);
    std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    log->Write(level, text);
    return text;
}
