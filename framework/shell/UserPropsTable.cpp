// The user props store: the server's props messages copied into one record
// per user.
#include "framework/shell/UserPropsTable.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename T, std::size_t N>
void CopyArray(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Takes the wire order, area id first, and turns it round for UserId. Both are plain 32-bit
// numbers, so the compiler would not notice swapped arguments.
UserId UserOf(std::uint32_t areaId, std::uint32_t accountNumber) { return UserId{accountNumber, areaId}; }

} // namespace

UserPropsTable::UserPropsTable() = default;

UserPropsTable::~UserPropsTable() { Clear(); }

// The store keeps ownership. Each record is allocated on its own, so the pointer stays valid while
// other users are added and ends with Clear.
UserPropsRecord* UserPropsTable::Find(const UserId& user) const
{
    auto it = m_records.find(user);
    return it == m_records.end() ? nullptr : it->second.get();
}

// Answers null for a user who already has a record, and leaves the new record's id fields for the
// caller to fill.
UserPropsRecord* UserPropsTable::Create(const UserId& user)
{
    if (m_records.count(user))
        return nullptr;
    auto made = std::make_unique<UserPropsRecord>();
    UserPropsRecord* record = made.get();
    m_records.emplace(user, std::move(made));
    return record;
}

UserPropsRecord* UserPropsTable::FindOrCreate(const UserId& user)
{
    if (UserPropsRecord* found = Find(user))
        return found;
    // Cannot be null here, since Find has just missed this user.
    UserPropsRecord* record = Create(user);
    record->areaId = user.areaId;
    record->accountNumber = user.accountNumber;
    return record;
}

// Overwrites everything but the ids. The counts are stored as received, even beyond the arrays, so
// a reader must bound them as Consume does.
void UserPropsTable::Update(std::uint32_t areaId, std::uint32_t accountNumber, const PropsData& data)
{
    UserPropsRecord* r = FindOrCreate(UserOf(areaId, accountNumber));
    r->money = data.money;
    r->value1 = data.value1;
    r->value2 = data.value2;
    r->valueCount = data.valueCount;
    CopyArray(r->values, data.values);
    r->propCount = data.propCount;
    CopyArray(r->propIds, data.propIds);
    CopyArray(r->propCounts, data.propCounts);
    r->timedCount = data.timedCount;
    CopyArray(r->timedFirst, data.timedFirst);
    CopyArray(r->timedSecond, data.timedSecond);
}

// Money, props and timed props keep their values; an unknown user gets a new record first.
void UserPropsTable::UpdatePartial(const UserId& user, const AttributeUpdate& update)
{
    UserPropsRecord* r = FindOrCreate(user);
    r->value1 = update.value1;
    r->value2 = update.value2;
    r->valueCount = update.count;
    CopyArray(r->values, update.values);
}

void UserPropsTable::UpdatePartial(const AttributeUpdate& update)
{
    UpdatePartial(UserOf(update.areaId, update.accountNumber), update);
}

// Replaces only the timed part, so it can arrive before or after the other updates for the user.
void UserPropsTable::UpdateExtended(const UserId& user, const TimedProps& timed)
{
    UserPropsRecord* r = FindOrCreate(user);
    r->timedCount = timed.count;
    CopyArray(r->timedFirst, timed.first);
    CopyArray(r->timedSecond, timed.second);
}

void UserPropsTable::UpdateExtended(const TimedProps& timed)
{
    UpdateExtended(UserOf(timed.areaId, timed.accountNumber), timed);
}

// An unknown user is ignored, not created, because there is no earlier balance to subtract from.
void UserPropsTable::Consume(const UserId& user, const UsePropsReply& reply)
{
    UserPropsRecord* r = Find(user);
    if (!r)
        return;
    // Wrapping, not clamped: the server's figures are what they are.
    r->money = static_cast<std::int32_t>(static_cast<std::uint32_t>(r->money) - static_cast<std::uint32_t>(reply.money));
    const int slots = std::min<int>(r->propCount, static_cast<int>(kPropsItemRoom));
    // There is no early exit, so every pair holding the id is reduced. A pair that reaches 0 stays
    // in the record; PropsLibrary::SetOwnProps leaves it out of the owned list.
    for (int i = 0; i < slots; ++i)
        if (r->propIds[i] == reply.propId)
            r->propCounts[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(r->propCounts[i]) -
                                                         static_cast<std::uint32_t>(reply.count));
}

void UserPropsTable::Clear() { m_records.clear(); }
