// IPackArchive: reads, or writes, one zip archive (entries optionally under
// the traditional PKWARE password). Made by CreatePackArchive, ended with
// Release. Entry names match without regard to case and slash style.
#pragma once

class IPackArchive {
public:
    // Does not close the archive: callers close it first.
    virtual ~IPackArchive() = default;
    virtual void Release() = 0;
    // mode 0 read, 1 create a new zip file (replacing one), 2 add to an
    // existing zip file. The path is used as it is.
    virtual int Open(const char* path, const char* password, int mode) = 0;
    // Read-only over a block the caller keeps alive while the archive is open.
    virtual int OpenMemory(const void* data, unsigned size, const char* password) = 0;
    virtual int Reserved1() = 0;
    // A writer gets the archive comment; 1 when something was closed cleanly.
    virtual int Close() = 0;
    virtual int Exists(const char* name) = 0;
    virtual unsigned GetEntryCrc(const char* name) = 0;
    virtual unsigned GetEntrySize(const char* name) = 0;
    virtual int Reserved2(int a, int b) = 0;
    // Reads min(size, entry size) bytes; that count when the whole entry
    // read back intact (its CRC checked), else 0.
    virtual unsigned ReadEntry(const char* name, void* buffer, unsigned size) = 0;
    // Adds the disk file as entryName; bytes written or 0.
    virtual unsigned AddFile(const char* entryName, const char* diskPath) = 0;
    // Adds data as entryName (deflated; encrypted with the password); size,
    // or 0 for a name written already or one that climbs out of its folder.
    virtual unsigned AddBuffer(const char* entryName, const void* data, unsigned size) = 0;
    virtual const char* GetEmptyText() = 0;
};

[[nodiscard]] IPackArchive* CreatePackArchive();
