// FileStream: IFileStream over a platform file handle.
#include "engine/core/FileStream.h"

#include <cstring>
#include <new>

#include "platform/Files.h"
#include "platform/System.h"

namespace {

// Wraps one platform file handle behind IFileStream, turning the FS_ flags into the arguments of
// CreateFileA. OpenFileStream creates the object and opens it in one step, so a caller gets either
// an open stream or null, and gives it back through Release, which deletes it and closes the file.
// The other methods check m_open first and answer 0 on a closed stream. Reads, writes and seeks
// share the handle's single file position.
class FileStream final : public IFileStream {
public:
    ~FileStream() override { Close(); }

    void Release() override { delete this; }

    int Open(const char* path, unsigned flags) override
    {
        // A stream that is already open refuses a second path, so its handle cannot be overwritten
        // and lost.
        if (m_open || !path || !*path || std::strlen(path) >= plat::MAX_PATH) return 0;

        plat::DWORD access = 0;
        switch (flags & FS_ACCESS_MASK) {
        case 0: access = plat::GENERIC_READ; break;
        case 1: access = plat::GENERIC_WRITE; break;
        case 2: access = plat::GENERIC_READ | plat::GENERIC_WRITE; break;
        default: return 0;
        }

        plat::DWORD share = 0;
        // The flags say what others are denied, the platform what they are allowed, so denying
        // writes becomes FILE_SHARE_READ. Both 0x00 and 0x10 share nothing.
        switch (flags & FS_SHARE_MASK) {
        case 0x00:
        case 0x10: share = 0; break;
        case FS_SHARE_DENY_WRITE: share = plat::FILE_SHARE_READ; break;
        case FS_SHARE_DENY_READ: share = plat::FILE_SHARE_WRITE; break;
        case FS_SHARE_DENY_NONE: share = plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE; break;
        default: return 0;
        }

        if (flags & FS_TEXT) return 0;
        if ((flags & FS_RANDOM_ACCESS) && (flags & FS_SEQUENTIAL)) return 0;

        plat::DWORD creation = plat::OPEN_EXISTING;
        // FS_CREATE alone empties an existing file; with FS_OPEN_ALWAYS its content is kept.
        // Without FS_CREATE the file must exist, and FS_OPEN_ALWAYS has no effect.
        if (flags & FS_CREATE) creation = (flags & FS_OPEN_ALWAYS) ? plat::OPEN_ALWAYS : plat::CREATE_ALWAYS;

        plat::DWORD attributes = plat::FILE_ATTRIBUTE_NORMAL;
        if (flags & FS_NO_BUFFERING) attributes |= plat::FILE_FLAG_NO_BUFFERING;
        if (flags & FS_WRITE_THROUGH) attributes |= plat::FILE_FLAG_WRITE_THROUGH;
        if (flags & FS_RANDOM_ACCESS) attributes |= plat::FILE_FLAG_RANDOM_ACCESS;
        if (flags & FS_SEQUENTIAL) attributes |= plat::FILE_FLAG_SEQUENTIAL_SCAN;
        // FS_NO_INHERIT: the layer starts no child processes, so no handle is
        // ever inherited.

        plat::HANDLE h = plat::CreateFileA(path, access, share, nullptr, creation, attributes, nullptr);
        if (h == plat::INVALID_HANDLE_VALUE) return 0;
        m_file = h;
        m_open = true;
        return 1;
    }

    int Flush() override { return m_open && plat::FlushFileBuffers(m_file) ? 1 : 0; }

    int Close() override
    {
        // Makes a second call harmless, which the destructor needs after an explicit Close.
        if (!m_open) return 0;
        plat::BOOL ok = plat::CloseHandle(m_file);
        m_file = plat::INVALID_HANDLE_VALUE;
        m_open = false;
        return ok ? 1 : 0;
    }

    unsigned Read(void* buffer, unsigned count) override
    {
        if (!m_open || !buffer) return 0;
        plat::DWORD got = 0;
        // 0 stands for a failed read as well as for the end of the file.
        return plat::ReadFile(m_file, buffer, count, &got, nullptr) ? got : 0;
    }

    unsigned Write(const void* buffer, unsigned count) override
    {
        if (!m_open || !buffer) return 0;
        plat::DWORD put = 0;
        return plat::WriteFile(m_file, buffer, count, &put, nullptr) ? put : 0;
    }

    uint64_t Seek(uint32_t offsetLow, int32_t offsetHigh, int origin) override
    {
        if (!m_open || origin < 0 || origin > 2) return 0;
        // Passes the upper half of the offset in and receives the upper half of the new position.
        plat::LONG high = offsetHigh;
        // 0xFFFFFFFF is also a valid lower half of a position, so only the error code tells it
        // from a failure. Clearing the code first keeps an older error from being mistaken for one
        // of this call.
        plat::SetLastError(plat::ERROR_SUCCESS);
        plat::DWORD low =
            plat::SetFilePointer(m_file, static_cast<plat::LONG>(offsetLow), &high, static_cast<plat::DWORD>(origin));
        if (low == plat::INVALID_SET_FILE_POINTER && plat::GetLastError() != plat::ERROR_SUCCESS) return 0xFFFFFFFFu;
        // With high 1 and low 0x10 the position is 0x100000010.
        return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low;
    }

    uint64_t GetPosition() override
    {
        if (!m_open) return 0;
        // Moving by zero from the current position (origin 1) reports it without changing it.
        return Seek(0, 0, 1);
    }

    int SetLength(uint32_t low, uint32_t high) override
    {
        if (!m_open) return 0;
        // SetEndOfFile cuts or extends at the current position, so the stream is moved there first
        // and stays at the new end afterwards.
        if (Seek(low, static_cast<int32_t>(high), 0) != ((static_cast<uint64_t>(high) << 32) | low)) return 0;
        return plat::SetEndOfFile(m_file) ? 1 : 0;
    }

    uint64_t GetLength() override
    {
        std::int64_t size = 0;
        if (!m_open || !plat::GetFileSizeEx(m_file, &size)) return 0;
        return static_cast<uint64_t>(size);
    }

    int LockRange(uint32_t offsetLow, uint32_t offsetHigh, uint32_t countLow, uint32_t countHigh) override
    {
        return m_open && plat::LockFile(m_file, offsetLow, offsetHigh, countLow, countHigh) ? 1 : 0;
    }

    int UnlockRange(uint32_t offsetLow, uint32_t offsetHigh, uint32_t countLow, uint32_t countHigh) override
    {
        return m_open && plat::UnlockFile(m_file, offsetLow, offsetHigh, countLow, countHigh) ? 1 : 0;
    }

    const char* GetEmptyText() override { return ""; }

private:
    plat::HANDLE m_file = plat::INVALID_HANDLE_VALUE;
    bool m_open = false;
};

} // namespace

IFileStream* OpenFileStream(const char* path, unsigned flags)
{
    auto* stream = new (std::nothrow) FileStream();
    if (!stream) return nullptr;
    if (!stream->Open(path, flags)) {
        // Open failed, so the object holds no handle and only its memory has to go.
        delete stream;
        return nullptr;
    }
    return stream;
}
