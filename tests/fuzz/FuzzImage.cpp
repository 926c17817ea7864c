// Every image reader on one input: each answers null or an image, never
// reads past the block, never overflows a size.
#include <cstddef>
#include <cstdint>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    unsigned n = unsigned(size);
    delete LoadVgfImage(data, n);
    delete LoadBmpImage(data, n);
    delete LoadPngImage(data, n);
    delete LoadJpegImage(data, n);
    delete LoadTgaImage(data, n);
    return 0;
}
