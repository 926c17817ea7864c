// UserId: a user of the room, the pair (account number, area id) in the
// order every FrameworkServices operation takes it. Wire records and the
// user record hold the area id first; build a UserId from their fields by
// name, never by position. Maps keyed by UserId run by area id, then account
// number, both unsigned, as the players map does.
#pragma once

#include <cstdint>

struct UserId
{
    std::uint32_t accountNumber = 0;
    std::uint32_t areaId = 0;

    friend bool operator==(const UserId& a, const UserId& b)
    {
        return a.accountNumber == b.accountNumber && a.areaId == b.areaId;
    }
    friend bool operator!=(const UserId& a, const UserId& b) { return !(a == b); }
    friend bool operator<(const UserId& a, const UserId& b)
    {
        return a.areaId != b.areaId ? a.areaId < b.areaId : a.accountNumber < b.accountNumber;
    }
    // (0, 0) is nobody (no chat target).
    bool IsNone() const { return accountNumber == 0 && areaId == 0; }
};
