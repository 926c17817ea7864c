// GDI in memory: device contexts over window surfaces and 32-bit bitmaps,
// copies and stretches, fonts from the glyph source (or the box font),
// painting, the clipboard with its memory blocks, the shell's open verb
// and the input method's context calls.
//
// Sections: [objects] [surfaces] [dcs] [bitmaps] [copies] [box font]
//           [fonts and text] [painting] [window surfaces] [clipboard]
//           [shell] [input method] [static class] [reset]
#include "platform/Gdi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/DisplayBackend.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/detail/BmpFile.h"
#include "platform/detail/WindowState.h"
#include "platform/glyph/GlyphFont.h"
#include "platform/glyph/TextDraw.h"

namespace plat {

using namespace detail;

// [objects] ------------------------------------------------------------------

struct GdiObject {
    int type = 0; // OBJ_BITMAP or OBJ_FONT
    // Stock objects are shared by all DCs: SelectObject and DeleteDC leave their count alone, and
    // DeleteObject answers 1 for them but keeps them.
    bool stock = false;
    // DeleteObject refuses an object while this is above 0, so a DC's bitmap or font cannot vanish
    // under it. Each change of a slot has to keep the count in step, except for stock objects,
    // which are not counted.
    int selected = 0; // DCs it is selected into
    // Bitmap: pixels owned here, rows top first unless bottomUp.
    int width = 0;
    int height = 0;
    // Set just by CreateDIBSection for a positive biHeight. Code that indexes pixels directly has
    // to turn the row number itself, as Target::Row and GetDIBits do.
    bool bottomUp = false;
    // Decides whether GetObjectA gives out the address of the pixels; a bitmap without it reports
    // a null bmBits.
    bool dib = false;
    // One 0x00RRGGBB value per pixel with no padding between rows. The vector keeps its size once
    // the bitmap is made, because CreateDIBSection hands its address to the caller, who may use it
    // until DeleteObject.
    std::vector<std::uint32_t> pixels;
    // Font.
    LOGFONTA logFont{};
    std::shared_ptr<glyph::Font> font; // null: the box font
};

// The state of one device context. A window DC names its window and has no bitmap, so its pixels
// are looked up anew for each operation; a memory DC draws into the selected bitmap. Both colours
// are kept as COLORREF (0x00BBGGRR) and turned into surface order when drawn.
struct DcObject {
    HWND hwnd = nullptr; // a window DC
    bool memory = false;
    GdiObject* bitmap = nullptr;
    GdiObject* font = nullptr;
    COLORREF text = 0;
    COLORREF back = 0xFFFFFF;
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    int stretchMode = 1; // the platform's BLACKONWHITE
};

namespace {

// Guards the object and DC sets, their contents and the glyph switch. An operation that also needs
// window surfaces takes this lock first and WS().lock second; the opposite order in another thread
// could deadlock.
std::recursive_mutex g_gdiLock;
bool g_builtInGlyphs = false;
// The registries behind the handles, which are plain object addresses. The sets are allocated and
// not deleted, so they still exist while other static objects are being destroyed at exit.
std::set<GdiObject*>* g_objects = new std::set<GdiObject*>;
std::set<DcObject*>* g_dcs = new std::set<DcObject*>;

// Compares the address with the registry before anything is read through it, so a null or unknown
// handle gives null instead of a stray read. The caller holds g_gdiLock.
GdiObject* LiveObject(HGDIOBJ h)
{
    auto* o = reinterpret_cast<GdiObject*>(h);
    return g_objects->count(o) ? o : nullptr;
}

DcObject* LiveDc(HDC h)
{
    auto* d = reinterpret_cast<DcObject*>(h);
    return g_dcs->count(d) ? d : nullptr;
}

// Registers the object at once, so it is a valid handle from here on and belongs to the registry
// until DeleteObject. The caller holds g_gdiLock.
GdiObject* NewObject(int type)
{
    auto* o = new GdiObject;
    o->type = type;
    g_objects->insert(o);
    return o;
}

// A zero-filled bitmap, rows top first; the GDI lock is held.
GdiObject* NewBitmap(int width, int height)
{
    GdiObject* o = NewObject(OBJ_BITMAP);
    o->width = width;
    o->height = height;
    o->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return o;
}

// StockFont, StockGlyphs and PrepareFonts all start from this description, so the stock font's
// reported LOGFONT, its glyphs and the faces prepared for it stay in agreement.
LOGFONTA DefaultLogFont()
{
    LOGFONTA lf{};
    lf.lfHeight = 12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    return lf;
}

// Translates a LOGFONT into the glyph source's description. A weight of 0 becomes FW_NORMAL, and
// strnlen stops at LF_FACESIZE because a face name that fills the array has no terminator. The
// character set is not passed on.
std::shared_ptr<glyph::Font> MakeFont(const LOGFONTA& lf)
{
    glyph::FontSpec spec;
    spec.height = lf.lfHeight;
    spec.width = lf.lfWidth;
    spec.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    spec.italic = lf.lfItalic != 0;
    spec.underline = lf.lfUnderline != 0;
    spec.strikeOut = lf.lfStrikeOut != 0;
    spec.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return glyph::Font::Create(spec);
}

// The 1 x 1 bitmap a new memory DC starts with, shared by all of them. It is made on first use
// through NewObject, so callers must already hold g_gdiLock.
GdiObject* StockBitmap()
{
    static GdiObject* bitmap = [] {
        GdiObject* o = NewObject(OBJ_BITMAP);
        o->stock = true;
        o->width = 1;
        o->height = 1;
        o->pixels.assign(1, 0);
        return o;
    }();
    return bitmap;
}

// The stock font's glyphs are made on the first use of its text (see
// StockGlyphs), so that a DC made for pixels alone does not wait for the
// font lookup.
GdiObject* StockFont()
{
    static GdiObject* font = [] {
        GdiObject* o = NewObject(OBJ_FONT);
        o->stock = true;
        o->logFont = DefaultLogFont();
        return o;
    }();
    return font;
}

// FontOf calls this after releasing g_gdiLock, so a slow face lookup does not hold up other GDI
// calls. The static's initialisation makes threads that arrive meanwhile wait for the same font.
std::shared_ptr<glyph::Font> StockGlyphs()
{
    static const std::shared_ptr<glyph::Font> font = MakeFont(DefaultLogFont());
    return font;
}

// [surfaces] -------------------------------------------------------------------

// Where a DC's pixels are, for one operation. Window surfaces are reached
// under the window lock, which the operation holds throughout.
struct Target {
    // bits points into a vector owned by a bitmap or a window, so a Target must not outlive the
    // locks under which TargetOf filled it. window is null for a bitmap, which is how Changed
    // knows there is nothing to show.
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    HWND window = nullptr;

    // Takes y counted from the top and does no range check, so callers clip first. In a bottom-up
    // bitmap of height 4, y = 0 gives stored row 3 and y = 3 gives stored row 0.
    std::uint32_t* Row(int y) const { return bits + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * width; }
};

// Finds the pixels behind a DC; the caller holds both locks. It fails for a window that is not
// found or whose surface has a zero side, and drawing calls then have nowhere to write.
bool TargetOf(DcObject* dc, Target* t)
{
    if (dc->memory) {
        GdiObject* b = dc->bitmap;
        *t = Target{b->pixels.data(), b->width, b->height, b->bottomUp, nullptr};
        return b->width > 0 && b->height > 0;
    }
    Win* w = FindWinLocked(dc->hwnd);
    if (!w || w->surfaceWidth == 0 || w->surfaceHeight == 0)
        return false;
    *t = Target{w->pixels.data(), w->surfaceWidth, w->surfaceHeight, false, dc->hwnd};
    return true;
}

// Tells the window layer that pixels changed, after cutting the rectangle to the surface; an empty
// rest is not reported. WindowSurfaceChanged expects the window lock, so this must run before the
// drawing call lets go of it.
void Changed(const Target& t, RECT dirty)
{
    if (!t.window)
        return;
    RECT all{0, 0, t.width, t.height};
    if (IntersectRect(&dirty, &dirty, &all))
        WindowSurfaceChanged(t.window, dirty);
}

} // namespace

// [dcs] --------------------------------------------------------------------------

HDC GetDC(HWND hwnd)
{
    // A null window is accepted and gives a DC that can still hold colours and a font or serve
    // CreateCompatibleDC. Only a non-null handle that is not a window is an error.
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::lock_guard guard(g_gdiLock);
    auto* dc = new DcObject;
    dc->hwnd = hwnd;
    dc->font = StockFont();
    g_dcs->insert(dc);
    return dc;
}

// Ends a window DC. A memory DC is refused with 0 and has to go through DeleteDC.
int ReleaseDC(HWND, HDC hdc)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    if (!dc || dc->memory)
        return 0;
    g_dcs->erase(dc);
    delete dc;
    return 1;
}

