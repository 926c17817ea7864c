// The zip pack reader against hostile archives, with and without a password:
// the first byte picks the password, the rest is the archive. Lookups,
// sizes and whole reads may fail but never crash, hang or read outside.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/PackArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const char* password = (data[0] & 1) ? "secret" : "";
    IPackArchive* pack = CreatePackArchive();
    if (!pack)
        return 0;
    if (pack->OpenMemory(data + 1, static_cast<unsigned>(size - 1), password)) {
        for (const char* name : {"a.txt", "DIR/B.BIN", "dir\\b.bin", "missing"}) {
            if (!pack->Exists(name))
                continue;
            (void)pack->GetEntryCrc(name);
            unsigned n = pack->GetEntrySize(name);
            if (n > (1u << 20))
                continue;
            std::vector<uint8_t> buffer(n + 1);
            (void)pack->ReadEntry(name, buffer.data(), n);
            (void)pack->ReadEntry(name, buffer.data(), n / 2);
        }
    }
    pack->Release();
    return 0;
}
