// Drawing targets of the painter: the surface, the scene's rectangles, its
// queues and their execution, the present and the screenshots.
//
// Sections: surface; rectangles; queues; execution; present and stretch;
// screenshots.
#include "engine/render/PainterScene.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "platform/Files.h"
#include "platform/Gdi.h"

namespace {

// Records drawing commands and later draws them into a 32-bit image, which shares its pixels with
// a GDI bitmap when there is a device context. The Queue methods work out the clip and append a
// command with its parameters, plus image, text and string records where the kind needs them,
// linked by index. Execute walks the commands in order and hands them to the Run methods with the
// area left after clip and dirty rectangle. PresentDirty then applies a pending stretch, copies
// the dirty area out and empties it. The queues stay filled until ResetQueues, so a second Execute
// runs the same commands again.
constexpr size_t kQueueStep = 32;

// One function for the whole process: changing it redirects the presents of all scenes.
PainterPresentFn g_present = PresentToWindow;

// The pitch is in pixels, not bytes, since biWidth counts pixels.
plat::BITMAPINFO InfoOf(int pitch, int height)
{
    plat::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(plat::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pitch;
    info.bmiHeader.biHeight = -height; // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = plat::BI_RGB;
    return info;
}

// On false, out is left empty. Callers must then drop the area and not store it as a clip, because
// an empty clip means unclipped.
bool Meet(plat::RECT* out, const plat::RECT& a, const plat::RECT& b) { return plat::IntersectRect(out, &a, &b) != 0; }

plat::RECT MakeRect(int x, int y, int w, int h) { return plat::RECT{x, y, x + w, y + h}; }

int Width(const plat::RECT& r) { return r.right - r.left; }
int Height(const plat::RECT& r) { return r.bottom - r.top; }

} // namespace

// Null brings back PresentToWindow, so the stored pointer can be called without a check. The
// answer is the previous function, for putting it back later.
PainterPresentFn SetPainterPresent(PainterPresentFn fn)
{
    PainterPresentFn old = g_present;
    g_present = fn ? fn : PresentToWindow;
    return old;
}

PainterPresentFn GetPainterPresent() { return g_present; }

// Takes the size from src and just the corner from dst, so nothing is scaled: a src of 100x50 with
// a dst of 200x100 still paints 100x50 pixels at the corner of dst.
int PresentToWindow(plat::HWND window, const Image32& image, const plat::RECT& dst, const plat::RECT& src)
{
    plat::HDC dc = plat::GetDC(window);
    if (!dc) return 0;
    const int w = Width(src), h = Height(src);
    int ok = image.PaintToDC(dc, dst.left, dst.top, w, h, src.left, src.top, w, h);
    plat::ReleaseDC(window, dc);
    return ok;
}

// [SECTION] surface ----------------------------------------------------------

DibSurface::DibSurface(plat::HWND window) : m_window(window)
{
    // Without a window, or when a device context cannot be had, m_dc stays null and Resize falls
    // back to an image in plain memory.
    if (!window) return;
    plat::HDC windowDc = plat::GetDC(window);
    if (!windowDc) return;
    m_dc = plat::CreateCompatibleDC(windowDc);
    // The window's context was needed just as the model for the memory one, so it goes back at
    // once, before the check that may return.
    plat::ReleaseDC(window, windowDc);
    if (!m_dc) return;
    plat::SetMapMode(m_dc, plat::MM_TEXT);
    plat::SetTextColor(m_dc, plat::RGB(255, 255, 255));
    plat::SetBkColor(m_dc, plat::RGB(0, 0, 0));
    plat::SetBkMode(m_dc, plat::TRANSPARENT);
}

DibSurface::~DibSurface()
{
    // The order matters: the image points at the bitmap's bits, so it goes first, and the context
    // still has the bitmap selected, so it goes before the bitmap. GDI does not delete a bitmap
    // that is selected into a context.
    m_pImage.reset();
    if (m_dc) plat::DeleteDC(m_dc);
    if (m_bitmap) plat::DeleteObject(m_bitmap);
}

// Grows but does not shrink: with an 800x600 image a request for 640x480 keeps it, while 1000x400
// makes a new one of 1000x400. The old pixels are not carried over. On failure the old image and
// bitmap stay in place.
int DibSurface::Resize(int w, int h)
{
    if (m_pImage && m_pImage->m_nWidth >= w && m_pImage->m_nHeight >= h) return 1;
    if (!m_dc) {
        Image32* img = NewImage32(w, h, 0);
        if (!img) return 0;
        m_pImage.reset(img);
        return 1;
    }
    // The DIB is as wide as the image's row pitch, so its pixels are the
    // image's rows as they are.
    const int pitch = Image32Pitch(w);
    if (pitch <= 0) return 0;
    plat::BITMAPINFO info = InfoOf(pitch, h);
    void* bits = nullptr;
    plat::HBITMAP bitmap = plat::CreateDIBSection(m_dc, &info, plat::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return 0;
    Image32* img = nullptr;
    // Until m_bitmap takes the new bitmap, this function must delete it itself, hence the catch
    // around the constructor.
    try {
        img = new Image32(w, h, static_cast<uint32_t*>(bits), pitch);
    } catch (...) {
        plat::DeleteObject(bitmap);
        return 0;
    }
    // Selecting the new bitmap releases the old one from the context, and the reset drops the
    // image that used its bits; after both, the old bitmap can be deleted.
    plat::SelectObject(m_dc, bitmap);
    m_pImage.reset(img);
    if (m_bitmap) plat::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    return 1;
}

// Scales by nearest pixel inside the image itself. With sh 2 and dh 4 the target rows 0 to 3 read
// source rows 0, 0, 1, 1. A source corner outside the image, or an empty rectangle on either side,
// draws nothing.
void DibSurface::StretchBlit(const plat::RECT& src, const plat::RECT& dst)
{
    Image32* img = m_pImage.get();
    if (!img) return;
    int sx = src.left, sy = src.top, sw = Width(src), sh = Height(src);
    int dw = Width(dst), dh = Height(dst);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sx < 0 || sy < 0 || sx >= img->m_nWidth || sy >= img->m_nHeight) return;
    // A source that runs over the edge is cut, and the destination shrinks in proportion so that
    // the scale holds: sx 600 and sw 100 in a 640-wide image leave 40, and a dw of 200 becomes 80.
    // The product is taken in 64 bits so that it cannot overflow.
    if (sx + sw > img->m_nWidth) {
        int cut = img->m_nWidth - sx;
        dw = int(int64_t(dw) * cut / sw);
        sw = cut;
    }
    if (sy + sh > img->m_nHeight) {
        int cut = img->m_nHeight - sy;
        dh = int(int64_t(dh) * cut / sh);
        sh = cut;
    }
    if (dw <= 0 || dh <= 0) return;
    // The source may overlap the destination: read from a copy.
    std::vector<uint32_t> copy;
    try {
        copy.resize(size_t(sw) * size_t(sh));
    } catch (const std::bad_alloc&) {
        // Without memory for the copy the stretch is skipped and the image stays as it was.
        return;
    }
    for (int y = 0; y < sh; ++y) std::memcpy(&copy[size_t(y) * sw], img->Row(sy + y) + sx, size_t(sw) * 4);
    for (int y = 0; y < dh; ++y) {
        int ty = dst.top + y;
        // The destination is clipped pixel by pixel, not cut beforehand, so the parts outside the
        // image do not change the scale.
        if (ty < 0 || ty >= img->m_nHeight) continue;
        const uint32_t* from = &copy[size_t(int64_t(y) * sh / dh) * sw];
        uint32_t* row = img->Row(ty);
        for (int x = 0; x < dw; ++x) {
            int tx = dst.left + x;
            if (tx >= 0 && tx < img->m_nWidth) row[tx] = from[int64_t(x) * sw / dw];
        }
    }
}

// [SECTION] rectangles -------------------------------------------------------

Scene::Scene(plat::HWND window)
    : DibSurface(window), m_commands(sizeof(PaintCommand), kQueueStep), m_params(sizeof(PaintParams), kQueueStep),
      m_images(sizeof(TextureRegion), kQueueStep), m_texts(sizeof(PaintText), kQueueStep), m_strings(1, kQueueStep)
{
}

Scene::~Scene()
{
    // Runs before the base destructor frees the image, so the pool does not keep a pointer to a
    // deleted one.
    if (m_nTexture > 0) GetHandlePool(POOL_TEXTURE).Remove(m_nTexture);
}

// Sets the image, the texture handle, the region and the viewport together. If the surface cannot
// grow, all four stay as they were.
int Scene::Resize(int w, int h)
{
    if (w <= 0 || h <= 0) return 0;
    if (m_pImage && Width(m_viewport) == w && Height(m_viewport) == h) return 1;
    if (!DibSurface::Resize(w, h)) return 0;
    HandlePool& textures = GetHandlePool(POOL_TEXTURE);
    // The old entry may point at an image that the base Resize has just replaced, so the scene is
    // registered anew. The handle may change with it; do not keep a copy of m_nTexture across a
    // Resize.
    if (m_nTexture > 0) textures.Remove(m_nTexture);
    m_nTexture = textures.Add(m_pImage.get());
    // A failed Add is stored as 0, which DrawInto and the destructor take to mean no texture. The
    // resize itself still succeeds.
    if (m_nTexture < 0) m_nTexture = 0;
    m_region = TextureRegion{m_nTexture, 0, 0, w, h, 255};
    m_viewport = MakeRect(0, 0, w, h);
    m_dirty = m_viewport;
    return 1;
}

// The clip goes with the queues, so it lasts for one scene. Blend mode, dirty area, clear colour
// and stretch rectangles are kept.
void Scene::ResetQueues()
{
    plat::SetRectEmpty(&m_clip);
    m_commands.Clear();
    m_params.Clear();
    m_images.Clear();
    m_texts.Clear();
    m_strings.Clear();
}

// Keeps one rectangle, so two distant areas also mark what lies between them: {0,0,10,10} and
// {50,50,60,60} give {0,0,60,60}. Cutting to the viewport keeps drawing away from the unused part
// of a larger image. A rect outside the viewport changes nothing, but oldOut is still filled.
void Scene::AddDirtyRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (oldOut) *oldOut = m_dirty;
    plat::RECT cut;
    if (!rect) {
        cut = m_viewport;
    } else if (!Meet(&cut, *rect, m_viewport)) {
        return;
    }
    plat::RECT united;
    plat::UnionRect(&united, &m_dirty, &cut);
    m_dirty = united;
}

