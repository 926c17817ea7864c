// The paint control and its surface. The platform has no bitmaps over
// caller memory, so the bitmap is a top-down DIB section as wide as the
// texture's row pitch: its rows line up byte for byte with the texture's,
// and the two copies between them are plain row copies.
#include "engine/gui/uiPaintCtrl.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/uiQuadCtrl.h"
#include "engine/render/Painter.h"

// [surface] -------------------------------------------------------------------

PaintSurface::PaintSurface()
{
    // The screen context serves only as the model for the memory context and goes back at once. If
    // no memory context can be made, m_hDC stays null and Resize answers 0 for a new size.
    plat::HDC screen = plat::GetDC(nullptr);
    m_hDC = plat::CreateCompatibleDC(screen);
    plat::ReleaseDC(nullptr, screen);
    if (m_hDC) {
        plat::SetMapMode(m_hDC, plat::MM_TEXT);
        plat::SetTextColor(m_hDC, 0xFFFFFF);
        plat::SetBkColor(m_hDC, 0);
        // Text leaves the pixels between its strokes untouched, so the fill from BeginDraw stays
        // visible around white glyphs.
        plat::SetBkMode(m_hDC, plat::TRANSPARENT);
    }
}

PaintSurface::~PaintSurface()
{
    {
        plat::ScopedCriticalSection hold(m_lock);
        for (int texture : m_retired) ReleaseTexture(texture);
        m_retired.clear();
    }
    // Needs the context to deselect the bitmap, so it comes before DeleteDC.
    DeleteBitmap();
    if (m_hDC) plat::DeleteDC(m_hDC);
    if (m_nTexture) ReleaseTexture(m_nTexture);
}

void PaintSurface::DeleteBitmap()
{
    if (!m_hBitmap) return;
    // GDI does not delete a bitmap that is selected into a context, so the original one is
    // selected back first.
    plat::SelectObject(m_hDC, m_hOldBitmap);
    plat::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    // Null bits turn both copy methods into no-ops until a new bitmap exists.
    m_pBitmapBits = nullptr;
    m_nRowBytes = 0;
}

// Goes in a fixed order: drop the old bitmap, make the texture, carry the contents over, retire
// the old texture, then build a bitmap that matches the new one.
int PaintSurface::Resize(int w, int h)
{
    if (w == m_nWidth && h == m_nHeight) return m_nTexture != 0;
    DeleteBitmap();
    int texture = w > 0 && h > 0 ? CreateTexture(w, h, 0) : 0;
    if (texture <= 0) return 0;
    if (m_nTexture) {
        CopyTexture(texture, 0, 0, m_nTexture, 0, 0, m_nWidth, m_nHeight);
        plat::ScopedCriticalSection hold(m_lock);
        m_retired.push_back(m_nTexture);
        // At most one texture stays retired. Going from A to B to C, the first step retires A; the
        // second retires B and releases A.
        if (m_retired.size() > 1) {
            ReleaseTexture(m_retired.front());
            m_retired.pop_front();
        }
    }
    // The new texture is the surface's from here on, so that it is released
    // once, also when its bitmap cannot be made.
    m_nTexture = texture;
    m_nWidth = w;
    m_nHeight = h;
    m_pBits = GetTextureBits(texture);
    if (!m_hDC || !m_pBits) return 0;

    plat::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(plat::BITMAPINFOHEADER);
    // The texture's row width, which may exceed w, makes the rows of both sides equally long.
    info.bmiHeader.biWidth = GetTextureWidth(texture, 0);
    // A negative height makes the bitmap top-down, so row 0 is the top row as in the texture.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = plat::BI_RGB;
    void* bits = nullptr;
    plat::HBITMAP bitmap = plat::CreateDIBSection(m_hDC, &info, plat::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) plat::DeleteObject(bitmap);
        return 0;
    }
    m_hBitmap = bitmap;
    m_pBitmapBits = bits;
    // The returned object is kept for DeleteBitmap to select back.
    m_hOldBitmap = plat::SelectObject(m_hDC, bitmap);
    plat::BITMAP desc{};
    plat::GetObjectA(bitmap, sizeof(desc), &desc);
    m_nRowBytes = desc.bmWidthBytes;
    // Brings the contents carried over from the old texture into the new bitmap as well.
    TextureToBitmap();
    return 1;
}

int PaintSurface::GetRetiredCount()
{
    plat::ScopedCriticalSection hold(m_lock);
    return static_cast<int>(m_retired.size());
}

