// The list grid with its columns, rows, selection and notifications, the
// scroll bar's parts, range, arrows, pages and thumb, and the header cell
// with its outlined caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/render/Texture.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiHeaderCell.h"
#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiScrollBar.h"

namespace {

using ctltest::ControlKernel;
using ctltest::FrameSize;
using Events = std::vector<std::string>;

// Writes the grid's and bars' events as "576:4" (with "@row" for the row
// index of a row pointer) and the order changes as "576:6 c1=2".
class Receiver : public GUI {
public:
    // Turns every event into a short text so that a test can compare a whole sequence at once. The
    // returned 0 is the same for kept and dropped events, so filtering does not change what the
    // sender sees.
    int OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM lparam) override
    {
        std::string e = std::to_string(code) + ":" + std::to_string(wparam);
        if (code == EV_LIST_NOTIFY && wparam == LN_ORDER) {
            // The order change is tested first because its lparam points to a ListOrderChange; the
            // branch below would take that pointer for a row.
            const auto* change = reinterpret_cast<const ListOrderChange*>(lparam);
            e += " c" + std::to_string(change->column) + "=" + std::to_string(change->state);
        } else if ((code == EV_LIST_NOTIFY || code == EV_LBUTTON) && grid) {
            e += "@" + RowName(reinterpret_cast<const ListRow*>(lparam));
        }
        // Content and hover events follow from many actions and would clutter the expected
        // sequences, so they are dropped unless a test asks for them.
        if (code == EV_LIST_NOTIFY && wparam == LN_CONTENT && !keepContent) return 0;
        if ((code == EV_MOUSE_ENTER || code == EV_MOUSE_LEAVE) && !keepHover) return 0;
        events.push_back(e);
        return 0;
    }
    // Compares the pointer with the grid's current rows and never reads through it, so a row
    // already removed gives "gone" without being touched.
    std::string RowName(const ListRow* row) const
    {
        if (!row) return "none";
        for (int i = 0; i < grid->GetRowCount(); ++i)
            if (grid->GetRow(i) == row) return std::to_string(i);
        return "gone";
    }
    Events Take()
    {
        // Swapping empties the log, so each call returns just the events since the one before.
        Events out;
        out.swap(events);
        return out;
    }
    Events events;
    uiListCtrl* grid = nullptr;
    bool keepContent = false;
    bool keepHover = false;
};

class ListGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);
        // The grid covers 200 x 100 pixels at (10, 20) of the kernel. The tests' mouse and drawing
        // positions are therefore grid positions plus 10 across and 20 down.
        grid = new uiListCtrl;
        ASSERT_EQ(grid->Create("grid", 200, 100, &receiver, 0), 1);
        ASSERT_EQ(kernel.AppendChild(grid, 10, 20), 1);
        // Set once the grid is attached. Until then the receiver writes events without a row
        // index, as it has no rows to search.
        receiver.grid = grid;
    }

    // Two plain columns of 60 and 80 and three rows "a", "b", "c".
    void Fill()
    {
        // The width doubles as the column's tag. The headers are 20 high, so with rows of 18 the
        // three rows cover grid y 20..38, 38..56 and 56..74.
        for (int w : {60, 80}) {
            auto* header = new GUI;
            header->Create("head", w, 20, nullptr, 0);
            ASSERT_GE(grid->AddColumn({w, header}), 0);
        }
        for (const char* t : {"a", "b", "c"}) ASSERT_NE(grid->AddRow(t, 1), nullptr);
        // Throws away what filling the grid reported, so that the tests see their own events
        // first.
        receiver.Take();
    }
    void Press(plat::UINT msg, int x, int y)
    {
        // The pointer moves to the place before the button goes down, as with a real mouse, so the
        // hover state is settled when the press arrives.
        kernel.Mouse(plat::WM_MOUSEMOVE, x, y);
        kernel.Mouse(msg, x, y);
    }

    ctltest::Animations animations;
    ctltest::PlatformScope platform; // before the kernel
    ControlKernel kernel;
    Receiver receiver;
    uiListCtrl* grid = nullptr;
};

