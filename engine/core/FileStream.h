// IFileStream: a thin object over a platform file handle, made by
// OpenFileStream and ended with Release.
#pragma once

#include <cstdint>

// Open flags.
enum : unsigned {
    FS_ACCESS_MASK = 0x3,     // 0 read, 1 write, 2 read and write (3 refused)
    FS_SHARE_MASK = 0x70,     // 0x20 deny write, 0x30 deny read, 0x40 deny none
    FS_SHARE_DENY_WRITE = 0x20,
    FS_SHARE_DENY_READ = 0x30,
    FS_SHARE_DENY_NONE = 0x40,
    FS_NO_INHERIT = 0x80,
    FS_CREATE = 0x1000,       // alone: create anew; with FS_OPEN_ALWAYS: open or create
    FS_OPEN_ALWAYS = 0x2000,
    FS_TEXT = 0x4000,         // refused
    FS_NO_BUFFERING = 0x10000,
    FS_WRITE_THROUGH = 0x20000,
    FS_RANDOM_ACCESS = 0x40000,
    FS_SEQUENTIAL = 0x80000,  // refused together with FS_RANDOM_ACCESS
};

class IFileStream {
public:
    // Closes the handle when open.
    virtual ~IFileStream() = default;
    virtual void Release() = 0;
    virtual int Open(const char* path, unsigned flags) = 0;
    virtual int Flush() = 0;
    virtual int Close() = 0;
    virtual unsigned Read(void* buffer, unsigned count) = 0;
    virtual unsigned Write(const void* buffer, unsigned count) = 0;
    // origin 0 start, 1 current, 2 end; 0 for another origin or a closed
    // file; 0xFFFFFFFF for a failed move.
    virtual uint64_t Seek(uint32_t offsetLow, int32_t offsetHigh, int origin) = 0;
    virtual uint64_t GetPosition() = 0;
    virtual int SetLength(uint32_t low, uint32_t high) = 0;
    virtual uint64_t GetLength() = 0;
    virtual int LockRange(uint32_t offsetLow, uint32_t offsetHigh, uint32_t countLow, uint32_t countHigh) = 0;
    virtual int UnlockRange(uint32_t offsetLow, uint32_t offsetHigh, uint32_t countLow, uint32_t countHigh) = 0;
    virtual const char* GetEmptyText() = 0;
};

// A stream opened on path with flags, or null.
[[nodiscard]] IFileStream* OpenFileStream(const char* path, unsigned flags);