// The given DC is just checked for being alive; nothing is copied from it. The new DC holds the 1
// x 1 stock bitmap, so drawing is cut to a single pixel until a real bitmap is selected.
HDC CreateCompatibleDC(HDC hdc)
{
    std::lock_guard guard(g_gdiLock);
    if (hdc && !LiveDc(hdc))
        return nullptr;
    auto* dc = new DcObject;
    dc->memory = true;
    dc->bitmap = StockBitmap();
    dc->font = StockFont();
    g_dcs->insert(dc);
    return dc;
}

BOOL DeleteDC(HDC hdc)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    if (!dc)
        return 0;
    // Gives back the counts that SelectObject took, so that the bitmap and font can be deleted
    // once the DC is gone. The stock objects were not counted and must be left out, or their
    // counts would go negative.
    if (dc->bitmap && dc->bitmap != StockBitmap())
        --dc->bitmap->selected;
    if (dc->font && dc->font != StockFont())
        --dc->font->selected;
    g_dcs->erase(dc);
    delete dc;
    return 1;
}

// Puts an object into the slot of its kind and answers the one it replaces. Callers keep that
// answer and select it back before deleting their own object, since DeleteObject refuses whatever
// is still selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    GdiObject* o = LiveObject(object);
    if (!dc || !o)
        return nullptr;
    GdiObject** slot = o->type == OBJ_BITMAP ? &dc->bitmap : &dc->font;
    if (o->type == OBJ_BITMAP) {
        // A bitmap lives in one memory DC at a time.
        if (!dc->memory || (o != dc->bitmap && o->selected > 0 && !o->stock))
            return nullptr;
    }
    GdiObject* old = *slot;
    // Selecting the current object again changes no count; without this exit the code below would
    // lower and raise the same counter for nothing.
    if (old == o)
        return old;
    if (old && !old->stock)
        --old->selected;
    if (!o->stock)
        ++o->selected;
    *slot = o;
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    if (!dc)
        return nullptr;
    return type == OBJ_BITMAP ? dc->bitmap : type == OBJ_FONT ? dc->font : nullptr;
}

// Frees the object and, for a bitmap, its pixels, so an address got from CreateDIBSection or
// GetObjectA is dead afterwards. An object still selected in a DC is refused with 0.
BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard guard(g_gdiLock);
    GdiObject* o = LiveObject(object);
    if (!o)
        return 0;
    if (o->stock)
        return 1;
    if (o->selected > 0)
        return 0;
    g_objects->erase(o);
    delete o;
    return 1;
}

// With a null out it answers the size needed. A bitmap needs room for the whole BITMAP structure,
// while a font's LOGFONTA is cut to the size the caller gives and the number of bytes copied is
// answered.
int GetObjectA(HGDIOBJ object, int size, void* out)
{
    std::lock_guard guard(g_gdiLock);
    GdiObject* o = LiveObject(object);
    if (!o)
        return 0;
    if (o->type == OBJ_BITMAP) {
        if (!out)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        // Rows are width * 4 bytes with nothing between them, so a bitmap 10 wide reports 40 bytes
        // per row. The address of the pixels is given for bitmaps marked dib alone.
        BITMAP bm{0, o->width, o->height, o->width * 4, 1, 32, o->dib ? o->pixels.data() : nullptr};
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    if (!out)
        return sizeof(LOGFONTA);
    int n = std::min<int>(size, sizeof(LOGFONTA));
    std::memcpy(out, &o->logFont, static_cast<std::size_t>(n));
    return n;
}

// Both font numbers lead to the same shared stock font; any other index answers null.
HGDIOBJ GetStockObject(int index)
{
    std::lock_guard guard(g_gdiLock);
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT)
        return StockFont();
    return nullptr;
}

namespace {

// The shared body of the attribute setters: it stores the new value in the named field and answers
// the old one, so callers can restore it later. A dead DC changes nothing and answers the caller's
// failure value.
template <typename T>
T SwapDcField(HDC hdc, T DcObject::*field, T value, T failure)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    if (!dc)
        return failure;
    T old = dc->*field;
    dc->*field = value;
    return old;
}

template <typename T>
T GetDcField(HDC hdc, T DcObject::*field, T failure)
{
    std::lock_guard guard(g_gdiLock);
    DcObject* dc = LiveDc(hdc);
    return dc ? dc->*field : failure;
}

} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return SwapDcField(hdc, &DcObject::text, color, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return SwapDcField(hdc, &DcObject::back, color, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return GetDcField(hdc, &DcObject::text, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return GetDcField(hdc, &DcObject::back, CLR_INVALID); }
int GetBkMode(HDC hdc) { return GetDcField(hdc, &DcObject::bkMode, 0); }
int GetStretchBltMode(HDC hdc) { return GetDcField(hdc, &DcObject::stretchMode, 0); }

int SetBkMode(HDC hdc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SwapDcField(hdc, &DcObject::bkMode, mode, 0);
}

// MM_TEXT maps one unit to one pixel, and the drawing calls use their coordinates directly on that
// assumption. Another mode would need a conversion in each of them, so it is refused.
int SetMapMode(HDC hdc, int mode)
{
    if (mode != MM_TEXT)
        return 0;
    return SwapDcField(hdc, &DcObject::mapMode, mode, 0);
}

// Modes from 1 to HALFTONE are stored, but StretchBlt tells just two cases apart: HALFTONE
// averages source pixels, and the others pick a single one.
int SetStretchBltMode(HDC hdc, int mode)
{
    if (mode < 1 || mode > HALFTONE)
        return 0;
    return SwapDcField(hdc, &DcObject::stretchMode, mode, 0);
}

// [bitmaps] ----------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared before any check, so that a caller who looks at the pointer after a failure finds
    // null and not an old address.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard guard(g_gdiLock);
    if (hdc && !LiveDc(hdc))
        return nullptr;
    LONG w = info->bmiHeader.biWidth, h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // The product is taken in 64 bits, so large sides cannot wrap round the check. The limit of
    // 2^28 pixels is 1 GiB at 4 bytes each; 16384 x 16384 just passes.
    if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > (1u << 28)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    GdiObject* o = NewObject(OBJ_BITMAP);
    o->width = w;
    o->height = h;
    // A positive biHeight means the first row in memory is the bottom one. The flag keeps the
    // caller's own writes through *bits and this layer's drawing in agreement about which row is
    // which.
    o->bottomUp = info->bmiHeader.biHeight > 0;
    o->dib = true;
    o->pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // The caller shares this memory with the GDI calls, so what it writes here is what the next
    // BitBlt from this bitmap reads, with no further call needed.
    if (bits)
        *bits = o->pixels.data();
    return o;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    // Sizes that are not positive are refused before the casts, which would turn a negative side
    // into a huge number. The resulting bitmap is zero-filled with rows top first, and the DC does
    // not influence its format.
    if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > (1u << 28))
        return nullptr;
    std::lock_guard guard(g_gdiLock);
    if (hdc && !LiveDc(hdc))
        return nullptr;
    return NewBitmap(width, height);
}

// Loads a bitmap file, optionally scaled to cx by cy. Reading and decoding happen before g_gdiLock
// is taken, so file access does not block other GDI calls. Other image types and flags are
// refused.
HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || (flags & ~(LR_LOADFROMFILE | LR_CREATEDIBSECTION)) ||
        !name || cx < 0 || cy < 0 || cx > 16384 || cy > 16384) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    std::int64_t size = 0;
    std::vector<std::uint8_t> bytes;
    // The cap of 1 GiB keeps the size within the DWORD that ReadFile takes as its count.
    bool read = GetFileSizeEx(file, &size) && size >= 0 && size <= (std::int64_t(1) << 30);
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        DWORD got = 0;
        // A read shorter than the file counts as a failure. An empty file skips the read, and the
        // decoder decides about zero bytes.
        read = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                                 got == bytes.size());
    }
    // Closed before decoding, so that the success path and both failure paths below leave no
    // handle open.
    CloseHandle(file);
    detail::DecodedBmp image;
    // Read and decode failures both end in ERROR_INVALID_DATA, whereas a file that cannot be
    // opened keeps the error CreateFileA set.
    if (!read || !detail::DecodeBmp(bytes.data(), bytes.size(), &image)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A zero side means the image's own size on that axis, each axis by itself: cx = 50 with cy =
    // 0 squeezes the width and keeps the height.
    const int w = cx ? cx : image.width;
    const int h = cy ? cy : image.height;
    std::lock_guard guard(g_gdiLock);
    GdiObject* o = NewObject(OBJ_BITMAP);
    o->width = w;
    o->height = h;
    o->dib = (flags & LR_CREATEDIBSECTION) != 0;
    if (w == image.width && h == image.height) {
        o->pixels = std::move(image.pixels);
    } else {
        o->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            // Picks the nearest source row at or above the scaled position. With 2 image rows and
            // h = 4, y = 0, 1, 2, 3 reads rows 0, 0, 1, 1. As y stays below h, the result stays
            // below image.height; the 64-bit product avoids overflow.
            const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image.height / h);
            for (int x = 0; x < w; ++x) {
                const int sx = static_cast<int>(static_cast<std::int64_t>(x) * image.width / w);
                o->pixels[static_cast<std::size_t>(y) * w + x] =
                    image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
            }
        }
    }
    return o;
}