// State 0 draws, 2 draws until the next PresentDirty, which turns it into 1, and in 1 Execute
// draws nothing.
void Scene::EnableRendering(int on)
{
    if (on) {
        m_nState = 0;
        m_dirty = m_viewport;
    } else {
        m_nState = 2;
    }
}

void Scene::UpdateStretch()
{
    // Both rectangles are needed. Setting the first one therefore takes the other branch, which
    // also switches rendering on and marks the whole viewport; setting the second arms the
    // stretch.
    if (!plat::IsRectEmpty(&m_stretchSource) && !plat::IsRectEmpty(&m_stretchDest)) {
        m_bStretch = true;
        AddDirtyRect(&m_stretchSource, nullptr);
        AddDirtyRect(&m_stretchDest, nullptr);
    } else {
        m_bStretch = false;
        EnableRendering(1);
    }
}

void Scene::SetStretchRect(plat::RECT* slot, const plat::RECT* rect, plat::RECT* oldOut)
{
    if (oldOut) *oldOut = *slot;
    // The area the rectangle is leaving must be redrawn too, so it is marked before the slot is
    // overwritten.
    AddDirtyRect(slot, nullptr);
    if (rect) {
        *slot = *rect;
    } else {
        plat::SetRectEmpty(slot);
    }
    UpdateStretch();
}

