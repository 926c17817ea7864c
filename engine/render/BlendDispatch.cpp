// The one dispatch point of the row operations: the fastest form the
// processor runs, picked once on first use.
#include "engine/render/BlendRows.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#define KV_HAVE_X86 1
extern const BlendRows kSse2BlendRows;
extern const BlendRows kAvx2BlendRows;
#endif

const BlendRows* Sse2BlendRows()
{
#ifdef KV_HAVE_X86
    return &kSse2BlendRows;
#else
    return nullptr;
#endif
}

const BlendRows* Avx2BlendRows()
{
#ifdef KV_HAVE_X86
    if (__builtin_cpu_supports("avx2")) return &kAvx2BlendRows;
#endif
    return nullptr;
}

namespace {

const BlendRows* Choose()
{
    if (const BlendRows* r = Avx2BlendRows()) return r;
    if (const BlendRows* r = Sse2BlendRows()) return r;
    return &ReferenceBlendRows();
}

std::atomic<const BlendRows*> g_override{nullptr};

} // namespace

const BlendRows& ActiveBlendRows()
{
    static const BlendRows* chosen = Choose();
    const BlendRows* o = g_override.load(std::memory_order_relaxed);
    return o ? *o : *chosen;
}

void OverrideBlendRows(const BlendRows* rows) { g_override.store(rows, std::memory_order_relaxed); }