// DIB rows are padded to a multiple of 4 bytes. A 24-bit row of width 3 has 72 bits, which is (72
// + 31) / 32 = 3 whole units, or 12 bytes for 9 bytes of colour. A width or depth it does not
// handle answers 0.
DWORD DibRowBytes(LONG width, WORD bitCount)
{
    if (width <= 0 || width > 16384 || (bitCount != 24 && bitCount != 32))
        return 0;
    return ((static_cast<DWORD>(width) * bitCount + 31) / 32) * 4;
}

namespace {

// At 16384 pixels a side and 4 bytes a pixel an image takes at most 2^30 bytes, which fits a
// DWORD. DibRowBytes and LoadImageA hold the same limit as a literal, so they must change
// together.
constexpr LONG kMaxDibSide = 16384;

// A BI_RGB header of 24 or 32 bits within the size limits.
bool UsableDibHeader(const BITMAPINFOHEADER& h)
{
    const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    return h.biCompression == BI_RGB && (h.biBitCount == 24 || h.biBitCount == 32) && h.biWidth > 0 &&
           h.biWidth <= kMaxDibSide && h.biHeight != 0 && rows <= kMaxDibSide;
}

} // namespace

// header gives the size of the bitmap to make, and info describes the pixels in bits; the two may
// differ. The new bitmap stores its rows top first whatever the sign of the header's height.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (!header || header->biWidth <= 0 || header->biWidth > kMaxDibSide || header->biHeight == 0 ||
        header->biHeight < -kMaxDibSide || header->biHeight > kMaxDibSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool fill = (init & CBM_INIT) != 0;
    if (fill && (!bits || !info || usage != DIB_RGB_COLORS || !UsableDibHeader(info->bmiHeader))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    std::lock_guard guard(g_gdiLock);
    if (hdc && !LiveDc(hdc))
        return nullptr;
    GdiObject* o = NewBitmap(width, height);
    // Without CBM_INIT the bits and info are not looked at, and the bitmap stays zero-filled.
    if (!fill)
        return o;
    // The source's own size decides what it holds; the part that falls
    // inside the bitmap is copied.
    const BITMAPINFOHEADER& src = info->bmiHeader;
    const int srcW = src.biWidth;
    const int srcH = src.biHeight < 0 ? -src.biHeight : src.biHeight;
    const bool srcBottomUp = src.biHeight > 0;
    const std::size_t pitch = DibRowBytes(src.biWidth, src.biBitCount);
    const int bytesPerPixel = src.biBitCount / 8;
    // A source smaller than the bitmap fills its top left part and leaves the rest zero; a larger
    // one is cut. A 10 x 10 bitmap from an 8 x 20 source copies 8 columns of 10 rows.
    const int w = std::min(width, srcW), h = std::min(height, srcH);
    const auto* base = static_cast<const BYTE*>(bits);
    for (int y = 0; y < h; ++y) {
        // For a bottom-up source the top row is the last one stored, so row 0 of srcH = 20 is read
        // at 19 * pitch. The full source height has to be used here, not the clipped h, or the
        // wrong end of the image would be copied.
        const BYTE* row = base + static_cast<std::size_t>(srcBottomUp ? srcH - 1 - y : y) * pitch;
        std::uint32_t* out = &o->pixels[static_cast<std::size_t>(y) * width];
        // DIB pixels are stored blue, green, red. The bytes 0x11, 0x22, 0x33 become 0x00332211;
        // the fourth byte of a 32-bit pixel is dropped, which keeps the top byte 0.
        for (int x = 0; x < w; ++x, row += bytesPerPixel)
            out[x] = static_cast<std::uint32_t>(row[0]) | static_cast<std::uint32_t>(row[1]) << 8 |
                     static_cast<std::uint32_t>(row[2]) << 16;
    }
    return o;
}

// Works in two steps: a call with null bits fills in the header, and a second call with that
// header copies the rows. It answers the number of rows, or 0 with an error set.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    if (!info || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(g_gdiLock);
    if (!LiveDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    GdiObject* o = LiveObject(bitmap);
    if (!o || o->type != OBJ_BITMAP) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        // A depth of 24 or 32 that the caller has already put in the header is kept; anything else
        // becomes 32. The positive height written below asks for bottom-up rows in the second
        // call.
        const WORD bitCount = (h.biBitCount == 24 || h.biBitCount == 32) ? h.biBitCount : 32;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = o->width;
        h.biHeight = o->height;
        h.biPlanes = 1;
        h.biBitCount = bitCount;
        h.biCompression = BI_RGB;
        h.biSizeImage = DibRowBytes(o->width, bitCount) * static_cast<DWORD>(o->height);
        return o->height;
    }
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // No scaling or cropping is done here, so the header must describe exactly the bitmap's size.
    // Checking start against rows also keeps the subtraction below from wrapping round.
    if (!UsableDibHeader(h) || h.biWidth != o->width || rows != o->height || start >= static_cast<UINT>(rows)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool bottomUp = h.biHeight > 0;
    const UINT count = std::min<UINT>(lines, static_cast<UINT>(rows) - start);
    const std::size_t pitch = DibRowBytes(h.biWidth, h.biBitCount);
    const int bytesPerPixel = h.biBitCount / 8;
    auto* out = static_cast<BYTE*>(bits);
    for (UINT i = 0; i < count; ++i) {
        // Scan lines are numbered in the order of the output format, from the bottom when the
        // header's height is positive. With 4 rows and start = 1, the first output row is scan 1,
        // which is the bitmap's row 4 - 1 - 1 = 2 from the top.
        const int scan = static_cast<int>(start + i);
        const int y = bottomUp ? rows - 1 - scan : scan; // the bitmap's row, top first
        // The bitmap's own storage order is independent of the order asked for, so the row is
        // turned a second time when the bitmap itself is bottom-up.
        const std::uint32_t* src = &o->pixels[static_cast<std::size_t>(o->bottomUp ? o->height - 1 - y : y) * o->width];
        BYTE* row = out + static_cast<std::size_t>(i) * pitch;
        // Clears the padding at the end of a 24-bit row and the fourth byte of each 32-bit pixel,
        // neither of which the loop below writes.
        std::memset(row, 0, pitch);
        for (int x = 0; x < o->width; ++x, row += bytesPerPixel) {
            row[0] = static_cast<BYTE>(src[x]);
            row[1] = static_cast<BYTE>(src[x] >> 8);
            row[2] = static_cast<BYTE>(src[x] >> 16);
        }
    }
    return static_cast<int>(count);
}

// [copies] -----------------------------------------------------------------------

