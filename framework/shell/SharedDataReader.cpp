// The shared-data library loaded at run time and the launch record fetched
// through its service.
#include "framework/shell/SharedDataReader.h"

#include <cstring>

#include "platform/Modules.h"

SharedDataReader::~SharedDataReader() { Unload(); }

int SharedDataReader::Load(const char* path)
{
    Unload();
    plat::HMODULE module = plat::LoadLibraryA(path);
    if (!module)
        return 0;
    auto entry = plat::GetProcAs<VDSInterfaceFn>(module, "VDSInterface");
    SharedDataService* service = entry ? entry() : nullptr;
    if (!service) {
        // The result carries nothing further: the library is given back.
        (void)plat::FreeLibrary(module);
        return 0;
    }
    m_hModule = module;
    m_pInterface = entry;
    m_pService = service;
    return 1;
}

int SharedDataReader::Fetch(const char* key)
{
    if (!m_pService)
        return 0;
    const int handle = m_pService->Find(key);
    if (handle == -1)
        return 0;
    const int size = m_pService->GetSize(handle);
    const void* data = m_pService->GetData(handle);
    if (size != static_cast<int>(LaunchRecord::kSize) || !data)
        return 0;
    std::memcpy(m_record.bytes, data, LaunchRecord::kSize);
    return 1;
}

int SharedDataReader::CopyRecord(LaunchRecord* destination) const
{
    if (destination)
        *destination = m_record;
    return 1;
}

void SharedDataReader::Unload()
{
    if (m_hModule)
        (void)plat::FreeLibrary(m_hModule); // nothing follows from a refusal
    m_hModule = nullptr;
    m_pService = nullptr;
    m_pInterface = nullptr;
}
