// Fonts over the platform's glyph source, their glyph cache, measuring and
// drawing.
#include "engine/render/Font.h"

#include <cstring>
#include <new>

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "platform/Types.h"
#include "platform/Text.h"

// [SECTION] glyph source -----------------------------------------------------

namespace {

// Turns a platform font into cached glyph images and uses them to measure and draw text. Create
// must succeed first, because it opens the glyph source that the metrics and images come from.
// Glyph looks a code up in a two-level page table and makes its image on first use, under a lock.
// MeasureText and DrawTextMode both read their characters through TextWalk, which decides where
// lines wrap and where an ellipsis takes over.
constexpr int kGlyphCount = 65535;
constexpr size_t kScratchStep = 8192;
constexpr int kMaxGreyLevel = 64;

// The glyph source of the platform: a memory DC with the font selected.
class GdiGlyphSource : public XGlyphSource {
public:
    ~GdiGlyphSource() override
    {
        // The DC goes first, because a font should not be deleted while it is still selected into
        // a DC.
        if (m_dc) plat::DeleteDC(m_dc);
        if (m_font) plat::DeleteObject(m_font);
    }
    // On failure it returns at once and leaves what was made so far to the destructor.
    bool Open(plat::HDC hdc, const plat::LOGFONTA& desc)
    {
        m_dc = plat::CreateCompatibleDC(hdc);
        if (!m_dc) return false;
        plat::SetMapMode(m_dc, plat::MM_TEXT);
        plat::SetTextColor(m_dc, plat::RGB(255, 255, 255));
        plat::SetBkColor(m_dc, plat::RGB(0, 0, 0));
        m_font = plat::CreateFontIndirectA(&desc);
        if (!m_font) return false;
        plat::SelectObject(m_dc, m_font);
        return plat::GetTextMetricsA(m_dc, &m_metrics) != 0;
    }
    const plat::TEXTMETRICA& Metrics() const override { return m_metrics; }
    plat::DWORD GetGlyphOutline(plat::UINT code, plat::UINT format, plat::GLYPHMETRICS* metrics, plat::DWORD size,
                                void* buffer) override
    {
        // Each entry is a fraction followed by a whole part, so {0, 1} is 1.0 and the glyph is
        // neither scaled nor turned.
        static const plat::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        return plat::GetGlyphOutlineA(m_dc, code, format, metrics, size, buffer, &identity);
    }

private:
    plat::HDC m_dc = nullptr;
    plat::HFONT m_font = nullptr;
    plat::TEXTMETRICA m_metrics{};
};

std::unique_ptr<XGlyphSource> MakePlatformSource(plat::HDC hdc, const plat::LOGFONTA& desc)
{
    auto source = std::make_unique<GdiGlyphSource>();
    if (!source->Open(hdc, desc)) return nullptr;
    return source;
}

// Read only by XFont::Create, so a new factory affects fonts created later and leaves existing
// ones with their source.
XGlyphSourceFactory g_sourceFactory = MakePlatformSource;

bool IsLineBreak(unsigned code) { return code == '\n' || code == '\r'; }

const char kEllipsisText[] = "...";

} // namespace

XGlyphSourceFactory SetXGlyphSourceFactory(XGlyphSourceFactory factory)
{
    XGlyphSourceFactory old = g_sourceFactory;
    g_sourceFactory = factory ? factory : MakePlatformSource;
    return old;
}

unsigned NextTextChar(const char** p)
{
    const auto* s = reinterpret_cast<const unsigned char*>(*p);
    if (s[0] == 0) return 0;
    // A lead byte and its trail byte make one code: 0xB0 0xA1 becomes 0xB0A1. A lead byte right
    // before the terminator is taken alone, so the pointer does not step past the end of the text.
    if (plat::IsDBCSLeadByte(s[0]) && s[1] != 0) {
        *p += 2;
        return unsigned(s[0]) << 8 | s[1];
    }
    *p += 1;
    return s[0];
}

// Turns a character count into bytes by walking the text, since a character takes one or two
// bytes. A two-byte character followed by "a" gives 3 for a count of 2. A count of 0 or less takes
// the whole text.
int TextBytesOfChars(const char* text, int count)
{
    if (!text) return 0;
    const char* p = text;
    for (int n = 0; *p && (count <= 0 || n < count); ++n) NextTextChar(&p);
    return int(p - text);
}

// [SECTION] handle functions -------------------------------------------------

