// uiListCtrl: a grid of text rows under a row of column headers. It reports
// presses, selections, column clicks and changes of its content size to its
// receiver with EV_LIST_NOTIFY; the receiver scrolls it through
// SetScrollOffset. Rows are guarded by a lock, since they are drawn under
// the render lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gui/GUI.h"
#include "framework/shell/ShellEvents.h"
#include "platform/Threads.h"

constexpr int kListCellTextSize = 260; // 259 bytes and the terminator

struct ListCell {
    uint32_t colour;
    char text[kListCellTextSize];
};

struct ListRow {
    std::vector<ListCell> cells;
};

struct ListColumnDesc {
    int tag;     // the caller's
    GUI* header; // null: a plain control of 45 x 18
};

// lparam of LN_ORDER, valid during the call.
struct ListOrderChange {
    int column;
    int state; // 0 none, then 1 or 2
};

class uiListCtrl : public GUI {
public:
    uiListCtrl();
    ~uiListCtrl() override;
    int Draw(int x, int y, int w, int h) override;
    void OnMoved(int x, int y) override;
    void OnSized(int w, int h) override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    void OnChildDragMove(GUI* child, plat::POINT* position) override;
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Added operation, after those of GUI: one cell's text in its rectangle.
    virtual void DrawCell(const plat::RECT& cellRect, const ListCell& cell);

    // The new column's index, -1 once rows exist.
    int AddColumn(const ListColumnDesc& desc);
    // -1 every column, else that one; their headers are destroyed. -1.
    int RemoveColumns(int index);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetColumnTag(int i) const;
    GUI* GetColumnHeader(int i) const;
    int GetColumnOrder(int i) const;
    // 0 outside the columns.
    int GetColumnWidth(int i) const;
    // Only a column of a positive width takes one; answers the old width.
    int SetColumnWidth(int i, int width);

    // Null without columns.
    ListRow* AddRow(const char* text, int atEnd);
    // Answers the rows left.
    int RemoveRow(ListRow* row);
    int Clear();
    int HasRow(const ListRow* row) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    ListRow* GetRow(int index) const;
    // 0 for a row or column that does not exist; else the length stored.
    int SetCellText(ListRow* row, int column, const char* text);
    const char* GetCellText(const ListRow* row, int column) const;
    // The previous colour, 0 for no such cell.
    uint32_t SetCellValue(ListRow* row, int column, uint32_t argb);

    ListRow* SelectRow(ListRow* row);
    ListRow* GetSelectedRow() const { return m_pSelected; }
    void SetPadding(int x, int y);
    uint32_t SetSelectBkColor(uint32_t argb);
    uint32_t SetSelectColor(uint32_t argb);
    // Positive values become 0.
    void SetScrollOffset(int x, int y);
    plat::POINT GetScrollOffset() const { return plat::POINT{m_nScrollX, m_nScrollY}; }
    // How far the grid can scroll: {content width - width, content height +
    // header height - height}, neither below 0.
    plat::SIZE GetContentSize() const;
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    int GetRowHeight() const { return m_nRowHeight; }
    // The row under a point of the grid's own coordinates, or null.
    ListRow* RowAt(int localY) const;

private:
    struct Column {
        int tag;
        GUI* header;
        int order;
    };

    void Layout();
    void UpdateContentHeight();
    void Notify(int sub, plat::LPARAM lparam);
    std::unique_ptr<ListRow> TakeRow();
    std::vector<std::unique_ptr<ListRow>>::const_iterator FindRow(const ListRow* row) const;
    int ColumnOf(const GUI* header) const;

    int m_nDefaultWidth = 45;
    int m_nHeaderHeight = 18;
    std::vector<Column> m_columns;
    // Rows have one owner at a time: the grid's row list while shown, its
    // pool once removed (kept for reuse); ListRow* handed out observes and is
    // valid until the row is removed.
    std::vector<std::unique_ptr<ListRow>> m_rows;
    std::vector<std::unique_ptr<ListRow>> m_pool;
    int m_nRowHeight = 18;
    int m_nMarginX = 0;
    int m_nMarginY = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    ListRow* m_pSelected = nullptr;
    uint32_t m_selectBack = 0xFFFF00FF;
    uint32_t m_selectText = 0xFF000000;
    mutable plat::CriticalSection m_lock; // m_rows, drawn under the render lock
};