namespace {

// Moves a negative start of either side to 0 along one axis.
void ClipStart(int& d, int& length, int& s)
{
    // Both starts move by the same amount, so each source pixel still meets its destination pixel.
    // With d = -3, s = 2 and length = 10 the cut is 3, giving d = 0, s = 5, length = 7. The length
    // may fall below 0, which ClipCopy then rejects.
    int cut = std::max(-s, -d);
    if (cut > 0) {
        d += cut;
        s += cut;
        length -= cut;
    }
}

// Cuts a copy of w x h from (sx, sy) to (dx, dy) to both surfaces.
bool ClipCopy(int& dx, int& dy, int& w, int& h, int& sx, int& sy, int srcW, int srcH, int dstW, int dstH)
{
    // The starts are corrected first, because the room left on each side is measured from them. A
    // copy 10 wide from sx = 95 in a source of 100 shrinks to 5. The arguments are changed in
    // place, even when the answer is false.
    ClipStart(dx, w, sx);
    ClipStart(dy, h, sy);
    w = std::min({w, srcW - sx, dstW - dx});
    h = std::min({h, srcH - sy, dstH - dy});
    return w > 0 && h > 0;
}

} // namespace

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int srcX, int srcY, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0)
        return 0;
    const int imageW = info->bmiHeader.biWidth;
    const int imageH = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    // The GDI lock comes before the window lock, and both stay held to the end: t points into
    // pixels that either lock's owner could otherwise free or resize.
    std::lock_guard gdi(g_gdiLock);
    std::lock_guard win(WS().lock);
    DcObject* dc = LiveDc(hdc);
    Target t;
    if (!dc || !TargetOf(dc, &t))
        return 0;
    // A bottom-up image names its source from the bottom row.
    int top = bottomUp ? imageH - srcY - static_cast<int>(h) : srcY;
    // From here rows count from the top. In a bottom-up image of 100 rows, srcY = 10 and h = 20
    // name the rows 10 to 29 above the bottom, which are rows 70 to 89 from the top, so sy starts
    // at 70.
    int dx = x, dy = y, cw = static_cast<int>(w), ch = static_cast<int>(h), sx = srcX, sy = top;
    if (!ClipCopy(dx, dy, cw, ch, sx, sy, imageW, imageH, t.width, t.height))
        return 0;
    const auto* src = static_cast<const std::uint32_t*>(bits);
    int copied = 0;
    for (int row = 0; row < ch; ++row) {
        int imageRow = sy + row;
        // The scan line of that row, and whether the bits hold it.
        int scan = bottomUp ? imageH - 1 - imageRow : imageRow;
        // bits may hold just a band of the image, the scans startScan to startScan + lines - 1.
        // Rows outside the band are skipped and the destination keeps what it had there, so an
        // image can be delivered in several calls.
        if (scan < static_cast<int>(startScan) || scan >= static_cast<int>(startScan + lines))
            continue;
        // The band's first scan lies at the start of bits, hence the subtraction. Rows of 32-bit
        // pixels need no padding, so imageW pixels are the whole step.
        const std::uint32_t* from = src + static_cast<std::size_t>(scan - static_cast<int>(startScan)) * imageW + sx;
        std::memcpy(t.Row(dy + row) + dx, from, static_cast<std::size_t>(cw) * 4);
        ++copied;
    }
    Changed(t, {dx, dy, dx + cw, dy + ch});
    // Counts the rows really written, which is fewer than the clipped height when the band covers
    // part of it.
    return copied;
}

namespace {

// The surfaces of a copy's two DCs; both locks must be held.
bool TargetsOf(HDC dst, HDC src, DcObject** d, Target* td, Target* ts)
{
    *d = LiveDc(dst);
    DcObject* s = LiveDc(src);
    return *d && s && TargetOf(*d, td) && TargetOf(s, ts);
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, DWORD rop)
{
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard gdi(g_gdiLock);
    std::lock_guard win(WS().lock);
    DcObject* d;
    Target td, ts;
    if (!TargetsOf(dst, src, &d, &td, &ts))
        return 0;
    // A copy that lies wholly outside either surface is a success with nothing to draw, so it
    // answers 1 and no change is reported.
    if (!ClipCopy(x, y, w, h, srcX, srcY, ts.width, ts.height, td.width, td.height))
        return 1;
    // Within one surface the rows may overlap.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    // When a surface is copied onto itself further down, the last row goes first. With srcY = 0, y
    // = 5 and h = 10, row 9 moves to 14 before row 4 is written to 9; the other way round, row 9
    // would be lost before it was read.
    bool upward = td.bits == ts.bits && y > srcY;
    for (int i = 0; i < h; ++i) {
        int r = upward ? h - 1 - i : i;
        // Each row passes through a buffer, because a sideways move within one surface makes
        // source and destination overlap, which memcpy does not allow.
        std::memcpy(row.data(), ts.Row(srcY + r) + srcX, row.size() * 4);
        std::memcpy(td.Row(y + r) + x, row.data(), row.size() * 4);
    }
    Changed(td, {x, y, x + w, y + h});
    return 1;
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, int srcW, int srcH, DWORD rop)
{
    // Sizes must be positive: mirrored stretches through negative sizes are refused, and so are
    // raster operations other than SRCCOPY.
    if (rop != SRCCOPY || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard gdi(g_gdiLock);
    std::lock_guard win(WS().lock);
    DcObject* d;
    Target td, ts;
    if (!TargetsOf(dst, src, &d, &td, &ts))
        return 0;
    // Read through a copy: source and destination may be one surface.
    std::vector<std::uint32_t> source(static_cast<std::size_t>(srcW) * srcH, 0);
    // Source positions outside the source surface stay 0 in the copy. The requested rectangle is
    // not shrunk, because that would change the scale.
    for (int sy = 0; sy < srcH; ++sy)
        for (int sx = 0; sx < srcW; ++sx) {
            int px = srcX + sx, py = srcY + sy;
            if (px >= 0 && py >= 0 && px < ts.width && py < ts.height)
                source[static_cast<std::size_t>(sy) * srcW + sx] = ts.Row(py)[px];
        }
    // The mode is taken from the destination DC; the source DC's mode has no effect.
    bool halftone = d->stretchMode == HALFTONE;
    for (int dy = 0; dy < h; ++dy) {
        // Clipping is done pixel by pixel on the destination, so the scale is worked out from the
        // full w and h and a partly hidden stretch shows the same pixels as a fully visible one.
        int ty = y + dy;
        if (ty < 0 || ty >= td.height)
            continue;
        for (int dx = 0; dx < w; ++dx) {
            int tx = x + dx;
            if (tx < 0 || tx >= td.width)
                continue;
            std::uint32_t value;
            if (!halftone) {
                // The source pixel under the destination pixel's centre.
                int sx = static_cast<int>((static_cast<std::int64_t>(2 * dx + 1) * srcW) / (2 * w));
                // The centre of pixel dy is (2 * dy + 1) / 2, which keeps the sums in whole
                // numbers. With srcH = 4 and h = 2, dy = 0 reads row 4 / 4 = 1 and dy = 1 reads
                // row 12 / 4 = 3.
                int sy = static_cast<int>((static_cast<std::int64_t>(2 * dy + 1) * srcH) / (2 * h));
                value = source[static_cast<std::size_t>(sy) * srcW + sx];
            } else {
                // The mean of the source pixels the destination pixel covers.
                int x0 = static_cast<int>(static_cast<std::int64_t>(dx) * srcW / w);
                // The end is at least x0 + 1, so that an enlarged pixel still covers one source
                // pixel and n is not 0. With srcW = 5 and w = 2, the first pixel averages columns
                // 0 and 1, the second columns 2 to 4.
                int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(dx + 1) * srcW / w));
                int y0 = static_cast<int>(static_cast<std::int64_t>(dy) * srcH / h);
                int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(dy + 1) * srcH / h));
                std::uint64_t sum[4] = {0, 0, 0, 0};
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) {
                        std::uint32_t p = source[static_cast<std::size_t>(sy) * srcW + sx];
                        for (int c = 0; c < 4; ++c)
                            sum[c] += (p >> (8 * c)) & 0xFF;
                    }
                std::uint64_t n = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
                value = 0;
                // Adding n / 2 rounds to the nearest value: channel values 1 and 2 sum to 3, and
                // (3 + 1) / 2 gives 2. A mean of bytes is at most 255, so no channel spills into
                // the next.
                for (int c = 0; c < 4; ++c)
                    value |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (8 * c);
            }
            td.Row(ty)[tx] = value;
        }
    }
    Changed(td, {x, y, x + w, y + h});
    return 1;
}

// Reads the DC's own pixels: for a window DC that is the window's surface without the child
// windows that are laid over it for display. A position outside answers CLR_INVALID.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard gdi(g_gdiLock);
    std::lock_guard win(WS().lock);
    DcObject* dc = LiveDc(hdc);
    Target t;
    if (!dc || !TargetOf(dc, &t) || x < 0 || y < 0 || x >= t.width || y >= t.height)
        return CLR_INVALID;
    std::uint32_t p = t.Row(y)[x];
    // Surfaces hold 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// [box font] ---------------------------------------------------------------------
// Stands in when the glyph source has no face at all: every character is a
// hollow box in its cell, on the grid of the 12-pixel default font.

