// The list grid: columns and their headers, rows of cells, selection,
// scrolling and drawing.
#include "framework/shell/uiListCtrl.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/ControlKit.h"
#include "engine/gui/TextBuffer.h"
#include "engine/render/Painter.h"

namespace {

// Shows a table of text under draggable headers. Headers are child controls and their widths
// define the columns; Layout places them side by side, and Draw takes the horizontal place of the
// cells from them. Rows are plain objects with one cell per column, found by address and reused
// through a pool. Changes of the row set and the drawing loop hold m_lock, which is released
// before the receiver is notified. Scroll offsets are zero or negative and shift headers sideways
// and rows up.
constexpr ListCell kNewCell = {0xFFFFFFFF, {}};

// Whole characters of text, at most 259 bytes.
int CopyCellText(char* dst, const char* text)
{
    int n = 0;
    if (text) {
        for (const char* p = text; *p;) {
            const int size = gbk::CharSize(p);
            // One byte is kept for the terminator and no character is split: with 258 bytes stored
            // a two-byte character would make 260, so copying stops there.
            if (n + size > kListCellTextSize - 1) break;
            std::memcpy(dst + n, p, static_cast<size_t>(size));
            n += size;
            p += size;
        }
    }
    // Clearing the whole rest ends the text and also wipes what a longer earlier text left behind.
    std::memset(dst + n, 0, static_cast<size_t>(kListCellTextSize - n));
    return n;
}

} // namespace

uiListCtrl::uiListCtrl()
{
}

uiListCtrl::~uiListCtrl() = default;

// [columns] -------------------------------------------------------------------

int uiListCtrl::AddColumn(const ListColumnDesc& desc)
{
    // Existing rows got their cells for the columns of their time, so columns can be added only
    // while there are no rows.
    if (!m_rows.empty()) return -1;
    GUI* header = desc.header;
    if (header) {
        // The caller's header: the caller keeps it when it is refused.
        if (!AppendChild(header, 0, 0)) return -1;
    } else {
        // Without a header from the caller, a bare control of the default width and 18 pixels high
        // takes its place.
        auto plain = std::make_unique<GUI>();
        if (!plain->Create("LISTHEADITEM", m_nDefaultWidth, 18, nullptr, 0)) return -1;
        header = AdoptChild(this, std::move(plain), 0, 0);
        if (!header) return -1;
    }
    // Dragging is what resizes columns; the moves arrive in OnChildDragMove.
    header->SetDraggable(1);
    // The rows start below the tallest header, in Draw and in RowAt alike.
    m_nHeaderHeight = std::max(m_nHeaderHeight, header->GetHeight());
    m_columns.push_back(Column{desc.tag, header, 0});
    Layout();
    return static_cast<int>(m_columns.size()) - 1;
}

// Takes one column out, or all of them for -1, together with its cell in each row. Another index
// out of range removes nothing. The answer is -1 in every case.
int uiListCtrl::RemoveColumns(int index)
{
    auto drop = [&](size_t i) {
        RemoveChild(m_columns[i].header, 1);
        m_columns.erase(m_columns.begin() + static_cast<long>(i));
        // Rows keep one cell per column.
        plat::ScopedCriticalSection hold(m_lock);
        for (const auto& row : m_rows)
            if (i < row->cells.size()) row->cells.erase(row->cells.begin() + static_cast<long>(i));
    };
    if (index == -1) {
        while (!m_columns.empty()) drop(m_columns.size() - 1);
    } else if (index >= 0 && index < GetColumnCount()) {
        drop(static_cast<size_t>(index));
    }
    Layout();
    return -1;
}

int uiListCtrl::GetColumnTag(int i) const
{
    return i >= 0 && i < GetColumnCount() ? m_columns[static_cast<size_t>(i)].tag : 0;
}

GUI* uiListCtrl::GetColumnHeader(int i) const
{
    return i >= 0 && i < GetColumnCount() ? m_columns[static_cast<size_t>(i)].header : nullptr;
}

int uiListCtrl::GetColumnOrder(int i) const
{
    return i >= 0 && i < GetColumnCount() ? m_columns[static_cast<size_t>(i)].order : 0;
}

int uiListCtrl::GetColumnWidth(int i) const
{
    GUI* header = GetColumnHeader(i);
    return header ? header->GetWidth() : 0;
}

