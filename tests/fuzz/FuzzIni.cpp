// The INI object against hostile text: load, read back, change and save.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IIniFile* ini = CreateIniFile();
    if (!ini)
        return 0;
    if (ini->LoadMemory(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), 0)) {
        int multiple = 0;
        (void)ini->GetSectionCount();
        (void)ini->GetKeyCount("GAME");
        (void)ini->GetValue("GAME", "SND", "1", &multiple);
        (void)ini->GetLongValue("GAME", "SCREEN", 0, &multiple);
        (void)ini->GetBoolValue("GAME", "ANI", 1, &multiple);
        (void)ini->GetValueCount("GAME", "SND");
        (void)ini->SetValue("GAME", "SND", "0", nullptr);
        (void)ini->Delete("GAME", "ANI", 1);
    }
    ini->Release();
    return 0;
}
