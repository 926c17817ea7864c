// The user list: the column table, the layout of its grid and scroll bars,
// the header from the server's column layout, and one row per user.
#include "framework/shell/uiUserList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "engine/gui/ControlKit.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiHeaderCell.h"
#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiScrollBar.h"

namespace {

// Keeps a grid of users in step with the server's column layout, the user updates and two scroll
// bars. Build needs the node from SetConfig and makes the parts; a column layout may come before
// or after it, as it is stored and the header is rebuilt from it either way. Rows can be filled
// only once the grid has columns. The grid owns the rows while a map from user to row finds them,
// so both must change together. Scrolling runs from the bars to the grid, and content size from
// the grid back to the bars.
struct ColumnInfo {
    const char* title;
    int width;
};

// The known columns by number.
constexpr ColumnInfo kColumns[uiUserList::kColumnCount] = {
    {"区域", 50},     {"数字帐号", 80}, {"昵称", 80},     {"性别", 50},       {"会员", 50},     {"银行", 50},
    {"权利", 50},     {"魅力", 50},     {"贡献", 50},     {"元宝", 50},       {"家族", 50},     {"职务", 50},
    {"头像", 50},     {"类型积分", 50}, {"财富", 50},     {"积分", 50},       {"游戏豆", 50},   {"经验", 50},
    {"胜", 50},       {"负", 50},       {"和", 50},       {"逃跑", 50},       {"玩家状态", 50}, {"座位", 50},
    {"客户端", 50},   {"IP", 50},       {"IP地址", 50},   {"网速", 50},       {"客户端类型", 50}, {"硬件标志", 50},
    {"机器人", 50},   {"匿名", 50},     {"财富等级", 50}, {"积分等级", 50},   {"经验等级", 50}, {"盘数", 50},
    {"游戏状态", 50},
};

// Columns the restricted form leaves empty (every number above 36 too).
bool EmptyWhenRestricted(int column)
{
    switch (column) {
    case 8: case 9: case 13: case 16: case 28: case 29: return true;
    default: return column > 36;
    }
}

std::string Format(const char* format, long long value)
{
    // Room for the longest result: a 64-bit number takes at most 20 characters in decimal, sign
    // included, and 16 in hexadecimal, plus the end mark.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Int(std::int32_t v) { return Format("%lld", v); }
std::string Int64(std::int64_t v) { return Format("%lld", static_cast<long long>(v)); }

// Null when the services cannot be had, so callers test the result before use.
FrameworkServices* Services()
{
    FrameworkServices* services = nullptr;
    return GetFrameworkServices(&services) == 0 ? services : nullptr;
}

// Whether the game state or status is one the restricted form marks.
bool InGame(const Player* player)
{
    // The status counts as well as the state: a looker-on is marked even when the game state is
    // outside 1 to 4.
    const int state = player->GetGameState();
    return (state >= 1 && state <= 4) || player->GetStatus() == Player::kStatusLookerOn;
}

} // namespace

// The member initialiser leaves zeros, which would mean grid column 0; -1 says that no position
// has a column yet.
uiUserList::uiUserList() { std::fill(std::begin(m_gridColumn), std::end(m_gridColumn), -1); }

uiUserList::~uiUserList() { m_rows.clear(); }

int uiUserList::OnInitialize(int, int)
{
    for (int n = 0; n < kColumnCount; ++n)
        DefineColumn(n, kColumns[n].title, kColumns[n].width);
    return 1;
}

void uiUserList::DefineColumn(int number, const char* title, int width)
{
    // Defining a number again replaces its title and width; a null title becomes empty text.
    m_columns[number] = ColumnDef{title ? title : "", width};
}

int uiUserList::SetConfig(UserListConfig* node)
{
    if (!node)
        return 0;
    // Only stored: the parts appear with the next Build. As null is refused above, a node once set
    // is never taken away.
    m_pConfig = node;
    return 1;
}

int uiUserList::Build()
{
    if (!m_pConfig)
        return 0;
    // Makes Build repeatable, also after a failed one: parts made before the failure stay in their
    // members and go here.
    DestroyChildren();
    const UserListConfig::ScrollBar& bars = m_pConfig->scrollBar;
    // The resource names are passed whole, up to the platform's 259 bytes.
    const std::string resHor = bars.resHor.substr(0, 259);
    const std::string resVer = bars.resVer.substr(0, 259);

    // Makes one bar and hands it to the control tree. When Create fails, the unique_ptr still owns
    // the bar and deletes it. The length of 100 is provisional, as Layout stretches the bar to the
    // list.
    auto bar = [this](const char* name, int vertical, const std::string& resource) -> uiScrollBar* {
        auto made = std::make_unique<uiScrollBar>();
        if (made->Create(name, ScrollBarParams{vertical, resource.c_str()}, 100, nullptr) != 1)
            return nullptr;
        return AdoptChild(this, std::move(made), 0, 0);
    };
    m_pHorBar = bar("横向滚动", 0, resHor);
    if (!m_pHorBar)
        return 0;
    m_pVerBar = bar("纵向滚动", 1, resVer);
    if (!m_pVerBar)
        return 0;

    auto grid = std::make_unique<uiListCtrl>();
    if (grid->Create("uiListCtrl", 256, 256, nullptr, 0) != 1)
        return 0;
    m_pGrid = AdoptChild(this, std::move(grid), 0, 0);
    if (!m_pGrid)
        return 0;
    m_pGrid->SetPadding(8, 4);
    m_pGrid->SetSelectBkColor(static_cast<std::uint32_t>(m_pConfig->item.selectBkColor));
    m_pGrid->SetSelectColor(static_cast<std::uint32_t>(m_pConfig->item.selectColor));
    (void)RebuildHeaders(); // the header comes with the column layout
    // Last, because it takes the thickness of both bars from the grid's size and so needs all
    // three parts.
    Layout();
    return 1;
}

void uiUserList::DestroyChildren()
{
    // Build refuses to work without a node, so without one there are no parts to remove.
    if (!m_pConfig)
        return;
    // Forgotten first: destroying a part may reach this list again.
    GUI* parts[] = {m_pHorBar, m_pVerBar, m_pGrid};
    m_pHorBar = m_pVerBar = nullptr;
    m_pGrid = nullptr;
    m_rows.clear();
    for (GUI* part : parts)
        if (part)
            RemoveChild(part, 1);
    // The part pointers are null by now, so this touches no destroyed part.
    Clear();
}

int uiUserList::SetColumnLayout(const std::uint8_t order[kMaxPositions], const int widths[kMaxPositions],
                                std::uint8_t count)
{
    if (count == 0 || !order || !widths)
        return 0;
    // Whoever calls, the arrays hold 64 positions.
    m_count = std::min<int>(count, kMaxPositions);
    // All 64 entries are read whatever the count, so both arrays must be full length. Those from
    // m_count on are never used.
    std::copy(order, order + kMaxPositions, m_order);
    std::copy(widths, widths + kMaxPositions, m_widths);
    (void)RebuildHeaders(); // a cell that cannot be made leaves the header short
    return 1;
}

int uiUserList::RebuildHeaders()
{
    // Not an error for a layout that arrives early: SetColumnLayout has stored it already, and
    // Build calls this again once the grid exists.
    if (!m_pConfig || !m_pGrid)
        return 0;
    (void)m_pGrid->RemoveColumns(-1); // answers -1 always
    // Done before the loop so that skipped positions, and those after an early return, read -1 and
    // UpdateUser passes them by.
    std::fill(std::begin(m_gridColumn), std::end(m_gridColumn), -1);
    const UserListConfig::Header& look = m_pConfig->header;
    for (int i = 0; i < m_count; ++i) {
        // Picked by position: of three, the first gets the left picture, the second the middle one
        // and the third the right one. A single position counts as the first and gets the left.
        const std::string& resource = i == 0 ? look.resLeft : i == m_count - 1 ? look.resRight : look.resMiddle;
        auto def = m_columns.find(m_order[i]);
        if (def == m_columns.end())
            continue;
        auto cell = std::make_unique<uiHeaderCell>();
        if (cell->GUI::FromAnimation(def->second.title.c_str(), resource.c_str(), 0, 0, nullptr, 0) != 1)
            return 0;
        uiHeaderCell* header = cell.get();
        const int column = m_pGrid->AddColumn(ListColumnDesc{m_order[i], header});
        if (column < 0)
            return 0; // the grid refused it (it has rows): the cell is deleted
        (void)cell.release(); // the grid's child now
        // With order 2, 40, 1 and a grid that numbers its columns from 0, the positions map to 0,
        // -1 and 1, as 40 has no definition.
        m_gridColumn[i] = column;
        (void)m_pGrid->SetColumnWidth(column, m_widths[i]);
        header->SetColors(static_cast<std::uint32_t>(look.textColor), static_cast<std::uint32_t>(look.borderColor));
    }
    return 1;
}

int uiUserList::GetGridColumn(int position) const
{
    return position >= 0 && position < m_count ? m_gridColumn[position] : -1;
}

ListRow* uiUserList::GetRow(std::uint32_t accountNumber, std::uint32_t areaId) const
{
    // Uses find, since indexing the map would add an empty entry for an unknown user.
    auto it = m_rows.find(UserId{accountNumber, areaId});
    return it == m_rows.end() ? nullptr : it->second;
}

std::string uiUserList::CellText(int column, const Player* p, bool restricted) const
{
    // The restricted form shows only the nickname in clear. Column 36 tells that the user is in a
    // game or looking on, but not which; column 5 gives a dash, column 8 nothing.
    if (restricted) {
        if (column == 2)
            return p->GetNickname();
        if (column == 36)
            return InGame(p) ? ".." : "";
        return EmptyWhenRestricted(column) ? "" : "-";
    }
    switch (column) {
    case 0: return Int(static_cast<std::int32_t>(p->GetAreaId()));
    case 1: return Int(static_cast<std::int32_t>(p->GetAccountId()));
    case 2: return p->GetNickname();
    case 3: return p->IsFemale() ? "女" : "男";
    case 4: return p->GetMember() ? "会员" : "";
    case 5: return Int64(p->GetBank());
    case 6: return Int(p->GetRights());
    case 7: return Int(p->GetCharm());
    case 10: return Int(p->GetFamily());
    case 11: return Int(p->GetPost());
    case 12: return Int(p->GetAvatar());
    case 14: return Int64(p->GetWealth());
    case 15: return Int64(p->GetScore());
    case 17: return Int(p->GetExperience());
    case 18: return Int(p->GetWins());
    case 19: return Int(p->GetLosses());
    case 20: return Int(p->GetDraws());
    case 21: return Int(p->GetEscapes());
    case 22: return Int(p->GetStatus());
    case 23: return Int(p->GetChair());
    case 24: return Int(p->GetClient());
    // Upper-case hexadecimal without leading zeros, so 0x0A000001 reads A000001.
    case 25: return Format("%llX", p->GetIp());
    case 26: return p->GetIpText();
    case 27: return Int(p->GetNetSpeed());
    case 30: return p->IsRobot() ? "机器人" : "";
    case 31: return p->IsAnonymous() ? "匿名" : "认证";
    case 32: return p->GetWealthTitle();
    case 33: return p->GetScoreTitle();
    case 34: return p->GetExperienceTitle();
    case 35: return Int(p->GetGames());
    case 36:
        // The game state goes first; the looker-on status shows only when the state is none of 1
        // to 4.
        switch (p->GetGameState()) {
        case 1: return "等待";
        case 2: return "准备";
        case 3: return "游戏";
        case 4: return "逃跑";
        default: return p->GetStatus() == Player::kStatusLookerOn ? "旁观" : "";
        }
    default: return ""; // 8, 9, 13, 16, 28, 29 and numbers above 36
    }
}

// Serves entering, changing and leaving alike, as the map tells whether the user has a row. Every
// shown cell is written again on each call, so a change in the room mode reaches a row only with
// its next update.
int uiUserList::UpdateUser(std::uint32_t accountNumber, std::uint32_t areaId, Player* player)
{
    if (!m_pConfig || !m_pGrid)
        return 0;
    const UserId user{accountNumber, areaId};
    auto it = m_rows.find(user);
    if (!player) {
        if (it == m_rows.end())
            return 0;
        // Copied out before the erase, which ends the iterator. The map entry goes first, so the
        // map never holds a row the grid has already dropped.
        ListRow* row = it->second;
        m_rows.erase(it);
        (void)m_pGrid->RemoveRow(row); // answers the rows left
        return 1;
    }
    if (it == m_rows.end()) {
        // Entered in the map only once the grid has answered a row, so a refusal leaves no entry
        // behind and a later update can try again.
        ListRow* row = m_pGrid->AddRow("", 1);
        if (!row)
            return 0; // no columns yet
        it = m_rows.emplace(user, row).first;
    }
    ListRow* row = it->second;
    // The map only observes rows, so one the grid no longer holds must not be written to.
    if (!m_pGrid->HasRow(row))
        return 0;

    bool restricted = false;
    if (FrameworkServices* services = Services()) {
        Player* own = nullptr;
        // All conditions must hold: the room mode forbids chat, the own player is known and this
        // is someone else. The own row thus always shows in full.
        restricted = RoomModeForbidsChat(services->GetRoomMode()) && services->GetOwnPlayer(&own) && own &&
                     own != player;
    }
    const std::uint32_t colour = static_cast<std::uint32_t>(m_pConfig->item.color);
    for (int i = 0; i < m_count; ++i) {
        const int column = m_gridColumn[i];
        if (column < 0)
            continue;
        (void)m_pGrid->SetCellValue(row, column, colour);
        (void)m_pGrid->SetCellText(row, column, CellText(m_order[i], player, restricted).c_str());
    }
    return 1;
}

int uiUserList::Clear()
{
    m_rows.clear();
    if (m_pGrid)
        (void)m_pGrid->Clear();
    if (m_pHorBar)
        (void)m_pHorBar->SetPosition(0);
    if (m_pVerBar)
        (void)m_pVerBar->SetPosition(0);
    // Setting a bar's position sends no event, so the grid has to be moved back separately.
    if (m_pGrid)
        m_pGrid->SetScrollOffset(0, 0);
    return 1;
}

void uiUserList::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    Layout();
}

