// The painter's drawing targets. A DibSurface is a 32-bit image (the back
// buffer of a window, or a plain image without one); a Scene adds the
// rectangles and the queues of commands that Painter::EndScene runs, clipped
// to the dirty rectangle. Only the painter and its tests use this header.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/MemoryBuffer.h"
#include "engine/render/Texture.h"
#include "platform/Types.h"

class Image32;

// What Painter::DrawSurface draws: an object of POOL_SURFACE.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Draws itself into image at (x, y) with (w, h); w or h 0: its own size.
    virtual void DrawInto(Image32* image, int x, int y, int w, int h) = 0;
};

// How a back buffer reaches its window: the part src of the image is copied
// to the window at dst. The platform's is SetDIBitsToDevice into the
// window's DC; tests put a recorder in its place.
using PainterPresentFn = int (*)(plat::HWND window, const Image32& image, const plat::RECT& dst, const plat::RECT& src);
int PresentToWindow(plat::HWND window, const Image32& image, const plat::RECT& dst, const plat::RECT& src);
// Replaces the copy (null: PresentToWindow); answers the old one.
PainterPresentFn SetPainterPresent(PainterPresentFn fn);
PainterPresentFn GetPainterPresent();

enum PaintKind { PAINT_IMAGE = 0, PAINT_TEXT = 1, PAINT_SURFACE = 3, PAINT_RECT = 4, PAINT_LINE = 5 };

struct PaintCommand {
    int kind;
    plat::RECT clip; // empty = none
    int param;       // index of the parameter record
    int blend;
    int extra;       // image or text record index; surface handle
};

struct PaintParams {
    int x, y;
    uint32_t colour1;
    int third, fourth;
    uint32_t colour2;
};

struct PaintText {
    int font;
    int offset;  // in the string pool
    int length;  // bytes with the terminator
    int maxWidth;
    unsigned flags;
};

// With a window the image wraps the pixels of a 32-bit top-down DIB section
// selected into a memory DC compatible with the window's; without one (or
// when the window has no DC) it is a plain image.
class DibSurface {
public:
    explicit DibSurface(plat::HWND window);
    virtual ~DibSurface();
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    Image32* GetImage() const { return m_pImage.get(); }
    plat::HDC GetDC() const { return m_dc; }
    // Keeps the image when it holds w x h already; 0 when a new one cannot
    // be made.
    int Resize(int w, int h);
    // Copies src onto dst inside the image, scaled (nearest pixel); src is
    // cut at the image's size and dst scaled by the same proportion.
    void StretchBlit(const plat::RECT& src, const plat::RECT& dst);

protected:
    plat::HWND m_window;
    plat::HDC m_dc = nullptr;
    plat::HBITMAP m_bitmap = nullptr;
    std::unique_ptr<Image32> m_pImage;
};

class Scene : public DibSurface {
public:
    explicit Scene(plat::HWND window);
    ~Scene() override;

    int Resize(int w, int h);
    void ResetQueues();
    void Execute();
    int PresentDirty(plat::HWND window);
    int PresentRect(plat::HWND window, const plat::RECT* dst, const plat::RECT* src);
    int SaveImage(const char* path, int type);

    // Unites rect (null: the viewport), cut to the viewport, into the dirty
    // rectangle; oldOut gets the old one.
    void AddDirtyRect(const plat::RECT* rect, plat::RECT* oldOut);
    void EnableRendering(int on);
    void SetStretchSource(const plat::RECT* rect, plat::RECT* oldOut);
    void SetStretchDest(const plat::RECT* rect, plat::RECT* oldOut);

    // The queues; each answers 1 or 0 as the painter's drawing calls do.
    int QueueImage(const plat::RECT* clip, int x, int y, int w, int h, uint32_t tint, uint32_t back, const TextureRegion* region);
    int QueueText(const plat::RECT* clip, int x, int y, int maxWidth, unsigned flags, uint32_t colour, uint32_t back,
                  const char* text, int length, int fontHandle);
    int QueueSurface(const plat::RECT* clip, int x, int y, int w, int h, uint32_t overlay, uint32_t back, int handle);
    int QueueRect(const plat::RECT* clip, int x, int y, int w, int h, uint32_t border, uint32_t fill);
    int QueueLine(const plat::RECT* clip, int x0, int y0, int x1, int y1, uint32_t colour);
    // Queues this scene's image (source srcX, srcY, w, h) into target.
    int DrawInto(Scene* target, int x, int y, int srcX, int srcY, int w, int h);

    int CommandCount() const { return int(m_commands.Used()); }
    int TextureHandle() const { return m_nTexture; }

    plat::RECT m_viewport{};
    plat::RECT m_dirty{};
    plat::RECT m_clip{};
    plat::RECT m_stretchSource{};
    plat::RECT m_stretchDest{};
    bool m_bStretch = false;
    int m_nState = 0; // 0 on, 2 off after the next present, 1 off
    int m_nBlend = 1;
    uint32_t m_clearColour = 0;

private:
    // The effective clip of a call: false when the call's clip and the
    // scene's do not meet (the call then queues nothing).
    bool EffectiveClip(const plat::RECT* clip, plat::RECT* out) const;
    int Append(int kind, const plat::RECT& clip, const PaintParams& params, int extra);
    void UpdateStretch();
    // Reports the old rectangle, makes it dirty and stores the new one.
    void SetStretchRect(plat::RECT* slot, const plat::RECT* rect, plat::RECT* oldOut);
    void RunImage(const PaintCommand& c, const PaintParams& p, const plat::RECT& r);
    void RunText(const PaintCommand& c, const PaintParams& p, const plat::RECT& r);
    void RunSurface(const PaintCommand& c, const PaintParams& p);
    void RunRect(const PaintParams& p, const plat::RECT& r);
    void RunLine(const PaintParams& p, const plat::RECT& r);

    int m_nTexture = 0;
    TextureRegion m_region{};
    MemoryBuffer m_commands;
    MemoryBuffer m_params;
    MemoryBuffer m_images;
    MemoryBuffer m_texts;
    MemoryBuffer m_strings;
};