XFont* GetXFont(int handle) { return static_cast<XFont*>(GetHandlePool(POOL_XFONT).Get(handle)); }

int CreateXFont(const char* faceName, int height, unsigned flags, int reserved)
{
    if (!faceName) return 0;
    plat::LOGFONTA desc{};
    desc.lfHeight = height;
    desc.lfWeight = 400;
    desc.lfCharSet = 1;
    // Copies at most one byte less than the field holds. desc starts zeroed, so a long name is cut
    // but still terminated.
    std::strncpy(desc.lfFaceName, faceName, sizeof desc.lfFaceName - 1);
    return CreateXFontIndirect(&desc, flags, reserved);
}

int CreateXFontIndirect(const plat::LOGFONTA* desc, unsigned flags, int /*reserved*/)
{
    if (!desc) return 0;
    auto* font = new (std::nothrow) XFont;
    if (!font) return 0;
    // Needed only while the font is created: the platform source makes its own compatible DC from
    // it, so it can be released straight after.
    plat::HDC desktop = plat::GetDC(nullptr);
    int made = font->Create(desktop, desc, flags);
    if (desktop) plat::ReleaseDC(nullptr, desktop);
    if (!made) {
        delete font;
        return 0;
    }
    int handle = GetHandlePool(POOL_XFONT).Add(font);
    // Without a handle nobody else can reach the font, so it is deleted here.
    if (handle <= 0) {
        delete font;
        return 0;
    }
    return handle;
}

int ReleaseXFont(int handle)
{
    XFont* font = GetXFont(handle);
    // The font leaves the pool before it is deleted, so the handle no longer leads to it. If the
    // pool refuses, the font is kept.
    if (!font || !GetHandlePool(POOL_XFONT).Remove(handle)) return 0;
    delete font;
    return 1;
}

int GetXFontHeight(int handle)
{
    XFont* font = GetXFont(handle);
    return font ? font->GetHeight() : 0;
}

int GetXFontOverhang(int handle)
{
    XFont* font = GetXFont(handle);
    return font ? font->Metrics().tmOverhang : 0;
}

// The pointer leads into the font itself and is good only until ReleaseXFont.
const plat::LOGFONTA* GetXFontLogFont(int handle)
{
    XFont* font = GetXFont(handle);
    return font ? &font->LogFont() : nullptr;
}

int SetXFontCharSpacing(int handle, int spacing)
{
    XFont* font = GetXFont(handle);
    return font ? font->SetCharSpacing(spacing) : 0;
}

plat::SIZE MeasureXFontText(int handle, int maxWidth, unsigned flags, const char* text, int count)
{
    plat::SIZE size{0, 0};
    XFont* font = GetXFont(handle);
    if (!font || !text || !*text) return size;
    // The limit belongs to the font and also steers drawing, so it is changed for this one
    // measurement and then put back. The old value has already been through SetMaxWidth's limits
    // and returns unchanged.
    int old = font->SetMaxWidth(maxWidth);
    font->MeasureText(&size, flags, text, count);
    font->SetMaxWidth(old);
    return size;
}

int XFontMeasureChars(int handle, const char* text, int count, int includeLast, int* width)
{
    XFont* font = GetXFont(handle);
    return font ? font->MeasureChars(text, count, includeLast, width) : 0;
}

int XFontFitChars(int handle, const char* text, int width, int* count, int* overHalf)
{
    XFont* font = GetXFont(handle);
    return font ? font->FitChars(text, width, count, overHalf) : 0;
}

// [SECTION] creation ---------------------------------------------------------

struct XFont::GlyphPage {
    // A null entry is a glyph not made yet. Pages are made on demand, so a font pays only for the
    // code ranges it uses.
    std::atomic<GlyphImage*> glyphs[kGlyphPageCodes];
    GlyphPage()
    {
        for (auto& glyph : glyphs) glyph.store(nullptr, std::memory_order_relaxed);
    }
};

XFont::XFont()
{
    for (auto& page : m_glyphPages) page.store(nullptr, std::memory_order_relaxed);
}

// Frees each page and its glyphs without taking the lock, so no other thread may still be using
// the font or a glyph from it.
XFont::~XFont()
{
    for (auto& slot : m_glyphPages) {
        GlyphPage* page = slot.load(std::memory_order_relaxed);
        if (!page) continue;
        for (auto& glyph : page->glyphs) delete glyph.load(std::memory_order_relaxed);
        delete page;
    }
}

