// The GIF reader of the browser: the first frame of a GIF87a or GIF89a
// file in memory, placed on the file's logical screen, through giflib.
// Faces in chat pages are small animated GIFs; the page shows their first
// frame, as a still.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/browser/BrowserImage.h"

namespace plat::browser {

// Whether the block starts like a GIF file ("GIF87a" or "GIF89a").
bool IsGif(const std::uint8_t* data, std::size_t size);

// The first frame as 0xAARRGGBB pixels of the logical screen's size:
// transparent where the frame does not reach or its transparent colour
// index stands. False for anything that is not a readable GIF (a damaged
// block, no frame, no colour map, a screen of no pixels or of more than
// kMaxImagePixels); out is left empty then.
bool ReadGifFirstFrame(const std::uint8_t* data, std::size_t size, BrowserImage* out);

} // namespace plat::browser
