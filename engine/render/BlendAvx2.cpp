// The AVX2 row operations; this file alone is built with -mavx2, and the
// dispatch calls into it only when the processor has AVX2.
#define KV_SIMD_BYTES 32
#define KV_SIMD_TABLE kAvx2BlendRows
#define KV_SIMD_NAME "avx2"
extern const struct BlendRows kAvx2BlendRows;
#include "engine/render/BlendSimd.inc"