TEST_F(ListGrid, columns_sit_side_by_side_and_none_can_be_added_once_rows_exist)
{
    EXPECT_EQ(grid->AddRow("x", 1), nullptr);   // no columns yet
    // Without a header given, the grid makes a default one: 45 x 18 and draggable.
    EXPECT_EQ(grid->AddColumn({7, nullptr}), 0);
    GUI* plain = grid->GetColumnHeader(0);
    EXPECT_STREQ(plain->GetName(), "LISTHEADITEM");
    EXPECT_EQ(plain->GetWidth(), 45);
    EXPECT_EQ(plain->GetHeight(), 18);
    EXPECT_EQ(plain->IsDraggable(), 1);
    auto* tall = new GUI;
    tall->Create("tall", 30, 24, nullptr, 0);
    EXPECT_EQ(grid->AddColumn({8, tall}), 1);
    // The tallest header sets the height for the whole header row: 24, although the first is 18
    // high.
    EXPECT_EQ(grid->GetHeaderHeight(), 24);
    EXPECT_EQ(tall->GetX(), 45);
    EXPECT_EQ(grid->GetColumnTag(1), 8);
    ASSERT_NE(grid->AddRow("r", 1), nullptr);
    // A row has one cell for each column that existed when it was added, so a further column is
    // refused with -1 and the count stays at 2.
    EXPECT_EQ(grid->AddColumn({9, nullptr}), -1);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetColumnWidth(5), 0);
    // Returns the width before the change. The headers to the right move along, here from 45 to
    // 70.
    EXPECT_EQ(grid->SetColumnWidth(0, 70), 45);
    EXPECT_EQ(tall->GetX(), 70);
    // Removing a column is allowed while rows exist. It takes each row's cell with it, so "r"
    // disappears and the second column's empty cell becomes cell 0.
    EXPECT_EQ(grid->RemoveColumns(0), -1);
    EXPECT_EQ(grid->GetColumnCount(), 1);
    EXPECT_EQ(tall->GetX(), 0);
    EXPECT_STREQ(grid->GetCellText(grid->GetRow(0), 0), "");   // the cell of the tall column
    // An index of -1 removes all the columns.
    EXPECT_EQ(grid->RemoveColumns(-1), -1);
    EXPECT_EQ(grid->GetColumnCount(), 0);
}

TEST_F(ListGrid, rows_add_at_either_end_and_removal_pools_them)
{
    Fill();
    // The second argument picks the end: 0 puts the row on top, 1 at the bottom. The old rows move
    // down by one, so "a" is now row 1.
    ListRow* first = grid->AddRow("top", 0);
    EXPECT_EQ(grid->GetRow(0), first);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_STREQ(grid->GetCellText(grid->GetRow(1), 0), "a");
    // The content size is the part that does not fit, not the total: 4 rows of 18 and a header of
    // 20 make 92, which fits in 100 and gives 0.
    EXPECT_EQ(grid->GetContentSize().cy, 4 * 18 + 20 - 100 > 0 ? 4 * 18 + 20 - 100 : 0);
    // Returns the number of rows left. Removing the same row again must change nothing and still
    // give 3, which means membership is checked first.
    EXPECT_EQ(grid->RemoveRow(first), 3);
    EXPECT_EQ(grid->HasRow(first), 0);
    EXPECT_EQ(grid->RemoveRow(first), 3);
    EXPECT_EQ(grid->Clear(), 0);
    EXPECT_EQ(grid->GetRowCount(), 0);
}

TEST_F(ListGrid, cell_setters_check_row_and_column_and_cut_the_text)
{
    Fill();
    ListRow* row = grid->GetRow(1);
    // The result is the number of bytes stored, not characters: two double-byte characters give 4.
    EXPECT_EQ(grid->SetCellText(row, 1, "二十"), 4);
    EXPECT_STREQ(grid->GetCellText(row, 1), "二十");
    EXPECT_EQ(grid->SetCellText(row, 2, "x"), 0);
    EXPECT_EQ(grid->SetCellText(nullptr, 0, "x"), 0);
    // A row object that was never added to this grid is refused just like a null one.
    ListRow stranger;
    EXPECT_EQ(grid->SetCellText(&stranger, 0, "x"), 0);
    std::string longText(300, 'z');
    // A cell keeps at most 259 bytes of text. In the next case 258 single bytes leave room for one
    // more, which is half a double-byte character, so the result is 258 and not 259.
    EXPECT_EQ(grid->SetCellText(row, 0, longText.c_str()), 259);
    // A double-byte character that does not fit whole is left out.
    std::string wide = std::string(258, 'y') + "中";
    EXPECT_EQ(grid->SetCellText(row, 0, wide.c_str()), 258);
    // A null text empties the cell and does not leave the old text in place.
    EXPECT_EQ(grid->SetCellText(row, 0, nullptr), 0);
    EXPECT_STREQ(grid->GetCellText(row, 0), "");
    // Returns the earlier value, which starts as opaque white, so the second call gives back the
    // green set by the first. A column out of range gives 0. The value is the colour in which the
    // cell's text is drawn.
    EXPECT_EQ(grid->SetCellValue(row, 1, 0xFF00FF00), 0xFFFFFFFFu);
    EXPECT_EQ(grid->SetCellValue(row, 1, 0xFF0000FF), 0xFF00FF00u);
    EXPECT_EQ(grid->SetCellValue(row, 9, 0xFF0000FF), 0u);
}

