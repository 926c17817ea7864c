// The message sink of the game area and its deferred queue. A received game
// message is handed to MessageSink::HandleMessage at once, unless the defer
// flag is set: then a copy waits in the queue, and Pop hands the oldest one
// on, one per frame, once the flag is clear again. Nothing in this system
// sets the flag; the queue is a hook for holding messages back.
//
// User-interface thread only: the queue takes no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A game message (id, length bytes of data). Answers 1 when the handler
    // took it, 0 when it did not (unknown id, wrong length).
    virtual int HandleMessage(std::uint16_t id, const void* data, std::uint16_t length) = 0;
};

class DeferredMessageQueue : public MessageSink {
public:
    // The buffer a queued message is delivered from. No game message is
    // longer than 296 bytes.
    static constexpr int kDeliveryBufferSize = 1028;

    DeferredMessageQueue();
    ~DeferredMessageQueue() override;
    DeferredMessageQueue(const DeferredMessageQueue&) = delete;
    DeferredMessageQueue& operator=(const DeferredMessageQueue&) = delete;

    // Appends a copy of the message. 0 (nothing queued) for a length of 0
    // or less, for a null payload, for a payload longer than the delivery
    // buffer and when the copy cannot be made; else 1.
    int Push(std::uint16_t id, const void* data, int length);
    // With the defer flag clear and a message waiting: the oldest one is
    // taken out, copied into the delivery buffer and handed to
    // HandleMessage. Answers 1 whether or not a message was delivered.
    int Pop();

    void SetDeferred(int on) { m_bDefer = static_cast<std::uint8_t>(on ? 1 : 0); }
    int IsDeferred() const { return m_bDefer; }
    int CountQueued() const { return static_cast<int>(m_queue.size()); }

private:
    struct Record {
        std::uint16_t id;
        int length;
        std::unique_ptr<std::uint8_t[]> data;
    };
    std::deque<Record> m_queue;
    std::uint8_t m_bDefer = 0;
    std::uint8_t m_delivery[kDeliveryBufferSize] = {};
};
