// Shared fixtures of the font, painter and particle tests: a glyph source of
// known metrics, a window stand-in that records what the painter presents,
// and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "engine/render/PainterScene.h"

namespace paintertest {

inline void InitPoolsOnce()
{
    static int once = InitHandlePools();
    (void)once;
}

// Metrics of the system's default font: height 12, ascent 10, average width
// 6, maximum width 12. Every glyph is a solid box: 4 x 8 for single bytes,
// 10 x 8 for double bytes, one pixel right of the pen and one below the cell
// top. ' ' is blank; 'S' answers a buffer shorter than its rows; 'G' gives
// grey level 200 and 'g' level 32; 0xFF is a code without glyph.
class FakeGlyphs : public XGlyphSource {
public:
    FakeGlyphs()
    {
        m_metrics.tmHeight = 12;
        m_metrics.tmAscent = 10;
        m_metrics.tmDescent = 2;
        m_metrics.tmAveCharWidth = 6;
        m_metrics.tmMaxCharWidth = 12;
        m_metrics.tmWeight = 400;
    }
    const plat::TEXTMETRICA& Metrics() const override { return m_metrics; }
    plat::DWORD GetGlyphOutline(plat::UINT code, plat::UINT format, plat::GLYPHMETRICS* box, plat::DWORD bufSize, void* buf) override
    {
        ++Calls()[code];
        if (code == 0xFF) return plat::GDI_ERROR;
        *box = plat::GLYPHMETRICS{};
        if (code == ' ') {
            box->gmBlackBoxX = box->gmBlackBoxY = 1;
            return 0;
        }
        const unsigned w = code > 0xFF ? 10 : 4, h = 8;
        box->gmBlackBoxX = w;
        box->gmBlackBoxY = h;
        box->gmptGlyphOrigin = plat::POINT{1, 9};
        const bool grey = format == plat::GGO_GRAY8_BITMAP;
        const uint32_t pitch = grey ? (w + 3) / 4 * 4 : (w + 31) / 32 * 4;
        uint32_t size = pitch * h;
        if (code == 'S') size = pitch * (h - 1);
        if (!buf || bufSize == 0) return size;
        if (bufSize < size) return plat::GDI_ERROR;
        auto* out = static_cast<uint8_t*>(buf);
        std::memset(out, 0, size);
        for (uint32_t y = 0; y < h && (y + 1) * pitch <= size; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                if (grey) {
                    out[y * pitch + x] = code == 'G' ? 200 : code == 'g' ? 32 : 64;
                } else {
                    out[y * pitch + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
        return size;
    }

    static std::map<uint32_t, int>& Calls()
    {
        static std::map<uint32_t, int> calls;
        return calls;
    }
    static plat::LOGFONTA& LastDesc()
    {
        static plat::LOGFONTA desc{};
        return desc;
    }
    static std::unique_ptr<XGlyphSource> Make(plat::HDC, const plat::LOGFONTA& desc)
    {
        LastDesc() = desc;
        return std::make_unique<FakeGlyphs>();
    }

private:
    plat::TEXTMETRICA m_metrics{};
};

// Fonts made while it lives come from FakeGlyphs.
class UseFakeGlyphs {
public:
    UseFakeGlyphs() : m_old(SetXGlyphSourceFactory(FakeGlyphs::Make)) { FakeGlyphs::Calls().clear(); }
    ~UseFakeGlyphs() { SetXGlyphSourceFactory(m_old); }

private:
    XGlyphSourceFactory m_old;
};

// The window side of a present: every rectangle copied and the window's
// pixels, as a window surface would hold them.
struct WindowRecord {
    std::vector<plat::RECT> presents;
    std::unique_ptr<Image32> pixels;
};

inline WindowRecord& Window()
{
    static WindowRecord record;
    return record;
}

inline int RecordPresent(plat::HWND, const Image32& image, const plat::RECT& dst, const plat::RECT& src)
{
    WindowRecord& w = Window();
    w.presents.push_back(dst);
    if (!w.pixels || w.pixels->m_nWidth < image.m_nWidth || w.pixels->m_nHeight < image.m_nHeight) {
        w.pixels.reset(new Image32(image.m_nWidth, image.m_nHeight, 0));
    }
    w.pixels->CopyRect(dst.left, dst.top, &image, src.left, src.top, src.right - src.left, src.bottom - src.top);
    return 1;
}

// Presents go to Window() while it lives.
class RecordPresents {
public:
    RecordPresents() : m_old(SetPainterPresent(RecordPresent))
    {
        Window().presents.clear();
        Window().pixels.reset();
    }
    ~RecordPresents() { SetPainterPresent(m_old); }

private:
    PainterPresentFn m_old;
};

inline plat::HWND FakeWindow() { return reinterpret_cast<plat::HWND>(uintptr_t(0x1000)); }

inline uint32_t Pixel(const Image32& img, int x, int y) { return img.Row(y)[x]; }

// Pixels of the rectangle that differ from colour.
inline int CountNot(const Image32& img, plat::RECT r, uint32_t colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += Pixel(img, x, y) != colour;
    }
    return n;
}

// The bounding box of the pixels that differ from colour ({0,0,0,0}: none).
inline plat::RECT InkBox(const Image32& img, uint32_t colour)
{
    plat::RECT box{0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < img.m_nHeight; ++y) {
        for (int x = 0; x < img.m_nWidth; ++x) {
            if (Pixel(img, x, y) == colour) continue;
            if (!any) {
                box = plat::RECT{x, y, x + 1, y + 1};
                any = true;
            }
            if (x < box.left) box.left = x;
            if (x + 1 > box.right) box.right = x + 1;
            if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    }
    return box;
}

} // namespace paintertest