int XFont::Create(plat::HDC hdc, const plat::LOGFONTA* desc, unsigned flags)
{
    if (desc) {
        m_logFont = *desc;
        // The caller's structure may hold a face name that fills the whole field, so the
        // terminator is forced.
        m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = 0;
    } else {
        m_logFont = plat::LOGFONTA{};
        m_logFont.lfHeight = 12;
        m_logFont.lfWeight = 400;
        m_logFont.lfCharSet = 1;
        std::strncpy(m_logFont.lfFaceName, "宋体", sizeof m_logFont.lfFaceName - 1);
    }
    // The heaviest flag wins when several are set; with none of them the weight in desc stays.
    if (flags & XFONT_HEAVY) {
        m_logFont.lfWeight = 900;
    } else if (flags & XFONT_BOLD) {
        m_logFont.lfWeight = 700;
    } else if (flags & XFONT_THIN) {
        m_logFont.lfWeight = 300;
    }
    // Any flag at all makes the flags decide italic and underline. XFONT_GREY alone therefore
    // switches off an italic set in desc, while flags of 0 keep it.
    if (flags) {
        m_logFont.lfItalic = (flags & XFONT_ITALIC) ? 1 : 0;
        m_logFont.lfUnderline = (flags & XFONT_UNDERLINE) ? 1 : 0;
    }
    m_glyphFormat = (flags & XFONT_GREY) ? plat::GGO_GRAY8_BITMAP : plat::GGO_BITMAP;
    m_source = g_sourceFactory(hdc, m_logFont);
    if (!m_source) return 0;
    m_metrics = m_source->Metrics();
    return 1;
}

int XFont::SetMaxWidth(int w)
{
    int old = m_maxWidth;
    // A limit below the widest character is raised to it: with a widest character of 16, 5 becomes
    // 16. Zero means no limit, and negative values become 0.
    if (w > 0 && w < m_metrics.tmMaxCharWidth) w = m_metrics.tmMaxCharWidth;
    if (w < 0) w = 0;
    m_maxWidth = w;
    return old;
}

int XFont::SetCharSpacing(int n)
{
    int old = m_charSpacing;
    m_charSpacing = n;
    return old;
}

uint32_t XFont::SetTextColor(uint32_t argb)
{
    uint32_t old = m_textColour;
    m_textColour = argb;
    return old;
}

uint32_t XFont::SetBackColor(uint32_t argb)
{
    uint32_t old = m_backColour;
    m_backColour = argb;
    return old;
}

// [SECTION] glyphs -----------------------------------------------------------

