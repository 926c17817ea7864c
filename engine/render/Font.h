// Fonts: XFont holds one font of the glyph source, its metrics, a glyph cache
// indexed by character code and the settings of the next drawing (maximum
// width, character spacing, text and back colours). Fonts are addressed by
// handles of POOL_XFONT.
//
// Layout follows a fixed grid: a character advances by the average width
// when its code is at most 128 and by the maximum width otherwise, plus the
// spacing; the glyph sits inside that cell by its own origin. Text is GBK: a
// lead byte and the byte after it are one character (lead x 256 + trail); a
// lead byte right before the terminator is one character of its own. Each
// '\n' and each '\r' starts a line, tmHeight high.
//
// Sections of Font.cpp: glyph source; handle functions; creation; glyphs;
// measuring; drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Threads.h"
#include "platform/Types.h"

class Image32;

// Creation flags.
enum : unsigned {
    XFONT_THIN = 0x1,        // weight 300
    XFONT_BOLD = 0x2,        // weight 700
    XFONT_HEAVY = 0x4,       // weight 900
    XFONT_ITALIC = 0x8,
    XFONT_UNDERLINE = 0x10,
    XFONT_GREY = 0x10000000, // 65-level grey glyphs instead of one bit
};

// Text flag: cut a line that is too wide and end it with "..." (needs a
// maximum width); without it text wraps at the maximum width.
constexpr unsigned XTEXT_ELLIPSIS = 0x10;

// Where glyphs come from: a memory device context with the font selected,
// its text metrics and its glyph outlines. Tests put a source of known
// metrics in its place.
class XGlyphSource {
public:
    virtual ~XGlyphSource() = default;
    virtual const plat::TEXTMETRICA& Metrics() const = 0;
    // As GetGlyphOutlineA answers with the identity matrix: with no buffer
    // the bytes needed, with one the bytes written, rows padded to 4 bytes;
    // GDI_ERROR for a code it cannot draw.
    virtual plat::DWORD GetGlyphOutline(plat::UINT code, plat::UINT format, plat::GLYPHMETRICS* metrics, plat::DWORD size,
                                        void* buffer) = 0;
};

// Makes the source of a description on a context compatible with hdc; null
// when no font can be made.
using XGlyphSourceFactory = std::unique_ptr<XGlyphSource> (*)(plat::HDC hdc, const plat::LOGFONTA& desc);
// Replaces the factory (null restores the platform's); answers the old one.
XGlyphSourceFactory SetXGlyphSourceFactory(XGlyphSourceFactory factory);

// One cached glyph: its black box as alpha over black, and where it sits.
struct GlyphImage {
    std::unique_ptr<Image32> image;
    int boxWidth = 0;
    int boxHeight = 0;
    int originX = 0;   // left bearing
    int topOffset = 0; // ascent minus the glyph origin's y
};

class XFont {
public:
    XFont();
    ~XFont();
    XFont(const XFont&) = delete;
    XFont& operator=(const XFont&) = delete;

    // The memory context is made compatible with hdc. desc null: 12-pixel
    // "宋体". 1, or 0 when no font can be made.
    int Create(plat::HDC hdc, const plat::LOGFONTA* desc, unsigned flags);

    int GetHeight() const { return m_metrics.tmHeight; }
    const plat::TEXTMETRICA& Metrics() const { return m_metrics; }
    const plat::LOGFONTA& LogFont() const { return m_logFont; }
    int GetMaxWidth() const { return m_maxWidth; }

    // A positive w below the maximum character width becomes that width; a
    // negative one 0 (none). Each answers the old value.
    int SetMaxWidth(int w);
    int SetCharSpacing(int n);
    uint32_t SetTextColor(uint32_t argb);
    uint32_t SetBackColor(uint32_t argb);

    // Makes the glyph of code on its first use (under the glyph lock).
    void RasterizeGlyph(unsigned code);
    // The glyph of code, made on first use; null when none can be made.
    const GlyphImage* Glyph(unsigned code);

