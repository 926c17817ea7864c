// The table of the layer's handles (files, finds, events, threads). A
// handle is a small number, never a pointer into memory, so a stale or
// forged one is refused instead of followed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/Types.h"

namespace plat::detail {

enum class ObjectKind { File, Find, Event, Thread };

struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    // Called once when the last handle to it is closed.
    virtual void OnClose() {}
    const ObjectKind kind;
};

// Events and threads: signalled is guarded by WaitMutex().
struct WaitableObject : KernelObject {
    using KernelObject::KernelObject;
    bool signalled = false;
    bool manualReset = true;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// Null when the handle is not open or is of another kind.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

// The descriptor of a file handle open for writing; -1 for any other
// handle. Valid while the handle is open.
int WritableFileDescriptor(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindHandleOf(HANDLE handle, ObjectKind kind)
{
    auto object = FindHandle(handle);
    if (!object || object->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

// One lock and one condition for every wait of the process: waits wake on
// any signal and on every step of the test clock, then look again.
std::mutex& WaitMutex();
std::condition_variable& WaitCondition();

// Milliseconds of the process clock (64 bits, so deadlines never wrap).
std::uint64_t ClockMs();

} // namespace plat::detail
