#include "game/DeferredMessageQueue.h"

#include <cstring>
#include <new>

DeferredMessageQueue::DeferredMessageQueue() = default;

DeferredMessageQueue::~DeferredMessageQueue() = default;

int DeferredMessageQueue::Push(std::uint16_t id, const void* data, int length)
{
    // A payload the delivery buffer cannot hold is refused here, so Pop
    // never copies past the buffer's end.
    if (length <= 0 || !data || length > kDeliveryBufferSize) return 0;
    std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
    if (!copy) return 0;
    std::memcpy(copy.get(), data, static_cast<std::size_t>(length));
    m_queue.push_back(Record{id, length, std::move(copy)});
    return 1;
}

int DeferredMessageQueue::Pop()
{
    if (m_bDefer || m_queue.empty()) return 1;
    Record record = std::move(m_queue.front());
    m_queue.pop_front();
    std::memcpy(m_delivery, record.data.get(), static_cast<std::size_t>(record.length));
    record.data.reset();
    (void)HandleMessage(record.id, m_delivery, static_cast<std::uint16_t>(record.length)); // the sink's own answer
    return 1;
}
