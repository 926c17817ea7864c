// A decoded picture as the browser draws it.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::browser {

// Pictures larger than this many pixels are not decoded (16 megapixels: a
// page's pictures, never a poster).
inline constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

struct BrowserImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top first
};

} // namespace plat::browser
