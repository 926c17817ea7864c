// SharedDataReader: the client's side of the shared-data library
// ("Shared.dll"). It loads the library, asks it for its service, fetches the
// launch record under a key and keeps its own copy, which the framework
// copies once into its LaunchRecord. All of it runs on the user-interface
// thread during the client initialisation; the library stays loaded until
// Unload (the framework's destruction).
#pragma once

#include "framework/shell/LaunchRecord.h"
#include "platform/Types.h"
#include "platform/shared/SharedData.h"

class SharedDataReader
{
public:
    SharedDataReader() = default;
    ~SharedDataReader();
    SharedDataReader(const SharedDataReader&) = delete;
    SharedDataReader& operator=(const SharedDataReader&) = delete;

    // Loads the library at path and takes its service (VDSInterface); 0,
    // with nothing left loaded, when the file cannot be loaded, lacks the
    // export or the export answers no service. A library loaded before is
    // unloaded first.
    [[nodiscard]] int Load(const char* path);
    // The record under key into the reader's copy: 1; 0 without a service,
    // when the key names no record (SharedDataService::Find answers -1) or
    // when the record is not exactly LaunchRecord::kSize bytes (the copy
    // then stays as it was).
    [[nodiscard]] int Fetch(const char* key);
    // Copies the reader's record (zero until a fetch succeeded); 1.
    int CopyRecord(LaunchRecord* destination) const;
    // Frees the library when it is loaded.
    void Unload();

    int IsLoaded() const { return m_hModule != nullptr; }

private:
    plat::HMODULE m_hModule = nullptr;
    SharedDataService* m_pService = nullptr; // the library's, valid while loaded
    VDSInterfaceFn m_pInterface = nullptr;
    LaunchRecord m_record;
};
