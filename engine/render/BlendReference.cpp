// The reference row operations: plain loops over the per-pixel rules. The
// SIMD forms must give exactly these results.
#include "engine/render/BlendRows.h"
#include "engine/render/PixelMath.h"

namespace {

// Applies one per-pixel rule to each of n pixels, where d[i] depends only on its old value and on
// s[i] or the constant. Callers reach these functions through the table at the end.
void Fill(uint32_t* d, int n, uint32_t colour)
{
    for (int i = 0; i < n; ++i) d[i] = colour;
}

void BlendFill(uint32_t* d, int n, uint32_t colour)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::BlendPixel(d[i], colour);
}

void Alpha(uint32_t* d, const uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::Over(d[i], s[i]);
}

void AlphaConst(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::OverConst(d[i], s[i], k);
}

void AlphaTint(uint32_t* d, const uint32_t* s, int n, uint32_t tint)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::OverTint(d[i], s[i], tint);
}

void Add(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::Add(d[i], pixel::Alpha(s[i]), s[i], k);
}

void AddTint(uint32_t* d, const uint32_t* s, int n, uint32_t tint)
{
    // The source gives only its alpha here. The colour comes from the tint, and the tint's alpha
    // takes the place of k.
    for (int i = 0; i < n; ++i) d[i] = pixel::Add(d[i], pixel::Alpha(s[i]), tint, pixel::Alpha(tint));
}

void Sub(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::Sub(d[i], pixel::Alpha(s[i]), s[i], k);
}

void SubTint(uint32_t* d, const uint32_t* s, int n, uint32_t tint)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::Sub(d[i], pixel::Alpha(s[i]), tint, pixel::Alpha(tint));
}

void Mul(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    for (int i = 0; i < n; ++i) d[i] = pixel::Mul(d[i], s[i], k);
}

// Entries match the fields of BlendRows by position. Several share one signature, so a swapped
// pair would still compile and draw with the wrong blend.
const BlendRows kReference = {
    "reference", Fill, BlendFill, Alpha, AlphaConst, AlphaTint, Add, AddTint, Sub, SubTint, Mul,
};

} // namespace

// Choose falls back to this table when it gets neither SIMD table.
const BlendRows& ReferenceBlendRows() { return kReference; }
