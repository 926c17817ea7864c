// Image32: construction, clipping and every pixel operation.
//
// [SECTION] construction
// [SECTION] clipping
// [SECTION] fills and lines
// [SECTION] copies and blits
// [SECTION] tiles
// [SECTION] import, colour key and device context
#include "engine/render/Image32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/render/BlendRows.h"
#include "engine/render/PixelMath.h"
#include "platform/Gdi.h"

// [SECTION] construction

int Image32Pitch(int width)
{
    if (width <= 0 || width > int(kMaxImageBytes / 4) - 8) return 0;
    return (width + 3) / 4 * 4 + 4;
}

namespace {

// The pixel block's size in words, or 0 when the size is refused.
size_t ImageWords(int width, int height)
{
    int pitch = Image32Pitch(width);
    if (pitch == 0 || height <= 0) return 0;
    if (size_t(height) > kMaxImageBytes / 4 / size_t(pitch)) return 0;
    return size_t(pitch) * size_t(height);
}

} // namespace

Image32::Image32(int width, int height, uint32_t fillColour)
{
    size_t words = ImageWords(width, height);
    if (words == 0) throw 0;
    m_pPixels = new (std::nothrow) uint32_t[words];
    if (!m_pPixels) throw 0;
    m_bOwnsPixels = true;
    m_nWidth = width;
    m_nHeight = height;
    m_nPitch = Image32Pitch(width);
    m_nPitchBytes = m_nPitch * 4;
    Fill(fillColour);
}

Image32::Image32(int width, int height, uint32_t* pixels, int pitchInPixels)
{
    if (width <= 0 || height <= 0) throw 0;
    m_bOwnsPixels = false;
    m_nWidth = width;
    m_nHeight = height;
    m_nPitch = pitchInPixels;
    m_nPitchBytes = pitchInPixels * 4;
    m_pPixels = pixels;
}

Image32::~Image32()
{
    if (m_bOwnsPixels) delete[] m_pPixels;
}