TEST_F(ListGrid, scroll_offsets_are_never_positive)
{
    Fill();
    receiver.keepContent = true;
    // Each axis is limited to 0 by itself: the 20 is cut while the -30 beside it is kept. The next
    // call replaces both axes and does not add to them.
    grid->SetScrollOffset(20, -30);
    EXPECT_EQ(grid->GetScrollOffset().x, 0);
    EXPECT_EQ(grid->GetScrollOffset().y, -30);
    grid->SetScrollOffset(-15, 4);
    EXPECT_EQ(grid->GetScrollOffset().x, -15);
    EXPECT_EQ(grid->GetScrollOffset().y, 0);
    // Headers scroll sideways with the columns: 0 - 15 = -15 and 60 - 15 = 45.
    EXPECT_EQ(grid->GetColumnHeader(0)->GetX(), -15);
    EXPECT_EQ(grid->GetColumnHeader(1)->GetX(), 45);
    const Events events = receiver.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "576:7@none");
    EXPECT_EQ(grid->GetContentSize().cx, 0);   // 140 of columns in 200
    grid->SetColumnWidth(1, 300);
    // Columns of 60 and 300 exceed the grid's 200 by 160.
    EXPECT_EQ(grid->GetContentSize().cx, 160);
}

TEST_F(ListGrid, a_press_selects_the_row_under_it_and_reports_it)
{
    Fill();
    // Rows start under the 20-pixel headers: row 1 is y 38..56 in the grid.
    Press(plat::WM_LBUTTONDOWN, 30, 20 + 40);
    EXPECT_EQ(grid->GetSelectedRow(), grid->GetRow(1));
    // The selection change (4) comes before the notice of the press (1), so a receiver handling
    // the press already finds the new row selected. The general EV_LBUTTON (84) follows last.
    EXPECT_EQ(receiver.Take(), (Events{"576:4@1", "576:1@1", "84:1@1"}));
    kernel.Mouse(plat::WM_LBUTTONUP, 30, 60);
    kernel.Mouse(plat::WM_LBUTTONDBLCLK, 30, 60);
    // A double click on the selected row reports itself alone, with no second selection change.
    EXPECT_EQ(receiver.Take(), (Events{"576:3@1"}));
    Press(plat::WM_RBUTTONDOWN, 30, 20 + 21);
    // The row losing the selection is named first (5), then the one gaining it (4), then the right
    // press (2). Grid y 21 is one pixel inside row 0.
    EXPECT_EQ(receiver.Take(), (Events{"576:5@1", "576:4@0", "576:2@0"}));
    kernel.Mouse(plat::WM_RBUTTONUP, 30, 41);
    Press(plat::WM_LBUTTONDOWN, 30, 20 + 90);   // under the last row
    EXPECT_EQ(grid->GetSelectedRow(), nullptr);
    // The rows end at grid y 74, so a press at 90 hits none. The selection is cleared and
    // reported, but no row press is sent; the general event carries no row.
    EXPECT_EQ(receiver.Take(), (Events{"576:5@0", "84:1@none"}));
}

TEST_F(ListGrid, removing_the_selected_row_leaves_no_selection_for_a_new_one)
{
    Fill();
    ListRow* b = grid->GetRow(1);
    EXPECT_EQ(grid->SelectRow(b), b);
    // Removed rows are pooled and handed out again at the same address. If removal left the
    // selection pointer as it was, the next row added would come up selected.
    grid->RemoveRow(b);
    EXPECT_EQ(grid->GetSelectedRow(), nullptr);
    ListRow* fresh = grid->AddRow("d", 1);
    EXPECT_EQ(fresh, b);   // the pooled row comes back
    EXPECT_EQ(grid->GetSelectedRow(), nullptr);
    kernel.Frame();
    // The selection bar is the one rectangle the grid draws, so no rectangles means that no row is
    // painted as selected.
    EXPECT_TRUE(kernel.P().rects.empty());
    ListRow stranger;
    EXPECT_EQ(grid->SelectRow(&stranger), nullptr);
}

