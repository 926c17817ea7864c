// The Painter: the software renderer of one window. Drawing calls only
// append commands to the current target's queues; Painter::EndScene runs the
// queue once, clipped to the dirty rectangle, into the back buffer and copies
// only the dirty rectangle to the window, so an unchanged window costs the
// queueing and nothing else.
//
// Per frame: BeginScene(0), an optional Clear, the drawing calls,
// EndScene(1). Rectangles are {left, top, right, bottom}, right and bottom
// exclusive; out-parameters may be null. Present, Screenshot, Resize,
// GetWidth, GetHeight, InvalidateAll and Shutdown act on the back buffer,
// the other slots on the current target.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"

class Scene;
class ParticleEmitter;
struct TextureRegion;

// Blend modes of the painter, the animation frames and the particles.
enum : int { BLEND_ALPHA = 1, BLEND_ADD = 2, BLEND_SUB = 3, BLEND_MUL = 4 };

// Screenshot file types; any other number writes VGF.
enum : int { SHOT_VGF = 18, SHOT_BMP = 19, SHOT_PNG = 20, SHOT_JPG = 21, SHOT_TGA = 22 };

class Painter {
public:
    Painter();
    virtual ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    virtual void Clear(uint32_t argb);
    // 0, with "Can't begin scene!" in the log, when a scene is open already.
    virtual int BeginScene(int sceneHandle);
    // Runs the queue; with present, copies the dirty area of the back buffer
    // to the window and answers 1 (else 0).
    virtual int EndScene(int present);
    // Copies src of the back buffer (null: the viewport) to the window at
    // dst (null: src), as for a repaint of the window.
    virtual int Present(plat::HWND hwnd, const plat::RECT* dst, const plat::RECT* src);
    virtual int DrawScene(int sceneHandle, int x, int y, int srcX, int srcY, int w, int h);
    // path null: "Shot%03d.<ext>" with the first free number in the
    // resource directory.
    virtual int Screenshot(const char* path, int type);
    virtual int Resize(int w, int h);
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void InvalidateAll();
    virtual void GetDirtyRect(plat::RECT* out);
    // w or h 0: the whole viewport.
    virtual void AddDirtyArea(int x, int y, int w, int h);
    virtual void AddDirtyRect(const plat::RECT* rect, plat::RECT* oldOut);
    virtual void GetClipRect(plat::RECT* out);
    // w or h 0 clears the clip.
    virtual void SetClipArea(int x, int y, int w, int h);
    virtual void SetClipRect(const plat::RECT* rect, plat::RECT* oldOut);
    virtual void GetStretchSource(plat::RECT* out);
    virtual void SetStretchSourceArea(int x, int y, int w, int h);
    virtual void SetStretchSource(const plat::RECT* rect, plat::RECT* oldOut);
    virtual void GetStretchDest(plat::RECT* out);
    virtual void SetStretchDestArea(int x, int y, int w, int h);
    virtual void SetStretchDest(const plat::RECT* rect, plat::RECT* oldOut);
    // on: drawing on, everything dirty; off: one more present, then nothing.
    virtual void EnableRendering(int on);
    // Modes outside 1 to 4 answer 0 and change nothing.
    virtual int SetBlendMode(int mode);
    virtual int GetBlendMode();
    // w and h both non-zero tile the region over w x h; otherwise the region
    // is drawn once at its own size. A non-zero tint draws the region's
    // coverage in the tint's colour.
    virtual int DrawImage(const plat::RECT* clip, int x, int y, int w, int h, uint32_t tint, uint32_t backColour,
                          const TextureRegion* region);
    // The first length characters (0: all) in the font of GetFont.
    virtual int DrawText(const plat::RECT* clip, int x, int y, int maxWidth, unsigned flags, uint32_t colour, uint32_t backColour,
                         const char* text, int length);
    virtual int DrawSurface(const plat::RECT* clip, int x, int y, int w, int h, uint32_t overlayColour, uint32_t backColour,
                            int surfaceHandle);
    virtual int DrawRect(const plat::RECT* clip, int x, int y, int w, int h, uint32_t borderColour, uint32_t fillColour);
    virtual int DrawLine(const plat::RECT* clip, int x0, int y0, int x1, int y1, uint32_t colour);
    // 0 selects none; answers the previous selection.
    virtual int SelectFont(int fontHandle);
    // The 12-pixel "宋体" made at set-up, never the selected one.
    virtual int GetDefaultFont();
    // The selected font, else the default font.
    virtual int GetFont();
    // A new emitter owned by the caller, or null.
    virtual ParticleEmitter* CreateParticleEmitter(const void* params, int paramsSize, const TextureRegion* region, int offsetX,
                                                   int offsetY);
    virtual int Init(plat::HWND hwnd, int w, int h);
    // Deletes the back buffer and releases the default font; 1.
    virtual int Shutdown();

    // The back buffer (null before the first Resize); for the window layer
    // and tests.
    Scene* BackBuffer() const { return m_pBackBuffer; }
    plat::HWND Window() const { return m_hWnd; }

private:
    plat::HWND m_hWnd = nullptr;
    int m_nDefaultFont = 0;
    int m_nSelectedFont = 0;
    bool m_bSceneOpen = false;
    Scene* m_pBackBuffer = nullptr; // owned
    Scene* m_pTarget = nullptr;     // the back buffer or a scene of POOL_SCENE
};

// A new painter set up with Init, or null (the object deleted).
[[nodiscard]] Painter* CreatePainter(plat::HWND hwnd, int w, int h);
// Shutdown, delete, *painter = null.
void DestroyPainter(Painter** painter);

// The owner of a painter made by CreatePainter: DestroyPainter when it goes.
struct PainterDeleter {
    void operator()(Painter* painter) const { DestroyPainter(&painter); }
};
using PainterPtr = std::unique_ptr<Painter, PainterDeleter>;