Image32* NewImage32(int width, int height, uint32_t fillColour)
{
    try {
        return new Image32(width, height, fillColour);
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// [SECTION] clipping

int ClipBlitRect(int W, int H, int* x, int* y, int* w, int* h)
{
    // A negative size is nothing to draw (the loops below would run no row,
    // but the answer must say so).
    if (*w < 0 || *h < 0) return 0;
    if (*x < 0) {
        long long nw = (long long)*w + *x;
        if (nw <= 0) return 0;
        *w = int(nw);
        *x = 0;
    }
    if (*y < 0) {
        long long nh = (long long)*h + *y;
        if (nh <= 0) return 0;
        *h = int(nh);
        *y = 0;
    }
    if (*x >= W || *y >= H) return 0;
    if ((long long)*x + *w > W) *w = W - *x;
    if ((long long)*y + *h > H) *h = H - *y;
    if (*w == 0) *w = W - *x;
    if (*h == 0) *h = H - *y;
    return 1;
}

int Image32::ClipRect(int* x, int* y, int* w, int* h) const
{
    return ClipBlitRect(m_nWidth, m_nHeight, x, y, w, h);
}

// [SECTION] fills and lines

void Image32::Fill(uint32_t colour)
{
    size_t words = size_t(m_nPitch) * size_t(m_nHeight);
    for (size_t i = 0; i < words; ++i) m_pPixels[i] = colour;
}

int Image32::FillRect(int x, int y, int w, int h, uint32_t colour)
{
    if (!ClipRect(&x, &y, &w, &h)) return 0;
    auto fill = ActiveBlendRows().fill;
    for (int j = 0; j < h; ++j) fill(Row(y + j) + x, w, colour);
    return 1;
}

int Image32::BlendFillRect(int x, int y, int w, int h, uint32_t colour)
{
    if (!ClipRect(&x, &y, &w, &h)) return 0;
    auto blend = ActiveBlendRows().blendFill;
    for (int j = 0; j < h; ++j) blend(Row(y + j) + x, w, colour);
    return 1;
}

int Image32::DrawLine(int x0, int y0, int x1, int y1, uint32_t colour)
{
    // Bresenham with doubled steps; 64-bit so that far ends cannot overflow.
    long long x = x0, y = y0;
    long long dx = 2 * ((long long)x1 - x0), dy = 2 * ((long long)y1 - y0);
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    auto plot = [&](long long px, long long py) {
        if (px >= 0 && py >= 0 && px < m_nWidth && py < m_nHeight) {
            uint32_t* p = Row(int(py)) + px;
            *p = pixel::BlendPixel(*p, colour);
        }
    };
    if (dy < dx) {
        long long err = dy - dx / 2;
        for (;;) {
            plot(x, y);
            if (x == x1) break;
            if (err >= 0) {
                y += sy;
                err -= dx;
            }
            x += sx;
            err += dy;
        }
    } else {
        long long err = dx - dy / 2;
        for (;;) {
            plot(x, y);
            if (y == y1) break;
            if (err >= 0) {
                x += sx;
                err -= dy;
            }
            y += sy;
            err += dx;
        }
    }
    return 1;
}

int Image32::DrawRectOutline(int x, int y, int w, int h, uint32_t colour)
{
    if (!ClipRect(&x, &y, &w, &h)) return 0;
    int r = x + w - 1, b = y + h - 1;
    DrawLine(x, y, r, y, colour);
    DrawLine(r, y, r, b, colour);
    DrawLine(r, b, x, b, colour);
    DrawLine(x, b, x, y, colour);
    return 1;
}

// [SECTION] copies and blits

template <class RowOp>
int Image32::BlitRows(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, RowOp row)
{
    if (!src) return 0;
    if (!ClipBlitRect(src->m_nWidth, src->m_nHeight, &srcX, &srcY, &w, &h)) return 0;
    if (!ClipRect(&dstX, &dstY, &w, &h)) return 0;
    for (int j = 0; j < h; ++j) row(Row(dstY + j) + dstX, src->Row(srcY + j) + srcX, w);
    return 1;
}

int Image32::CopyRect(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h)
{
    if (!src) return 0;
    if (!ClipBlitRect(src->m_nWidth, src->m_nHeight, &srcX, &srcY, &w, &h)) return 0;
    if (!ClipRect(&dstX, &dstY, &w, &h)) return 0;
    // Within one image the rows may overlap: walk them so that none is
    // overwritten before it is read.
    bool upward = src == this && dstY > srcY;
    for (int i = 0; i < h; ++i) {
        int j = upward ? h - 1 - i : i;
        std::memmove(Row(dstY + j) + dstX, src->Row(srcY + j) + srcX, size_t(w) * 4);
    }
    return 1;
}

int Image32::BlitAlpha(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h)
{
    auto op = ActiveBlendRows().alpha;
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, [op](uint32_t* d, const uint32_t* s, int n) { op(d, s, n); });
}

int Image32::BlitAlphaConst(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha)
{
    uint32_t k = uint32_t(alpha) & 0xFF;
    if (k == 255) return BlitAlpha(dstX, dstY, src, srcX, srcY, w, h);
    auto op = ActiveBlendRows().alphaConst;
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, [op, k](uint32_t* d, const uint32_t* s, int n) {
        if (k) op(d, s, n, k);
    });
}

namespace {

// The forms whose row takes a constant or tint that draws nothing at 0.
template <class Op>
auto WithArg(Op op, uint32_t arg, uint32_t k)
{
    return [op, arg, k](uint32_t* d, const uint32_t* s, int n) {
        if (k) op(d, s, n, arg);
    };
}

} // namespace

int Image32::BlitAlphaTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour)
{
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().alphaTint, colour, colour >> 24));
}

int Image32::BlitAdd(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha)
{
    uint32_t k = uint32_t(alpha) & 0xFF;
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().add, k, k));
}

int Image32::BlitAddTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour)
{
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().addTint, colour, colour >> 24));
}

int Image32::BlitSub(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha)
{
    uint32_t k = uint32_t(alpha) & 0xFF;
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().sub, k, k));
}

int Image32::BlitSubTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour)
{
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().subTint, colour, colour >> 24));
}

int Image32::BlitMul(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, int alpha)
{
    uint32_t k = uint32_t(alpha) & 0xFF;
    return BlitRows(dstX, dstY, src, srcX, srcY, w, h, WithArg(ActiveBlendRows().mul, k, k));
}

// Grey with a tint is the alpha tint: a glyph-style coverage blit.
int Image32::BlitMulTint(int dstX, int dstY, const Image32* src, int srcX, int srcY, int w, int h, uint32_t colour)
{
    return BlitAlphaTint(dstX, dstY, src, srcX, srcY, w, h, colour);
}

// [SECTION] tiles

namespace {
// A region of at most kSmallTile pixels is repeated to at least
// kWideTile x kTallTile before it is tiled.
constexpr long long kSmallTile = 64 * 64, kWideTile = 256, kTallTile = 64;
} // namespace

