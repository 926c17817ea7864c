// The static text control: measuring, alignment and drawing.
#include "engine/gui/uiTextCtrl.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/gui/GuiProperty.h"
#include "engine/gui/TextBuffer.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"

// Keeps one text with its font, colours and alignment, plus a measured extent that drawing reads
// instead of measuring again. New text and a new font both go through SetFont, which measures,
// stores the extent and, with auto-size on, resizes the control. Draw then places the text from
// that stored extent.
struct uiTextCtrl::Data {
    TextBuffer text;
    int font = 0;
    uint32_t textColour = 0xFFFFFFFF;
    uint32_t backColour = 0;
    int alignH = -1;
    int alignV = -1;
    int autoSize = 1;
    plat::SIZE extent{0, 0};
};

namespace {

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The offset of an extent inside a span: 0 at the start, half of what is
// left (truncated toward zero) in the centre, all of it at the end.
int AlignOffset(int align, int span, int extent)
{
    // A span of 100 and an extent of 31 give 34. An extent wider than the span gives a negative
    // offset, so a centred text sticks out at both ends.
    if (align == 0) return (span - extent) / 2;
    if (align > 0) return span - extent;
    return 0;
}

} // namespace

KV_DEFINE_RUNTIME_CLASS(uiTextCtrl, GUI);

uiTextCtrl::uiTextCtrl() = default;
uiTextCtrl::~uiTextCtrl() = default;


int uiTextCtrl::SetText(const char* text, int charCount)
{
    Data* d = D();
    if (!text || !*text) {
        d->text.Clear();
        Invalidate(nullptr, 0);
        return 0;
    }
    // The clear is what makes this a replacement, since Insert is only given position 0.
    d->text.Clear();
    int stored = d->text.Insert(0, text, charCount);
    SetFont(d->font);
    Invalidate(nullptr, 0);
    return stored;
}

int uiTextCtrl::SetTextF(const char* format, ...)
{
    if (!format) return SetText(nullptr, 0);
    va_list args;
    va_start(args, format);
    va_list again;
    // The counting pass uses up args, so the writing pass needs its own copy, taken before it.
    va_copy(again, args);
    // With no buffer this only counts, leaving out the terminator. An error is negative and leaves
    // result empty, so the text is cleared.
    int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string result;
    if (needed > 0) {
        // One byte more for the terminator: "HP 42" needs 5, gets 6 and is cut back to 5 below.
        result.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(result.data(), result.size(), format, again);
        result.resize(static_cast<size_t>(needed));
    }
    va_end(again);
    return SetText(result.c_str(), 0);
}

void uiTextCtrl::ClearText()
{
    D()->text.Clear();
    Invalidate(nullptr, 0);
}

const char* uiTextCtrl::GetText() const
{
    return D()->text.Text();
}

int uiTextCtrl::GetTextLength() const
{
    return D()->text.Count();
}

void uiTextCtrl::Measure()
{
    Data* d = D();
    if (d->text.Count() == 0 || d->font == 0) {
        d->extent = plat::SIZE{0, 0};
        return;
    }
    // A maximum width of 0 means no wrapping, so only line breaks in the text start new lines.
    d->extent = MeasureXFontText(d->font, 0, 0, d->text.Text(), 0);
}

int uiTextCtrl::SetFont(int fontHandle)
{
    Data* d = D();
    int old = d->font;
    if (fontHandle == 0) {
        Painter* painter = GetPainter();
        fontHandle = painter ? painter->GetDefaultFont() : 0;
    }
    // A default font found above is stored as its own handle, so the control keeps it if the
    // painter's default changes later.
    d->font = fontHandle;
    Measure();
    if (d->autoSize) SetSize(d->extent.cx, d->extent.cy);
    Invalidate(nullptr, 0);
    return old;
}

int uiTextCtrl::GetFont() const
{
    return D()->font;
}

void uiTextCtrl::SetAutoSize(int on)
{
    Data* d = D();
    d->autoSize = on ? 1 : 0;
    // Switching auto-size off still refreshes the extent but leaves the size as it is.
    Measure();
    if (d->autoSize) SetSize(d->extent.cx, d->extent.cy);
    Invalidate(nullptr, 0);
}

uint32_t uiTextCtrl::SetTextColor(uint32_t argb)
{
    uint32_t old = D()->textColour;
    D()->textColour = argb;
    Invalidate(nullptr, 0);
    return old;
}

uint32_t uiTextCtrl::GetTextColor() const
{
    return D()->textColour;
}

uint32_t uiTextCtrl::SetBackColor(uint32_t argb)
{
    uint32_t old = D()->backColour;
    D()->backColour = argb;
    Invalidate(nullptr, 0);
    return old;
}

void uiTextCtrl::SetAlign(int horizontal, int vertical)
{
    D()->alignH = Sign(horizontal);
    D()->alignV = Sign(vertical);
    Invalidate(nullptr, 0);
}

int uiTextCtrl::GetHorizontalAlign() const
{
    return D()->alignH;
}

int uiTextCtrl::GetVerticalAlign() const
{
    return D()->alignV;
}

plat::SIZE uiTextCtrl::GetExtent() const
{
    return D()->extent;
}

int uiTextCtrl::Draw(int x, int y, int w, int h)
{
    GUI::Draw(x, y, w, h);
    Painter* painter = GetPainter();
    if (!painter) return 1;
    Data* d = D();
    // The measured width is the pen's; the last glyph's ink may reach past
    // it by the font's overhang (bold). A text that fits keeps that column,
    // drawn and reported dirty with the rest; the control's size stays.
    plat::RECT area{x, y, x + w, y + h};
    // With x 10, w 100, an extent of 100 and an overhang of 1, ink is 111 against a right edge of
    // 110, so the area grows by one column.
    const int ink = x + AlignOffset(d->alignH, w, d->extent.cx) + d->extent.cx + GetXFontOverhang(d->font);
    if (d->extent.cx <= w && ink > area.right) area.right = ink;
    plat::RECT clip{0, 0, 0, 0};
    if (!ClipToPainter(&area, &clip, 0)) return 1;
    // The font is still 0 if it was set before there was a painter. This has to come before tx and
    // ty, which read the extent it measures.
    if (d->font == 0) SetFont(0);
    int previous = painter->SelectFont(d->font);
    int tx = x + AlignOffset(d->alignH, w, d->extent.cx);
    int ty = y + AlignOffset(d->alignV, h, d->extent.cy);
    // A text colour of 0 draws nothing; the background frame stays.
    if (d->textColour != 0 && d->text.Count() > 0)
        painter->DrawText(&clip, tx, ty, 0, 0, d->textColour, d->backColour, d->text.Text(), d->text.Count());
    painter->SelectFont(previous);
    return 1;
}