// Answers the previous width. A column of width 0 is not resized, and 0 is also the answer for a
// bad index.
int uiListCtrl::SetColumnWidth(int i, int width)
{
    GUI* header = GetColumnHeader(i);
    if (!header) return 0;
    const int old = header->GetWidth();
    if (old > 0) {
        header->SetSize(width, header->GetHeight());
        Layout();
    }
    return old;
}

int uiListCtrl::ColumnOf(const GUI* header) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].header == header) return static_cast<int>(i);
    return -1;
}

void uiListCtrl::Layout()
{
    // Starting at the scroll offset moves all headers with it. At offset -30, widths 80 and 60 put
    // the headers at -30 and 50, and x ends at 110.
    int x = m_nScrollX;
    for (Column& c : m_columns) {
        c.header->SetPosition(x, 0);
        x += c.header->GetWidth();
    }
    // Taking the offset out again gives the true width, 110 + 30 = 140, whatever the scroll
    // position.
    m_nContentWidth = x - m_nScrollX;
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
}

// [rows] ----------------------------------------------------------------------

void uiListCtrl::Notify(int sub, plat::LPARAM lparam)
{
    SendEvent(EV_LIST_NOTIFY, static_cast<plat::WPARAM>(sub), lparam);
}

void uiListCtrl::UpdateContentHeight()
{
    m_nContentHeight = GetRowCount() * m_nRowHeight;
}

// The row released last comes back first, still with its old cells, so AddRow has to reset them.
// Called with m_lock held.
std::unique_ptr<ListRow> uiListCtrl::TakeRow()
{
    if (m_pool.empty()) return std::make_unique<ListRow>();
    std::unique_ptr<ListRow> row = std::move(m_pool.back());
    m_pool.pop_back();
    return row;
}

// Compares addresses and never reads through row, so a pointer to a removed row can be tested. A
// pooled row that is used again has its old address, though, and an old pointer then means the new
// row.
std::vector<std::unique_ptr<ListRow>>::const_iterator uiListCtrl::FindRow(const ListRow* row) const
{
    return std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.get() == row; });
}

ListRow* uiListCtrl::AddRow(const char* text, int atEnd)
{
    // The text goes into the first cell, so there must be at least one column.
    if (m_columns.empty()) return nullptr;
    ListRow* row;
    {
        plat::ScopedCriticalSection hold(m_lock);
        std::unique_ptr<ListRow> taken = TakeRow();
        row = taken.get();
        // Gives the row one cell per column, white and empty, and so erases what a pooled row
        // held.
        row->cells.assign(m_columns.size(), kNewCell);
        CopyCellText(row->cells[0].text, text);
        if (atEnd)
            m_rows.push_back(std::move(taken));
        else
            m_rows.insert(m_rows.begin(), std::move(taken));
    }
    UpdateContentHeight();
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
    return row;
}

int uiListCtrl::RemoveRow(ListRow* row)
{
    {
        plat::ScopedCriticalSection hold(m_lock);
        const auto it = FindRow(row);
        // An unknown row changes nothing and sends no event; the answer is the row count as in the
        // normal case.
        if (it == m_rows.end()) return GetRowCount();
        // FindRow answers a const iterator, which cannot be moved from, so the row is reached
        // again by its index.
        m_pool.push_back(std::move(m_rows[static_cast<size_t>(it - m_rows.begin())]));
        m_rows.erase(it);
        // The selection must not point at a pooled row. It is dropped here without LN_UNSELECTED,
        // unlike in SelectRow.
        if (m_pSelected == row) m_pSelected = nullptr;
    }
    UpdateContentHeight();
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
    return GetRowCount();
}

int uiListCtrl::Clear()
{
    {
        plat::ScopedCriticalSection hold(m_lock);
        for (auto& row : m_rows) m_pool.push_back(std::move(row));
        m_rows.clear();
        m_pSelected = nullptr;
    }
    UpdateContentHeight();
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
    return 0;
}

int uiListCtrl::HasRow(const ListRow* row) const
{
    return row && FindRow(row) != m_rows.end() ? 1 : 0;
}

ListRow* uiListCtrl::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}

// Answers the bytes stored, so 0 means either a refused call or an empty text.
int uiListCtrl::SetCellText(ListRow* row, int column, const char* text)
{
    if (!HasRow(row) || column < 0 || column >= static_cast<int>(row->cells.size())) return 0;
    const int n = CopyCellText(row->cells[static_cast<size_t>(column)].text, text);
    Invalidate(nullptr, 0);
    return n;
}

