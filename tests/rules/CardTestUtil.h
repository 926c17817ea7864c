// Helpers that spell card bytes and 27-byte card arrays in tests.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/CardAnalyser.h"

namespace cards {

// Rank numbers: A = 1, 2 = 2, 3..10, J = 11, Q = 12, K = 13.
constexpr uint8_t A = 1, J = 11, Q = 12, K = 13;
constexpr uint8_t SJ = 53, BJ = 54, HIDDEN = 55;

// The card byte of a rank in suit 1 (diamonds) .. 4 (spades).
constexpr uint8_t C(uint8_t rank, int suit = 1)
{
    return static_cast<uint8_t>((suit - 1) * 13 + rank);
}

using Array27 = std::array<uint8_t, CardAnalyser::kHandCards>;

inline Array27 Hand(std::initializer_list<uint8_t> bytes)
{
    Array27 a{};
    size_t i = 0;
    for (uint8_t b : bytes)
        a.at(i++) = b;
    return a;
}

inline Array27 Hand(const std::vector<uint8_t>& bytes)
{
    Array27 a{};
    for (size_t i = 0; i < bytes.size(); ++i)
        a.at(i) = bytes[i];
    return a;
}

// n copies of a rank spread over the suits (two decks: each suit twice).
inline std::vector<uint8_t> Of(uint8_t rank, int n)
{
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(C(rank, i % 4 + 1));
    return v;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

inline std::string Show(const std::vector<uint8_t>& v)
{
    std::string s;
    for (uint8_t b : v) {
        if (!s.empty())
            s += ',';
        s += std::to_string(b);
    }
    return s;
}

inline std::vector<std::vector<uint8_t>> CardsOf(const CardGroupList& list)
{
    std::vector<std::vector<uint8_t>> v;
    for (const auto& g : list)
        v.push_back(g.cards);
    return v;
}

} // namespace cards
