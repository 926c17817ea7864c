// A library that answers version 2.3 but has none of the other entry points:
// the sound module must refuse it rather than call through a null entry.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint32_t BASS_GetVersion()
{
    return 0x02030000u;
}