TEST_F(ListGrid, clicking_a_header_cycles_its_order_one_two_one)
{
    Fill();
    // Grid x 70 lies in the second header, which covers 60 to 140. The order starts at 0, goes to
    // 1 and 2, and then back to 1: once clicked, a column does not return to unsorted.
    for (int i = 0; i < 3; ++i) {
        Press(plat::WM_LBUTTONDOWN, 10 + 70, 25);
        kernel.Mouse(plat::WM_LBUTTONUP, 10 + 70, 25);
    }
    Events orders;
    // The clicks also cause other events; those with the prefix of an order change are picked out.
    for (const std::string& e : receiver.Take())
        if (e.rfind("576:6", 0) == 0) orders.push_back(e);
    EXPECT_EQ(orders, (Events{"576:6 c1=1", "576:6 c1=2", "576:6 c1=1"}));
    // Clicking one header leaves the other column's order alone.
    EXPECT_EQ(grid->GetColumnOrder(1), 1);
    EXPECT_EQ(grid->GetColumnOrder(0), 0);
}

TEST_F(ListGrid, dragging_a_header_resizes_the_column_before_it)
{
    Fill();
    GUI* second = grid->GetColumnHeader(1);
    Press(plat::WM_LBUTTONDOWN, 10 + 62, 25);   // 2 pixels into the second header
    // The drag keeps the grip of 2 pixels, so a move of 30 brings the header from 60 to 90, and
    // that becomes the width of the column before it. The change in y is ignored.
    kernel.Mouse(plat::WM_MOUSEMOVE, 10 + 92, 40);
    EXPECT_EQ(grid->GetColumnWidth(0), 90);
    EXPECT_EQ(second->GetAbsX(), 10 + 90);
    EXPECT_EQ(second->GetAbsY(), 20);          // y stays
    // With the same grip the header would land at 3, but the column before it stops at its minimum
    // of 45 and the header stands there.
    kernel.Mouse(plat::WM_MOUSEMOVE, 10 + 5, 25);
    EXPECT_EQ(grid->GetColumnWidth(0), 45);    // never narrower
    kernel.Mouse(plat::WM_LBUTTONUP, 10 + 5, 25);
    GUI* first = grid->GetColumnHeader(0);
    // The first header has no column before it to resize, so a drag must not move it away from the
    // left edge.
    Press(plat::WM_LBUTTONDOWN, 10 + 5, 25);
    kernel.Mouse(plat::WM_MOUSEMOVE, 10 + 40, 30);
    EXPECT_EQ(first->GetX(), 0);               // the first header stays
}

TEST_F(ListGrid, rows_draw_under_the_headers_with_the_selection_over_the_full_width)
{
    Fill();
    // The padding shifts each text within its cell and leaves rows and selection bar where they
    // are.
    grid->SetPadding(2, 3);
    grid->SetCellValue(grid->GetRow(0), 0, 0xFF112233);
    grid->SetCellText(grid->GetRow(0), 1, "a2");
    grid->SelectRow(grid->GetRow(1));
    kernel.Frame();
    const auto& p = kernel.P();
    // One rectangle, for the selected row 1: y is 20 for the grid, 20 for the headers and 18 for
    // row 0. It spans the grid's 200 pixels although the columns fill just 140.
    ASSERT_EQ(p.rects.size(), 1u);
    EXPECT_EQ(p.rects[0].x, 10);
    EXPECT_EQ(p.rects[0].y, 20 + 20 + 18);
    EXPECT_EQ(p.rects[0].w, 200);
    EXPECT_EQ(p.rects[0].fill, 0xFFFF00FFu);
    EXPECT_EQ(p.rects[0].border, 0xFFFF00FFu);
    // Texts come row by row, two cells each, and empty cells count too, so cell c of row r is
    // entry r * 2 + c: entry 2 is "b" and entry 4 is "c".
    ASSERT_EQ(p.texts.size(), 6u);
    EXPECT_EQ(p.texts[0].text, "a");
    EXPECT_EQ(p.texts[0].x, 10 + 2);
    EXPECT_EQ(p.texts[0].y, 20 + 20 + 3);
    EXPECT_EQ(p.texts[0].colour, 0xFF112233u);
    // Each cell is clipped at its column's right edge, so a long text cannot run into the next
    // column.
    EXPECT_EQ(p.texts[0].clip.right, 10 + 60);
    EXPECT_EQ(p.texts[1].text, "a2");
    EXPECT_EQ(p.texts[1].x, 10 + 60 + 2);
    EXPECT_EQ(p.texts[2].text, "b");
    EXPECT_EQ(p.texts[2].colour, 0xFF000000u);   // selected text
    EXPECT_EQ(p.texts[4].colour, 0xFFFFFFFFu);
}

