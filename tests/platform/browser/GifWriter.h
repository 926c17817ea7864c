// GIF files for the tests and the fuzz seeds, written with giflib's
// encoder: a logical screen, one or more frames of palette indexes, an
// optional transparent index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indexes; // width x height, rows top first
    int transparent = -1;
    bool interlace = false;
};

struct GifPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, a power of two long (2 to 256)
    std::vector<GifFrame> frames;
};

// The file's bytes; empty when giflib refuses.
std::string WriteGif(const GifPicture& picture);

// A w x h picture of one colour (an opaque face picture).
std::string SolidGif(int w, int h, std::uint32_t rgb);

} // namespace giftest
