// The video callback's work on one frame: deciding whether it can be used,
// copying an exact 160 x 120 frame into a user's texture, and scaling any
// other size to 160 x 120 with the platform's halftone stretch.
//
// Frames come from the other players through the media server and are not
// trusted: a frame is used only when its header and its length agree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Types.h"
#include "platform/anychat/AnyChatSdk.h"

class Image32;

constexpr int kVideoWidth = 160;
constexpr int kVideoHeight = 120;
// A 160 x 120 frame of 24 bits: 480 bytes a row.
constexpr size_t kVideoFrameBytes = 57600;
// The largest frame that is scaled, on either side.
constexpr int kMaxScaledSide = 4096;

enum class VideoFrameKind {
    Dropped, // unusable: ignored
    Direct,  // exactly 160 x 120, 24 bits, at least 57,600 bytes
    Scaled,  // another size within bounds, 24 or 32 bits, every row there
};

VideoFrameKind ClassifyVideoFrame(const BracBitmapHeader& header, size_t length);

// Texture row r takes frame row 119 - r of a bottom-up 24-bit 160 x 120
// frame (57,600 bytes), each pixel opaque; texture is 160 x 120.
void CopyVideoFrame(const uint8_t* frame, Image32* texture);

// Scales a frame that ClassifyVideoFrame called Scaled into out (57,600
// bytes, bottom-up 24 bits) with a halftone stretch on the window's device
// context; every graphics object is released. False when the platform
// refuses a step.
bool ScaleVideoFrame(plat::HWND window, const BracBitmapHeader& header, const uint8_t* frame, uint8_t* out);