void uiUserList::Layout()
{
    if (!m_pConfig)
        return;
    const UserListConfig::ScrollBar& bars = m_pConfig->scrollBar;
    const int W = GetWidth(), H = GetHeight();
    // Each bar gives up the other's thickness, leaving the corner free. With W 300, a vertical bar
    // 16 wide, startXHor 0 and disVer 2, the horizontal bar is 284 long and the grid 282 wide. A
    // missing bar counts as 1.
    const int v = m_pVerBar ? m_pVerBar->GetWidth() : 1;
    const int h = m_pHorBar ? m_pHorBar->GetHeight() : 1;
    // Two arguments place the control in the list; the bar's own SetPosition with one argument
    // sets the scroll position.
    if (m_pHorBar) {
        (void)m_pHorBar->GUI::SetPosition(bars.startXHor, H - h + bars.offSetYHor);
        (void)m_pHorBar->SetSize(W - bars.startXHor - v, m_pHorBar->GetHeight());
    }
    if (m_pVerBar) {
        (void)m_pVerBar->GUI::SetPosition(W - v + bars.offSetXVer, bars.startYVer);
        (void)m_pVerBar->SetSize(m_pVerBar->GetWidth(), H - bars.startYVer - h);
    }
    if (m_pGrid) {
        m_pGrid->SetFitToControl(1);
        (void)m_pGrid->SetPosition(0, 0);
        (void)m_pGrid->SetSize(W - bars.disVer - v, H - bars.disHor - h);
    }
}

