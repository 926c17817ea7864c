// uiUserList: the users of the room in a grid (control kind 6 "UserList",
// keyword "KW_USER_LIST"), one row per user and one column per attribute.
// The server picks which of the 37 known columns are shown, in which order
// and how wide (framework message 3, SetColumnLayout); the framework enters,
// updates and removes users (UpdateUser). A press on a row makes that user
// the private-chat target, a press below the rows clears it. The look comes
// from the layout node (UserListConfig): header pictures and colours,
// scroll bar pictures and offsets, cell colours.
//
// Positions and columns: position i of the layout shows column number
// order[i]. A number without a definition (above 36) gets no grid column;
// every later position keeps its own width and text in its own grid
// column, so the grid's columns are the defined positions in order.
//
// The list owns its grid and scroll bars through the control tree and
// observes its node. It keeps GUI's class record. User-interface thread
// only; the grid guards its rows with its own lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/shell/UserId.h"

class Player;
class UserListConfig;
class uiListCtrl;
class uiScrollBar;
struct ListRow;

class uiUserList : public GUI
{
public:
    // Positions a layout has room for, and the columns known.
    static constexpr int kMaxPositions = 64;
    static constexpr int kColumnCount = 37;

    uiUserList();
    ~uiUserList() override;

    // Defines the 37 columns; 1.
    int OnInitialize(int w, int h) override;
    // Layout.
    void OnSized(int w, int h) override;
    // Scrolls by 10 pixels; not passed to the parent.
    void OnMouseWheel(int x, int y, int up) override;
    // A press on the grid sets the chat target; the scroll bars and the
    // grid's content size keep the two in step. Always 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Observes node; 0 for null.
    int SetConfig(UserListConfig* node);
    UserListConfig* GetConfig() const { return m_pConfig; }
    // Makes the scroll bars and the grid (the old ones and the rows go
    // first) and the header. 0 without a node or when a part cannot be made.
    int Build();
    // Removes and destroys the scroll bars and the grid, then Clear; nothing
    // without a node.
    void DestroyChildren();

    // A column's title and default width (the width is not used for the
    // grid: widths come with the layout).
    void DefineColumn(int number, const char* title, int width);
    // Stores the layout (count cut to 64) and rebuilds the header; count 0
    // changes nothing (0), else 1.
    int SetColumnLayout(const std::uint8_t order[kMaxPositions], const int widths[kMaxPositions], std::uint8_t count);
    // The header from the stored layout: one header cell per defined
    // position. 0 without a node or grid, or when a cell cannot be made
    // (the cells made so far stay).
    int RebuildHeaders();
    // player null: the user's row goes (1; 0 when there was none).
    // Otherwise the row is made when needed and filled; 0 without a node or
    // grid, or when the grid has no columns for a row yet.
    int UpdateUser(std::uint32_t accountNumber, std::uint32_t areaId, Player* player);
    // Forgets every row and scrolls back to the start; 1.
    int Clear();
    // Places the scroll bars and the grid by the node; nothing without one.
    void Layout();

    // The text a position's column shows for player (own: the own player,
    // for the restricted form).
    std::string CellText(int column, const Player* player, bool restricted) const;

    uiListCtrl* GetGrid() const { return m_pGrid; }
    uiScrollBar* GetHorizontalBar() const { return m_pHorBar; }
    uiScrollBar* GetVerticalBar() const { return m_pVerBar; }
    ListRow* GetRow(std::uint32_t accountNumber, std::uint32_t areaId) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetPositionCount() const { return m_count; }
    // The grid column of position i, -1 when it has none.
    int GetGridColumn(int position) const;

private:
    struct ColumnDef {
        std::string title;
        int width = 0;
    };

    void ScrollGrid();
    void UpdateBarRanges();

    std::map<UserId, ListRow*> m_rows; // the grid's rows, observed
    std::map<int, ColumnDef> m_columns;
    uiScrollBar* m_pHorBar = nullptr; // children
    uiScrollBar* m_pVerBar = nullptr;
    std::uint8_t m_order[kMaxPositions] = {};
    int m_widths[kMaxPositions] = {};
    int m_count = 0;
    int m_gridColumn[kMaxPositions] = {}; // position -> grid column, -1 none
    uiListCtrl* m_pGrid = nullptr;        // a child
    UserListConfig* m_pConfig = nullptr;  // the layout file's, observed
};
