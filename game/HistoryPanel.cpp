// The history panel and table: the rows of results, their layout, the
// slides and the clipped drawing.
#include "game/HistoryPanel.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"

namespace {

constexpr unsigned kBlack = 0xFF000000;
// Each column's centre doubled: x = (column - w) / 2.
constexpr int kColumns[3] = {111, 276, 415};

// Centres a text on a point given in doubled coordinates, for x and y alike. Halving once at the
// end keeps half pixels in the sum: a text 41 wide in column 111 starts at (111 - 41) / 2 = 35,
// which puts its middle at 55.5.
void PlaceInColumn(uiTextCtrl* text, int column, int y2)
{
    text->SetPosition((column - text->GetWidth()) / 2, (y2 - text->GetHeight()) / 2);
}

} // namespace

// [HistoryTable] ----------------------------------------------------------------

HistoryTable::HistoryTable() = default;
HistoryTable::~HistoryTable() = default;

// The table takes the size of its background image. If a part cannot be made, everything is
// undone, so the object is either complete or empty.
int HistoryTable::OnInitialize(int, int)
{
    if (MakeChildren()) {
        SetSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
        return 1;
    }
    RemoveAllChildren(1);
    // The children are gone, so the pointers to them must go too; SetEntries takes a null
    // background as the sign that there are no texts to fill.
    m_pBackground = nullptr;
    for (uiTextCtrl*& title : m_pTitles) title = nullptr;
    for (Row& row : m_rows) row = Row{};
    // The font is released last, after the total texts that were given it have been removed.
    m_totalFont.Reset(0);
    return 0;
}

// Returns 0 at the first part that fails and leaves those already made in place; OnInitialize
// removes them.
int HistoryTable::MakeChildren()
{
    m_pBackground = AttachImage(this, "背景", "game.historyback", nullptr, 0, 0);
    if (!m_pBackground) return 0;
    m_pBackground->Enable(0);
    static const char* const kTitleNames[3] = {"昵称标题", "上局标题", "总分标题"};
    static const char* const kTitles[3] = {"用户名", "上局输赢", "总输赢"};
    for (int i = 0; i < 3; ++i) {
        m_pTitles[i] = AttachText(this, kTitleNames[i], 0, 0, 0, 0, kBlack, 0, 0);
        if (!m_pTitles[i]) return 0;
        m_pTitles[i]->SetText(kTitles[i], 0);
    }
    m_totalFont.Reset(CreateXFont("宋体", 12, 0, 0));
    (void)SetXFontCharSpacing(m_totalFont.Get(), -1); // without the font the totals use the painter's
    for (Row& row : m_rows) {
        row.name = AttachText(this, "昵称", 0, 0, 0, 0, kBlack, 0, 0);
        // A text is tried only if the one before it was made, so the single test of row.total
        // covers all three.
        row.lastGame = row.name ? AttachText(this, "上局", 0, 0, 0, 0, kBlack, 0, 0) : nullptr;
        row.total = row.lastGame ? AttachText(this, "总分", 0, 0, 0, 0, kBlack, m_totalFont.Get(), 0) : nullptr;
        if (!row.total) return 0;
        // Rows stay hidden until SetEntries has a name for them.
        row.name->Show(0);
        row.lastGame->Show(0);
        row.total->Show(0);
    }
    Layout();
    return 1;
}

void HistoryTable::SetEntries(const HistoryEntries& entries)
{
    m_entries = entries;
    // Shortens the names in the table's own copy, not the caller's. The cut text is a separate
    // string, so writing it back does not overlap its source.
    for (char (&name)[kNameFieldBytes] : m_entries.names) {
        const std::string cut = CutPlayerName(name);
        // At most 15 bytes and the terminator.
        std::snprintf(name, sizeof name, "%s", cut.c_str());
    }
    // Entries set before the children exist are stored but not shown.
    if (!m_pBackground) return;
    // The unit is read at this moment and becomes part of the texts written below.
    const char* unit = m_money ? "两" : "";
    for (int i = 0; i < 4; ++i) {
        const Row& row = m_rows[i];
        // An empty name marks an empty row: its texts keep their old content and are hidden.
        const bool shown = m_entries.names[i][0] != 0;
        if (shown) {
            row.name->SetText(m_entries.names[i], 0);
            row.lastGame->SetTextF("%" PRId64 "%s", m_entries.lastGames[i], unit);
            row.total->SetTextF("%" PRId64 "%s", m_entries.totals[i], unit);
        }
        for (uiTextCtrl* text : {row.name, row.lastGame, row.total}) text->Show(shown ? 1 : 0);
    }
    // Positions depend on the texts' widths, so the layout has to follow the new texts.
    Layout();
}

