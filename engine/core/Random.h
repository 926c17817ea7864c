// The engine's pseudo-random generator: one 32-bit seed for the process,
// shared by RandomInt and RandomFloat, seeded by EngineInit with the tick
// count.
#pragma once

#include <cstdint>

// min + a value from 0 to max - min, both ends included. When max - min + 1
// wraps to 0 (the full 32-bit range, or max = min - 1) every 32-bit step
// value is used as it is.
int RandomInt(int min, int max);

// min + (max - min) x (0 ... 65535) / 65535: min and max are both reachable.
float RandomFloat(float min, float max);

void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();
