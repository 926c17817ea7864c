// The header cell and its outlined caption.
#include "framework/shell/uiHeaderCell.h"

#include <cstring>

#include "engine/gui/ControlKit.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "platform/Gdi.h"

// [caption] -------------------------------------------------------------------

namespace {

// Draws a list header from three images chosen by its state, and over them a caption whose text is
// painted nine times: eight in the outline colour, then once in the fill colour. The cell creates
// the caption in OnInitialize and from then on passes sizes and colours to it. The caption
// repaints its own picture whenever its size, text or colours are set. All captions share one GDI
// font, made with the first and deleted with the last; these two globals keep track of it.
int g_captionCount = 0;
plat::HFONT g_captionFont = nullptr;

// ARGB to a GDI colour (0x00BBGGRR).
plat::COLORREF ToColorRef(uint32_t argb)
{
    // The alpha byte is dropped: 0xFF102030 gives red 0x10, green 0x20 and blue 0x30, which is
    // 0x00302010 as a COLORREF.
    return plat::RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

constexpr uint32_t kKeyColour = 0xFF010101;

} // namespace

uiOutlineText::uiOutlineText()
{
    // Only the step from 0 to 1 makes the font. If that fails the handle stays null and Redraw
    // uses whatever font the DC has.
    if (g_captionCount++ == 0) {
        plat::LOGFONTA desc{};
        desc.lfHeight = 12;
        desc.lfWeight = 400;
        desc.lfCharSet = 1;
        desc.lfPitchAndFamily = 16;
        std::strcpy(desc.lfFaceName, "宋体");
        g_captionFont = plat::CreateFontIndirectA(&desc);
    }
}

uiOutlineText::~uiOutlineText()
{
    if (--g_captionCount == 0 && g_captionFont) {
        plat::DeleteObject(g_captionFont);
        g_captionFont = nullptr;
    }
}

int uiOutlineText::InstanceCount()
{
    return g_captionCount;
}

void uiOutlineText::OnSized(int w, int h)
{
    uiPaintCtrl::OnSized(w, h);
    Redraw();
}

void uiOutlineText::SetText(const char* text, unsigned format, int x, int y)
{
    // Clearing all 256 bytes and copying at most 255 keeps the last one zero, so the text always
    // ends. The old text is gone before the copy, so text must not point into m_text.
    std::memset(m_text, 0, sizeof m_text);
    if (text) std::strncpy(m_text, text, sizeof m_text - 1);
    m_format = format;
    m_x = x;
    m_y = y;
    Redraw();
}

void uiOutlineText::SetColors(uint32_t fill, uint32_t outline)
{
    m_fill = fill;
    m_outline = outline;
    Redraw();
}

void uiOutlineText::Redraw()
{
    // The setters have stored their values by now, so nothing is lost without a DC: the next
    // Redraw that finds one shows them.
    if (!GetDC()) return;
    BeginDraw(kKeyColour, 255);
    plat::HDC dc = GetDC();
    if (m_text[0]) {
        // The previous font is selected back at the end, because GDI must not be asked to delete a
        // font still selected into a DC.
        plat::HGDIOBJ old = g_captionFont ? plat::SelectObject(dc, g_captionFont) : nullptr;
        const int w = GetWidth(), h = GetHeight();
        auto at = [&](int dx, int dy) {
            // The whole rectangle moves and keeps its size, so a copy shifts by exactly (dx, dy)
            // under any alignment in m_format.
            plat::RECT r{m_x + dx, m_y + dy, w + m_x + dx, h + m_y + dy};
            plat::DrawTextA(dc, m_text, -1, &r, m_format);
        };
        plat::SetTextColor(dc, ToColorRef(m_outline));
        static const int around[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const auto& d : around) at(d[0], d[1]);
        plat::SetTextColor(dc, ToColorRef(m_fill));
        at(0, 0);
        if (old) plat::SelectObject(dc, old);
    }
    // Every pixel not drawn on becomes transparent.
    EndDraw(kKeyColour, 255);
}

// [header cell] ---------------------------------------------------------------

uiHeaderCell::uiHeaderCell() = default;
uiHeaderCell::~uiHeaderCell() = default;

int uiHeaderCell::OnInitialize(int w, int h)
{
    auto made = std::make_unique<uiOutlineText>();
    uiOutlineText* caption = made->Create("标题栏内容", w, h, nullptr, 0) == 1 ? AdoptChild(this, std::move(made), 0, 0)
                                                                              : nullptr;
    // A header without a caption still counts as initialized, which is why OnSized and SetColors
    // test m_pCaption.
    if (!caption) return 1;
    caption->Enable(0);
    m_pCaption = caption;
    caption->SetColors(0xFFFFFFFF, 0xFF010101);
    caption->SetText(GetName(), 0x24, 8, 1);
    return 1;
}

void uiHeaderCell::OnSized(int w, int h)
{
    uiButton::OnSized(w, h);
    if (m_pCaption) m_pCaption->SetSize(w, h);
}

int uiHeaderCell::OnClick()
{
    return 0;
}

int uiHeaderCell::SetState(int state, int)
{
    // With 0 to 2 as the only states, m_nState * 3 + 2 is at most 8, the last of the nine frames
    // Draw requires.
    m_nState = state == 1 || state == 2 ? state : 0;
    Invalidate(nullptr, 0);
    return 1;
}

void uiHeaderCell::SetColors(uint32_t fill, uint32_t outline)
{
    if (m_pCaption) m_pCaption->SetColors(fill, outline);
}

int uiHeaderCell::Draw(int x, int y, int w, int h)
{
    // Three parts per state: frames state x 3 to state x 3 + 2.
    if (GetFrameCount() <= 8) return 1;
    Painter* painter = GetPainter();
    plat::RECT area{x, y, x + w, y + h};
    if (!painter || !ClipToPainter(&area, nullptr, 0)) return 1;
    const TextureRegion* left = GetFrameRegion(m_nState * 3);
    const TextureRegion* middle = GetFrameRegion(m_nState * 3 + 1);
    const TextureRegion* right = GetFrameRegion(m_nState * 3 + 2);
    if (!left || !middle || !right) return 1;
    painter->DrawImage(nullptr, x, y, left->width, left->height, 0, 0, left);
    painter->DrawImage(nullptr, x + w - right->width, y, right->width, right->height, 0, 0, right);
    // The ends keep their own width and the middle fills the rest: 100 wide with ends of 8 leaves
    // 84. At 16 or less there is no middle.
    const int span = w - left->width - right->width;
    if (span > 0 && middle->height > 0) painter->DrawImage(nullptr, x + left->width, y, span, middle->height, 0, 0, middle);
    return 1;
}