TEST_F(ListGrid, rows_scrolled_out_of_the_grid_are_not_drawn)
{
    Fill();
    for (int i = 0; i < 10; ++i) grid->AddRow("more", 1);
    grid->SetScrollOffset(0, -36);   // rows 0 and 1 above the rows' area
    kernel.Frame();
    const auto& p = kernel.P();
    // Rows start at grid y 20 - 36 = -16: row 0 still ends below the grid's
    // top (under the headers), and the last drawn, row 6, starts above its
    // bottom (y 100); row 7 would start at it.
    ASSERT_FALSE(p.texts.empty());
    EXPECT_EQ(p.texts.front().y, 20 + 20 - 36);
    EXPECT_EQ(p.texts.back().y, 20 + 20 - 36 + 6 * 18);
    EXPECT_EQ(p.texts.size(), 2u * 7);
    // RowAt takes a y within the grid and allows for scrolling: the first pixel below the headers
    // is 36 pixels into the rows, and 36 / 18 = 2.
    EXPECT_EQ(grid->RowAt(20), grid->GetRow(2));
}

// [scroll bar] ----------------------------------------------------------------

class ScrollBar : public ListGrid {
protected:
    // An animation of n 10 x 10 frames (the thumb's 10 x 6).
    std::string Frames(int n)
    {
        // The name carries the frame count, so a test with several bars of one kind registers that
        // animation once and shares it.
        const std::string name = "ctltest.bar" + std::to_string(n);
        for (const std::string& known : names)
            if (known == name) return name;
        std::vector<FrameSize> frames;
        // Frames 4 to 7 are the thumb's. Their height of 6, unlike the arrows' 10, makes an arrow
        // frame used for the thumb show up in the positions.
        for (int i = 0; i < n; ++i) frames.push_back(i >= 4 && i < 8 ? FrameSize{10, 6} : FrameSize{10, 10});
        animations.Add(name, frames);
        names.push_back(name);
        return name;
    }
    uiScrollBar* Bar(int frames, int vertical = 1, int length = 100)
    {
        auto* bar = new uiScrollBar;
        // The name is a temporary that lives until this statement ends, so a bar that needs it
        // later has to copy it. EXPECT is used because a fatal assertion cannot leave a function
        // that returns a value.
        EXPECT_EQ(bar->Create("bar", ScrollBarParams{vertical, Frames(frames).c_str()}, length, &receiver), 1);
        // All bars stand at (300, 10), so a y in the bar is 10 more for the mouse.
        EXPECT_EQ(kernel.AppendChild(bar, 300, 10), 1);
        return bar;
    }
    std::vector<std::string> names;
};

TEST_F(ScrollBar, twelve_frames_make_a_bar_without_track_and_eleven_none)
{
    uiScrollBar* bar = Bar(12);
    EXPECT_STREQ(bar->GetRuntimeClass()->name, "uiScrollBar");
    EXPECT_EQ(bar->GetTrack(), nullptr);
    ASSERT_NE(bar->GetThumb(), nullptr);
    EXPECT_STREQ(bar->GetFirstArrow()->GetName(), "SBTN_LAST");
    EXPECT_STREQ(bar->GetThumb()->GetName(), "SBTN_MOVE");
    EXPECT_STREQ(bar->GetSecondArrow()->GetName(), "SBTN_NEXT");
    EXPECT_EQ(bar->GetWidth(), 10);
    EXPECT_EQ(bar->GetHeight(), 100);
    // The second arrow ends flush with the bar: 100 - 10 = 90.
    EXPECT_EQ(bar->GetSecondArrow()->GetY(), 90);

    // The thirteenth frame is the track. It fills the space between the arrows, from 10 to 90.
    auto* withTrack = Bar(13);
    ASSERT_NE(withTrack->GetTrack(), nullptr);
    EXPECT_EQ(withTrack->GetTrack()->GetY(), 10);
    EXPECT_EQ(withTrack->GetTrack()->GetHeight(), 80);
    EXPECT_EQ(withTrack->GetChild(0), withTrack->GetTrack());   // at the back

    // Create accepts the short animation, and attaching the bar then fails. The kernel has not
    // taken the bar in that case, so the test deletes it itself.
    auto* broken = new uiScrollBar;
    ASSERT_EQ(broken->Create("broken", ScrollBarParams{1, Frames(11).c_str()}, 100, &receiver), 1);
    EXPECT_EQ(kernel.AppendChild(broken, 0, 0), 0);
    delete broken;
    // An animation that does not exist is refused earlier, already by Create.
    uiScrollBar unknown;
    EXPECT_EQ(unknown.Create("x", ScrollBarParams{1, "ctltest.none"}, 100, nullptr), 0);
}

