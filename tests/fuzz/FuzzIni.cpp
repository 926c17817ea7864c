// The INI object against hostile text: load, read back, change and save;
// the level titles read from it, and the whole input as one grade text.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/IniFile.h"
#include "framework/shell/LevelTitles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ParseGradeText(text.c_str());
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
        LoadLevelTitles(ini);
        for (LevelTitleTable t : {LevelTitleTable::kWealth, LevelTitleTable::kScore, LevelTitleTable::kExperience})
            (void)FindLevelTitle(t, 1000);
        (void)ini->SetValue("GAME", "SND", "0", nullptr);
        (void)ini->Delete("GAME", "ANI", 1);
    }
    ini->Release();
    return 0;
}
