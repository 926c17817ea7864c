// The props list file ("Props.zip") against hostile text: read into the
// props library's catalogues, then looked up, beside the own props.
#include <cstddef>
#include <cstdint>

#include "framework/shell/PropsLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PropsLibrary library;
    if (library.LoadText(reinterpret_cast<const char*>(data), static_cast<unsigned>(size))) {
        for (int key : {0, 1, 50, 70, -1})
            if (const PropsEntry* e = library.FindProp(key))
                (void)e->name.size();
        (void)library.FindPropSet(1);
        (void)library.GetCatalogueSize();
    }
    // The own props, from the input's first bytes as a record.
    PropsData own{};
    if (size >= 2) {
        own.propCount = data[0];
        for (size_t i = 1; i < size && i < 1 + kPropsItemRoom; ++i) {
            own.propIds[i - 1] = data[i] % 8;
            own.propCounts[i - 1] = static_cast<int8_t>(data[i]);
        }
    }
    (void)library.SetOwnProps(&own);
    (void)library.GetPropCount(3);
    return 0;
}