void HistoryTable::Layout()
{
    for (int c = 0; c < 3; ++c) PlaceInColumn(m_pTitles[c], kColumns[c], 34);
    // Every row at its own index, so a row after an empty one keeps its place.
    for (int i = 0; i < 4; ++i) {
        const Row& row = m_rows[i];
        // Doubled again: the rows are centred at 37, 57, 77 and 97, 20 pixels apart, below the
        // titles at 17.
        PlaceInColumn(row.name, kColumns[0], 74 + 40 * i);
        PlaceInColumn(row.lastGame, kColumns[1], 74 + 40 * i);
        PlaceInColumn(row.total, kColumns[2], 74 + 40 * i);
    }
}

// [HistoryPanel] ----------------------------------------------------------------

HistoryPanel::HistoryPanel() = default;
HistoryPanel::~HistoryPanel() = default;

int HistoryPanel::OnInitialize(int, int)
{
    auto table = std::make_unique<HistoryTable>();
    if (!table->Create("历史面板", 0, 0, nullptr, 0)) return 0;
    // Ownership passes to the panel here and table is empty afterwards, so the code below uses
    // m_pTable.
    m_pTable = AdoptChild(this, std::move(table), 0, 0);
    if (!m_pTable) return 0;
    // Above the panel's visible area until it slides down.
    m_pTable->SetPosition(0, -m_pTable->GetHeight());
    SetSize(m_pTable->GetWidth(), m_pTable->GetHeight());
    return 1;
}

// The clipping is what hides the table while it is up: it then lies entirely above the panel's
// rectangle, and during a slide just the part inside is drawn.
int HistoryPanel::Draw(int x, int y, int w, int h)
{
    const plat::RECT own{x, y, x + w, y + h};
    plat::RECT old{0, 0, 0, 0};
    SetClipRect(&own, &old);
    GUI::Draw(x, y, w, h);
    DrawChildren();
    // The earlier rectangle must be put back, or whatever is drawn next would be cut to this
    // panel.
    SetClipRect(&old, nullptr);
    return 0;
}

int HistoryPanel::OnEvent(GUI* sender, int code, plat::WPARAM, plat::LPARAM)
{
    // The table's end of move unlocks the panel. Without it m_moving would stay set and both
    // slides would be refused from then on.
    if (sender == m_pTable && code == EV_MOVE_END) m_moving = 0;
    return 1;
}

// Returns 1 if the slide starts and 0 if there is no table, a slide is running or the table is
// already down. m_down changes at the start, so during a slide it tells where the table is
// heading.
int HistoryPanel::SlideDown()
{
    if (!m_pTable || m_moving || m_down) return 0;
    m_moving = m_down = 1;
    m_pTable->MoveTo(0, 0, 10, 0);
    return 1;
}

int HistoryPanel::SlideUp()
{
    if (!m_pTable || m_moving || !m_down) return 0;
    m_moving = 1;
    m_down = 0;
    // The same place OnInitialize gave it: a table 120 high ends at y = -120, just out of the
    // clipped area.
    m_pTable->MoveTo(0, -m_pTable->GetHeight(), 10, 0);
    return 1;
}

void HistoryPanel::SetMode(int money)
{
    if (m_pTable) m_pTable->SetMoney(money);
}

void HistoryPanel::SetEntries(const HistoryEntries& entries)
{
    if (m_pTable) m_pTable->SetEntries(entries);
}