namespace {

// Proportions for a height of 12, which BoxMetrics scales to the font's height.
constexpr int kBoxHeight = 12, kBoxAscent = 10, kBoxAve = 6, kBoxMax = 12;

int BoxScale(const LOGFONTA& lf)
{
    // The sign of lfHeight is ignored, so -16 and 16 give the same boxes, and 0 falls back to 12.
    int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    return h == 0 ? kBoxHeight : h;
}

void BoxMetrics(const LOGFONTA& lf, TEXTMETRICA* tm)
{
    // For a height of 16 this gives an ascent of 16 * 10 / 12 = 13, a descent of 3, an average
    // width of (96 + 6) / 12 = 8 and a maximum width of 16. Taking the descent as the remainder
    // keeps ascent plus descent equal to the height.
    int h = BoxScale(lf);
    *tm = TEXTMETRICA{};
    tm->tmHeight = h;
    tm->tmAscent = h * kBoxAscent / kBoxHeight;
    tm->tmDescent = h - tm->tmAscent;
    tm->tmAveCharWidth = (h * kBoxAve + kBoxHeight / 2) / kBoxHeight;
    tm->tmMaxCharWidth = h * kBoxMax / kBoxHeight;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmCharSet = lf.lfCharSet;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
}

// Codes up to 0x80 take the narrow cell, and higher ones, two-byte codes among them, the wide
// cell. Measuring and drawing both use this function, so they agree on where each character
// stands.
int BoxAdvance(const TEXTMETRICA& tm, unsigned code) { return code <= 0x80 ? tm.tmAveCharWidth : tm.tmMaxCharWidth; }

// The box of a character: one pixel inside its cell on each side, from the
// ascent line's first row to the base line.
DWORD BoxGlyph(const LOGFONTA& lf, unsigned code, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer)
{
    // Follows the calling pattern of GetGlyphOutlineA: the metrics are filled first, then a
    // missing buffer gets the size needed and a buffer that is too small gets GDI_ERROR. Metrics
    // requests and blank characters answer 0.
    TEXTMETRICA tm;
    BoxMetrics(lf, &tm);
    if (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY8_BITMAP)
        return GDI_ERROR;
    int advance = BoxAdvance(tm, code);
    // Blank characters have a 1 x 1 box in the metrics and no bitmap bytes; their advance is that
    // of any other character in the same code range.
    bool blank = code == ' ' || code == 0xA1A1 || code < 0x20;
    int bw = blank ? 1 : std::max(1, advance - 2);
    int bh = blank ? 1 : std::max(1, static_cast<int>(tm.tmAscent) - 1);
    // The origin's y is the height of the box above the base line. At height 12 the ascent is 10
    // and bh is 9, so the box starts one row below the top of the line.
    if (gm)
        *gm = GLYPHMETRICS{static_cast<UINT>(bw), static_cast<UINT>(bh), {blank ? 0 : 1, blank ? 0 : bh},
                           static_cast<short>(advance), 0};
    if (format == GGO_METRICS || blank)
        return 0;
    // Rows end on a 4-byte boundary in both formats. For bw = 10, GGO_BITMAP needs 4 bytes at one
    // bit per pixel, and the grey format needs 12 at one byte per pixel.
    int pitch = format == GGO_BITMAP ? ((bw + 31) / 32) * 4 : ((bw + 3) / 4) * 4;
    DWORD needed = static_cast<DWORD>(pitch * bh);
    if (!buffer || size == 0)
        return needed;
    if (size < needed)
        return GDI_ERROR;
    auto* out = static_cast<BYTE*>(buffer);
    std::memset(out, 0, needed);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            if (!(y == 0 || y == bh - 1 || x == 0 || x == bw - 1))
                continue;
            // In the one-bit format the leftmost pixel is the highest bit of its byte. The grey
            // format runs from 0 to 64, so 64 is a fully covered pixel.
            if (format == GGO_BITMAP)
                out[y * pitch + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            else
                out[y * pitch + x] = 64;
        }
    return needed;
}

} // namespace

// [fonts and text] ---------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Made before the lock is taken, as building a font can be slow. The LOGFONT is kept beside
    // the result, both for GetObjectA and because the box font is scaled from it when there are no
    // glyphs.
    auto made = MakeFont(*font);
    std::lock_guard guard(g_gdiLock);
    GdiObject* o = NewObject(OBJ_FONT);
    o->logFont = *font;
    o->font = std::move(made);
    return o;
}

namespace {

// The selected font of a DC, copied out so that text work runs unlocked.
bool FontOf(HDC hdc, std::shared_ptr<glyph::Font>* font, LOGFONTA* lf, DcObject* state)
{
    // Taking a share of the font keeps it alive even if another thread deletes the font object
    // while text is being measured. A null font after success tells the caller to use the box
    // font.
    bool stock = false;
    {
        std::lock_guard guard(g_gdiLock);
        DcObject* dc = LiveDc(hdc);
        if (!dc)
            return false;
        // The stock object carries no glyphs of its own, so they have to be fetched separately,
        // but not while the built-in glyphs are switched on: the font must then stay null.
        stock = !g_builtInGlyphs && dc->font->stock;
        *font = g_builtInGlyphs ? nullptr : dc->font->font;
        *lf = dc->font->logFont;
        if (state)
            *state = *dc;
    }
    if (stock)
        *font = StockGlyphs(); // its first use may look the faces up
    return true;
}

} // namespace

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* out)
{
    // Both branches report the same character range, 0x20 to 0xFF, and the same default and break
    // characters; the measurements come from the font or from BoxMetrics.
    std::shared_ptr<glyph::Font> font;
    LOGFONTA lf;
    if (!out || !FontOf(hdc, &font, &lf, nullptr))
        return 0;
    if (!font) {
        BoxMetrics(lf, out);
        return 1;
    }
    const auto& m = font->Metrics();
    *out = TEXTMETRICA{};
    out->tmHeight = m.height;
    out->tmAscent = m.ascent;
    out->tmDescent = m.descent;
    out->tmInternalLeading = m.internalLeading;
    out->tmExternalLeading = m.externalLeading;
    out->tmAveCharWidth = m.aveCharWidth;
    out->tmMaxCharWidth = m.maxCharWidth;
    out->tmWeight = m.weight;
    out->tmOverhang = m.overhang;
    out->tmDigitizedAspectX = 96;
    out->tmDigitizedAspectY = 96;
    out->tmFirstChar = 0x20;
    out->tmLastChar = 0xFF;
    out->tmDefaultChar = '?';
    out->tmBreakChar = ' ';
    out->tmItalic = m.italic;
    out->tmUnderlined = m.underlined;
    out->tmStruckOut = m.struckOut;
    out->tmPitchAndFamily = m.pitchAndFamily;
    out->tmCharSet = m.charSet;
    return 1;
}

DWORD GetGlyphOutlineA(HDC hdc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix)
{
    // Glyphs are not transformed, so a matrix is accepted if it is the identity: 1 on the
    // diagonal, 0 elsewhere and no fractions.
    if (matrix && (matrix->eM11.value != 1 || matrix->eM11.fract || matrix->eM12.value || matrix->eM12.fract ||
                   matrix->eM21.value || matrix->eM21.fract || matrix->eM22.value != 1 || matrix->eM22.fract))
        return GDI_ERROR;
    if (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY8_BITMAP)
        return GDI_ERROR;
    std::shared_ptr<glyph::Font> font;
    LOGFONTA lf;
    if (!FontOf(hdc, &font, &lf, nullptr))
        return GDI_ERROR;
    if (!font)
        return BoxGlyph(lf, code, format, metrics, size, buffer);
    glyph::GlyphBox box;
    // The answer is the glyph source's own, with its error value turned into GDI_ERROR. The
    // metrics are written on success alone, so a failed call in this branch leaves the caller's
    // structure as it was.
    DWORD answer = font->GetGlyph(code, format, &box, size, buffer);
    if (answer != glyph::kGlyphError && metrics)
        *metrics = GLYPHMETRICS{box.blackBoxX, box.blackBoxY, {box.originX, box.originY},
                                static_cast<short>(box.cellIncX), static_cast<short>(box.cellIncY)};
    return answer == glyph::kGlyphError ? GDI_ERROR : answer;
}

