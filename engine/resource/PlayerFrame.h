// PlayerFrame: one frame as a control's animation player holds it, with the
// texture handle and the effect sample already resolved so the player draws
// and plays without looking anything up. Records come from and go back to
// the process-wide FrameRecordPool.
#pragma once

#include <cstdint>

#include "engine/render/Texture.h"

struct PlayerFrame {
    int method;            // painter blend method; outside 1 to 4 keeps the mode
    int delay;             // ticks: shown for delay + 1 update ticks
    TextureRegion region;  // texture handle, source rectangle, alpha
    int offsetX;           // draw offset relative to the control
    int offsetY;
    std::uint32_t effect;  // sound effect sample played with the frame; 0 none
};

// The free list of PlayerFrame records, shared by every player of the
// process (user-interface thread only).
class FrameRecordPool {
public:
    // A record from the free list or a new one; its contents are left as
    // they were, callers zero it. Null only when memory is exhausted.
    static PlayerFrame* Acquire();

    // Gives a record back to the free list (null is ignored).
    static void Release(PlayerFrame* record);

    // Frees every record on the free list.
    static void Clear();

    // Records on the free list.
    static int FreeCount();
};

// The part of a control's animation player that binding a resource fills.
// The resource manager clears it, appends the frame records (the target
// owns them from then on and gives them back to the FrameRecordPool when it
// is cleared) and sets the box and clip flag.
class IFrameTarget {
public:
    virtual void Clear() = 0;
    virtual void AppendFrame(PlayerFrame* record) = 0;
    virtual void SetBox(int width, int height, int clip) = 0;

protected:
    ~IFrameTarget() = default;
};
