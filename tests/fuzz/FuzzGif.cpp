// The browser's GIF reader on any bytes: a first frame or a refusal, never
// a read past the block or a picture larger than the reader allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/browser/GifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::browser::BrowserImage image;
    if (plat::browser::ReadGifFirstFrame(data, size, &image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
    } else if (!image.pixels.empty()) {
        std::abort();
    }
    return 0;
}
