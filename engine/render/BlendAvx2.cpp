// The AVX2 row operations; this file alone is built with -mavx2, and the
// dispatch calls into it only when the processor has AVX2.
//
// The mixing blends (alpha over, with a constant, with a tint, grey) have
// their own form here: each channel's c x f + d x (255 - f) is one
// multiply-add of byte pairs (vpmaddubsw). The pixels are biased by -128 to
// fit its signed operand, which takes 128 x 255 off every sum; the sums lie
// in 0 .. 65,025, so adding 32,640 back in 16-bit arithmetic restores them
// exactly before the shift by 8.
#include <immintrin.h>

#include "engine/render/BlendRows.h"
#include "engine/render/PixelMath.h"

namespace {

#define KV_AVX static inline __attribute__((always_inline))

KV_AVX __m256i Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
KV_AVX void Store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
KV_AVX __m256i AlphaBytes() { return _mm256_set1_epi32(int(0xFF000000u)); }

// (c x f + d x (255 - f)) >> 8 in blue, green and red; f is byte kByte of
// each pixel of fv (3, the alpha, or 1 of EffectiveProduct). The alpha byte
// is left for Pick to take from d.
//
// The even channels (blue, red) pair up in one vector and the odd ones
// (green, alpha) in another, each 16-bit lane [c, d] of one channel, so the
// weights [f, 255 - f] are the same vector for both and the odd results
// land in place: fewer shuffles than unpacking and packing again.
template <int kByte = 3>
KV_AVX __m256i Mix(__m256i dv, __m256i cv, __m256i fv)
{
    constexpr char b0 = kByte, b1 = kByte + 4, b2 = kByte + 8, b3 = kByte + 12;
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    const __m256i odd = _mm256_set1_epi16(short(0xFF00)); // also [f, f] -> [f, 255 - f]
    const __m256i unbias = _mm256_set1_epi16(0x7F80);
    // each pixel's weight byte into its four bytes
    const __m256i pick = _mm256_setr_epi8(b0, b0, b0, b0, b1, b1, b1, b1, b2, b2, b2, b2, b3, b3, b3, b3, b0, b0, b0, b0, b1, b1, b1, b1, b2, b2, b2,
                                          b2, b3, b3, b3, b3);
    __m256i cb = _mm256_xor_si256(cv, bias), db = _mm256_xor_si256(dv, bias);
    __m256i w = _mm256_xor_si256(_mm256_shuffle_epi8(fv, pick), odd);
    __m256i even = _mm256_blendv_epi8(cb, _mm256_slli_epi16(db, 8), odd);
    __m256i oddPairs = _mm256_blendv_epi8(_mm256_srli_epi16(cb, 8), db, odd);
    even = _mm256_add_epi16(_mm256_maddubs_epi16(w, even), unbias);
    oddPairs = _mm256_add_epi16(_mm256_maddubs_epi16(w, oddPairs), unbias);
    return _mm256_blendv_epi8(_mm256_srli_epi16(even, 8), oddPairs, odd);
}

// a x k + k of each pixel's alpha: its byte 1 is a' = (a x k + k) >> 8, and
// a' is 255 exactly when the product is 65,280 (a and k both 255), so no
// shift is needed for the weight or the test.
KV_AVX __m256i EffectiveProduct(__m256i a, __m256i kv) { return _mm256_add_epi32(_mm256_mullo_epi16(a, kv), kv); }
KV_AVX __m256i EffectiveFull(__m256i p) { return _mm256_cmpeq_epi32(p, _mm256_set1_epi32(0xFF00)); }

// none: a = 0 keeps d; full: the replacement pixel r; else the mix with d's
// alpha byte (one blend puts back both d's alpha and the transparent pixels).
KV_AVX __m256i Pick(__m256i mix, __m256i dv, __m256i r, __m256i full, __m256i none)
{
    return _mm256_blendv_epi8(_mm256_blendv_epi8(mix, dv, _mm256_or_si256(none, AlphaBytes())), r, full);
}

// The lanes of a mask as 8 bits; 0xFF when all are set.
KV_AVX int Lanes(__m256i mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

KV_AVX __m256i Transparent(__m256i a) { return _mm256_cmpeq_epi32(a, _mm256_setzero_si256()); }

void AlphaAvx2(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // the alpha bytes in place: no shift, which would share a port with
        // the mix's shuffles
        __m256i sv = Load8(s + i), a = _mm256_and_si256(sv, AlphaBytes());
        __m256i none = Transparent(a), full = _mm256_cmpeq_epi32(a, AlphaBytes());
        if (Lanes(none) == 0xFF) continue; // all transparent
        if (Lanes(full) == 0xFF) {         // all opaque
            Store8(d + i, sv);
            continue;
        }
        __m256i dv = Load8(d + i);
        Store8(d + i, Pick(Mix(dv, sv, sv), dv, sv, full, none));
    }
    for (; i < n; ++i) d[i] = pixel::Over(d[i], s[i]);
}

void AlphaConstAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    const __m256i kv = _mm256_set1_epi32(int(k));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = Load8(s + i), a = _mm256_srli_epi32(sv, 24), none = Transparent(a);
        if (Lanes(none) == 0xFF) continue;
        __m256i dv = Load8(d + i), p = EffectiveProduct(a, kv);
        Store8(d + i, Pick(Mix<1>(dv, sv, p), dv, sv, EffectiveFull(p), none));
    }
    for (; i < n; ++i) d[i] = pixel::OverConst(d[i], s[i], k);
}

void AlphaTintAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t tint)
{
    const __m256i kv = _mm256_set1_epi32(int(pixel::Alpha(tint))), tv = _mm256_set1_epi32(int(tint));
    const __m256i solid = _mm256_set1_epi32(int(0xFF000000u | (tint & 0x00FFFFFFu)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i a = _mm256_srli_epi32(Load8(s + i), 24), none = Transparent(a);
        if (Lanes(none) == 0xFF) continue;
        __m256i dv = Load8(d + i), p = EffectiveProduct(a, kv);
        Store8(d + i, Pick(Mix<1>(dv, tv, p), dv, solid, EffectiveFull(p), none));
    }
    for (; i < n; ++i) d[i] = pixel::OverTint(d[i], s[i], tint);
}

// Additive and subtractive: d +- ((c x a') >> 8) per channel, clamped, which
// is a saturating byte add or subtract of t = (c x a') >> 8. With a = 0,
// a' = k >> 8 = 0, so t is 0 and d stays without a select; t's alpha byte is
// 0, so d's alpha stays too.
template <bool kAdd, bool kTint>
KV_AVX void AddSubRow(uint32_t* d, const uint32_t* s, int n, uint32_t arg)
{
    const uint32_t k = kTint ? pixel::Alpha(arg) : arg;
    const __m256i kv = _mm256_set1_epi32(int(k)), tv = _mm256_set1_epi32(int(arg));
    const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
    // Byte 1 of a x k + k is a': to the top of both 16-bit halves (a' x 256,
    // so that a multiply-high gives (c x a') >> 8 exactly). The same pick
    // takes byte 1 alone to the low half: a' itself, and the colour's green.
    const __m256i eaHigh = _mm256_setr_epi8(-1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1,
                                            13, -1, 13);
    const __m256i byte1 = _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1,
                                           13, -1, -1, -1);
    const __m256i greenByte = _mm256_set1_epi32(0x0000FF00);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = Load8(s + i), a = _mm256_srli_epi32(sv, 24);
        if (Lanes(Transparent(a)) == 0xFF) continue;
        __m256i p = _mm256_add_epi32(_mm256_mullo_epi16(a, kv), kv);
        __m256i cv = kTint ? tv : sv;
        __m256i rb = _mm256_mulhi_epu16(_mm256_and_si256(cv, rbMask), _mm256_shuffle_epi8(p, eaHigh));
        __m256i g = _mm256_and_si256(_mm256_mullo_epi16(_mm256_shuffle_epi8(cv, byte1), _mm256_shuffle_epi8(p, byte1)), greenByte);
        __m256i t = _mm256_or_si256(rb, g), dv = Load8(d + i);
        Store8(d + i, kAdd ? _mm256_adds_epu8(dv, t) : _mm256_subs_epu8(dv, t));
    }
    for (; i < n; ++i) {
        uint32_t c = kTint ? arg : s[i];
        d[i] = kAdd ? pixel::Add(d[i], pixel::Alpha(s[i]), c, k) : pixel::Sub(d[i], pixel::Alpha(s[i]), c, k);
    }
}

void AddAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t k) { AddSubRow<true, false>(d, s, n, k); }
void AddTintAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t t) { AddSubRow<true, true>(d, s, n, t); }
void SubAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t k) { AddSubRow<false, false>(d, s, n, k); }
void SubTintAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t t) { AddSubRow<false, true>(d, s, n, t); }

// With k = 255 the effective alpha is the source's own ((a x 255 + 255) >> 8
// = a for every a), so the full-alpha row skips computing it.
template <bool kFull>
KV_AVX void MulRow(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    const __m256i kv = _mm256_set1_epi32(int(k));
    const __m256i ones = _mm256_set1_epi32(0x00010101); // b + g and r of each pixel
    const __m256i times85 = _mm256_set1_epi32(0x00550055);
    // byte 1 of (b + g + r) x 85, that is g, into blue, green and red; the
    // alpha byte cleared (index with bit 7).
    const __m256i spread = _mm256_setr_epi8(1, 1, 1, -128, 5, 5, 5, -128, 9, 9, 9, -128, 13, 13, 13, -128, 1, 1, 1, -128, 5, 5, 5, -128, 9, 9, 9,
                                            -128, 13, 13, 13, -128);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = Load8(s + i), a = _mm256_and_si256(sv, AlphaBytes()), none = Transparent(a);
        if (Lanes(none) == 0xFF) continue;
        // (b + g + r) x 85 is at most 65,025: g = its byte 1, at most 254
        __m256i sum85 = _mm256_madd_epi16(_mm256_maddubs_epi16(sv, ones), times85);
        __m256i grey = _mm256_shuffle_epi8(sum85, spread);
        __m256i dv = Load8(d + i);
        __m256i repl = _mm256_or_si256(grey, AlphaBytes());
        if (kFull) {
            Store8(d + i, Pick(Mix(dv, grey, sv), dv, repl, _mm256_cmpeq_epi32(a, AlphaBytes()), none));
        } else {
            __m256i p = EffectiveProduct(_mm256_srli_epi32(a, 24), kv);
            Store8(d + i, Pick(Mix<1>(dv, grey, p), dv, repl, EffectiveFull(p), none));
        }
    }
    for (; i < n; ++i) d[i] = pixel::Mul(d[i], s[i], k);
}

void MulAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t k)
{
    if (k == 255) MulRow<true>(d, s, n, k);
    else MulRow<false>(d, s, n, k);
}

} // namespace

#define KV_SIMD_BYTES 32
#define KV_SIMD_TABLE kAvx2BlendRows
#define KV_SIMD_NAME "avx2"
#define KV_SIMD_ALPHA_ROW AlphaAvx2
#define KV_SIMD_ALPHA_CONST_ROW AlphaConstAvx2
#define KV_SIMD_ALPHA_TINT_ROW AlphaTintAvx2
#define KV_SIMD_MUL_ROW MulAvx2
#define KV_SIMD_ADD_ROWS AddAvx2, AddTintAvx2, SubAvx2, SubTintAvx2
extern const struct BlendRows kAvx2BlendRows;
#include "engine/render/BlendSimd.inc"