void Scene::SetStretchSource(const plat::RECT* rect, plat::RECT* oldOut) { SetStretchRect(&m_stretchSource, rect, oldOut); }

void Scene::SetStretchDest(const plat::RECT* rect, plat::RECT* oldOut) { SetStretchRect(&m_stretchDest, rect, oldOut); }

// [SECTION] queues -----------------------------------------------------------

bool Scene::EffectiveClip(const plat::RECT* clip, plat::RECT* out) const
{
    *out = m_clip;
    // An empty clip on either side counts as no limit, so the other one is used as it is.
    if (!clip || plat::IsRectEmpty(clip)) return true;
    if (plat::IsRectEmpty(&m_clip)) {
        *out = *clip;
        return true;
    }
    // Two clips that do not meet answer false. The empty result must not reach a command, where it
    // would mean unclipped; the Queue methods answer 1 and append nothing.
    return Meet(out, m_clip, *clip);
}

// The parameter index is Used() read before Commit, which is the place of the record just written.
// Both commits come last, so a failed Grow leaves no command that points at a missing record. The
// blend mode is copied here, and extra is an index or a handle, depending on the kind.
int Scene::Append(int kind, const plat::RECT& clip, const PaintParams& params, int extra)
{
    auto* c = static_cast<PaintCommand*>(m_commands.Grow(1));
    if (!c) return 0;
    auto* p = static_cast<PaintParams*>(m_params.Grow(1));
    if (!p) return 0;
    *p = params;
    *c = PaintCommand{kind, clip, int(m_params.Used()), m_nBlend, extra};
    m_params.Commit();
    m_commands.Commit();
    return 1;
}

