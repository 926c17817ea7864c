// The shared-data library ("Shared.dll") as its callers see it: the export
// looked up by name after loading and the service object it hands out. The
// program that starts the client (the platform's lobby, here the launcher in
// tools/) stores the launch record under a key and passes the key on the
// client's command line; the client finds the record by that key.
//
// Records live in an owner-only local store: POSIX shared memory objects of
// mode 0600, named from the key behind a fixed prefix. A key is checked
// before it names anything (IsSharedDataKey); a record that another user
// owns, or that users other than its owner may read or write, is never
// found. This header is the whole contract between the library and its
// callers.
//
// Every operation may be called from any thread; the service serialises
// them. The service lives as long as the library stays loaded.
#pragma once

#include <cstddef>

// The largest record the store takes or hands out; larger records are
// reported by size only.
inline constexpr int kSharedDataMaxRecord = 64 * 1024;

class SharedDataService
{
public:
    // The starting program's side (the client never calls it): stores a
    // copy of size bytes under key. 1, or 0 for a key refused, a record
    // already stored under the key, a size outside 0..kSharedDataMaxRecord,
    // or a store that cannot be written.
    virtual int Store(const char* key, const void* data, int size) = 0;
    // The record under key: a handle of this service, or -1 when there is
    // none (a key refused, no record, a record not owner-only). Each call
    // reads the record afresh.
    virtual int Find(const char* key) = 0;
    // Bytes of the record the handle names; -1 for a handle that is not one.
    virtual int GetSize(int handle) = 0;
    // The record's bytes, valid until the next Find of the same key or the
    // library is unloaded; null for a handle that is not one and for a
    // record larger than kSharedDataMaxRecord.
    virtual const void* GetData(int handle) = 0;
    // The starting program's side: removes the record under key. 1 when a
    // record was removed, 0 otherwise.
    virtual int Remove(const char* key) = 0;

protected:
    ~SharedDataService() = default;
};

// A key names a record only when it has 1 to 64 characters, each a letter,
// a digit, '-', '_' or a blank, and does not begin with a blank.
inline bool IsSharedDataKey(const char* key)
{
    if (!key || !*key || *key == ' ')
        return false;
    std::size_t n = 0;
    for (const char* p = key; *p; ++p, ++n) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == ' ';
        if (!ok || n >= 64)
            return false;
    }
    return true;
}

extern "C" {
// The library's one export: its service object, never null once loaded.
using VDSInterfaceFn = SharedDataService* (*)();
}