int Image32::TileWith(Tile mode, int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha,
                      const plat::RECT* clip)
{
    // An empty source region tiles nothing (and must not be divided by).
    if (!src || srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0) return 0;
    long long left = x, top = y, right = (long long)x + w, bottom = (long long)y + h;
    if (clip) {
        if (clip->left > left) left = clip->left;
        if (clip->top > top) top = clip->top;
        if (clip->right < right) right = clip->right;
        if (clip->bottom < bottom) bottom = clip->bottom;
        if (left >= right || top >= bottom) return 0;
    }
    long long tw = w >= srcW ? srcW : w, th = h >= srcH ? srcH : h;
    long long cols = w >= srcW ? w / srcW + (w % srcW ? 1 : 0) : 1;
    long long rows = h >= srcH ? h / srcH + (h % srcH ? 1 : 0) : 1;
    uint32_t k = uint32_t(alpha) & 0xFF;
    if (k == 0) return 1;

    // Tiles wholly outside the area or the image draw nothing: only the
    // columns and rows that can reach both are walked.
    long long visL = left > 0 ? left : 0, visT = top > 0 ? top : 0;
    long long visR = right < m_nWidth ? right : m_nWidth, visB = bottom < m_nHeight ? bottom : m_nHeight;
    if (visL >= visR || visT >= visB) return 1;

    // A small region costs a blit per copy: a 1 x 1 region over a window is
    // some 800,000 of them. It is first repeated into a bigger tile (whole
    // copies from the same origin, so each pixel takes the same source
    // pixel), which is then tiled with a few wide blits.
    const bool small = tw * th <= kSmallTile && srcX >= 0 && srcY >= 0 && (long long)srcX + srcW <= src->m_nWidth &&
                       (long long)srcY + srcH <= src->m_nHeight;
    const long long across = tw < kWideTile && cols > 1 ? std::min(cols, (kWideTile + tw - 1) / tw) : 1;
    const long long down = th < kTallTile && rows > 1 ? std::min(rows, (kTallTile + th - 1) / th) : 1;
    if (small && (across > 1 || down > 1)) {
        const int bigW = int(tw * across), bigH = int(th * down);
        thread_local std::vector<uint32_t> scratch;
        scratch.resize(size_t(bigW) * size_t(bigH));
        for (int j = 0; j < bigH; ++j) {
            const uint32_t* in = src->Row(srcY + int(j % th)) + srcX;
            uint32_t* out = scratch.data() + size_t(j) * size_t(bigW);
            for (long long i = 0; i < across; ++i) std::memcpy(out + i * tw, in, size_t(tw) * 4);
        }
        Image32 big(bigW, bigH, scratch.data(), bigW);
        return TileWith(mode, x, y, w, h, &big, 0, 0, bigW, bigH, alpha, clip);
    }

    long long i0 = visL > x ? (visL - x) / tw : 0, i1 = (visR - 1 - x) / tw;
    long long j0 = visT > y ? (visT - y) / th : 0, j1 = (visB - 1 - y) / th;
    if (visR - 1 < x || visB - 1 < y) return 1;
    if (i1 >= cols) i1 = cols - 1;
    if (j1 >= rows) j1 = rows - 1;

    for (long long j = j0; j <= j1; ++j) {
        long long ty = y + j * th;
        // Cut to the image here: a blit cuts its destination without moving
        // its source.
        long long pt = ty > visT ? ty : visT, pb = ty + th < visB ? ty + th : visB;
        if (pt >= pb) continue;
        for (long long i = i0; i <= i1; ++i) {
            long long tx = x + i * tw;
            long long pl = tx > visL ? tx : visL, pr = tx + tw < visR ? tx + tw : visR;
            if (pl >= pr) continue;
            int dx = int(pl), dy = int(pt), pw = int(pr - pl), ph = int(pb - pt);
            int sx = srcX + int(pl - tx), sy = srcY + int(pt - ty);
            switch (mode) {
            case Tile::Alpha:
                if (k == 255) BlitAlpha(dx, dy, src, sx, sy, pw, ph);
                else BlitAlphaConst(dx, dy, src, sx, sy, pw, ph, int(k));
                break;
            case Tile::Add: BlitAdd(dx, dy, src, sx, sy, pw, ph, int(k)); break;
            case Tile::Sub: BlitSub(dx, dy, src, sx, sy, pw, ph, int(k)); break;
            case Tile::Mul: BlitMul(dx, dy, src, sx, sy, pw, ph, int(k)); break;
            }
        }
    }
    return 1;
}

