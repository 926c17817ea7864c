// The core and platform services of RenderDeps.h.
#include "engine/render/RenderDeps.h"

#include <cstdlib>
#include <mutex>

struct PoolLock::Impl {
    std::mutex mutex;
};

PoolLock::PoolLock() : m_pImpl(std::make_unique<Impl>()) {}
PoolLock::~PoolLock() = default;
void PoolLock::Enter() { m_pImpl->mutex.lock(); }
void PoolLock::Leave() { m_pImpl->mutex.unlock(); }

void RenderLogInfo(const char* text) { std::fprintf(stderr, "%s\n", text); }

void* RenderLoadFile(const char* path, unsigned* size)
{
    if (!path || !size) return nullptr;
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    void* out = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long n = std::ftell(f);
        if (n >= 0 && n < 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
            out = std::malloc(size_t(n) + 1);
            if (out && std::fread(out, 1, size_t(n), f) == size_t(n)) {
                *size = unsigned(n);
            } else {
                std::free(out);
                out = nullptr;
            }
        }
    }
    std::fclose(f);
    return out;
}

void RenderFreeFile(void* data) { std::free(data); }

FILE* RenderOpenForWrite(const char* path) { return path ? std::fopen(path, "wb") : nullptr; }
