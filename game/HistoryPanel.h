// HistoryPanel ("历史面版") and its HistoryTable: the players' last-game and
// total results. The table lies above the panel's visible area and slides
// down into it and back up; the panel clips its drawing to its own
// rectangle, so nothing of the table shows above it.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"
#include "game/PanelParts.h"

class uiTextCtrl;

// The record the game area fills: an empty name is an empty row.
struct HistoryEntries {
    std::int32_t count = 0; // players listed
    std::int64_t totals[4] = {};
    std::int64_t lastGames[4] = {};
    char names[4][kNameFieldBytes] = {};
};

class HistoryTable : public GUI {
public:
    HistoryTable();
    ~HistoryTable() override;
    // The background (the table takes its size), the three titles and the
    // twelve row texts; 0 when one cannot be made (none left behind).
    int OnInitialize(int w, int h) override;

    // 1: results are followed by "两".
    void SetMoney(int money) { m_money = static_cast<std::uint8_t>(money ? 1 : 0); }
    int IsMoney() const { return m_money; }
    // Copies the record (names cut as the panels cut them), shows the rows
    // with a name, each at its own index, and lays out the titles and rows.
    void SetEntries(const HistoryEntries& entries);
    const HistoryEntries& GetEntries() const { return m_entries; }

    struct Row {
        uiTextCtrl* name = nullptr;
        uiTextCtrl* lastGame = nullptr;
        uiTextCtrl* total = nullptr;
    };
    const Row& GetRow(int i) const { return m_rows[i & 3]; }
    uiTextCtrl* GetTitle(int i) const { return i >= 0 && i < 3 ? m_pTitles[i] : nullptr; }
    GUI* GetBackground() const { return m_pBackground; }
    int GetTotalFont() const { return m_totalFont.Get(); }

private:
    int MakeChildren();
    void Layout();

    std::uint8_t m_money = 0;
    HistoryEntries m_entries;
    OwnedFont m_totalFont;
    // Children, owned through the tree.
    GUI* m_pBackground = nullptr;
    uiTextCtrl* m_pTitles[3] = {};
    Row m_rows[4];
};

class HistoryPanel : public GUI {
public:
    HistoryPanel();
    ~HistoryPanel() override;
    // The table "历史面板" at (0, -its height); the panel takes its size.
    int OnInitialize(int w, int h) override;
    // Itself and its children inside its own rectangle only; 0 (the
    // children are drawn).
    int Draw(int x, int y, int w, int h) override;
    // The table's EV_MOVE_END ends a slide; every event answers 1.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Refused (0) while moving or down; else the table moves to (0, 0) in
    // 10 steps; 1.
    int SlideDown();
    // Refused (0) while moving or not down; else back to (0, -height); 1.
    int SlideUp();
    void SetMode(int money);
    void SetEntries(const HistoryEntries& entries);

    int IsSliding() const { return m_moving; }
    int IsDown() const { return m_down; }
    HistoryTable* GetTable() const { return m_pTable; }

private:
    HistoryTable* m_pTable = nullptr; // owned through the tree
    int m_moving = 0;
    int m_down = 0;
};
