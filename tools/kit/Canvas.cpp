// Drawing helpers over cairo.
#include "tools/kit/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kvkit {

namespace {

// Text widths depend on this face, and with them the placing of every caption drawn here. If it is
// not installed, fontconfig substitutes another.
const char* const kFace = "WenQuanYi Zen Hei";

// Cairo hands over the PNG in several pieces, so each is appended. closure must point to the
// std::string that collects them.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Changes the context's font state, so the callers wrap it in save and restore. Measuring and
// drawing both have to go through it, or the alignment would not fit the glyphs.
void UseFont(cairo_t* cr, const TextStyle& style)
{
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
    // Fixed options: the same glyphs whatever the desktop's settings say.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Without metric hinting, advances are not rounded to whole pixels and so scale evenly with
    // the text size.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

} // namespace

// 0xFF8000 gives 1.0, 0.502 and 0. Bits above the lower 24 are ignored; alpha comes only from a.
Rgb Hex(std::uint32_t rgb, double a)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}

// Alpha is blended too. t is not clamped, so values outside 0 to 1 run past the two colours.
Rgb Mix(const Rgb& x, const Rgb& y, double t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// The target takes c's own alpha, so only the colour changes and not the transparency.
Rgb Lighter(const Rgb& c, double t) { return Mix(c, Rgb{1, 1, 1, c.a}, t); }
Rgb Darker(const Rgb& c, double t) { return Mix(c, Rgb{0, 0, 0, c.a}, t); }

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Canvas::Canvas(int w, int h)
    : m_w(w), m_h(h), m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), m_cr(cairo_create(m_surface))
{
    // The operator must go back to OVER after the clearing, or everything drawn later would erase
    // instead of paint. The initialisers above rely on m_surface being declared before m_cr.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

std::string Canvas::Png() const
{
    // Finishes any pending drawing, so that the pixels read next are complete.
    cairo_surface_flush(m_surface);
    std::string out;
    cairo_surface_write_to_png_stream(m_surface, AppendPng, &out);
    return out;
}

// x and y must lie inside the canvas. Cairo stores colours multiplied by alpha, and un divides
// that out with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
std::uint32_t Canvas::Pixel(int x, int y) const
{
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    const std::uint32_t a = p >> 24;
    // A fully transparent pixel has no colour to recover, and un would divide by zero.
    if (a == 0) return 0;
    auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is held to half the shorter side, so the corners cannot overlap: a height of 10
    // turns a radius of 8 into 5.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, the first arc would be tied by a line to wherever the path stood.
    // The function only adds to the path; filling or stroking is up to the caller.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& fill, const Rgb& border,
         double lineWidth)
{
    // A stroke lies half on each side of its path, so the path is moved in by half the width. With
    // lineWidth 2 on a box from 0 to 10, it runs from 1 to 9.
    RoundRect(cr, x + lineWidth / 2, y + lineWidth / 2, w - lineWidth, h - lineWidth, r);
    SetColour(cr, fill);
    if (lineWidth <= 0) {
        cairo_fill(cr);
        return;
    }
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    SetColour(cr, border);
    cairo_stroke(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern, so this one can be dropped at once.
    // Beyond y0 and y1 the end colours continue.
    cairo_pattern_destroy(p);
}

void Panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& base, double border)
{
    cairo_save(cr);
    RoundRect(cr, x + border / 2, y + border / 2, w - border, h - border, r);
    VerticalGradient(cr, y, y + h, Lighter(base, 0.25), Darker(base, 0.15));
    cairo_fill_preserve(cr);
    if (border > 0) {
        cairo_set_line_width(cr, border);
        SetColour(cr, Darker(base, 0.55));
        cairo_stroke(cr);
        // A light line just inside the top edge: the gloss.
        RoundRect(cr, x + border * 1.5, y + border * 1.5, w - border * 3, h - border * 3, std::max(0.0, r - border));
        cairo_set_line_width(cr, 1);
        // The white fades out by 60% of the height, so the closed outline shows only along the top
        // and upper sides.
        VerticalGradient(cr, y, y + h * 0.6, Rgb{1, 1, 1, 0.45}, Rgb{1, 1, 1, 0});
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Returns the advance and not the ink width, so spaces at the end count as well.
double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style)
{
    cairo_save(cr);
    UseFont(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

void DrawText(cairo_t* cr, const std::string& utf8, double x, double y, Align align, const TextStyle& style)
{
    cairo_save(cr);
    UseFont(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    if (align == Align::Centre) x -= e.x_advance / 2;
    if (align == Align::Right) x -= e.x_advance;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    if (style.outline.a > 0) {
        SetColour(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline is stroked first and the fill covers its inner half, so a width of 6 shows
        // about 3 outside the letters. The path is kept for that fill.
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawTextIn(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h, const TextStyle& style)
{
    cairo_save(cr);
    UseFont(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    // Centred on the ink box; rounded to whole pixels so strokes stay crisp.
    const double tx = std::round(x + (w - e.width) / 2 - e.x_bearing);
    // y_bearing is negative for ink above the baseline, so subtracting it moves the baseline down.
    // With h = 70, ink height 30 and y_bearing -28, the baseline is at y + 20 + 28 = y + 48.
    const double ty = std::round(y + (h - e.height) / 2 - e.y_bearing);
    DrawText(cr, utf8, tx, ty, Align::Left, style);
}

void Blit(const Canvas& from, Canvas& to, int x, int y, int quarterTurns)
{
    cairo_t* cr = to.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (quarterTurns == 1) {
        // A clockwise turn swings the picture to the left of the origin, so it is first shifted
        // right by its height. A 10 x 4 canvas then covers 4 x 10 from (x, y). Values other than 1
        // and -1 copy it unturned.
        cairo_translate(cr, from.h(), 0);
        cairo_rotate(cr, M_PI / 2);
    } else if (quarterTurns == -1) {
        cairo_translate(cr, 0, from.w());
        cairo_rotate(cr, -M_PI / 2);
    }
    cairo_set_source_surface(cr, from.surface(), 0, 0);
    // Nearest sampling copies pixels without blending neighbours. The filter belongs to the source
    // pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace kvkit