// Answers 0 for a region that cannot be drawn or an area outside the image, but 1 when just the
// clip hides it. The region is copied, so the caller's may go away; the texture handle is resolved
// later, in RunImage.
int Scene::QueueImage(const plat::RECT* clip, int x, int y, int w, int h, uint32_t tint, uint32_t back, const TextureRegion* region)
{
    if (!region || region->texture == 0 || region->alpha == 0 || region->x < 0 || region->y < 0 || region->width <= 0 ||
        region->height <= 0 || !m_pImage) {
        return 0;
    }
    plat::RECT eff;
    if (!EffectiveClip(clip, &eff)) return 1;
    plat::RECT area = (w == 0 || h == 0) ? MakeRect(x, y, region->width, region->height) : MakeRect(x, y, w, h);
    plat::RECT bounds = MakeRect(0, 0, m_pImage->m_nWidth, m_pImage->m_nHeight);
    plat::RECT seen;
    if (!Meet(&seen, area, bounds)) return 0;
    // Folds the region's alpha into the tint's, since the tinted blits take no separate alpha:
    // tint 0x80FF0000 with alpha 128 gives 129 * 128 / 256 = 64, so 0x40FF0000. A tint of 0 stays
    // 0, because 1 * 255 / 256 is 0, and RunImage still sees it as untinted.
    uint32_t tinted = (tint & 0x00FFFFFFu) | (((tint >> 24) + 1) * region->alpha / 256) << 24;
    auto* record = static_cast<TextureRegion*>(m_images.Grow(1));
    if (!record) return 0;
    *record = *region;
    if (!Append(PAINT_IMAGE, eff, PaintParams{x, y, tinted, w, h, back}, int(m_images.Used()))) return 0;
    m_images.Commit();
    return 1;
}

