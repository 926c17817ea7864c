// Image32: the engine's only image, 32-bit 0xAARRGGBB pixels in rows from top
// to bottom, and every operation that writes pixels: fills, lines, outlines,
// copies, the blits of the four blend modes, tiles and colour keys.
//
// Sections of Image32.cpp: construction; clipping; fills and lines; copies
// and blits; tiles; import and colour key.
//
// The blend rules are exact (PixelMath.h); the rows run through the SIMD
// forms behind ActiveBlendRows() (BlendRows.h). Nothing here allocates except
// the constructors. Operations answer 1 when they drew something or
// succeeded, 0 when the clipping left nothing or an argument was refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/Types.h"

// The largest pixel block an image may have (256 MiB): no caller comes near
// it, and a hostile file cannot make the program allocate more.
constexpr size_t kMaxImageBytes = size_t(256) << 20;

// Row pitch in pixels: the width raised to a multiple of 4, plus 4 spare
// pixels. Answers 0 when the width is out of range.
int Image32Pitch(int width);

// Cuts (x, y, w, h) to a W x H surface. w or h 0 means up to the edge.
// Answers 0 when nothing is left (a negative w or h leaves nothing).
int ClipBlitRect(int surfaceWidth, int surfaceHeight, int* x, int* y, int* w, int* h);

class Image32 {
public:
    // Allocates and fills every word, the spare pixels included. A zero or
    // negative size, one above kMaxImageBytes or a failed allocation throws
    // the integer 0.
    Image32(int width, int height, uint32_t fillColour);
    // Wraps pixels owned by somebody else at the given row pitch (pixels).
    Image32(int width, int height, uint32_t* pixels, int pitchInPixels);
    ~Image32();
    Image32(const Image32&) = delete;
    Image32& operator=(const Image32&) = delete;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    uint32_t* Row(int y) { return m_pPixels + size_t(y) * m_nPitch; }
    const uint32_t* Row(int y) const { return m_pPixels + size_t(y) * m_nPitch; }

    int ClipRect(int* x, int* y, int* w, int* h) const;

    void Fill(uint32_t colour);
    int FillRect(int x, int y, int w, int h, uint32_t colour);
    int BlendFillRect(int x, int y, int w, int h, uint32_t colour);
    int DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
    int DrawRectOutline(int x, int y, int w, int h, uint32_t colour);

    // Blits: the source rectangle is cut to src, then the destination
    // rectangle (with what is left of w and h) to this image; the positions
    // are not shifted against each other, so callers pass rectangles inside
    // both images.
    int CopyRect(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h);
    int BlitAlpha(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h);
    int BlitAlphaConst(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha);
    int BlitAlphaTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour);
    int BlitAdd(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha);
    int BlitAddTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour);
    int BlitSub(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha);
    int BlitSubTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour);
    int BlitMul(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha);
    int BlitMulTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour);

    // Tiles src's region (srcX, srcY, srcW, srcH) over (x, y, w, h), cut to
    // clip when given. An empty area or an empty source region answers 0.
    int TileAlpha(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip);
    int TileAdd(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip);
    int TileSub(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip);
    int TileMul(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip);

    // Copies width x |height| pixels (32-bit as they are, 24-bit as opaque)
    // into the top-left; with flip the source rows are taken bottom first.
    // The source is only read.
    int ImportRows(const void* src, int srcPitchBytes, int width, int height, int bitsPerPixel, int flip);
    int ColorKey(int x, int y, int w, int h, uint32_t keyColour, int bitsPerPixel, const void* src, int srcPitchBytes);

    // Copies the source rectangle (cut to the image) to the device context
    // at (dstX, dstY), dstW x dstH, unscaled: the painter's present. 1 when
    // the platform copied it.
    int PaintToDC(plat::HDC dc, int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH) const;

    // Image files (ImageFile.cpp and the codec files). Each answers 1 or 0;
    // a failed write may leave an incomplete file.
    int WriteVgf(FILE* file, int compression) const;
    int SaveVgf(const char* path, int compression) const;
    int SaveBmp(const char* path) const;
    int SavePng(const char* path) const;
    int SaveJpeg(const char* path) const;
    int SaveTga(const char* path) const;

    bool m_bOwnsPixels;
    int m_nWidth;
    int m_nHeight;
    int m_nPitch;      // pixels
    int m_nPitchBytes; // m_nPitch x 4
    uint32_t* m_pPixels;

private:
    enum class Tile { Alpha, Add, Sub, Mul };
    int TileWith(Tile mode, int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip);
    template <class Row>
    int BlitRows(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, Row row);
};

// An image, or null where the constructor would throw.
[[nodiscard]] Image32* NewImage32(int width, int height, uint32_t fillColour);