    // Width of the first count characters of one line (with the count-th's
    // own advance when includeLast). 0 for count < 0, a null width or a line
    // break at or before the count-th character.
    int MeasureChars(const char* text, int count, int includeLast, int* width);
    // How many characters fit in width, and whether more than half of the
    // next one would. 0 for a line break or a null out-parameter.
    int FitChars(const char* text, int width, int* count, int* overHalf);
    // 3 x the average width when the first line needs cutting, else 0.
    int EllipsisWidth(const char* text);
    // The box of the first count characters (0 = all) as drawing lays them.
    plat::SIZE* MeasureText(plat::SIZE* out, unsigned flags, const char* text, int count);

    // Draw text into image at (x, y), cut to clip (null: the image), in the
    // painter's blend modes 1 to 4.
    void DrawTextAlpha(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip);
    void DrawTextAdd(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip);
    void DrawTextSub(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip);
    void DrawTextMul(Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip);
    // The same by mode number (1 to 4; others draw as 1).
    void DrawTextMode(int mode, Image32* image, int x, int y, unsigned flags, const char* text, const plat::RECT* clip);

    // Pen advance and the cell width of the character's class.
    int Advance(unsigned code) const { return ClassWidth(code) + m_charSpacing; }
    int ClassWidth(unsigned code) const { return code <= 128 ? m_metrics.tmAveCharWidth : m_metrics.tmMaxCharWidth; }

private:
    struct GlyphPage;
    static constexpr unsigned kGlyphPageCodes = 256;

    bool MakeGlyph(unsigned code, GlyphImage* out);
    // The cached glyph of code, null before its first use.
    GlyphImage* CachedGlyph(unsigned code) const;

    // The glyph cache of codes 0 to 65534 (65535 has none) in pages of 256
    // codes, each made with the first glyph of its range: a font costs
    // nothing for the codes it never draws.
    std::atomic<GlyphPage*> m_glyphPages[65536 / kGlyphPageCodes];
    plat::TEXTMETRICA m_metrics{};
    plat::LOGFONTA m_logFont{};
    unsigned m_glyphFormat = plat::GGO_BITMAP;
    int m_maxWidth = 0;
    int m_charSpacing = 0;
    uint32_t m_textColour = 0xFF000000;
    uint32_t m_backColour = 0;
    std::unique_ptr<XGlyphSource> m_source;
    std::vector<uint8_t> m_scratch;
    plat::CriticalSection m_glyphLock;
};

// Handle functions: a handle that is 0, beyond the pool or empty answers 0.
[[nodiscard]] int CreateXFont(const char* faceName, int height, unsigned flags, int reserved);
[[nodiscard]] int CreateXFontIndirect(const plat::LOGFONTA* desc, unsigned flags, int reserved);
int ReleaseXFont(int handle);
// The font of a handle, or null.
XFont* GetXFont(int handle);
int GetXFontHeight(int handle);
// Pixels the last glyph of a line may draw past the measured width (the
// font's overhang: a synthesised bold reaches one column past its cell).
int GetXFontOverhang(int handle);
const plat::LOGFONTA* GetXFontLogFont(int handle);
int SetXFontCharSpacing(int handle, int spacing);
// {0, 0} for a bad handle or a null or empty text; maxWidth holds for the
// call only.
plat::SIZE MeasureXFontText(int handle, int maxWidth, unsigned flags, const char* text, int count);
int XFontMeasureChars(int handle, const char* text, int count, int includeLast, int* width);
int XFontFitChars(int handle, const char* text, int width, int* count, int* overHalf);

// One character of GBK text at p: its code, and p moved past it. A lead byte
// before the terminator is one byte; the terminator itself is never passed.
unsigned NextTextChar(const char** p);
// The bytes of the first count characters of text (0 = all).
int TextBytesOfChars(const char* text, int count);