int Scene::QueueText(const plat::RECT* clip, int x, int y, int maxWidth, unsigned flags, uint32_t colour, uint32_t back,
                     const char* text, int length, int fontHandle)
{
    if (colour == 0 || !text || !*text || !m_pImage) return 0;
    XFont* font = GetXFont(fontHandle);
    if (!font) return 0;
    plat::RECT eff;
    if (!EffectiveClip(clip, &eff)) return 1;
    const int bytes = TextBytesOfChars(text, length);
    plat::SIZE size;
    // The font is shared with other users of its handle, so its maximum width is set for the
    // measuring alone and then put back.
    int oldMax = font->SetMaxWidth(maxWidth);
    font->MeasureText(&size, flags, text, length);
    font->SetMaxWidth(oldMax);
    plat::RECT box = MakeRect(x, y, size.cx, size.cy);
    if (box.right <= 0 || box.bottom <= 0 || box.left >= m_pImage->m_nWidth || box.top >= m_pImage->m_nHeight) return 0;
    // The string queue has elements of one byte, so this is the byte offset at which the text will
    // start. Five bytes of text take six, because RunText passes no length and relies on the
    // closing zero.
    const size_t offset = m_strings.Used();
    auto* chars = static_cast<char*>(m_strings.Grow(size_t(bytes) + 1));
    if (!chars) return 0;
    std::memcpy(chars, text, size_t(bytes));
    chars[bytes] = 0;
    auto* record = static_cast<PaintText*>(m_texts.Grow(1));
    if (!record) return 0;
    *record = PaintText{fontHandle, int(offset), bytes + 1, maxWidth, flags};
    // The third and fourth parameters hold the right and bottom edges here, not a width and
    // height: text at 10,20 measuring 60x12 stores 70 and 32. RunText reads them the same way.
    if (!Append(PAINT_TEXT, eff, PaintParams{x, y, colour, box.right, box.bottom, back}, int(m_texts.Used()))) return 0;
    m_texts.Commit();
    m_strings.Commit();
    return 1;
}

int Scene::QueueSurface(const plat::RECT* clip, int x, int y, int w, int h, uint32_t overlay, uint32_t back, int handle)
{
    if (!m_pImage) return 0;
    plat::RECT eff;
    if (!EffectiveClip(clip, &eff)) return 1;
    // With w or h 0 the size is not known here, so the test against the image is left out.
    if (w != 0 && h != 0) {
        plat::RECT seen, bounds = MakeRect(0, 0, m_pImage->m_nWidth, m_pImage->m_nHeight);
        if (!Meet(&seen, MakeRect(x, y, w, h), bounds)) return 0;
    }
    // Here extra is the surface handle itself, looked up again when the command runs.
    return Append(PAINT_SURFACE, eff, PaintParams{x, y, overlay, w, h, back}, handle);
}

// Makes no test against the image; RunRect cuts the fill and the outline when it draws.
int Scene::QueueRect(const plat::RECT* clip, int x, int y, int w, int h, uint32_t border, uint32_t fill)
{
    plat::RECT eff;
    if (!EffectiveClip(clip, &eff)) return 1;
    return Append(PAINT_RECT, eff, PaintParams{x, y, border, w, h, fill}, 0);
}

// The width and height slots carry the second end point.
int Scene::QueueLine(const plat::RECT* clip, int x0, int y0, int x1, int y1, uint32_t colour)
{
    plat::RECT eff;
    if (!EffectiveClip(clip, &eff)) return 1;
    return Append(PAINT_LINE, eff, PaintParams{x0, y0, colour, x1, y1, colour}, 0);
}

// Queues this scene's texture once at its own size, untinted. The answer 1 says that the scene has
// a texture, not that the target accepted the command.
int Scene::DrawInto(Scene* target, int x, int y, int srcX, int srcY, int w, int h)
{
    if (!target || m_nTexture <= 0) return 0;
    TextureRegion region{m_nTexture, srcX, srcY, w, h, 255};
    target->QueueImage(nullptr, x, y, 0, 0, 0, 0, &region);
    return 1;
}

// [SECTION] execution --------------------------------------------------------