namespace {

// The box font's text output: lines of boxes, aligned in the rectangle.
int BoxDrawText(const LOGFONTA& lf, const Target* t, const char* text, int count, RECT* rect, UINT format,
                COLORREF color)
{
    TEXTMETRICA tm;
    // With a null t the text is laid out but nothing is written. Lines break at line ends in the
    // text and nowhere else; long lines are not wrapped.
    BoxMetrics(lf, &tm);
    std::vector<std::pair<int, int>> lines; // start, length
    int start = 0;
    // Running to i == count closes the last line, so an empty text still makes one line.
    // "ab\r\ncd" gives the pairs (0, 2) and (4, 2), as the pair "\r\n" counts as a single break;
    // with DT_SINGLELINE there is one line of all the bytes.
    for (int i = 0; i <= count; ++i)
        if (i == count || (!(format & DT_SINGLELINE) && (text[i] == '\n' || text[i] == '\r'))) {
            lines.push_back({start, i - start});
            if (i < count && text[i] == '\r' && i + 1 < count && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    auto width = [&](int s, int n) {
        int w = 0;
        for (const char* p = text + s; p < text + s + n;) {
            const char* next = CharNextA(p);
            // A character of two bytes becomes one code with the first byte on top, the form that
            // BoxAdvance and BoxGlyph expect. The drawing loop below builds its codes the same
            // way, or the alignment would not match the width.
            unsigned code = next - p == 2 ? (static_cast<BYTE>(p[0]) << 8) | static_cast<BYTE>(p[1]) : static_cast<BYTE>(*p);
            w += BoxAdvance(tm, code);
            p = next;
        }
        return w;
    };
    int height = static_cast<int>(lines.size()) * tm.tmHeight;
    // Measuring sets the right and bottom edges from the left and top ones and returns before any
    // pixel is touched.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (auto& l : lines)
            widest = std::max(widest, width(l.first, l.second));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical alignment applies to single-line text; otherwise the text starts at the top of the
    // rectangle whatever the flags say.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = rect->bottom - tm.tmHeight;
    // Swaps red and blue, because a COLORREF is 0x00BBGGRR and surfaces hold 0x00RRGGBB:
    // 0x000000FF, which is red, becomes 0x00FF0000.
    std::uint32_t pixel = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    for (auto& l : lines) {
        int w = width(l.first, l.second);
        int x = (format & DT_CENTER) ? rect->left + (rect->right - rect->left - w) / 2
                : (format & DT_RIGHT) ? rect->right - w
                                      : rect->left;
        for (const char* p = text + l.first; p < text + l.first + l.second;) {
            const char* next = CharNextA(p);
            unsigned code = next - p == 2 ? (static_cast<BYTE>(p[0]) << 8) | static_cast<BYTE>(p[1]) : static_cast<BYTE>(*p);
            GLYPHMETRICS gm;
            BYTE bits[4 * 64];
            DWORD n = BoxGlyph(lf, code, GGO_GRAY8_BITMAP, &gm, sizeof bits, bits);
            if (t && n != GDI_ERROR && n > 0) {
                int pitch = ((static_cast<int>(gm.gmBlackBoxX) + 3) / 4) * 4;
                for (UINT gy = 0; gy < gm.gmBlackBoxY; ++gy)
                    for (UINT gx = 0; gx < gm.gmBlackBoxX; ++gx) {
                        if (!bits[gy * pitch + gx])
                            continue;
                        int px = x + gm.gmptGlyphOrigin.x + static_cast<int>(gx);
                        // The base line lies tmAscent rows below the line's top, and the origin
                        // counts upwards from it. At height 12 the first box row is y + 10 - 9 = y
                        // + 1.
                        int py = y + tm.tmAscent - gm.gmptGlyphOrigin.y + static_cast<int>(gy);
                        bool inside = px >= 0 && py >= 0 && px < t->width && py < t->height;
                        // DT_NOCLIP lifts the limit of the rectangle but not that of the surface,
                        // which has to hold for each pixel because Row does no range check.
                        bool clipped = !(format & DT_NOCLIP) &&
                                       (px < rect->left || px >= rect->right || py < rect->top || py >= rect->bottom);
                        if (inside && !clipped)
                            t->Row(py)[px] = pixel;
                    }
            }
            x += BoxAdvance(tm, code);
            p = next;
        }
        y += tm.tmHeight;
    }
    return height;
}

} // namespace

int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format)
{
    if (!text || !rect)
        return 0;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    std::shared_ptr<glyph::Font> font;
    LOGFONTA lf;
    DcObject state;
    // The font is fetched before the locks below are taken, since its first use may be slow.
    // Colours and background mode come from this same snapshot.
    if (!FontOf(hdc, &font, &lf, &state))
        return 0;
    std::lock_guard gdi(g_gdiLock);
    std::lock_guard win(WS().lock);
    // The DC is looked up again because it could have been released between the snapshot and the
    // lock. Without a live DC or a surface the call still measures and answers the height.
    DcObject* dc = LiveDc(hdc);
    Target t;
    bool hasTarget = dc && TargetOf(dc, &t) && !(format & DT_CALCRECT);
    RECT before = *rect;
    int height;
    if (!font) {
        height = BoxDrawText(lf, hasTarget ? &t : nullptr, text, count, rect, format, state.text);
    } else {
        // The glyph source draws rows top first; a bottom-up bitmap goes
        // through a turned copy.
        std::vector<std::uint32_t> turned;
        glyph::PixelTarget pt;
        if (hasTarget) {
            if (t.bottomUp) {
                // The whole bitmap is copied, not just the text's rectangle, because it is copied
                // back whole afterwards; rows left out here would come back as zeros.
                turned.resize(static_cast<std::size_t>(t.width) * t.height);
                for (int y = 0; y < t.height; ++y)
                    std::memcpy(&turned[static_cast<std::size_t>(y) * t.width], t.Row(y), static_cast<std::size_t>(t.width) * 4);
                pt = glyph::PixelTarget{turned.data(), t.width, t.height, t.width * 4};
            } else {
                pt = glyph::PixelTarget{t.bits, t.width, t.height, t.width * 4};
            }
        }
        glyph::TextRect r{rect->left, rect->top, rect->right, rect->bottom};
        glyph::TextStyle style;
        style.textColor = state.text;
        style.opaque = state.bkMode == OPAQUE;
        style.backColor = state.back;
        height = glyph::DrawTextInto(*font, hasTarget ? &pt : nullptr, text, count, &r, format, style);
        // The caller's rectangle is written back for a measuring call and stays untouched by a
        // drawing call.
        if (format & DT_CALCRECT)
            *rect = RECT{r.left, r.top, r.right, r.bottom};
        if (hasTarget && t.bottomUp)
            for (int y = 0; y < t.height; ++y)
                std::memcpy(t.Row(y), &turned[static_cast<std::size_t>(y) * t.width], static_cast<std::size_t>(t.width) * 4);
    }
    // Unclipped text can leave its rectangle, so the whole surface is reported then; otherwise the
    // rectangle as passed in bounds the change, and Changed cuts it to the surface.
    if (hasTarget)
        Changed(t, (format & DT_NOCLIP) ? RECT{0, 0, t.width, t.height} : before);
    return height;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count)
{
    // DrawTextA needs a rectangle, so one is made that starts at the point. Its size does not
    // limit the output because DT_NOCLIP is set. An empty text counts as a success even if
    // DrawTextA answers 0.
    RECT r{x, y, x + 0x4000, y + 0x4000};
    return DrawTextA(hdc, text, count, &r, DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX) != 0 || count == 0;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* out)
{
    if (!text || !out || count < 0)
        return 0;
    std::shared_ptr<glyph::Font> font;
    LOGFONTA lf;
    if (!FontOf(hdc, &font, &lf, nullptr))
        return 0;
    if (!font) {
        RECT r{0, 0, 0, 0};
        // The copy puts a terminator right after the counted bytes, so stepping through the text
        // with CharNextA stops there even if the caller's buffer goes on.
        std::string line(text, static_cast<std::size_t>(count));
        BoxDrawText(lf, nullptr, line.c_str(), count, &r, DT_CALCRECT | DT_SINGLELINE, 0);
        TEXTMETRICA tm;
        BoxMetrics(lf, &tm);
        *out = {r.right, tm.tmHeight};
        return 1;
    }
    int w = 0, h = 0;
    glyph::MeasureLine(*font, text, count, &w, &h);
    *out = {w, h};
    return 1;
}

void PrepareFonts()
{
    // The stock font is the painter's default font as well.
    const LOGFONTA lf = DefaultLogFont();
    glyph::FontSpec spec;
    spec.height = lf.lfHeight;
    spec.weight = lf.lfWeight;
    spec.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    glyph::PrepareFaces(spec);
}

// Applies to all fonts, selected ones included, from the next text call on, since FontOf reads the
// switch each time. The old setting is answered so that a caller can put it back.
bool UseBuiltInGlyphs(bool on)
{
    std::lock_guard guard(g_gdiLock);
    bool old = g_builtInGlyphs;
    g_builtInGlyphs = on;
    return old;
}

// [painting] ---------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    if (!ps)
        return nullptr;
    RECT update{};
    bool erase = false;
    {
        // The update area is taken and cleared in one step under the lock, before any painting.
        // Whatever becomes invalid while the window paints is therefore kept for the next paint.
        // The lock is released before GetDC takes g_gdiLock and before the window procedure is
        // called.
        std::lock_guard guard(WS().lock);
        Win* w = FindWinLocked(hwnd);
        if (!w)
            return nullptr;
        update = w->update;
        erase = w->erase;
        w->update = {0, 0, 0, 0};
        w->erase = false;
    }
    HDC hdc = GetDC(hwnd);
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    ps->rcPaint = update;
    ps->fErase = erase ? 0 : 1;
    // The message goes out when an erase was pending, and carries the DC the caller is about to
    // paint with, so the background lands before the caller's own drawing.
    if (erase)
        ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? 0 : 1;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    // Just gives back the DC from BeginPaint; the update area was already cleared there.
    if (!ps)
        return 0;
    ReleaseDC(hwnd, ps->hdc);
    return 1;
}

// [window surfaces] --------------------------------------------------------------

