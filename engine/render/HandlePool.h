// Handle pools: objects addressed by small positive integers. A handle is
// cheap to copy into records, and 0 is never valid, so a record without an
// object simply holds 0. A pool of capacity c hands out 1 .. c - 1; a
// released handle is the first one handed out again.
//
// Add and Remove take the pool's lock (textures are made from the media
// threads too); Get reads without it, since nothing releases an object that
// another thread is using.
#pragma once

#include <cstdint>

#include "platform/Threads.h"

class HandlePool {
public:
    HandlePool();
    ~HandlePool();
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // 1, or 0 when already initialised, capacity is outside 256 .. 65,536 or
    // the arrays cannot be allocated.
    int Init(int capacity);
    // The handle, or -1 for a null object or a full pool.
    int Add(void* object);
    // 1 when the handle held an object (now released), else 0.
    int Remove(int handle);
    // The object, or null for 0, a negative handle, one not below the
    // capacity or an empty slot.
    void* Get(int handle) const;

    int Capacity() const { return m_nCapacity; }
    int Count() const { return m_nCount; }
    // The slot's flag byte (the painter marks textures it is drawing); null
    // for a handle outside the pool.
    uint8_t* Flag(int handle);

private:
    plat::CriticalSection m_lock;
    void** m_ppObjects = nullptr;
    uint8_t* m_pFlags = nullptr;
    int m_nCapacity = 0;
    int m_nCount = 0;
    int m_nHint = 1;
};

enum PoolId { POOL_TEXTURE = 0, POOL_SCENE = 1, POOL_XFONT = 2, POOL_SURFACE = 3 };

// One of the four pools of the process.
HandlePool& GetHandlePool(PoolId pool);

// Initialises the four pools (65,536 textures, 256 scenes, fonts and
// surfaces); the first failure logs "ERROR: POOL_TEXTURE." (or the pool's
// name) and answers 0.
int InitHandlePools();

// The paint surface of a handle, or null.
void* GetSurface(int handle);
