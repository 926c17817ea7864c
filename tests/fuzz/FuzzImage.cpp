// Every image reader on one input (the engine's and the platform's): each answers null or an image, never
// reads past the block, never overflows a size.
#include <cstddef>
#include <cstdint>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"
#include "platform/detail/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    unsigned n = unsigned(size);
    delete LoadVgfImage(data, n);
    delete LoadBmpImage(data, n);
    delete LoadPngImage(data, n);
    delete LoadJpegImage(data, n);
    delete LoadTgaImage(data, n);
    // The platform's own BMP reader (LoadImageA).
    plat::detail::DecodedBmp bmp;
    (void)plat::detail::DecodeBmp(data, size, &bmp);
    return 0;
}