TEST_F(ScrollBar, set_range_cuts_page_and_line_and_an_empty_range_hides_the_thumb)
{
    uiScrollBar* bar = Bar(12);
    // Arguments are range, page and line. Page and line are kept between 1 and the range: the page
    // of 100 becomes 50 and the line of 0 becomes 1.
    bar->SetRange(50, 100, 0);
    EXPECT_EQ(bar->GetPage(), 50);
    EXPECT_EQ(bar->GetLine(), 1);
    bar->SetRange(50, 0, 80);
    EXPECT_EQ(bar->GetPage(), 1);
    EXPECT_EQ(bar->GetLine(), 50);
    // SetPosition returns the position it settled on: 70 is cut to the range of 50, and -3 to 0.
    EXPECT_EQ(bar->SetPosition(70), 50);
    EXPECT_EQ(bar->SetPosition(-3), 0);
    // With nothing to scroll even the page drops to 0. The thumb is hidden and can no longer be
    // dragged, the arrows are disabled, and the position cannot leave 0.
    bar->SetRange(0, 10, 1);
    EXPECT_EQ(bar->GetRange(), 0);
    EXPECT_EQ(bar->GetPage(), 0);
    EXPECT_EQ(bar->GetThumb()->IsVisible(), 0);
    EXPECT_EQ(bar->GetThumb()->IsDraggable(), 0);
    EXPECT_EQ(bar->GetThumb()->IsEnabled(), 0);
    EXPECT_EQ(bar->GetFirstArrow()->IsEnabled(), 0);
    EXPECT_EQ(bar->SetPosition(5), 0);
    // A range above 0 has to undo all of this, or a list that was empty once could not be scrolled
    // again.
    bar->SetRange(10, 2, 1);
    EXPECT_EQ(bar->GetThumb()->IsVisible(), 1);
    EXPECT_EQ(bar->GetSecondArrow()->IsEnabled(), 1);
}

TEST_F(ScrollBar, the_thumb_sits_by_the_position_between_the_arrows)
{
    uiScrollBar* bar = Bar(12);
    // The thumb can travel 100 - 2 x 10 for the arrows - 6 for itself = 74 pixels, starting below
    // the first arrow at 10. Position 33 gives 33 x 74 / 100 = 24.42, cut to 24.
    bar->SetRange(100, 10, 1);
    struct Case {
        int pos, thumbY;
    } cases[] = {{0, 10}, {50, 10 + 37}, {100, 10 + 74}, {33, 10 + 24}};
    for (const Case& c : cases) {
        bar->SetPosition(c.pos);
        EXPECT_EQ(bar->GetThumb()->GetY(), c.thumbY) << c.pos;
        EXPECT_EQ(bar->GetThumb()->GetX(), 0);
    }
    auto* across = Bar(12, 0, 60);
    EXPECT_EQ(across->GetHeight(), 10);
    across->SetRange(10, 1, 1);
    across->SetPosition(10);
    EXPECT_EQ(across->GetThumb()->GetX(), 60 - 10 - 10);   // along x the thumb is 10 wide
}

