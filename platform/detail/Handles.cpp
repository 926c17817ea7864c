// The handle table and the process clock that waits measure against.
#include "platform/detail/Handles.h"

#include <unordered_map>

namespace plat::detail {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next = 4;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable; // lives to the very end of the process
    return *table;
}

} // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    auto& t = Table();
    std::lock_guard guard(t.lock);
    // Numbers step by 4 as the platform's do, skip the invalid value and are
    // never reused soon.
    std::uintptr_t value = t.next;
    t.next += 4;
    if (t.next == 0 || t.next == static_cast<std::uintptr_t>(-1))
        t.next = 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle)
{
    auto& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object;
    {
        auto& t = Table();
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end())
            return false;
        object = std::move(it->second);
        t.objects.erase(it);
    }
    object->OnClose();
    return true;
}

std::mutex& WaitMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::condition_variable& WaitCondition()
{
    static std::condition_variable* c = new std::condition_variable;
    return *c;
}

} // namespace plat::detail
