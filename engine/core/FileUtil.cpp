// Whole-file reads and writes through the platform.
#include "engine/core/FileUtil.h"

#include "engine/core/CorePlatform.h"

// Both helpers open a handle, move the whole file in one platform call, and close the handle
// whether or not that transfer succeeded.
bool ReadWholeFile(const char* path, std::string& data)
{
    if (!path || !*path) return false;
    core_platform::FileHandle f = core_platform::OpenForRead(path);
    if (f == core_platform::kNoFile) return false;
    int64_t size = core_platform::FileSize(f);
    // The largest size accepted is 0x7FFFFFFE bytes; a negative size fails too.
    bool ok = size >= 0 && static_cast<uint64_t>(size) < 0x7FFFFFFFu;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = size == 0 || core_platform::ReadFile(f, &data[0], data.size()) == data.size();
    }
    core_platform::CloseFile(f);
    // Drops a partial read; the early returns above leave data as it was.
    if (!ok) data.clear();
    return ok;
}

bool WriteWholeFile(const char* path, const void* data, size_t size)
{
    if (!path || !*path) return false;
    core_platform::FileHandle f = core_platform::CreateForWrite(path);
    if (f == core_platform::kNoFile) return false;
    bool ok = size == 0 || core_platform::WriteFile(f, data, size) == size;
    core_platform::CloseFile(f);
    return ok;
}
