// The engine core's platform services over the platform layer.
#include "engine/core/CorePlatform.h"

#include <algorithm>

#include "platform/Crash.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/System.h"

namespace core_platform {

plat::HMODULE ProgramModule()
{
    return plat::GetModuleHandleA(nullptr);
}

std::string ModuleFileName(plat::HMODULE module)
{
    char path[plat::MAX_PATH * 2];
    plat::DWORD n = plat::GetModuleFileNameA(module, path, sizeof path);
    // A path that does not fit is cut and reported with a length equal to the buffer size, so it
    // counts as unknown here and no shortened path gets out.
    if (n == 0 || n >= sizeof path) return std::string();
    return std::string(path, n);
}

bool IsDirectory(const char* path)
{
    return path && *path && plat::DirectoryExists(path);
}

uint32_t TickCount()
{
    // The count is 32-bit milliseconds and wraps to 0 after about 49.7 days, so measure spans by
    // unsigned subtraction, not by comparing two counts.
    return plat::GetTickCount();
}

LocalTime Now()
{
    plat::SYSTEMTIME st{};
    plat::GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

FileHandle OpenForRead(const char* path)
{
    // Sharing covers reading only: while this handle is open, another open for writing fails.
    return plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING,
                             plat::FILE_FLAG_RANDOM_ACCESS, nullptr);
}

FileHandle CreateForWrite(const char* path)
{
    return plat::CreateFileA(path, plat::GENERIC_WRITE, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE, nullptr,
                             plat::CREATE_ALWAYS, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileHandle CreateForWriteNoLink(const char* path)
{
    return plat::CreateFileA(path, plat::GENERIC_WRITE, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE, nullptr,
                             plat::CREATE_ALWAYS, plat::FILE_ATTRIBUTE_NORMAL | plat::FILE_FLAG_OPEN_REPARSE_POINT,
                             nullptr);
}

FileHandle OpenForReadWrite(const char* path)
{
    return plat::CreateFileA(path, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ, nullptr,
                             plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
}

int64_t SeekFile(FileHandle file, int64_t offset, int origin)
{
    // The offset travels as two 32-bit halves, and the call overwrites high with the upper half of
    // the new position. Offset 0x140000000 goes in as high 1 and low 0x40000000.
    plat::LONG high = static_cast<plat::LONG>(offset >> 32);
    plat::DWORD method = origin == 0 ? plat::FILE_BEGIN : origin == 1 ? plat::FILE_CURRENT : plat::FILE_END;
    // 0xFFFFFFFF is both the failure value and a valid low half, as in position 0x1FFFFFFFF. Only
    // the last error tells them apart, so a stale one must be cleared first.
    plat::SetLastError(plat::ERROR_SUCCESS);
    plat::DWORD low = plat::SetFilePointer(file, static_cast<plat::LONG>(offset & 0xFFFFFFFF), &high, method);
    if (low == plat::INVALID_SET_FILE_POINTER && plat::GetLastError() != plat::ERROR_SUCCESS) return -1;
    return (static_cast<int64_t>(high) << 32) | low;
}

int64_t FileSize(FileHandle file)
{
    std::int64_t size = 0;
    return plat::GetFileSizeEx(file, &size) ? size : -1;
}

size_t ReadFile(FileHandle file, void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // The platform takes a 32-bit count, so big reads go in pieces of at most 1 GiB; 2.5 GiB
        // takes at least three calls.
        plat::DWORD chunk = static_cast<plat::DWORD>(std::min<size_t>(size - done, 1u << 30));
        plat::DWORD got = 0;
        // Success with zero bytes means the end of the file. An error also ends the loop, so a
        // short count alone does not say which happened.
        if (!plat::ReadFile(file, static_cast<char*>(buffer) + done, chunk, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

size_t WriteFile(FileHandle file, const void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        plat::DWORD chunk = static_cast<plat::DWORD>(std::min<size_t>(size - done, 1u << 30));
        plat::DWORD put = 0;
        // A write that makes no progress must stop the loop, or it would repeat forever.
        if (!plat::WriteFile(file, static_cast<const char*>(buffer) + done, chunk, &put, nullptr) || put == 0) break;
        done += put;
    }
    return done;
}

bool FlushFile(FileHandle file)
{
    return plat::FlushFileBuffers(file) != 0;
}

void CloseFile(FileHandle file)
{
    if (file != kNoFile) plat::CloseHandle(file);
}

void NoteLogFile(const char* path) { plat::SetFaultLogFile(path); }

FileHandle ConsoleOutput()
{
    // The platform layer offers no console.
    return kNoFile;
}

namespace {
BoxObserver g_boxObserver = nullptr;
}

void SetBoxObserver(BoxObserver observer)
{
    g_boxObserver = observer;
}

int ShowBox(const char* text, const char* caption, BoxStyle style)
{
    // The observer has to run first, since the box call blocks until the user answers.
    if (g_boxObserver) g_boxObserver(text, caption);
    plat::UINT type = plat::MB_OK;
    switch (style) {
    case BOX_STYLE_OK_ERROR:
        type = plat::MB_OK | plat::MB_ICONERROR;
        break;
    case BOX_STYLE_OK_WARNING:
        type = plat::MB_OK | plat::MB_ICONWARNING;
        break;
    case BOX_STYLE_OK:
        type = plat::MB_OK;
        break;
    case BOX_STYLE_YES_NO_ERROR:
        type = plat::MB_YESNO | plat::MB_ICONERROR;
        break;
    }
    // The platform's answer is returned unconverted, so the BoxAnswer values must stay equal to
    // its button ids.
    return plat::MessageBoxA(nullptr, text, caption, type);
}

void ExitProcess(int code)
{
    plat::ExitProcess(static_cast<plat::UINT>(code));
}

} // namespace core_platform