TEST_F(ScrollBar, arrows_step_by_the_line_and_presses_on_the_bar_by_the_page)
{
    uiScrollBar* bar = Bar(13);
    bar->SetRange(100, 20, 3);
    Press(plat::WM_LBUTTONDOWN, 305, 10 + 95);   // the second arrow
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 105);
    EXPECT_EQ(bar->GetPos(), 3);
    Press(plat::WM_LBUTTONDOWN, 305, 10 + 5);    // the first arrow
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 15);
    // The position is already 0 here. The press cannot lower it but still sends an event, hence
    // the two "545:0" in a row below.
    Press(plat::WM_LBUTTONDOWN, 305, 15);
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 15);
    EXPECT_EQ(bar->GetPos(), 0);
    // The track passes presses to the bar: after the thumb pages on.
    Press(plat::WM_LBUTTONDOWN, 305, 10 + 60);
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 70);
    EXPECT_EQ(bar->GetPos(), 20);
    // At position 20 the thumb begins at 10 + 14 = 24, so bar y 12 lies on the track before it and
    // the press pages back.
    Press(plat::WM_LBUTTONDOWN, 305, 10 + 12);   // before the thumb
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 22);
    EXPECT_EQ(bar->GetPos(), 0);
    Events positions;
    for (const std::string& e : receiver.Take())
        if (e.rfind("545:", 0) == 0) positions.push_back(e);
    EXPECT_EQ(positions, (Events{"545:3", "545:0", "545:0", "545:20", "545:0"}));
}

TEST_F(ScrollBar, dragging_the_thumb_sets_the_position_and_keeps_it_on_the_track)
{
    uiScrollBar* bar = Bar(12);
    // The range equals the thumb's travel of 74 pixels, so one pixel of drag is one position and
    // the expected values need no rounding.
    bar->SetRange(74, 10, 1);
    // Thumb at y 10..16 of the bar; the track for it is 74 pixels long.
    Press(plat::WM_LBUTTONDOWN, 305, 10 + 12);
    kernel.Mouse(plat::WM_MOUSEMOVE, 309, 10 + 12 + 37);
    EXPECT_EQ(bar->GetPos(), 37);
    EXPECT_EQ(bar->GetThumb()->GetX(), 0);   // across, it stays
    EXPECT_EQ(bar->GetThumb()->GetY(), 10 + 37);
    // The pointer is far below the bar. The thumb stops at 84, where its 6 pixels touch the second
    // arrow at 90.
    kernel.Mouse(plat::WM_MOUSEMOVE, 305, 400);
    EXPECT_EQ(bar->GetPos(), 74);
    EXPECT_EQ(bar->GetThumb()->GetY(), 84);
    kernel.Mouse(plat::WM_MOUSEMOVE, 305, 0);
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(bar->GetThumb()->GetY(), 10);
    kernel.Mouse(plat::WM_LBUTTONUP, 305, 0);
    // One event for each move that changed the position; the release adds none.
    EXPECT_EQ(receiver.Take(), (Events{"545:37", "545:74", "545:0"}));
}

TEST_F(ScrollBar, entering_and_leaving_its_parts_count_as_the_bar_s_own)
{
    uiScrollBar* bar = Bar(12);
    bar->SetRange(10, 1, 1);
    receiver.keepHover = true;
    kernel.Mouse(plat::WM_MOUSEMOVE, 305, 12);    // the first arrow
    // The pointer jumps straight from one arrow to the other. The bar passes on the leave of the
    // first and the enter of the second as its own, so a receiver sees 83 and then 82 although the
    // pointer is still over the bar.
    kernel.Mouse(plat::WM_MOUSEMOVE, 305, 105);   // the second arrow
    kernel.Mouse(plat::WM_MOUSEMOVE, 500, 300);   // off the bar
    Events hover;
    for (const std::string& e : receiver.Take())
        if (e.rfind("82:", 0) == 0 || e.rfind("83:", 0) == 0) hover.push_back(e.substr(0, 4));
    EXPECT_EQ(hover, (Events{"82:0", "83:0", "82:0", "83:0"}));
}

// [header cell] ---------------------------------------------------------------