void Scene::Execute()
{
    // The dirty area is emptied as well, so the PresentDirty that follows has nothing to copy.
    if (m_nState == 1) {
        plat::SetRectEmpty(&m_dirty);
        return;
    }
    Image32* img = m_pImage.get();
    if (!img) return;
    if (m_clearColour) {
        // The fill covers the whole image, so the whole viewport has to be redrawn over it. The
        // colour is then reset, which makes a clear count for one execution.
        m_dirty = m_viewport;
        img->Fill(m_clearColour);
        m_clearColour = 0;
    }
    if (plat::IsRectEmpty(&m_dirty)) return;
    const size_t count = m_commands.Used();
    for (size_t i = 0; i < count; ++i) {
        const PaintCommand& c = *static_cast<const PaintCommand*>(m_commands.At(i));
        plat::RECT r = m_dirty;
        // Commands outside the dirty area are skipped, so the pixels there keep the result of an
        // earlier execution. A command without a clip gets the dirty rectangle itself.
        if (!plat::IsRectEmpty(&c.clip) && !Meet(&r, c.clip, m_dirty)) continue;
        const PaintParams& p = *static_cast<const PaintParams*>(m_params.At(size_t(c.param)));
        switch (c.kind) {
        case PAINT_IMAGE: RunImage(c, p, r); break;
        case PAINT_TEXT: RunText(c, p, r); break;
        case PAINT_SURFACE: RunSurface(c, p); break;
        case PAINT_RECT: RunRect(p, r); break;
        case PAINT_LINE: RunLine(p, r); break;
        default: break;
        }
    }
}

void Scene::RunImage(const PaintCommand& c, const PaintParams& p, const plat::RECT& r)
{
    const TextureRegion& region = *static_cast<const TextureRegion*>(m_images.At(size_t(c.extra)));
    HandlePool& textures = GetHandlePool(POOL_TEXTURE);
    const Image32* src = static_cast<const Image32*>(textures.Get(region.texture));
    // The texture may have been removed since the command was queued; the command is then skipped.
    if (!src) return;
    Image32* img = m_pImage.get();
    uint8_t* flag = textures.Flag(region.texture);
    // Bit 0 stays set while the texture is being read and is cleared at the end. Do not add a
    // return in between, or the bit would stay set.
    if (flag) *flag |= 1;
    const int alpha = region.alpha;
    plat::RECT target;
    // The tiled form. It passes the full area along with the visible part in target, and uses the
    // region's alpha; the tint in colour1 is not read here.
    if (p.third != 0 && p.fourth != 0) {
        if (Meet(&target, MakeRect(p.x, p.y, p.third, p.fourth), r)) {
            if (p.colour2 >> 24) img->BlendFillRect(target.left, target.top, Width(target), Height(target), p.colour2);
            const int rx = region.x, ry = region.y, rw = region.width, rh = region.height;
            switch (c.blend) {
            case 2: img->TileAdd(p.x, p.y, p.third, p.fourth, src, rx, ry, rw, rh, alpha, &target); break;
            case 3: img->TileSub(p.x, p.y, p.third, p.fourth, src, rx, ry, rw, rh, alpha, &target); break;
            case 4: img->TileMul(p.x, p.y, p.third, p.fourth, src, rx, ry, rw, rh, alpha, &target); break;
            default: img->TileAlpha(p.x, p.y, p.third, p.fourth, src, rx, ry, rw, rh, alpha, &target); break;
            }
        }
    } else if (Meet(&target, MakeRect(p.x, p.y, region.width, region.height), r)) {
        if (p.colour2 >> 24) img->BlendFillRect(target.left, target.top, Width(target), Height(target), p.colour2);
        // What the clip cut off at the left and top is skipped in the source too: with region.x
        // 32, p.x -5 and target.left 0 the reading starts at column 37.
        const int sx = region.x + (target.left - p.x), sy = region.y + (target.top - p.y);
        const int dx = target.left, dy = target.top, w = Width(target), h = Height(target);
        const uint32_t tint = p.colour1;
        if (tint) {
            // No alpha is passed, because QueueImage has already worked the region's alpha into
            // the tint. Modes other than 2 to 4 fall to plain alpha blending, here and in the
            // other switches.
            switch (c.blend) {
            case 2: img->BlitAddTint(dx, dy, src, sx, sy, w, h, tint); break;
            case 3: img->BlitSubTint(dx, dy, src, sx, sy, w, h, tint); break;
            case 4: img->BlitMulTint(dx, dy, src, sx, sy, w, h, tint); break;
            default: img->BlitAlphaTint(dx, dy, src, sx, sy, w, h, tint); break;
            }
        } else {
            switch (c.blend) {
            case 2: img->BlitAdd(dx, dy, src, sx, sy, w, h, alpha); break;
            case 3: img->BlitSub(dx, dy, src, sx, sy, w, h, alpha); break;
            case 4: img->BlitMul(dx, dy, src, sx, sy, w, h, alpha); break;
            default:
                if (alpha == 255) {
                    img->BlitAlpha(dx, dy, src, sx, sy, w, h);
                } else {
                    img->BlitAlphaConst(dx, dy, src, sx, sy, w, h, alpha);
                }
                break;
            }
        }
    }
    if (flag) *flag &= uint8_t(~1u);
}

