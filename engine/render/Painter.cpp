// The painter's slots over its back buffer and the current target.
#include "engine/render/Painter.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Particle.h"
#include "engine/render/PainterScene.h"

// Turns the painter's calls into calls on a Scene: the back buffer, which the painter owns, or a
// scene looked up by handle, which it borrows until EndScene. Init makes the default font and,
// through Resize, the back buffer; while there is no target the drawing calls answer 0. BeginScene
// picks the target and empties its queues, the drawing calls append to them, and EndScene executes
// them and returns the target to the back buffer. Clip, dirty area, stretch rectangles and blend
// mode live in the scene, while the font selection lives in the painter and so carries over
// between targets.
Painter::Painter() = default;

Painter::~Painter() { Shutdown(); }

// The window is stored before Resize runs, because Resize builds the back buffer from m_hWnd. A
// painter that already has a back buffer is refused, so a second Init needs a Shutdown first. A
// negative size passes the zero test here, fails in Resize and ends in Shutdown, which gives the
// font back.
int Painter::Init(plat::HWND hwnd, int w, int h)
{
    if (!hwnd) return 0;
    m_hWnd = hwnd;
    if (w == 0 || h == 0 || m_pBackBuffer) return 0;
    m_nDefaultFont = CreateXFont("宋体", 12, 0, 0);
    m_nSelectedFont = 0;
    if (!m_nDefaultFont || !Resize(w, h)) {
        Shutdown();
        return 0;
    }
    return 1;
}

// Resets what it frees to null or 0, so it can run twice: DestroyPainter calls it and then the
// destructor calls it again. With m_pTarget null the drawing slots answer 0 until another Init.
int Painter::Shutdown()
{
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
    m_pTarget = nullptr;
    m_bSceneOpen = false;
    if (m_nDefaultFont) ReleaseXFont(m_nDefaultFont);
    m_nDefaultFont = 0;
    return 1;
}

Painter* CreatePainter(plat::HWND hwnd, int w, int h)
{
    auto* painter = new (std::nothrow) Painter;
    if (!painter) return nullptr;
    if (!painter->Init(hwnd, w, h)) {
        delete painter;
        return nullptr;
    }
    return painter;
}

void DestroyPainter(Painter** painter)
{
    if (!painter || !*painter) return;
    (*painter)->Shutdown();
    delete *painter;
    *painter = nullptr;
}

// The first call makes the back buffer and points the target at it. Later calls resize the same
// object, so pointers to the Scene stay valid.
int Painter::Resize(int w, int h)
{
    if (w <= 0 || h <= 0) return 0;
    if (!m_pBackBuffer) {
        m_pBackBuffer = new (std::nothrow) Scene(m_hWnd);
        if (!m_pBackBuffer) return 0;
        m_pTarget = m_pBackBuffer;
    }
    return m_pBackBuffer->Resize(w, h);
}

void Painter::Clear(uint32_t argb)
{
    // The colour waits in the scene until Execute, and ResetQueues leaves it alone, so a Clear
    // before BeginScene still counts for that scene. Colour 0 means that no clear is pending, so
    // Clear(0) cancels an earlier one.
    if (m_pTarget) m_pTarget->m_clearColour = argb;
}

int Painter::BeginScene(int sceneHandle)
{
    if (m_bSceneOpen) {
        // Kept in the log only: inside the frame loop a box would stop the
        // loop and come back every frame.
        LogPrintf(LOG_INFO, "Can't begin scene!");
        return 0;
    }
    m_bSceneOpen = true;
    // Handle 0 and a handle the pool cannot resolve both end at the back buffer.
    auto* scene = sceneHandle ? static_cast<Scene*>(GetHandlePool(POOL_SCENE).Get(sceneHandle)) : nullptr;
    m_pTarget = scene ? scene : m_pBackBuffer;
    // Drops whatever was queued on this target before, so drawing calls belong after BeginScene.
    if (m_pTarget) m_pTarget->ResetQueues();
    return 1;
}

int Painter::EndScene(int present)
{
    int answer = 0;
    if (m_pTarget) {
        m_pTarget->Execute();
        // A scene from the pool is executed but not copied to the window, so EndScene(1) answers 0
        // for it.
        if (present && m_pTarget == m_pBackBuffer) answer = m_pBackBuffer->PresentDirty(m_hWnd);
    }
    m_pTarget = m_pBackBuffer;
    m_bSceneOpen = false;
    return answer;
}

int Painter::Present(plat::HWND hwnd, const plat::RECT* dst, const plat::RECT* src)
{
    if (m_pBackBuffer) m_pBackBuffer->PresentRect(hwnd, dst, src);
    return 1;
}

// Queues into the back buffer even while another scene is the target. The scene's pixels are read
// when the back buffer executes, so finish the scene with its own BeginScene and EndScene first,
// then call BeginScene(0), DrawScene and EndScene(1).
int Painter::DrawScene(int sceneHandle, int x, int y, int srcX, int srcY, int w, int h)
{
    if (sceneHandle == 0) return 0;
    auto* scene = static_cast<Scene*>(GetHandlePool(POOL_SCENE).Get(sceneHandle));
    if (!scene || !m_pBackBuffer) return 0;
    return scene->DrawInto(m_pBackBuffer, x, y, srcX, srcY, w, h);
}

// Saves the pixels as the last execution left them; commands still queued are not in the picture.
int Painter::Screenshot(const char* path, int type) { return m_pBackBuffer ? m_pBackBuffer->SaveImage(path, type) : 0; }

// Reads the viewport because the image behind it may be larger: after a change from 800x600 to
// 640x480 the image is kept and this answers 640.
int Painter::GetWidth() { return m_pBackBuffer ? m_pBackBuffer->m_viewport.right : 0; }