TEST_F(ListGrid, a_header_cell_draws_the_three_parts_of_its_state)
{
    std::vector<FrameSize> frames;
    // Nine frames are three states of three parts each: left end 4 wide, middle 2, right end 4.
    // The different widths give each frame its own x in the texture, by which the test recognises
    // it.
    for (int i = 0; i < 9; ++i) frames.push_back(FrameSize{i % 3 == 1 ? 2 : 4, 18});
    animations.Add("ctltest.head", frames);
    auto* cell = new uiHeaderCell;
    // The qualified call goes directly to the base's function, whatever the derived class declares
    // under that name.
    ASSERT_EQ(cell->GUI::FromAnimation("名字", "ctltest.head", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(grid->AddColumn({1, cell}), 0);
    ASSERT_EQ(cell->SetSize(50, 18), 1);
    // Forces the cell to redraw and returns the texture x of each part in drawing order. Forget
    // drops the earlier drawing first, so that just this frame is counted, and the texture test
    // leaves out images such as the caption's.
    auto parts = [&] {
        kernel.P().Forget();
        cell->Invalidate(nullptr, 1);
        kernel.Frame();
        std::vector<int> xs;
        for (const auto& image : kernel.P().images)
            if (image.region.texture == animations.Texture()) xs.push_back(image.region.x);
        return xs;
    };
    // Frames lie side by side: 4, 2, 4 pixels wide, so frame i starts at
    // i / 3 * 10 + {0, 4, 6}.
    EXPECT_EQ(parts(), (std::vector<int>{0, 6, 4}));
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 25);
    EXPECT_EQ(cell->GetState(), 1);
    // Hovering is state 1 and uses frames 3 to 5, at x 10, 14 and 16. Both ends are drawn before
    // the middle, so the order is 10, 16, 14.
    EXPECT_EQ(parts(), (std::vector<int>{10, 16, 14}));
    kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 25);
    // The pressed state takes frames 6 to 8, another 10 pixels on.
    EXPECT_EQ(parts(), (std::vector<int>{20, 26, 24}));
    kernel.Mouse(plat::WM_LBUTTONUP, 15, 25);
    // The nine frames cover states 0 to 2. Asked for state 3, the cell ends up in state 0, so
    // there is no read beyond the last frame.
    EXPECT_EQ(cell->SetState(3, 1), 1);
    EXPECT_EQ(cell->GetState(), 0);
    // No 528 from a header: it reports only its button states.
    for (const std::string& e : receiver.Take()) EXPECT_NE(e.rfind("528", 0), 0u) << e;
}

TEST_F(ListGrid, a_header_cell_of_eight_frames_draws_no_parts_but_its_caption)
{
    // One frame short of the nine that three states need. The cell must still attach and work,
    // drawing nothing from this animation.
    std::vector<FrameSize> frames(8, FrameSize{4, 18});
    animations.Add("ctltest.head8", frames);
    auto* cell = new uiHeaderCell;
    ASSERT_EQ(cell->GUI::FromAnimation("Title", "ctltest.head8", 60, 18, nullptr, 0), 1);
    ASSERT_EQ(grid->AddColumn({1, cell}), 0);
    kernel.Frame();
    ASSERT_NE(cell->GetCaption(), nullptr);
    for (const auto& image : kernel.P().images) EXPECT_NE(image.region.texture, animations.Texture());
    EXPECT_STREQ(cell->GetCaption()->GetName(), "标题栏内容");
    // The caption shows the name given to FromAnimation.
    EXPECT_STREQ(cell->GetCaption()->GetText(), "Title");
    EXPECT_EQ(cell->GetCaption()->IsEnabled(), 0);
}

TEST_F(ListGrid, an_outlined_caption_keeps_only_its_glyphs_and_shares_one_font)
{
    // Counted relative to the start, because the number is shared by all outlined texts in the
    // process.
    const int before = uiOutlineText::InstanceCount();
    auto* caption = new uiOutlineText;
    EXPECT_EQ(uiOutlineText::InstanceCount(), before + 1);
    ASSERT_EQ(caption->Create("cap", 40, 16, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(caption, 0, 0), 1);
    caption->SetColors(0xFFFF0000, 0xFF0000FF);
    caption->SetText("H", 0x24, 8, 1);
    const int texture = caption->GetSurface()->GetTexture();
    // Rows in the texture are as long as the texture is wide, which need not be the caption's 40
    // pixels, so pixels are addressed by this width.
    const int pitch = GetTextureWidth(texture, 0);
    int red = 0, blue = 0, other = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t px = GetTextureBits(texture)[y * pitch + x];
            // Fully transparent pixels are background, whatever colour they hold. Each remaining
            // one must be pure text colour or pure outline colour; a blend of the two or a
            // leftover backing colour would count as other.
            if (px >> 24 == 0) continue;
            if ((px & 0xFFFFFF) == 0xFF0000) ++red;
            else if ((px & 0xFFFFFF) == 0x0000FF) ++blue;
            else ++other;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);   // the outline around it
    EXPECT_EQ(other, 0);
    // The corner lies outside the letter and must be transparent, which shows that the background
    // was not filled.
    EXPECT_EQ(GetTextureBits(texture)[0] >> 24, 0u);
    // The 1 asks for the caption to be destroyed as well as detached. The count is read after a
    // frame has run, when it must be back at its starting value.
    kernel.RemoveChild(caption, 1);
    kernel.Frame();
    EXPECT_EQ(uiOutlineText::InstanceCount(), before);
}

} // namespace
