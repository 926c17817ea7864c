// The BMP file format as LoadImageA reads it: a file header, an info header
// of any of the platform's sizes (12 to 124 bytes), a palette for 1, 4 and
// 8 bits, uncompressed rows of 1, 4, 8, 16, 24 or 32 bits (16 and 32 also
// with bit masks), bottom-up or top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::detail {

struct DecodedBmp {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, rows top first
};

// False for anything that is not a whole, supported BMP of at most 16384
// pixels a side and 2^28 pixels; out is then untouched.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBmp* out);

} // namespace plat::detail