int Painter::GetHeight() { return m_pBackBuffer ? m_pBackBuffer->m_viewport.bottom : 0; }

void Painter::InvalidateAll()
{
    if (m_pBackBuffer) m_pBackBuffer->m_dirty = m_pBackBuffer->m_viewport;
}

void Painter::GetDirtyRect(plat::RECT* out)
{
    if (out && m_pTarget) *out = m_pTarget->m_dirty;
}

void Painter::AddDirtyArea(int x, int y, int w, int h)
{
    if (w == 0 || h == 0) {
        AddDirtyRect(nullptr, nullptr);
        return;
    }
    plat::RECT r{x, y, x + w, y + h};
    AddDirtyRect(&r, nullptr);
}

void Painter::AddDirtyRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (m_pTarget) m_pTarget->AddDirtyRect(rect, oldOut);
}

void Painter::GetClipRect(plat::RECT* out)
{
    if (out && m_pTarget) *out = m_pTarget->m_clip;
}

void Painter::SetClipArea(int x, int y, int w, int h)
{
    if (w == 0 || h == 0) {
        SetClipRect(nullptr, nullptr);
        return;
    }
    plat::RECT r{x, y, x + w, y + h};
    SetClipRect(&r, nullptr);
}

// An empty clip stands for no clipping, and null sets just that. Commands already queued keep the
// clip they were appended with, and BeginScene empties it again.
void Painter::SetClipRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (!m_pTarget) return;
    if (oldOut) *oldOut = m_pTarget->m_clip;
    if (rect) {
        m_pTarget->m_clip = *rect;
    } else {
        plat::SetRectEmpty(&m_pTarget->m_clip);
    }
}

void Painter::GetStretchSource(plat::RECT* out)
{
    if (out && m_pTarget) *out = m_pTarget->m_stretchSource;
}

void Painter::SetStretchSourceArea(int x, int y, int w, int h)
{
    plat::RECT r{x, y, x + w, y + h};
    SetStretchSource(w == 0 || h == 0 ? nullptr : &r, nullptr);
}

void Painter::SetStretchSource(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (m_pTarget) m_pTarget->SetStretchSource(rect, oldOut);
}

void Painter::GetStretchDest(plat::RECT* out)
{
    if (out && m_pTarget) *out = m_pTarget->m_stretchDest;
}

void Painter::SetStretchDestArea(int x, int y, int w, int h)
{
    plat::RECT r{x, y, x + w, y + h};
    SetStretchDest(w == 0 || h == 0 ? nullptr : &r, nullptr);
}

void Painter::SetStretchDest(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (m_pTarget) m_pTarget->SetStretchDest(rect, oldOut);
}

void Painter::EnableRendering(int on)
{
    if (m_pTarget) m_pTarget->EnableRendering(on);
}

// The mode is copied into commands as they are appended, so a change affects later ones alone. It
// belongs to the target and survives BeginScene.
int Painter::SetBlendMode(int mode)
{
    if (!m_pTarget || mode < BLEND_ALPHA || mode > BLEND_MUL) return 0;
    int old = m_pTarget->m_nBlend;
    m_pTarget->m_nBlend = mode;
    return old;
}

int Painter::GetBlendMode() { return m_pTarget ? m_pTarget->m_nBlend : 0; }

int Painter::DrawImage(const plat::RECT* clip, int x, int y, int w, int h, uint32_t tint, uint32_t backColour, const TextureRegion* region)
{
    return m_pTarget ? m_pTarget->QueueImage(clip, x, y, w, h, tint, backColour, region) : 0;
}

int Painter::DrawText(const plat::RECT* clip, int x, int y, int maxWidth, unsigned flags, uint32_t colour, uint32_t backColour,
                      const char* text, int length)
{
    // The font is fixed here by handle, so a later SelectFont does not change text already queued.
    return m_pTarget ? m_pTarget->QueueText(clip, x, y, maxWidth, flags, colour, backColour, text, length, GetFont()) : 0;
}

int Painter::DrawSurface(const plat::RECT* clip, int x, int y, int w, int h, uint32_t overlayColour, uint32_t backColour,
                         int surfaceHandle)
{
    return m_pTarget ? m_pTarget->QueueSurface(clip, x, y, w, h, overlayColour, backColour, surfaceHandle) : 0;
}

int Painter::DrawRect(const plat::RECT* clip, int x, int y, int w, int h, uint32_t borderColour, uint32_t fillColour)
{
    return m_pTarget ? m_pTarget->QueueRect(clip, x, y, w, h, borderColour, fillColour) : 0;
}

int Painter::DrawLine(const plat::RECT* clip, int x0, int y0, int x1, int y1, uint32_t colour)
{
    return m_pTarget ? m_pTarget->QueueLine(clip, x0, y0, x1, y1, colour) : 0;
}

// The handle is not checked here; QueueText drops the text when GetXFont finds no font for it.
int Painter::SelectFont(int fontHandle)
{
    int old = m_nSelectedFont;
    m_nSelectedFont = fontHandle;
    return old;
}

int Painter::GetDefaultFont() { return m_nDefaultFont; }

int Painter::GetFont() { return m_nSelectedFont ? m_nSelectedFont : m_nDefaultFont; }

ParticleEmitter* Painter::CreateParticleEmitter(const void* params, int paramsSize, const TextureRegion* region, int offsetX,
                                                int offsetY)
{
    if (!params || paramsSize <= 0 || !region || region->texture == 0 || region->width <= 0 || region->height <= 0) return nullptr;
    return new (std::nothrow) ParticleEmitter(this, params, paramsSize, *region, offsetX, offsetY);
}
