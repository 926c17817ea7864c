// Handle pools and the four pools of the engine.
#include "engine/render/HandlePool.h"

#include <new>

#include "engine/core/Log.h"

// Keeps objects in an array whose index is the handle, with a parallel array of flag bytes.
// InitHandlePools must run before the first Add: until then the capacity is 0, so Add answers -1
// and lookups answer null. The pools hold bare pointers and never delete the objects.
HandlePool::HandlePool() = default;

HandlePool::~HandlePool()
{
    delete[] m_ppObjects;
    delete[] m_pFlags;
}

int HandlePool::Init(int capacity)
{
    if (m_ppObjects || capacity < 256 || capacity > 65536) return 0;
    // The trailing () zeroes both arrays, so each slot starts out empty.
    void** objects = new (std::nothrow) void*[capacity]();
    uint8_t* flags = new (std::nothrow) uint8_t[capacity]();
    if (!objects || !flags) {
        delete[] objects;
        delete[] flags;
        return 0;
    }
    plat::ScopedCriticalSection hold(m_lock);
    m_ppObjects = objects;
    m_pFlags = flags;
    m_nCapacity = capacity;
    m_nCount = 0;
    m_nHint = 1;
    return 1;
}

int HandlePool::Add(void* object)
{
    plat::ScopedCriticalSection hold(m_lock);
    // Slot 0 stays unused, so a pool of 256 is full at 255 objects. This test also guarantees a
    // free slot, without which the loop below would never end.
    if (!object || m_nCount >= m_nCapacity - 1) return -1;
    for (;;) {
        int slot = m_nHint;
        // Wraps to 1, not 0: with capacity 256, slot 255 is followed by slot 1.
        m_nHint = slot + 1 >= m_nCapacity ? 1 : slot + 1;
        if (!m_ppObjects[slot]) {
            m_ppObjects[slot] = object;
            m_pFlags[slot] = 0;
            ++m_nCount;
            return slot;
        }
    }
}

int HandlePool::Remove(int handle)
{
    plat::ScopedCriticalSection hold(m_lock);
    if (handle < 1 || handle >= m_nCapacity || !m_ppObjects[handle]) return 0;
    m_ppObjects[handle] = nullptr;
    m_pFlags[handle] = 0;
    // The next Add starts its search here and so reuses this slot at once.
    m_nHint = handle;
    --m_nCount;
    return 1;
}

void* HandlePool::Get(int handle) const
{
    if (handle < 1 || handle >= m_nCapacity) return nullptr;
    return m_ppObjects[handle];
}

uint8_t* HandlePool::Flag(int handle)
{
    if (handle < 1 || handle >= m_nCapacity) return nullptr;
    return &m_pFlags[handle];
}

namespace {

HandlePool g_pools[4];

} // namespace

HandlePool& GetHandlePool(PoolId pool) { return g_pools[pool]; }

int InitHandlePools()
{
    struct Entry {
        PoolId id;
        int capacity;
        const char* error;
    } const entries[] = {
        {POOL_TEXTURE, 65536, "ERROR: POOL_TEXTURE."},
        {POOL_SCENE, 256, "ERROR: POOL_SCENE."},
        {POOL_XFONT, 256, "ERROR: POOL_XFONT."},
        {POOL_SURFACE, 256, "ERROR: POOL_SURFACE."},
    };
    for (const Entry& e : entries) {
        // Pools set up before a failure stay set up, and a second call fails at the first pool
        // because Init refuses to run twice.
        if (!g_pools[e.id].Init(e.capacity)) {
            LogPrintf(LOG_INFO, "%s", e.error);
            return 0;
        }
    }
    return 1;
}

void* GetSurface(int handle) { return g_pools[POOL_SURFACE].Get(handle); }