const char* uiListCtrl::GetCellText(const ListRow* row, int column) const
{
    if (!HasRow(row) || column < 0 || column >= static_cast<int>(row->cells.size())) return nullptr;
    return row->cells[static_cast<size_t>(column)].text;
}

// The value is the text colour of the cell. The previous one is returned, or 0 when the row or
// column does not exist.
uint32_t uiListCtrl::SetCellValue(ListRow* row, int column, uint32_t argb)
{
    if (!HasRow(row) || column < 0 || column >= static_cast<int>(row->cells.size())) return 0;
    ListCell& cell = row->cells[static_cast<size_t>(column)];
    const uint32_t old = cell.colour;
    cell.colour = argb;
    Invalidate(nullptr, 0);
    return old;
}

ListRow* uiListCtrl::SelectRow(ListRow* row)
{
    // Sent while m_pSelected still holds the old row, and also when the same row is selected
    // again.
    if (m_pSelected) Notify(LN_UNSELECTED, reinterpret_cast<plat::LPARAM>(m_pSelected));
    // HasRow is asked after that event, so a row its handler removed is not selected.
    if (row && HasRow(row)) {
        m_pSelected = row;
        Notify(LN_SELECTED, reinterpret_cast<plat::LPARAM>(row));
    } else {
        m_pSelected = nullptr;
    }
    Invalidate(nullptr, 0);
    return m_pSelected;
}

void uiListCtrl::SetPadding(int x, int y)
{
    m_nMarginX = x;
    m_nMarginY = y;
    Invalidate(nullptr, 0);
}

uint32_t uiListCtrl::SetSelectBkColor(uint32_t argb)
{
    const uint32_t old = m_selectBack;
    m_selectBack = argb;
    Invalidate(nullptr, 0);
    return old;
}

uint32_t uiListCtrl::SetSelectColor(uint32_t argb)
{
    const uint32_t old = m_selectText;
    m_selectText = argb;
    Invalidate(nullptr, 0);
    return old;
}

void uiListCtrl::SetScrollOffset(int x, int y)
{
    // Positive offsets become 0, as they would open a gap before the first column or row. The
    // other end is not limited here; GetContentSize tells the caller how far the content reaches
    // past the control.
    m_nScrollX = x <= 0 ? x : 0;
    m_nScrollY = y <= 0 ? y : 0;
    Layout();
    UpdateContentHeight();
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
}

plat::SIZE uiListCtrl::GetContentSize() const
{
    // The overhang, not the full size: 20 rows of 16 and a header of 18 in a control 200 high give
    // 320 + 18 - 200 = 138. Content that fits gives 0.
    return plat::SIZE{std::max(m_nContentWidth - GetWidth(), 0),
                      std::max(m_nContentHeight + m_nHeaderHeight - GetHeight(), 0)};
}

ListRow* uiListCtrl::RowAt(int localY) const
{
    // Walks the rows from the same start as Draw. With a header of 18, an offset of -16 and rows
    // of 16, the first row covers 2 to 17 and the second 18 to 33, so localY 20 is the second.
    int y = m_nHeaderHeight + m_nScrollY;
    for (const auto& row : m_rows) {
        if (y >= GetHeight()) break;
        if (localY >= y && localY < y + m_nRowHeight) return row.get();
        y += m_nRowHeight;
    }
    return nullptr;
}

// [geometry and input] --------------------------------------------------------

void uiListCtrl::OnMoved(int, int)
{
    Invalidate(nullptr, 0);
}

void uiListCtrl::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    Layout();
    UpdateContentHeight();
    Invalidate(nullptr, 0);
    Notify(LN_CONTENT, 0);
}

void uiListCtrl::OnLButton(int, int y, int state)
{
    // Only presses and double clicks count, and nothing goes to the base.
    if (state == BTN_DOWN) {
        // A press where there is no row makes RowAt answer null, which clears the selection.
        // EV_LBUTTON still goes out, with a null row.
        ListRow* row = SelectRow(RowAt(y));
        if (row) Notify(LN_PRESSED, reinterpret_cast<plat::LPARAM>(row));
        SendEvent(EV_LBUTTON, 1, reinterpret_cast<plat::LPARAM>(row));
    } else if (state == BTN_DBLCLK) {
        // Reports the selected row without looking at y again, so the row can be null.
        Notify(LN_DBLCLK, reinterpret_cast<plat::LPARAM>(m_pSelected));
    }
}