// Fills out from the source; false when no image was made (blank characters,
// codes the source cannot draw, a buffer shorter than its rows).
bool XFont::MakeGlyph(unsigned code, GlyphImage* out)
{
    plat::GLYPHMETRICS box{};
    // The first call has no buffer and only asks for the size in bytes. The second fills the
    // scratch buffer and must report the same size.
    plat::DWORD size = m_source->GetGlyphOutline(code, m_glyphFormat, &box, 0, nullptr);
    if (size == 0 || size == plat::GDI_ERROR) return false;
    if (m_scratch.size() < size) {
        // Rounded up to whole steps so that slightly larger glyphs do not each cause a resize:
        // 9000 bytes become 16384.
        size_t grown = (size + kScratchStep - 1) / kScratchStep * kScratchStep;
        try {
            m_scratch.resize(grown);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    plat::GLYPHMETRICS got{};
    if (m_source->GetGlyphOutline(code, m_glyphFormat, &got, size, m_scratch.data()) != size) return false;
    const int w = int(got.gmBlackBoxX), h = int(got.gmBlackBoxY);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    const bool grey = m_glyphFormat == plat::GGO_GRAY8_BITMAP;
    // Rows are padded to 4 bytes; a buffer shorter than that is not read.
    const size_t pitch = grey ? (size_t(w) + 3) / 4 * 4 : (size_t(w) + 31) / 32 * 4;
    // A width of 10 gives rows of 12 bytes in grey and 4 bytes in one-bit form. The check keeps
    // the loops below inside the data the source delivered.
    if (size_t(size) < pitch * size_t(h)) return false;
    Image32* img = NewImage32(w, h, 0);
    if (!img) return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = m_scratch.data() + pitch * size_t(y);
        uint32_t* row = img->Row(y);
        for (int x = 0; x < w; ++x) {
            if (grey) {
                int level = src[x] > kMaxGreyLevel ? kMaxGreyLevel : src[x];
                // Levels run from 0 to 64. Level 63 gives 252, but 64 x 4 would be 256 and no
                // longer fit the alpha byte, so the top level is set to 255.
                uint32_t alpha = level >= kMaxGreyLevel ? 255u : uint32_t(level) * 4;
                // Only the alpha carries the glyph's shape. The colour is passed in when drawing,
                // so one cached image serves every text colour.
                row[x] = alpha << 24;
            } else if (src[x / 8] >> (7 - x % 8) & 1) {
                // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
                row[x] = 0xFF000000u;
            }
        }
    }
    out->image.reset(img);
    out->boxWidth = w;
    out->boxHeight = h;
    out->originX = got.gmptGlyphOrigin.x;
    // The origin's y is the height of the box above the baseline. Taking it from the ascent gives
    // the distance from the top of the line: an ascent of 12 and an origin of 9 put the box 3 rows
    // down.
    out->topOffset = m_metrics.tmAscent - got.gmptGlyphOrigin.y;
    return true;
}

// Reads without the lock. The acquire loads pair with the release stores in RasterizeGlyph, so a
// pointer seen here leads to a finished page or glyph.
GlyphImage* XFont::CachedGlyph(unsigned code) const
{
    const GlyphPage* page = m_glyphPages[code / kGlyphPageCodes].load(std::memory_order_acquire);
    return page ? page->glyphs[code % kGlyphPageCodes].load(std::memory_order_acquire) : nullptr;
}

void XFont::RasterizeGlyph(unsigned code)
{
    if (code >= unsigned(kGlyphCount)) return;
    // The lock also covers the scratch buffer, which MakeGlyph shares between all codes of the
    // font.
    plat::ScopedCriticalSection lock(m_glyphLock);
    // Looked up again because another thread may have made the glyph while this one waited. Making
    // it twice would replace a pointer that callers may already hold.
    if (CachedGlyph(code)) return;
    std::atomic<GlyphPage*>& slot = m_glyphPages[code / kGlyphPageCodes];
    GlyphPage* page = slot.load(std::memory_order_acquire);
    if (!page) {
        page = new (std::nothrow) GlyphPage;
        if (!page) return;
        // The page is published while still empty, which readers take as a glyph not made yet.
        slot.store(page, std::memory_order_release);
    }
    auto* glyph = new (std::nothrow) GlyphImage;
    if (!glyph) return;
    if (!MakeGlyph(code, glyph)) {
        // Blank characters: a transparent cell of the average width.
        int w = m_metrics.tmAveCharWidth, h = m_metrics.tmHeight;
        // Storing a blank cell also means the source is not asked again for a code it cannot draw.
        // If even this image fails, the entry stays null and the next call tries again.
        Image32* img = w > 0 && h > 0 ? NewImage32(w, h, 0) : nullptr;
        if (!img) {
            delete glyph;
            return;
        }
        glyph->image.reset(img);
        glyph->boxWidth = w;
        glyph->boxHeight = h;
        glyph->originX = 0;
        glyph->topOffset = 0;
    }
    // Stored last, once the image and all box fields are set, because readers do not wait for the
    // lock.
    page->glyphs[code % kGlyphPageCodes].store(glyph, std::memory_order_release);
}

// The font owns the result. It is null for code 65535 and above, or when memory ran out, so
// callers must check it.
const GlyphImage* XFont::Glyph(unsigned code)
{
    if (code >= unsigned(kGlyphCount)) return nullptr;
    if (GlyphImage* glyph = CachedGlyph(code)) return glyph;
    RasterizeGlyph(code);
    return CachedGlyph(code);
}

// [SECTION] measuring --------------------------------------------------------

int XFont::MeasureChars(const char* text, int count, int includeLast, int* width)
{
    if (count < 0 || !width || !text) return 0;
    int sum = 0;
    const char* p = text;
    for (int i = 0; *p; ++i) {
        unsigned code = NextTextChar(&p);
        // A line break up to and including the character at count makes the call fail, with *width
        // left untouched.
        if (IsLineBreak(code)) return 0;
        // For advances of 8, 6 and 10, a count of 2 gives 14, or 24 with includeLast. A text that
        // ends sooner gives its whole width.
        if (i == count) {
            *width = sum + (includeLast ? Advance(code) : 0);
            return 1;
        }
        sum += Advance(code);
    }
    *width = sum;
    return 1;
}

int XFont::FitChars(const char* text, int width, int* count, int* overHalf)
{
    if (!text || !count || !overHalf) return 0;
    if (width < 0) {
        *count = -1;
        *overHalf = 1;
        return 1;
    }
    int sum = 0, n = 0;
    const char* p = text;
    while (*p) {
        unsigned code = NextTextChar(&p);
        if (IsLineBreak(code)) return 0;
        int advance = Advance(code);
        // Tells whether the width reaches past the middle of the first character that does not
        // fit. With advances of 8, a width of 21 gives a count of 2 and overHalf 1, because 4 is
        // less than the 5 left. A width of 20 gives overHalf 0.
        if (sum + advance > width) {
            *count = n;
            *overHalf = advance / 2 < width - sum ? 1 : 0;
            return 1;
        }
        sum += advance;
        ++n;
    }
    *count = n;
    *overHalf = 1;
    return 1;
}

// Answers the room to keep free for "...", taken as three average character widths, or 0 when the
// first line fits or there is no limit. It looks no further than the first line break, where a cut
// text ends too.
int XFont::EllipsisWidth(const char* text)
{
    if (!text || m_maxWidth <= 0) return 0;
    int pen = 0;
    const char* p = text;
    while (*p) {
        unsigned code = NextTextChar(&p);
        if (IsLineBreak(code)) break;
        if (!Glyph(code)) continue;
        if (pen + ClassWidth(code) > m_maxWidth) return 3 * m_metrics.tmAveCharWidth;
        pen += Advance(code);
    }
    return 0;
}

namespace {

// The walk that measuring and drawing share: characters up to the count,
// the ellipsis that takes over the rest of a line that is too wide, and the
// line breaks.
class TextWalk {
public:
    TextWalk(XFont& font, unsigned flags, const char* text, int count) : m_font(font), m_p(text), m_count(count)
    {
        if ((flags & XTEXT_ELLIPSIS) && font.GetMaxWidth() > 0) {
            m_pendingEllipsis = font.EllipsisWidth(text);
            // Set even when the text fits and no dots are needed: with the ellipsis flag and a
            // maximum width the text stays on one line.
            m_cutting = true;
        }
    }
    bool Cutting() const { return m_cutting; }

    // The next character, or false at the end.
    bool Next(unsigned* code)
    {
        if (!*m_p) return false;
        // The count limits only the caller's text. Without the ellipsis test, a count that runs
        // out would also swallow the dots.
        if (!m_inEllipsis && m_count > 0 && m_taken >= m_count) return false;
        *code = NextTextChar(&m_p);
        ++m_taken;
        return true;
    }

    // Whether a character at this pen offset of the line passes the maximum
    // width: with an ellipsis pending the rest of the text becomes "..."
    // (the caller reads on); otherwise the line wraps, unless cutting.
    enum Fit { kFits, kEllipsis, kWrap };
    Fit Check(int penOffset, unsigned code)
    {
        int max = m_font.GetMaxWidth();
        // The room for the dots is reserved in advance. With a maximum of 100 and 21 reserved, a
        // character of width 8 fits at offset 71, while at 72 it comes to 101 and the dots take
        // over.
        if (max <= 0 || penOffset + m_font.ClassWidth(code) + m_pendingEllipsis <= max) return kFits;
        if (m_pendingEllipsis) {
            // The reserve is dropped so that the dots may use the space kept for them. It also
            // stops the switch from happening twice.
            m_pendingEllipsis = 0;
            m_inEllipsis = true;
            // Reading goes on from the dots, so the character that did not fit and the text after
            // it are left out.
            m_p = kEllipsisText;
            return kEllipsis;
        }
        // In a cut text, dots that still pass the limit are let through, as wrapping would start a
        // second line.
        return m_cutting ? kFits : kWrap;
    }

private:
    XFont& m_font;
    const char* m_p;
    int m_count;
    int m_taken = 0;
    int m_pendingEllipsis = 0;
    bool m_cutting = false;
    bool m_inEllipsis = false;
};

} // namespace

plat::SIZE* XFont::MeasureText(plat::SIZE* out, unsigned flags, const char* text, int count)
{
    if (!out) return out;
    *out = plat::SIZE{0, 0};
    if (!text) return out;
    TextWalk walk(*this, flags, text, count);
    int line = 0, widest = 0, lines = 0;
    unsigned code = 0;
    while (walk.Next(&code)) {
        // Counted at the first character, so an empty text has no height. A break at the end adds
        // a line: "a" and a break measure two lines.
        if (lines == 0) lines = 1;
        if (IsLineBreak(code)) {
            if (walk.Cutting()) break;
            if (line > widest) widest = line;
            line = 0;
            ++lines;
            continue;
        }
        Glyph(code); // made on first use
        TextWalk::Fit fit = walk.Check(line, code);
        if (fit == TextWalk::kEllipsis) continue;
        // The character that did not fit opens the new line, so its advance is added after the
        // reset.
        if (fit == TextWalk::kWrap) {
            if (line > widest) widest = line;
            line = 0;
            ++lines;
        }
        line += Advance(code);
    }
    if (line > widest) widest = line;
    out->cx = widest;
    out->cy = lines * m_metrics.tmHeight;
    if (out->cy < 1) out->cy = 0;
    return out;
}

// [SECTION] drawing ----------------------------------------------------------


void XFont::DrawTextMode(int mode, Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip)
{
    if (!image || !text || !*text) return;
    plat::RECT bounds{0, 0, image->m_nWidth, image->m_nHeight};
    plat::RECT area = bounds;
    // The clip is cut to the image first, and each fill and blit below is cut to this area.
    // Without a clip the whole image is used.
    if (clip && !plat::IntersectRect(&area, &bounds, clip)) return;
    TextWalk walk(*this, flags, text, 0);
    const int height = m_metrics.tmHeight;
    int penX = x, penY = y;
    unsigned code = 0;
    while (walk.Next(&code)) {
        if (IsLineBreak(code)) {
            if (walk.Cutting()) break;
            penX = x;
            penY += height;
            continue;
        }
        const GlyphImage* glyph = Glyph(code);
        // A character without a glyph is skipped and does not move the pen.
        if (!glyph) continue;
        // Check expects an offset within the line, not an image position, so the left edge is
        // taken off.
        TextWalk::Fit fit = walk.Check(penX - x, code);
        if (fit == TextWalk::kEllipsis) continue;
        if (fit == TextWalk::kWrap) {
            penX = x;
            penY += height;
        }
        plat::RECT part;
        // A back colour with alpha 0 paints nothing. Otherwise the character's cell is filled over
        // the full line height, before the glyph so that the glyph lies on top.
        if (m_backColour >> 24) {
            plat::RECT cell{penX, penY, penX + ClassWidth(code), penY + height};
            if (plat::IntersectRect(&part, &cell, &area)) {
                image->BlendFillRect(part.left, part.top, part.right - part.left, part.bottom - part.top, m_backColour);
            }
        }
        const int gx = penX + glyph->originX, gy = penY + glyph->topOffset;
        plat::RECT box{gx, gy, gx + glyph->boxWidth, gy + glyph->boxHeight};
        if (plat::IntersectRect(&part, &box, &area)) {
            const int w = part.right - part.left, h = part.bottom - part.top;
            // Where the box was cut at the left or top, the blit starts that far inside the glyph
            // image: a box at -3 cut to 0 starts at column 3.
            const int sx = part.left - gx, sy = part.top - gy;
            const Image32* src = glyph->image.get();
            switch (mode) {
            case 2: image->BlitAddTint(part.left, part.top, src, sx, sy, w, h, m_textColour); break;
            case 3: image->BlitSubTint(part.left, part.top, src, sx, sy, w, h, m_textColour); break;
            case 4: image->BlitMulTint(part.left, part.top, src, sx, sy, w, h, m_textColour); break;
            default: image->BlitAlphaTint(part.left, part.top, src, sx, sy, w, h, m_textColour); break;
            }
        }
        penX += Advance(code);
    }
}

// The four public forms differ only in the mode number handed on. Mode 1 has no case of its own in
// the switch and takes the default, the alpha blend.
void XFont::DrawTextAlpha(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip)
{
    DrawTextMode(1, image, x, y, flags, text, clip);
}

void XFont::DrawTextAdd(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip)
{
    DrawTextMode(2, image, x, y, flags, text, clip);
}

void XFont::DrawTextSub(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip)
{
    DrawTextMode(3, image, x, y, flags, text, clip);
}

void XFont::DrawTextMul(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip)
{
    DrawTextMode(4, image, x, y, flags, text, clip);
}
