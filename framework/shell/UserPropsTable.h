// The user props store: one record per user of what the server reported
// of his money, attributes and props (props-data reply, attribute update,
// timed props). The Framework embeds one; the item view shows the own
// user's record, and a successful prop use of the own user is deducted
// from it. Records are made at a user's first message and kept until the
// table goes (not when the user leaves).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/net/CommandRecords.h"
#include "framework/shell/UserId.h"

struct UserPropsRecord
{
    std::uint32_t areaId = 0;
    std::uint32_t accountNumber = 0;
    std::int32_t money = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::uint8_t valueCount = 0;
    std::int32_t values[kPropsValueRoom] = {};
    std::uint8_t propCount = 0; // 0 to 99
    std::int32_t propIds[kPropsItemRoom] = {};
    std::int32_t propCounts[kPropsItemRoom] = {}; // the count of the id at the same index
    std::uint8_t timedCount = 0;                  // 0 to 10
    std::int32_t timedFirst[kTimedPropsRoom] = {};
    std::int32_t timedSecond[kTimedPropsRoom] = {};
};

class UserPropsTable
{
public:
    UserPropsTable();
    // Clear.
    virtual ~UserPropsTable();
    UserPropsTable(const UserPropsTable&) = delete;
    UserPropsTable& operator=(const UserPropsTable&) = delete;

    // The user's record, or null. The record lives until Clear.
    virtual UserPropsRecord* Find(const UserId& user) const;
    // A zero-filled record entered under the pair; null, changing nothing,
    // when the pair has one already (callers find first).
    UserPropsRecord* Create(const UserId& user);

    // Each update finds the user's record or makes it (with the user's ids),
    // then copies its fields.
    // Everything but the ids, from a props-data reply.
    void Update(std::uint32_t areaId, std::uint32_t accountNumber, const PropsData& data);
    // The attributes (the two values, the byte and the ten values); money
    // and props stay.
    void UpdatePartial(const UserId& user, const AttributeUpdate& update);
    // The same under the user the record names (its area id and account
    // number).
    void UpdatePartial(const AttributeUpdate& update);
    // The timed-props count and both arrays.
    void UpdateExtended(const UserId& user, const TimedProps& timed);
    void UpdateExtended(const TimedProps& timed);
    // A successful prop use, only when the user has a record: the money
    // less the reply's money, every slot below the props count that holds
    // the reply's prop id less the reply's count. Nothing is clamped at 0.
    void Consume(const UserId& user, const UsePropsReply& reply);

    // Deletes every record.
    void Clear();
    int GetCount() const { return static_cast<int>(m_records.size()); }

private:
    UserPropsRecord* FindOrCreate(const UserId& user);

    std::map<UserId, std::unique_ptr<UserPropsRecord>> m_records;
};
