// Textures: Image32 images in POOL_TEXTURE, addressed by handle. Every
// function answers 0 (or null) for handle 0, a negative handle, one not below
// 65,536 or an empty slot, and logs nothing.
#pragma once

#include <cstdint>

class Image32;

// The unit that the painter, the animation player and the particles draw.
struct TextureRegion {
    int texture;
    int x, y, width, height;
    uint8_t alpha; // 0 invisible, 255 opaque
};

[[nodiscard]] int CreateTexture(int width, int height, uint32_t fillColour);
// size 0: pathOrData is a path read through the file layer; otherwise the
// file's bytes. The decoder is chosen by the first bytes.
[[nodiscard]] int LoadTexture(const void* pathOrData, unsigned size);
int ReleaseTexture(int handle);
// The image of a texture, or null.
Image32* GetTextureImage(int handle);
// exact non-zero: the width; 0: the row pitch in pixels.
int GetTextureWidth(int handle, int exact);
int GetTextureHeight(int handle);
uint32_t* GetTextureBits(int handle);
int SetTextureColorKey(int handle, int x, int y, int width, int height, uint32_t keyColour, int bitsPerPixel, const void* sourcePixels,
                       int sourcePitch);
int FillTexture(int handle, int x, int y, int width, int height, uint32_t colour);
int CopyTexture(int dst, int x, int y, int src, int srcX, int srcY, int width, int height);
