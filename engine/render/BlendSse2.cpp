// The SSE2 row operations: every x86-64 processor runs them.
#define KV_SIMD_BYTES 16
#define KV_SIMD_TABLE kSse2BlendRows
#define KV_SIMD_NAME "sse2"
extern const struct BlendRows kSse2BlendRows;
#include "engine/render/BlendSimd.inc"
