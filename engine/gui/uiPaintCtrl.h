// uiPaintCtrl: a texture mirrored by a 32-bit bitmap in a memory device
// context, so that its owner draws on it with GDI (text, outlines) and shows
// the result like any texture. A drawing pass is BeginDraw, GDI calls on
// GetDC, EndDraw.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/gui/GUI.h"
#include "engine/render/Texture.h"
#include "platform/Gdi.h"
#include "platform/Threads.h"

// The texture and its bitmap. Every resize makes a new texture (contents
// kept where the sizes overlap) and keeps the one it replaces alive until
// the next resize, since a frame may still be drawing it.
class PaintSurface {
public:
    PaintSurface();
    // Releases the retired textures under the lock, then the bitmap, the
    // context and the current texture; each texture exactly once.
    ~PaintSurface();
    PaintSurface(const PaintSurface&) = delete;
    PaintSurface& operator=(const PaintSurface&) = delete;

    // The same size: whether a texture exists. Otherwise a new texture of
    // w x h and its bitmap: 1, or 0 when either cannot be made.
    int Resize(int w, int h);

    plat::HDC GetDC() const { return m_hDC; }
    int GetTexture() const { return m_nTexture; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetRowBytes() const { return m_nRowBytes; }
    int GetRetiredCount();

    // Texture pixels into the bitmap, and back.
    void TextureToBitmap();
    void BitmapToTexture();

private:
    void DeleteBitmap();

    int m_nTexture = 0;
    uint32_t* m_pBits = nullptr;       // the texture's pixels
    plat::HDC m_hDC = nullptr;
    plat::HBITMAP m_hBitmap = nullptr; // selected into m_hDC
    plat::HGDIOBJ m_hOldBitmap = nullptr;
    void* m_pBitmapBits = nullptr;
    int m_nRowBytes = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    plat::CriticalSection m_lock;     // guards m_retired
    std::deque<int> m_retired;
};

class uiPaintCtrl : public GUI {
    KV_RUNTIME_CLASS(uiPaintCtrl)
public:
    uiPaintCtrl();
    ~uiPaintCtrl() override;
    int OnInitialize(int w, int h) override;
    int Draw(int x, int y, int w, int h) override;
    void OnSized(int w, int h) override;

    // Null without a surface.
    plat::HDC GetDC() const;
    // Fills the texture, copies it into the bitmap and shows the whole
    // texture at alpha; 1.
    int BeginDraw(uint32_t fillColour, int alpha);
    // Copies the bitmap back; pixels of keyColour become transparent, every
    // other one opaque; shows the whole texture at alpha; 1.
    int EndDraw(uint32_t keyColour, int alpha);

    PaintSurface* GetSurface() const { return m_pSurface.get(); }
    const TextureRegion& GetRegion() const { return m_region; }

private:
    void SetWholeRegion(int alpha);
    void DestroySurface();

    std::unique_ptr<PaintSurface> m_pSurface; // from OnInitialize until a resize fails
    TextureRegion m_region{0, 0, 0, 0, 0, 0};
};