int Image32::TileAlpha(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip)
{
    return TileWith(Tile::Alpha, x, y, w, h, src, srcX, srcY, srcW, srcH, alpha, clip);
}

int Image32::TileAdd(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip)
{
    return TileWith(Tile::Add, x, y, w, h, src, srcX, srcY, srcW, srcH, alpha, clip);
}

int Image32::TileSub(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip)
{
    return TileWith(Tile::Sub, x, y, w, h, src, srcX, srcY, srcW, srcH, alpha, clip);
}

int Image32::TileMul(int x, int y, int w, int h, const Image32* src, int srcX, int srcY, int srcW, int srcH, int alpha, const plat::RECT* clip)
{
    return TileWith(Tile::Mul, x, y, w, h, src, srcX, srcY, srcW, srcH, alpha, clip);
}

// [SECTION] import, colour key and device context

int Image32::ImportRows(const void* src, int srcPitchBytes, int width, int height, int bpp, int flip)
{
    if (!src || !m_pPixels) return 0;
    int rows = height < 0 ? -height : height;
    if (width < 0 || width > m_nWidth || height == INT32_MIN || rows > m_nHeight) return 0;
    if (bpp != 32 && bpp != 24) return 0;
    const auto* base = static_cast<const uint8_t*>(src);
    for (int j = 0; j < rows; ++j) {
        // Flipping picks the rows in reverse; the caller's buffer stays.
        const uint8_t* in = base + (long long)(flip ? rows - 1 - j : j) * srcPitchBytes;
        uint32_t* out = Row(j);
        if (bpp == 32) {
            std::memcpy(out, in, size_t(width) * 4);
        } else {
            for (int i = 0; i < width; ++i)
                out[i] = 0xFF000000u | uint32_t(in[3 * i]) | uint32_t(in[3 * i + 1]) << 8 | uint32_t(in[3 * i + 2]) << 16;
        }
    }
    return 1;
}

int Image32::ColorKey(int x, int y, int w, int h, uint32_t key, int bpp, const void* src, int srcPitchBytes)
{
    if (!ClipRect(&x, &y, &w, &h)) return 0;
    uint32_t rgb = key & 0x00FFFFFFu;
    if (!src) {
        if (bpp == 24) return 1;
        if (bpp != 32) return 0;
        for (int j = 0; j < h; ++j) {
            uint32_t* p = Row(y + j) + x;
            for (int i = 0; i < w; ++i) p[i] = (p[i] & 0x00FFFFFFu) | ((p[i] & 0x00FFFFFFu) == rgb ? 0 : 0xFF000000u);
        }
        return 1;
    }
    if (bpp != 32 && bpp != 24) return 0;
    // With a source the whole image is filled from it; the rectangle only
    // decides whether anything is done.
    const auto* base = static_cast<const uint8_t*>(src);
    for (int j = 0; j < m_nHeight; ++j) {
        const uint8_t* in = base + (long long)j * srcPitchBytes;
        uint32_t* out = Row(j);
        for (int i = 0; i < m_nWidth; ++i) {
            if (bpp == 32) {
                uint32_t s;
                std::memcpy(&s, in + 4 * i, 4);
                out[i] = (s & 0x00FFFFFFu) == rgb ? s & 0x00FFFFFFu : s;
            } else {
                uint32_t s = uint32_t(in[3 * i]) | uint32_t(in[3 * i + 1]) << 8 | uint32_t(in[3 * i + 2]) << 16;
                out[i] = s == rgb ? s : s | 0xFF000000u;
            }
        }
    }
    return 1;
}

int Image32::PaintToDC(plat::HDC dc, int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH) const
{
    if (!dc || dstW <= 0 || dstH <= 0) return 0;
    if (!ClipRect(&srcX, &srcY, &srcW, &srcH)) return 0;
    // The whole image as a top-down bitmap as wide as the row pitch; the
    // bits handed over start at row srcY and hold srcH scan lines.
    plat::BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(plat::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_nPitch;
    info.bmiHeader.biHeight = -m_nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = plat::BI_RGB;
    return plat::SetDIBitsToDevice(dc, dstX, dstY, plat::DWORD(dstW), plat::DWORD(dstH), srcX, srcY, plat::UINT(srcY), plat::UINT(srcH), Row(srcY),
                                   &info, plat::DIB_RGB_COLORS) != 0;
}