// The font is looked up again by handle, and the text is skipped if it is gone. Its width limit
// and colours are set for this call and restored afterwards, so commands sharing the font do not
// affect one another. The drawing is limited by r, not by the measured box.
void Scene::RunText(const PaintCommand& c, const PaintParams& p, const plat::RECT& r)
{
    plat::RECT box{p.x, p.y, p.third, p.fourth}, seen;
    if (!Meet(&seen, box, r)) return;
    const PaintText& t = *static_cast<const PaintText*>(m_texts.At(size_t(c.extra)));
    XFont* font = GetXFont(t.font);
    if (!font) return;
    const char* text = static_cast<const char*>(m_strings.At(size_t(t.offset)));
    int oldMax = font->SetMaxWidth(t.maxWidth);
    uint32_t oldText = font->SetTextColor(p.colour1);
    uint32_t oldBack = font->SetBackColor(p.colour2);
    font->DrawTextMode(c.blend, m_pImage.get(), p.x, p.y, t.flags, text, &r);
    font->SetMaxWidth(oldMax);
    font->SetTextColor(oldText);
    font->SetBackColor(oldBack);
}

// The background goes under the surface and the overlay over it, so the order of the three steps
// matters. Both fills use the surface's own size, while DrawInto gets the queued w and h. A handle
// that no longer resolves draws nothing.
void Scene::RunSurface(const PaintCommand& c, const PaintParams& p)
{
    auto* surface = static_cast<PaintSurface*>(GetSurface(c.extra));
    if (!surface) return;
    Image32* img = m_pImage.get();
    const int w = surface->GetWidth(), h = surface->GetHeight();
    if (p.colour2 >> 24) img->BlendFillRect(p.x, p.y, w, h, p.colour2);
    surface->DrawInto(img, p.x, p.y, p.third, p.fourth);
    if (p.colour1 >> 24) img->BlendFillRect(p.x, p.y, w, h, p.colour1);
}

// Outlines and lines stay inside the command's area like everything else:
// drawn through a view of the image that covers only r.
void Scene::RunRect(const PaintParams& p, const plat::RECT& r)
{
    Image32* img = m_pImage.get();
    plat::RECT target;
    if ((p.colour2 >> 24) && Meet(&target, MakeRect(p.x, p.y, p.third, p.fourth), r)) {
        img->BlendFillRect(target.left, target.top, Width(target), Height(target), p.colour2);
    }
    if (p.colour1 >> 24) {
        plat::RECT bounds = MakeRect(0, 0, img->m_nWidth, img->m_nHeight), area;
        if (!Meet(&area, r, bounds)) return;
        // The view starts at area's corner and keeps the image's pitch, so its rows step through
        // the full image. The outline is shifted by that corner but keeps its size: with area.left
        // 100 and p.x 90 it starts at -10, and the left edge falls outside instead of moving
        // inwards.
        Image32 view(Width(area), Height(area), img->Row(area.top) + area.left, img->m_nPitch);
        view.DrawRectOutline(p.x - area.left, p.y - area.top, p.third, p.fourth, p.colour1);
    }
}

