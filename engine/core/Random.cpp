// Linear congruential generator with the run time's constants.
#include "engine/core/Random.h"

namespace {

uint32_t g_seed = 0;

uint32_t NextSeed()
{
    g_seed = g_seed * 214013u + 2531011u;
    return g_seed;
}

} // namespace

int RandomInt(int min, int max)
{
    uint32_t s = NextSeed();
    // Unsigned arithmetic keeps wide ranges defined: -5 to 5 gives 11.
    uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // The lowest bit of the seed merely alternates from step to step (odd multiplier, odd
    // increment), so higher bits are folded in before the remainder is taken.
    uint32_t mixed = s ^ (s >> 15);
    uint32_t offset = range ? mixed % range : mixed;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float RandomFloat(float min, float max)
{
    uint32_t s = NextSeed();
    return min + (max - min) * static_cast<float>(s >> 16) * (1.0f / 65535.0f);
}

void SetRandomSeed(uint32_t seed)
{
    g_seed = seed;
}

uint32_t GetRandomSeed()
{
    return g_seed;
}
