// Drawing helpers of the kit builder over cairo: surfaces that own
// themselves, rounded shapes, gradients, and captions in the CJK face that
// fontconfig finds (WenQuanYi Zen Hei). Everything is drawn the same way on
// every run: no clock, no unseeded randomness, fixed font options.
#pragma once

#include <cairo/cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kvkit {

struct Rgb {
    double r, g, b, a = 1.0;
};
// 0xRRGGBB, with an alpha of 0..1.
Rgb Hex(std::uint32_t rgb, double a = 1.0);
Rgb Mix(const Rgb& x, const Rgb& y, double t);
Rgb Lighter(const Rgb& c, double t);  // towards white
Rgb Darker(const Rgb& c, double t);   // towards black

void SetColour(cairo_t* cr, const Rgb& c);

// An ARGB32 surface and a context on it, cleared to transparent.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int w() const { return m_w; }
    int h() const { return m_h; }

    // The picture as PNG bytes.
    std::string Png() const;
    // Straight (not premultiplied) 0xAARRGGBB of one pixel.
    std::uint32_t Pixel(int x, int y) const;

private:
    int m_w, m_h;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A rounded box filled with fill and outlined in border (lineWidth 0: no
// outline), the outline kept inside x, y, w, h.
void Box(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& fill, const Rgb& border,
         double lineWidth = 1);
// A vertical gradient from top to bottom as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom);
// A soft glossy panel: gradient body, light top edge, darker border.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& base, double border = 1.0);

enum class Align { Left, Centre, Right };

struct TextStyle {
    double size = 14;
    bool bold = false;
    Rgb fill{1, 1, 1};
    Rgb outline{0, 0, 0, 0};  // alpha 0: none
    double outlineWidth = 2.5;
};

// The advance width of the text in that style.
double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style);
// Draws the text with its baseline at y (Align decides which x means).
void DrawText(cairo_t* cr, const std::string& utf8, double x, double y, Align align, const TextStyle& style);
// Centres the text's ink in the box.
void DrawTextIn(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h, const TextStyle& style);

// Copies another canvas into this one at (x, y), optionally turned by a
// quarter (1 clockwise, -1 counter-clockwise).
void Blit(const Canvas& from, Canvas& to, int x, int y, int quarterTurns = 0);

} // namespace kvkit