namespace {

// Looking at the direct children is enough, as a deeper window can show only through a visible
// parent. The caller holds the window lock.
bool HasShownChildren(const Win& w)
{
    for (HWND c : w.children)
        if (Win* cw = FindWinLocked(c); cw && (cw->style & WS_VISIBLE))
            return true;
    return false;
}

// Draws the visible children of parent (their client surfaces, bottom
// first, then their own children) into dst, a surface of the top-level
// window, within area (top-level client coordinates).
void OverlayChildren(const Win& parent, const RECT& area, std::uint32_t* dst, int dstWidth)
{
    // The children list runs from the topmost to the lowest, so walking it backwards lets each
    // higher sibling overwrite the lower ones.
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        Win* c = FindWinLocked(*it);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        RECT client = ClientOnTopLevel(*c);
        RECT part;
        if (!IntersectRect(&part, &client, &area))
            continue;
        // A child's surface can be smaller or larger than its client area, so the copy is cut to
        // both; reading by the client area alone could run past the end of its pixels.
        RECT own{client.left, client.top, client.left + c->surfaceWidth, client.top + c->surfaceHeight};
        RECT copy;
        if (IntersectRect(&copy, &part, &own))
            for (int y = copy.top; y < copy.bottom; ++y)
                std::memcpy(dst + static_cast<std::size_t>(y) * dstWidth + copy.left,
                            c->pixels.data() + static_cast<std::size_t>(y - client.top) * c->surfaceWidth +
                                (copy.left - client.left),
                            static_cast<std::size_t>(copy.right - copy.left) * 4);
        // Runs after the child's own pixels are copied, so that grandchildren lie on top, and gets
        // part instead of area, so that they cannot show outside their parent.
        OverlayChildren(*c, part, dst, dstWidth);
    }
}

// The top-level window's pixels with its children over them, for area.
void ComposeInto(const Win& top, const RECT& area, std::uint32_t* dst)
{
    // Lays down the window's own pixels first, which wipes out whatever children were composed in
    // this area before. area must lie within the surface, and dst must be as large as top.pixels.
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(dst + static_cast<std::size_t>(y) * top.surfaceWidth + area.left,
                    top.pixels.data() + static_cast<std::size_t>(y) * top.surfaceWidth + area.left,
                    static_cast<std::size_t>(area.right - area.left) * 4);
    OverlayChildren(top, area, dst, top.surfaceWidth);
}

} // namespace

void detail::ShowTopLevelArea(HWND topLevel, const RECT& area)
{
    // Hands an area of a top-level window to the display backend; the caller holds the window
    // lock. Windows with a parent are turned away here, as their changes come in through
    // WindowSurfaceChanged under their root.
    Win* w = FindWinLocked(topLevel);
    if (!w || w->parent)
        return;
    RECT all{0, 0, w->surfaceWidth, w->surfaceHeight}, part;
    if (!IntersectRect(&part, &area, &all))
        return;
    const std::uint32_t* shown = w->pixels.data();
    if (HasShownChildren(*w)) {
        // A new or resized buffer is composed whole, so that every pixel a
        // backend may read is current.
        if (w->shown.size() != w->pixels.size()) {
            w->shown.assign(w->pixels.size(), 0);
            ComposeInto(*w, all, w->shown.data());
        } else {
            ComposeInto(*w, part, w->shown.data());
        }
        shown = w->shown.data();
    } else {
        // A window without visible children is shown straight from its own pixels. Emptying the
        // buffer makes its size differ, so the first child to appear later causes a full
        // composition instead of a patch on old pixels.
        w->shown.clear();
    }
    GetDisplayBackend().SurfacePresented(topLevel, part, shown, w->surfaceWidth, w->surfaceHeight,
                                         w->surfaceWidth * 4);
}

void detail::WindowSurfaceChanged(HWND hwnd, const RECT& dirty)
{
    // Called with the window lock held: the backend copy runs under it too,
    // so the pixels stay put while the backend reads them.
    Win* w = FindWinLocked(hwnd);
    if (!w)
        return;
    // Counted for hidden child windows too, so the number tells of changes to the surface and not
    // of what reached the display.
    ++w->presents;
    if (!w->parent) {
        ShowTopLevelArea(hwnd, dirty);
        return;
    }
    if (!VisibleLocked(hwnd))
        return;
    // A child's change is moved into the top-level window's coordinates and cut to the child's
    // client area. With the client at (50, 20), a change at (5, 5) is shown at (55, 25). The root
    // is then composed anew there, so siblings lying above stay on top.
    RECT client = ClientOnTopLevel(*w), area = dirty;
    OffsetRect(&area, client.left, client.top);
    if (IntersectRect(&area, &area, &client))
        ShowTopLevelArea(RootOfLocked(hwnd), area);
}

bool ReadShownSurface(HWND hwnd, WindowSurface* out)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w || !out)
        return false;
    out->width = w->surfaceWidth;
    out->height = w->surfaceHeight;
    out->presents = w->presents;
    out->pixels.assign(w->pixels.size(), 0);
    // A child window gives its own pixels alone, without its children; a top-level window is
    // composed afresh, independent of the buffer kept for the backend.
    if (w->parent)
        out->pixels = w->pixels;
    else
        ComposeInto(*w, RECT{0, 0, w->surfaceWidth, w->surfaceHeight}, out->pixels.data());
    return true;
}

bool ReadWindowSurface(HWND hwnd, WindowSurface* out)
{
    // Copies the window's own pixels without its children, in contrast to ReadShownSurface. The
    // copy is made under the lock, so the caller can work on it at leisure.
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    if (!w || !out)
        return false;
    out->width = w->surfaceWidth;
    out->height = w->surfaceHeight;
    out->pixels = w->pixels;
    out->presents = w->presents;
    return true;
}

std::uint32_t GetWindowPixel(HWND hwnd, int x, int y)
{
    std::lock_guard guard(WS().lock);
    Win* w = FindWinLocked(hwnd);
    // The answer is a raw surface value, 0x00RRGGBB, not a COLORREF; 0xFFFFFFFF stands for a
    // missing window or a position outside.
    if (!w || x < 0 || y < 0 || x >= w->surfaceWidth || y >= w->surfaceHeight)
        return 0xFFFFFFFF;
    return w->pixels[static_cast<std::size_t>(y) * w->surfaceWidth + x];
}

BOOL SaveWindowSurfaceBmp(HWND hwnd, const char* path)
{
    WindowSurface s;
    // Works on a copy, so the slow file writing below happens without the window lock.
    if (!ReadWindowSurface(hwnd, &s) || s.width == 0 || s.height == 0)
        return 0;
    // Writes the low byte first, as the BMP format asks, whatever the byte order of the machine.
    auto put16 = [](std::vector<BYTE>& b, unsigned v) {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
    };
    auto put32 = [&](std::vector<BYTE>& b, std::uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    std::uint32_t imageBytes = static_cast<std::uint32_t>(s.width) * s.height * 4;
    std::vector<BYTE> file;
    put16(file, 0x4D42); // "BM"
    // The pixels begin after 54 bytes: 14 of file header and 40 of info header. A surface of 100 x
    // 50 has 20000 image bytes and makes a file of 20054.
    put32(file, 54 + imageBytes);
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, static_cast<std::uint32_t>(s.width));
    put32(file, static_cast<std::uint32_t>(-s.height)); // rows top first
    put16(file, 1);
    put16(file, 32);
    put32(file, BI_RGB);
    put32(file, imageBytes);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    // Rows of 32-bit pixels are whole multiples of 4 bytes already, so the pixels can follow each
    // other without padding.
    for (std::uint32_t p : s.pixels)
        put32(file, p);
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    BOOL ok = WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) && written == file.size();
    CloseHandle(h);
    return ok;
}

// [clipboard] --------------------------------------------------------------------

struct GlobalObject {
    // Keeps its size from creation to release, so an address from GlobalLock stays good until the
    // block is freed.
    std::vector<char> bytes;
    // Counts GlobalLock calls not yet undone, for GlobalUnlock's answer. GlobalFree does not look
    // at it.
    int locks = 0;
};

namespace {

// Guards the blocks and the clipboard's open state. It is not recursive, so helpers that run under
// it must not take it again. EmptyClipboard, SetClipboardData and GetClipboardData release it
// before they call the display backend.
std::mutex g_clipLock;
std::set<GlobalObject*>* g_globals = new std::set<GlobalObject*>;
bool g_clipOpen = false;
DWORD g_clipThread = 0;
// This block belongs to the clipboard: the next GetClipboardData that finds text frees it, so
// callers have to copy what they need before asking again.
GlobalObject* g_clipRead = nullptr; // the block GetClipboardData handed out

GlobalObject* LiveGlobal(HGLOBAL h)
{
    auto* g = reinterpret_cast<GlobalObject*>(h);
    return g_globals->count(g) ? g : nullptr;
}

void FreeGlobalLocked(GlobalObject* g)
{
    g_globals->erase(g);
    delete g;
}

// The clipboard is open for a thread, not for a window, so a call from another thread counts as
// not open. The caller holds g_clipLock.
bool ClipOpenHere() { return g_clipOpen && g_clipThread == GetCurrentThreadId(); }

} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    // The flags are ignored and the block is zero-filled in any case. A size of 0 makes a live
    // block, but GlobalLock answers null for it.
    if (bytes > (1u << 30))
        return nullptr;
    std::lock_guard guard(g_clipLock);
    auto* g = new GlobalObject;
    g->bytes.assign(bytes, 0);
    g_globals->insert(g);
    return g;
}

