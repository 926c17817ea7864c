// Row operations behind every Image32 fill and blit: one table of function
// pointers, filled by the plain reference form and by the SIMD forms. The
// Image32 operations clip, then run one row operation per row through
// ActiveBlendRows(), the one dispatch point.
//
// Every row operation reads n source pixels and writes at most n destination
// pixels, never past them (the spare pixels of a row are not touched).
// Callers pass n >= 1, and constants that are not 0 (0 draws nothing and is
// handled before the call).
#pragma once

#include <cstdint>

struct BlendRows {
    const char* name;
    // d = s, whole pixels (what the shortcut of an opaque source stores).
    void (*fill)(uint32_t* d, int n, uint32_t colour);
    void (*blendFill)(uint32_t* d, int n, uint32_t colour);
    void (*alpha)(uint32_t* d, const uint32_t* s, int n);
    void (*alphaConst)(uint32_t* d, const uint32_t* s, int n, uint32_t k);
    void (*alphaTint)(uint32_t* d, const uint32_t* s, int n, uint32_t tint);
    void (*add)(uint32_t* d, const uint32_t* s, int n, uint32_t k);
    void (*addTint)(uint32_t* d, const uint32_t* s, int n, uint32_t tint);
    void (*sub)(uint32_t* d, const uint32_t* s, int n, uint32_t k);
    void (*subTint)(uint32_t* d, const uint32_t* s, int n, uint32_t tint);
    void (*mul)(uint32_t* d, const uint32_t* s, int n, uint32_t k);
};

// The plain loops over the per-pixel rules (PixelMath.h).
const BlendRows& ReferenceBlendRows();
// The SIMD forms; null when the compiler or the processor lacks them.
const BlendRows* Sse2BlendRows();
const BlendRows* Avx2BlendRows();

// The table the Image32 operations use: the fastest the processor runs,
// chosen once.
const BlendRows& ActiveBlendRows();
// Tests compare forms through the Image32 operations; null restores the
// choice made at start.
void OverrideBlendRows(const BlendRows* rows);
