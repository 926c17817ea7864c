// The shared-data library: launch records in POSIX shared memory, one object
// per key, created owner-only and read back only while it still is.
//
// An object is "/kelvane-record." followed by the key. Store creates it
// exclusively with mode 0600, so a name taken by anyone else fails rather
// than being written into; Find checks owner and mode on the open
// descriptor, so what is read is what was checked.
#include "platform/shared/SharedData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define SHARED_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kObjectPrefix = "/kelvane-record.";

std::string ObjectName(const char* key) { return std::string(kObjectPrefix) + key; }

// The descriptor's object is a regular one of this user that nobody else
// may read or write.
bool IsOwnerOnly(int fd, struct stat* st)
{
    if (fstat(fd, st) != 0)
        return false;
    return S_ISREG(st->st_mode) && st->st_uid == geteuid() && (st->st_mode & 077) == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

class ShmStore final : public SharedDataService
{
public:
    int Store(const char* key, const void* data, int size) override
    {
        if (!IsSharedDataKey(key) || size < 0 || size > kSharedDataMaxRecord || (!data && size > 0))
            return 0;
        const std::string name = ObjectName(key);
        std::lock_guard guard(m_lock);
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return 0;
        // The mode asked for may have been narrowed by the umask, never
        // widened; set it exactly so that Find accepts the record.
        const bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, static_cast<const uint8_t*>(data), size_t(size));
        close(fd);
        if (!ok)
            shm_unlink(name.c_str());
        return ok ? 1 : 0;
    }

    int Find(const char* key) override
    {
        if (!IsSharedDataKey(key))
            return -1;
        const std::string name = ObjectName(key);
        std::lock_guard guard(m_lock);
        const int fd = shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        struct stat st;
        Record record;
        bool ok = IsOwnerOnly(fd, &st);
        if (ok) {
            record.size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int>(st.st_size);
            if (record.size <= kSharedDataMaxRecord) {
                record.bytes.resize(size_t(record.size));
                record.readable = ReadAll(fd, record.bytes.data(), record.bytes.size());
                ok = record.readable;
            }
        }
        close(fd);
        if (!ok)
            return -1;
        // One slot per key, so finding the same key again uses no more
        // memory.
        auto [it, added] = m_slotOfKey.try_emplace(key, static_cast<int>(m_records.size()));
        if (added)
            m_records.emplace_back();
        m_records[size_t(it->second)] = std::move(record);
        return it->second;
    }

    int GetSize(int handle) override
    {
        std::lock_guard guard(m_lock);
        const Record* r = At(handle);
        return r ? r->size : -1;
    }

    const void* GetData(int handle) override
    {
        std::lock_guard guard(m_lock);
        const Record* r = At(handle);
        return r && r->readable ? r->bytes.data() : nullptr;
    }

    int Remove(const char* key) override
    {
        if (!IsSharedDataKey(key))
            return 0;
        const std::string name = ObjectName(key);
        std::lock_guard guard(m_lock);
        const int fd = shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        struct stat st;
        const bool own = fstat(fd, &st) == 0 && st.st_uid == geteuid();
        close(fd);
        return own && shm_unlink(name.c_str()) == 0 ? 1 : 0;
    }

private:
    struct Record
    {
        int size = 0;
        bool readable = false;
        std::vector<uint8_t> bytes;
    };

    const Record* At(int handle) const
    {
        if (handle < 0 || size_t(handle) >= m_records.size())
            return nullptr;
        return &m_records[size_t(handle)];
    }

    std::mutex m_lock;
    std::map<std::string, int> m_slotOfKey;
    std::vector<Record> m_records;
};

} // namespace

SHARED_EXPORT SharedDataService* VDSInterface()
{
    static ShmStore service;
    return &service;
}