void PaintSurface::TextureToBitmap()
{
    if (!m_pBitmapBits || !m_pBits) return;
    // Four bytes a pixel: a row of 128 pixels is 512 bytes, even if the surface is only 100 wide.
    const int textureRow = GetTextureWidth(m_nTexture, 0) * 4;
    // The shorter row bounds the copy, so neither side is read or written past its row.
    const int row = std::min(textureRow, m_nRowBytes);
    for (int y = 0; y < m_nHeight; ++y)
        std::memcpy(static_cast<char*>(m_pBitmapBits) + y * m_nRowBytes, reinterpret_cast<char*>(m_pBits) + y * textureRow,
                    static_cast<size_t>(row));
}

void PaintSurface::BitmapToTexture()
{
    if (!m_pBitmapBits || !m_pBits) return;
    const int textureRow = GetTextureWidth(m_nTexture, 0) * 4;
    const int row = std::min(textureRow, m_nRowBytes);
    for (int y = 0; y < m_nHeight; ++y)
        std::memcpy(reinterpret_cast<char*>(m_pBits) + y * textureRow, static_cast<char*>(m_pBitmapBits) + y * m_nRowBytes,
                    static_cast<size_t>(row));
}

// [control] -------------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiPaintCtrl, GUI);

uiPaintCtrl::uiPaintCtrl() = default;

uiPaintCtrl::~uiPaintCtrl()
{
    DestroySurface();
}

void uiPaintCtrl::DestroySurface()
{
    m_pSurface.reset();
    // The region names a texture that the surface has just released, so both are cleared together.
    m_region = TextureRegion{0, 0, 0, 0, 0, 0};
}

int uiPaintCtrl::OnInitialize(int w, int h)
{
    m_pSurface = std::make_unique<PaintSurface>();
    // A surface that could not be completed is dropped whole, so m_pSurface is either usable or
    // null.
    if (!m_pSurface->Resize(w, h)) {
        DestroySurface();
        return 0;
    }
    return 1;
}

void uiPaintCtrl::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    if (!m_pSurface) {
        m_region = TextureRegion{0, 0, 0, 0, 0, 0};
        return;
    }
    if (m_pSurface->Resize(w, h)) {
        // Points the region at the new texture and keeps the alpha. Before the first BeginDraw or
        // EndDraw that is 0, so Draw shows nothing yet.
        m_region = TextureRegion{m_pSurface->GetTexture(), 0, 0, w, h, m_region.alpha};
    } else {
        DestroySurface();
    }
}

plat::HDC uiPaintCtrl::GetDC() const
{
    return m_pSurface ? m_pSurface->GetDC() : nullptr;
}

// Requires a surface; both callers test for one. The alpha is cut to its low 8 bits.
void uiPaintCtrl::SetWholeRegion(int alpha)
{
    m_region = TextureRegion{m_pSurface->GetTexture(), 0, 0, m_pSurface->GetWidth(), m_pSurface->GetHeight(),
                             static_cast<uint8_t>(alpha)};
}

int uiPaintCtrl::BeginDraw(uint32_t fillColour, int alpha)
{
    if (m_pSurface && m_pSurface->GetTexture()) {
        FillTexture(m_pSurface->GetTexture(), 0, 0, m_pSurface->GetWidth(), m_pSurface->GetHeight(), fillColour);
        // The bitmap must receive the fill too, or the GDI calls that follow would draw over the
        // previous picture and EndDraw would bring it back.
        m_pSurface->TextureToBitmap();
        SetWholeRegion(alpha);
    }
    Invalidate(nullptr, 0);
    return 1;
}

int uiPaintCtrl::EndDraw(uint32_t keyColour, int alpha)
{
    if (m_pSurface && m_pSurface->GetTexture()) {
        // Has to precede the colour key, which works on the texture's pixels. GDI text and lines
        // do not maintain the alpha byte, so the key pass is what settles each pixel's opacity.
        m_pSurface->BitmapToTexture();
        SetTextureColorKey(m_pSurface->GetTexture(), 0, 0, m_pSurface->GetWidth(), m_pSurface->GetHeight(), keyColour, 32,
                           nullptr, 0);
        SetWholeRegion(alpha);
    }
    Invalidate(nullptr, 0);
    return 1;
}

int uiPaintCtrl::Draw(int x, int y, int w, int h)
{
    // Alpha 0 counts as nothing to show and still answers 1.
    if (!m_pSurface || !m_region.texture || m_region.alpha == 0) return 1;
    return DrawControlRegion(this, m_region, x, y, w, h);
}