void Scene::RunLine(const PaintParams& p, const plat::RECT& r)
{
    Image32* img = m_pImage.get();
    plat::RECT bounds = MakeRect(0, 0, img->m_nWidth, img->m_nHeight), area;
    if (!Meet(&area, r, bounds)) return;
    Image32 view(Width(area), Height(area), img->Row(area.top) + area.left, img->m_nPitch);
    // Both end points are shifted: with area's corner at 100,50 a line from 90,60 to 130,60
    // becomes -10,10 to 30,10.
    view.DrawLine(p.x - area.left, p.y - area.top, p.third - area.left, p.fourth - area.top, p.colour1);
}

// [SECTION] present and stretch ----------------------------------------------

int Scene::PresentDirty(plat::HWND window)
{
    if (!plat::IsRectEmpty(&m_dirty) && m_pImage) {
        // The stretch works on the finished pixels of the image, so it comes after Execute and
        // before the copy. It is disarmed at once; running it again would scale pixels that are
        // already scaled.
        if (m_bStretch) {
            StretchBlit(m_stretchSource, m_stretchDest);
            m_bStretch = false;
        }
        g_present(window, *m_pImage, m_dirty, m_dirty);
        // Emptied just after a copy. A scene that is executed without a present keeps its dirty
        // area and draws it again next time.
        plat::SetRectEmpty(&m_dirty);
    }
    // This was the last present after EnableRendering(0); the step is taken even when nothing was
    // dirty.
    if (m_nState == 2) m_nState = 1;
    return 1;
}

// Copies the image as it stands, without running the queue, and leaves the dirty area alone. A
// pending stretch is used up here, so the next PresentDirty does not repeat it.
int Scene::PresentRect(plat::HWND window, const plat::RECT* dst, const plat::RECT* src)
{
    if (!m_pImage) return 1;
    plat::RECT from = src ? *src : m_viewport;
    plat::RECT to = dst ? *dst : from;
    if (m_bStretch) {
        StretchBlit(m_stretchSource, m_stretchDest);
        m_bStretch = false;
    }
    g_present(window, *m_pImage, to, from);
    return 1;
}

// [SECTION] screenshots ------------------------------------------------------

int Scene::SaveImage(const char* path, int type)
{
    if (!m_pImage || plat::IsRectEmpty(&m_viewport)) return 0;
    const char* ext = "VGF";
    switch (type & 0xFF) {
    case 19: ext = "BMP"; break;
    case 20: ext = "PNG"; break;
    case 21: ext = "JPG"; break;
    case 22: ext = "TGA"; break;
    default: type = 18; break;
    }
    char full[MAX_PATH_CHARS] = {};
    if (!path) {
        // The first number whose name no directory entry takes (a file, a
        // folder, a link even when it leads nowhere), so that no earlier
        // shot is replaced and a planted link only moves the shot on.
        for (int n = 0;; ++n) {
            // Bounds the search, and so the name: %03d is a minimum width, so 7 gives Shot007 and
            // 1000 gives Shot1000, and five digits still fit the buffer.
            if (n > 99999) return 0;
            char name[32];
            std::snprintf(name, sizeof name, "Shot%03d.%s", n, ext);
            EngineContext::MakeResourcePath(full, name);
            // An empty path means that no resource path could be built, so there is nowhere to
            // save to.
            if (!full[0]) return 0;
            if (!plat::PathEntryExists(full)) break;
        }
        path = full;
    }
    // Only the viewport: a back buffer kept from a larger size holds stale
    // pixels beyond it.
    Image32 view(Width(m_viewport), Height(m_viewport), m_pImage->m_pPixels, m_pImage->m_nPitch);
    // An unknown type was set to 18 above, so it reaches the default here and matches the VGF
    // extension.
    switch (type & 0xFF) {
    case 19: return view.SaveBmp(path);
    case 20: return view.SavePng(path);
    case 21: return view.SaveJpeg(path);
    case 22: return view.SaveTga(path);
    default: return view.SaveVgf(path, 1);
    }
}