void uiListCtrl::OnRButton(int, int y, int state)
{
    if (state != BTN_DOWN) return;
    ListRow* row = SelectRow(RowAt(y));
    if (row) Notify(LN_RPRESSED, reinterpret_cast<plat::LPARAM>(row));
}

void uiListCtrl::OnChildDragMove(GUI* child, plat::POINT* position)
{
    const int i = ColumnOf(child);
    if (i < 0 || !position) return;
    // Dragging a header's left edge resizes the column before it; the first
    // header stays.
    position->y = child->GetAbsY();
    if (i == 0) {
        position->x = child->GetAbsX();
        return;
    }
    GUI* previous = m_columns[static_cast<size_t>(i) - 1].header;
    // Keeps the previous column at least m_nDefaultWidth wide: if it starts at 100 and the default
    // is 60, a drag to 130 is moved to 160.
    position->x = std::max(position->x, previous->GetAbsX() + m_nDefaultWidth);
    previous->SetSize(position->x - previous->GetAbsX(), previous->GetHeight());
    // Places the dragged header and those after it behind the new width. The last column has no
    // header to its right, so dragging cannot resize it.
    Layout();
}

int uiListCtrl::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    const int i = ColumnOf(sender);
    if (i >= 0 && code == EV_LBUTTON && wparam == BTN_CLICK) {
        Column& c = m_columns[static_cast<size_t>(i)];
        // The first click gives 1, further clicks alternate between 2 and 1. The rows are not
        // sorted here; that is left to the receiver of LN_ORDER.
        c.order = c.order == 1 ? 2 : 1;
        // Lives on the stack, so the receiver may use the pointer only during the notification.
        ListOrderChange change{i, c.order};
        Notify(LN_ORDER, reinterpret_cast<plat::LPARAM>(&change));
        return 1;
    }
    return GUI::OnEvent(sender, code, wparam, lparam);
}

// [drawing] -------------------------------------------------------------------

void uiListCtrl::DrawCell(const plat::RECT& cellRect, const ListCell& cell)
{
    Painter* painter = GetPainter();
    if (!painter) return;
    painter->DrawText(&cellRect, cellRect.left + m_nMarginX, cellRect.top + m_nMarginY, 0, 0, cell.colour, 0, cell.text, 0);
}

int uiListCtrl::Draw(int x, int y, int w, int h)
{
    Painter* painter = GetPainter();
    if (!painter) return 0;
    // Set after the painter test and cleared at the end, so no return leaves the clip area in
    // force.
    SetClipArea(x, y, w, h);
    GUI::Draw(x, y, w, h);
    const int right = x + w, bottom = y + h;
    {
        plat::ScopedCriticalSection hold(m_lock);
        int rowTop = y + m_nHeaderHeight + m_nScrollY;
        for (const auto& owned : m_rows) {
            const ListRow* row = owned.get();
            // Rows run downwards, so the first one below the area ends the loop; rows wholly above
            // it are stepped over by the next test.
            if (rowTop >= bottom) break;
            const int rowBottom = rowTop + m_nRowHeight;
            if (rowBottom > y) {
                const bool selected = row == m_pSelected;
                if (selected) painter->DrawRect(nullptr, x, rowTop, w, m_nRowHeight, m_selectBack, m_selectBack);
                for (size_t c = 0; c < m_columns.size() && c < row->cells.size(); ++c) {
                    GUI* header = m_columns[c].header;
                    // Already contains the horizontal scroll, since Layout placed the header with
                    // it; adding m_nScrollX here would count it twice.
                    const int left = header->GetAbsX();
                    if (left > right) break;
                    const plat::RECT cellRect{left, rowTop, left + header->GetWidth(), rowBottom};
                    if (cellRect.right < x) continue;
                    if (selected) {
                        // A copy takes the selection colour, so the cell's own colour is still
                        // there when the row is no longer selected.
                        ListCell shown = row->cells[c];
                        shown.colour = m_selectText;
                        DrawCell(cellRect, shown);
                    } else {
                        DrawCell(cellRect, row->cells[c]);
                    }
                }
            }
            rowTop = rowBottom;
        }
    }
    // The headers go over the rows.
    DrawChildren();
    SetClipArea(0, 0, 0, 0);
    return 0;
}
