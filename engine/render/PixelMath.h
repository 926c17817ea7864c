// Per-pixel blend rules of the Image32 operations, written plainly.
//
// These are the look of the program: every division is a shift by 8 (not a
// division by 255), the destination's alpha byte stays unless the pixel is
// replaced whole, and the 0 and 255 shortcuts come first. The reference row
// operations are loops over these, and the SIMD rows use them for their tails.
// The functions are static: the AVX2 file compiles them with its own flags, and
// a shared inline copy could hand AVX2 code to a processor without it.
#pragma once

#include <cstdint>

namespace pixel {

static inline uint32_t Alpha(uint32_t p) { return p >> 24; }
static inline uint32_t Chan(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// a' = (a x k + k) >> 8: the source alpha scaled by a constant or tint alpha.
static inline uint32_t Effective(uint32_t a, uint32_t k) { return (a * k + k) >> 8; }

// d = (s x a + d x (255 - a)) >> 8 for blue, green and red; d's alpha kept.
static inline uint32_t Mix(uint32_t d, uint32_t s, uint32_t a)
{
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8)
        out |= ((Chan(s, sh) * a + Chan(d, sh) * (255 - a)) >> 8) << sh;
    return out;
}

static inline uint32_t BlendPixel(uint32_t d, uint32_t colour)
{
    uint32_t c = Alpha(colour);
    if (c == 0) return d;
    if (c == 255) return colour;
    return Mix(d, colour, c);
}

static inline uint32_t Over(uint32_t d, uint32_t s)
{
    uint32_t a = Alpha(s);
    if (a == 0) return d;
    if (a == 255) return s;
    return Mix(d, s, a);
}

// k is 1..254 here: 0 draws nothing and 255 is Over.
static inline uint32_t OverConst(uint32_t d, uint32_t s, uint32_t k)
{
    uint32_t a = Alpha(s);
    if (a == 0) return d;
    uint32_t ea = Effective(a, k);
    if (ea == 255) return s;
    return Mix(d, s, ea);
}

// The source gives only its coverage; the colour is the tint's. k != 0.
static inline uint32_t OverTint(uint32_t d, uint32_t s, uint32_t tint)
{
    uint32_t a = Alpha(s);
    if (a == 0) return d;
    uint32_t ea = Effective(a, Alpha(tint));
    if (ea == 255) return 0xFF000000u | (tint & 0x00FFFFFFu);
    return Mix(d, tint, ea);
}

// Additive: d = min(255, d + ((c x a') >> 8)); c is the source's channel, or
// the tint's when the caller passes the tint as colour. k != 0.
static inline uint32_t Add(uint32_t d, uint32_t a, uint32_t colour, uint32_t k)
{
    if (a == 0) return d;
    uint32_t ea = Effective(a, k);
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t v = Chan(d, sh) + ((Chan(colour, sh) * ea) >> 8);
        out |= (v > 255 ? 255 : v) << sh;
    }
    return out;
}

// Subtractive: d = max(0, d - ((c x a') >> 8)). k != 0.
static inline uint32_t Sub(uint32_t d, uint32_t a, uint32_t colour, uint32_t k)
{
    if (a == 0) return d;
    uint32_t ea = Effective(a, k);
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t dc = Chan(d, sh), t = (Chan(colour, sh) * ea) >> 8;
        out |= (dc > t ? dc - t : 0) << sh;
    }
    return out;
}

static inline uint32_t Grey(uint32_t s)
{
    return ((Chan(s, 0) + Chan(s, 8) + Chan(s, 16)) * 85) >> 8;
}

// Grey: the source turned to g = ((b + g + r) x 85) >> 8, then blended over
// with a'. k != 0.
static inline uint32_t Mul(uint32_t d, uint32_t s, uint32_t k)
{
    uint32_t a = Alpha(s);
    if (a == 0) return d;
    uint32_t g = Grey(s);
    uint32_t ea = Effective(a, k);
    if (ea == 255) return 0xFF000000u | g * 0x010101u;
    return Mix(d, g * 0x010101u, ea);
}

} // namespace pixel
