// The launcher: the platform lobby's part in starting the client. It leaves
// a launch record in the shared-data library ("Shared.dll") under a fresh
// random key, starts the client with that key as its only argument, waits
// for it and removes the record once the client has ended.
//
// The record's login value is a credential: nothing here prints or logs it.
#pragma once

#include <cstddef>
#include <string>

#include "framework/shell/LaunchRecord.h"
#include "platform/Types.h"

class SharedDataService;

namespace kvtools {

// The starting program's side of the shared-data library, loaded from the
// program's directory.
class LaunchStore
{
public:
    LaunchStore() = default;
    ~LaunchStore();
    LaunchStore(const LaunchStore&) = delete;
    LaunchStore& operator=(const LaunchStore&) = delete;

    // Loads "Shared.dll"; false when it or its service is missing.
    [[nodiscard]] bool Open();
    // Any bytes under key (tests store records of other sizes); false for a
    // key the library refuses, a key in use or a store that fails.
    [[nodiscard]] bool Store(const std::string& key, const void* data, size_t size);
    [[nodiscard]] bool StoreRecord(const std::string& key, const LaunchRecord& record)
    {
        return Store(key, record.bytes, sizeof record.bytes);
    }
    // Whether a record would be found under key.
    bool Contains(const std::string& key);
    // True when a record was removed.
    bool Remove(const std::string& key);

private:
    plat::HMODULE m_hModule = nullptr;
    SharedDataService* m_pService = nullptr;
};

// 32 hexadecimal digits from the system's random source; empty when it
// cannot be read.
std::string NewLaunchKey();

// The program to start: a name without '/' is a file of the program's
// directory, anything else a path as given.
std::string ResolveClientProgram(const std::string& program);

// Stores record under a fresh key (written into *key when given), starts
// program with the key as its only argument, waits for it and removes the
// record. The answer is the client's exit status (128 + the signal when a
// signal ended it), or -1 when the record could not be stored or the
// program not started (the record is then removed again). While it waits,
// an interrupt, hang-up or termination of the launcher is passed on to the
// client. The variable KV_LOGIN_VALUE is not passed on.
int LaunchClient(LaunchStore& store, const std::string& program, const LaunchRecord& record,
                 std::string* key = nullptr);

} // namespace kvtools