void* GlobalLock(HGLOBAL block)
{
    std::lock_guard guard(g_clipLock);
    GlobalObject* g = LiveGlobal(block);
    if (!g || g->bytes.empty())
        return nullptr;
    ++g->locks;
    return g->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    std::lock_guard guard(g_clipLock);
    GlobalObject* g = LiveGlobal(block);
    if (!g || g->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return 0;
    }
    --g->locks;
    // The last unlock answers 0, just as a failure does. Setting ERROR_SUCCESS here lets callers
    // tell it from ERROR_NOT_LOCKED.
    SetLastError(ERROR_SUCCESS);
    return g->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    std::lock_guard guard(g_clipLock);
    GlobalObject* g = LiveGlobal(block);
    // Null means success here, so an unknown block is handed back as the sign of failure.
    if (!g)
        return block;
    FreeGlobalLocked(g);
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block)
{
    std::lock_guard guard(g_clipLock);
    GlobalObject* g = LiveGlobal(block);
    return g ? g->bytes.size() : 0;
}

BOOL OpenClipboard(HWND)
{
    std::lock_guard guard(g_clipLock);
    // The thread that has the clipboard may open it again, but openings are not counted: one
    // CloseClipboard ends them all.
    if (g_clipOpen && g_clipThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    g_clipOpen = true;
    g_clipThread = GetCurrentThreadId();
    return 1;
}

BOOL CloseClipboard()
{
    std::lock_guard guard(g_clipLock);
    if (!ClipOpenHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    g_clipOpen = false;
    return 1;
}

BOOL EmptyClipboard()
{
    {
        std::lock_guard guard(g_clipLock);
        if (!ClipOpenHere()) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return 0;
        }
    }
    GetDisplayBackend().SetClipboardText("");
    return 1;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block)
{
    std::string text;
    {
        std::lock_guard guard(g_clipLock);
        GlobalObject* g = LiveGlobal(block);
        if (!ClipOpenHere() || format != CF_TEXT || !g) {
            SetLastError(ClipOpenHere() ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        // strnlen stops at the first zero byte or at the end of the block, so a text without a
        // terminator is not read past its end. The copy has to come before the block is freed.
        text.assign(g->bytes.data(), strnlen(g->bytes.data(), g->bytes.size()));
        // The block is the clipboard's now; its text went to the backend.
        FreeGlobalLocked(g);
    }
    if (!GetDisplayBackend().SetClipboardText(text))
        return nullptr;
    // The handle is answered as a sign of success only. Its block has already been freed, so the
    // caller must not lock or free it again.
    return block;
}

HGLOBAL GetClipboardData(UINT format)
{
    {
        std::lock_guard guard(g_clipLock);
        if (!ClipOpenHere() || format != CF_TEXT) {
            SetLastError(ClipOpenHere() ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
    }
    std::string text;
    // An empty clipboard and a backend that gives no text both answer null, and no error is set
    // here.
    if (!GetDisplayBackend().GetClipboardText(&text) || text.empty())
        return nullptr;
    std::lock_guard guard(g_clipLock);
    // The caller may have freed the earlier block itself, so it is looked up before being freed,
    // which avoids freeing it twice.
    if (g_clipRead && LiveGlobal(g_clipRead))
        FreeGlobalLocked(g_clipRead);
    g_clipRead = new GlobalObject;
    g_clipRead->bytes.assign(text.begin(), text.end());
    // The terminator makes the block a C string and counts in its size: GlobalSize answers 4 for
    // "abc".
    g_clipRead->bytes.push_back(0);
    g_globals->insert(g_clipRead);
    return g_clipRead;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    std::string text;
    // Asks the backend directly, so the clipboard need not be open, and an empty text counts as no
    // text.
    return format == CF_TEXT && GetDisplayBackend().GetClipboardText(&text) && !text.empty();
}

// [shell] ------------------------------------------------------------------------

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    // Answers follow the platform's rule that values above 32 mean success and lower ones name an
    // error. The arguments, directory and show mode are ignored.
    constexpr std::uintptr_t kNotFound = 2, kNoAssociation = 31, kDone = 42;
    if (!file || !*file)
        return reinterpret_cast<HINSTANCE>(kNotFound);
    // A null or empty verb means "open"; the comparison is exact, so "Open" is refused.
    if (verb && *verb && std::strcmp(verb, "open") != 0)
        return reinterpret_cast<HINSTANCE>(kNoAssociation);
    {
        // The request is recorded before the backend is asked, so GetShellRequests lists it
        // whether or not the opening succeeds. The braces release the window lock before the
        // backend call.
        std::lock_guard guard(WS().lock);
        WS().shellRequests.push_back(file);
    }
    return reinterpret_cast<HINSTANCE>(GetDisplayBackend().ShellOpen(file) ? kDone : kNotFound);
}

std::vector<std::string> GetShellRequests()
{
    std::lock_guard guard(WS().lock);
    return WS().shellRequests;
}

// [input method] -----------------------------------------------------------------

HIMC ImmGetContext(HWND hwnd) { return IsWindow(hwnd) ? reinterpret_cast<HIMC>(hwnd) : nullptr; }

// The context is the window handle itself in another type, so there is nothing to free; the call
// just checks that the two belong together.
BOOL ImmReleaseContext(HWND hwnd, HIMC context) { return IsWindow(hwnd) && context == reinterpret_cast<HIMC>(hwnd); }

BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font)
{
    // The font is checked but not kept, so it has no effect on the input method.
    return IsWindow(reinterpret_cast<HWND>(context)) && font != nullptr;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form)
{
    HWND hwnd = reinterpret_cast<HWND>(context);
    if (!IsWindow(hwnd) || !form)
        return 0;
    HWND root = GetAncestorRoot(hwnd);
    // The position arrives in the client coordinates of the window and goes through screen
    // coordinates into those of its top-level window, the one the backend is told about. For a
    // child at (30, 40), the point (5, 6) becomes (35, 46).
    POINT p = form->ptCurrentPos;
    ClientToScreen(hwnd, &p);
    ScreenToClient(root, &p);
    GetDisplayBackend().ImePositionChanged(root, p);
    return 1;
}

// [static class] -----------------------------------------------------------------

LRESULT detail::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wparam, lparam);
    // The dialog face colour behind the title in black, as a plain static
    // text control shows it.
    PAINTSTRUCT ps;
    // Called even when the client area is empty, because BeginPaint is what clears the pending
    // update. The text is drawn into a memory bitmap and copied in one BitBlt, so the window
    // surface changes once per paint.
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (hdc && client.right > 0 && client.bottom > 0) {
        HDC mem = CreateCompatibleDC(hdc);
        HBITMAP bitmap = CreateCompatibleBitmap(hdc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bitmap);
        {
            // Filling the pixels directly needs the GDI lock. The lookup also covers a bitmap that
            // could not be made, as its null handle is not in the registry.
            std::lock_guard guard(g_gdiLock);
            if (GdiObject* b = LiveObject(bitmap))
                std::fill(b->pixels.begin(), b->pixels.end(), 0xF0F0F0u);
        }
        char title[256];
        int n = GetWindowTextA(hwnd, title, sizeof title);
        // New DCs start as OPAQUE with a white background colour, which would put white behind the
        // letters instead of the grey just filled in.
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, 0);
        RECT text = client;
        DrawTextA(mem, title, n, &text, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS);
        BitBlt(hdc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        // The order matters: DeleteObject refuses a bitmap that is still selected, so the old one
        // is put back first and the DC goes last.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// [reset] ------------------------------------------------------------------------

void detail::ResetClipboardAndGdi()
{
    // Done before g_clipLock is taken, because it takes g_gdiLock itself and the two are then not
    // held together. Existing DCs, GDI objects and memory blocks stay as they are; the glyph
    // switch, the clipboard's open state and its text are what is reset.
    UseBuiltInGlyphs(false);
    std::lock_guard guard(g_clipLock);
    g_clipOpen = false;
    g_clipThread = 0;
    std::string none;
    GetDisplayBackend().SetClipboardText(none);
}

} // namespace plat