void uiUserList::ScrollGrid()
{
    // Negated because the content moves against the bar: a vertical position of 30 draws it 30
    // pixels higher.
    if (m_pGrid && m_pHorBar && m_pVerBar)
        m_pGrid->SetScrollOffset(-m_pHorBar->GetPos(), -m_pVerBar->GetPos());
}

void uiUserList::OnMouseWheel(int, int, int up)
{
    if (!m_pHorBar || !m_pVerBar || !m_pGrid)
        return;
    (void)m_pVerBar->SetPosition(m_pVerBar->GetPos() + (up ? -10 : 10));
    // Needed since SetPosition sends no event. It also cuts the value, so a turn up from position
    // 5 asks for -5 and ends at 0.
    ScrollGrid();
}

void uiUserList::UpdateBarRanges()
{
    if (!m_pGrid || !m_pHorBar || !m_pVerBar || !m_pConfig)
        return;
    const plat::SIZE content = m_pGrid->GetContentSize();
    // The range is the content's full size in pixels. The line is passed back to keep it; after an
    // empty content it is 0, which SetRange raises to 1.
    m_pHorBar->SetRange(content.cx, 10, m_pHorBar->GetLine());
    m_pVerBar->SetRange(content.cy, 10, m_pVerBar->GetLine());
    m_pHorBar->Invalidate(nullptr, 1);
    m_pVerBar->Invalidate(nullptr, 1);
    // Hiding a bar does not widen the grid, as Layout sets its thickness aside whether it shows or
    // not.
    if (m_pConfig->scrollBar.autoHideHor)
        (void)m_pHorBar->Show(m_pHorBar->GetRange() > 0);
    if (m_pConfig->scrollBar.autoHideVer)
        (void)m_pVerBar->Show(m_pVerBar->GetRange() > 0);
}

int uiUserList::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (!sender)
        return 0;
    if (code == EV_LBUTTON && sender == m_pGrid && wparam == BTN_DOWN) {
        // The grid passes the pressed row in lparam, null for a press below the rows.
        const auto* pressed = reinterpret_cast<const ListRow*>(lparam);
        FrameworkServices* services = Services();
        if (!services)
            return 0;
        if (!pressed) {
            (void)services->SetChatTarget(0, 0); // answers 1
            return 0;
        }
        // The map is keyed by user, so finding the user of a row means walking it. A row that is
        // not in the map leaves the chat target as it was.
        for (const auto& [user, row] : m_rows)
            if (row == pressed) {
                (void)services->SetChatTarget(user.accountNumber, user.areaId);
                break;
            }
        return 0;
    }
    // The code must match the sender's direction. The grid then takes both positions, whichever
    // bar moved.
    if ((code == EV_SCROLL_HORZ && sender == m_pHorBar) || (code == EV_SCROLL_VERT && sender == m_pVerBar)) {
        ScrollGrid();
        return 0;
    }
    if (code == EV_LIST_NOTIFY && sender == m_pGrid && wparam == LN_CONTENT)
        UpdateBarRanges();
    return 0;
}
