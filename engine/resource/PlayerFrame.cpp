// The process-wide pool of PlayerFrame records.
#include "engine/resource/PlayerFrame.h"

#include <new>
#include <vector>

namespace {

// Frees what is left on the free list when the process ends.
struct FreeList {
    std::vector<PlayerFrame*> records;
    ~FreeList() {
        for (PlayerFrame* record : records)
            delete record;
    }
};

FreeList& Records() {
    static FreeList list;
    return list;
}

}  // namespace

PlayerFrame* FrameRecordPool::Acquire() {
    std::vector<PlayerFrame*>& records = Records().records;
    if (records.empty())
        return new (std::nothrow) PlayerFrame;
    PlayerFrame* record = records.back();
    records.pop_back();
    return record;
}

void FrameRecordPool::Release(PlayerFrame* record) {
    if (!record)
        return;
    try {
        Records().records.push_back(record);
    } catch (const std::bad_alloc&) {
        delete record;  // no room on the list: the record is simply freed
    }
}

void FrameRecordPool::Clear() {
    std::vector<PlayerFrame*>& records = Records().records;
    for (PlayerFrame* record : records)
        delete record;
    records.clear();
}

int FrameRecordPool::FreeCount() { return static_cast<int>(Records().records.size()); }
