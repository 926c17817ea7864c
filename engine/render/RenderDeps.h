// The few services of the engine core and the platform that the render code
// calls, each behind one small function so that this folder builds on its
// own: the pool lock, the log, reading a whole file and opening a file for
// writing.
#pragma once

#include <cstdio>
#include <memory>

// A lock of one handle pool (re-entrant is not needed: the pool never calls
// out while holding it).
class PoolLock {
public:
    PoolLock();
    ~PoolLock();
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
    void Enter();
    void Leave();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

class PoolLockHold {
public:
    explicit PoolLockHold(PoolLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~PoolLockHold() { m_lock.Leave(); }
    PoolLockHold(const PoolLockHold&) = delete;
    PoolLockHold& operator=(const PoolLockHold&) = delete;

private:
    PoolLock& m_lock;
};

// One line of the log at the information level.
void RenderLogInfo(const char* text);

// The whole file through the engine's file layer (disk, then packs); null
// when it cannot be read. Freed with RenderFreeFile.
void* RenderLoadFile(const char* path, unsigned* size);
void RenderFreeFile(void* data);

// A file created (or replaced) for writing in byte mode; null on failure.
FILE* RenderOpenForWrite(const char* path);
