// What the user list's tests share: the texts a user's row shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiUserList.h"

namespace usertest {

// The texts of a user's row, one per grid column; empty without a row.
inline std::vector<std::string> RowTexts(const uiUserList* list, std::uint32_t account, std::uint32_t area)
{
    std::vector<std::string> out;
    const ListRow* row = list->GetRow(account, area);
    if (!row)
        return out;
    for (int c = 0; c < list->GetGrid()->GetColumnCount(); ++c)
        out.emplace_back(list->GetGrid()->GetCellText(row, c));
    return out;
}

} // namespace usertest
