// Timeout: a running flag, a start tick and a duration in milliseconds of
// the tick count. Expiry is measured in unsigned 32-bit arithmetic, so a
// tick count that wrapped between the start and now still gives the right
// answer.
#pragma once

#include <cstdint>

#include "platform/Threads.h"

struct Timeout {
    std::uint8_t running = 0;
    std::uint32_t start = plat::GetTickCount();
    std::uint32_t duration = 300000;

    void Start(std::uint32_t startTick, std::uint32_t ms)
    {
        running = 1;
        start = startTick;
        duration = ms;
    }
    void Stop() { running = 0; }
    bool IsRunning() const { return running != 0; }
    bool IsExpired(std::uint32_t now) const { return static_cast<std::uint32_t>(now - start) >= duration; }
};
