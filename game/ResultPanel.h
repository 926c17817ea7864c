// ResultPanel: the end-of-game panel. It shows whether the own side won,
// the game's multipliers and, per chair, the name, the three special
// multiples (seven of a kind, eight of a kind, four jokers) and the total
// score, with an OK button. It slides in and out as an animated panel and
// can be dragged by its background and texts. The game area creates it
// once as "结束面板" and fills it at each result.
#pragma once

#include <cstdint>

#include "game/AnimatedPanel.h"
#include "game/PanelParts.h"

class uiButton;
class uiTextCtrl;

// The game's summary as the result message gives it.
struct ResultSummary {
    std::int32_t totalMultiple = 0;
    std::int32_t kind = 0; // 1 "找朋友×1 ", 2 "硬牌×4 ", anything else no kind text
    std::uint8_t bind = 0; // non-zero: present
    std::uint8_t clear = 0;
    std::uint8_t bald = 0;
    std::int32_t outcome = 0; // 1 the own side won, 0 it lost
};

class ResultPanel : public AnimatedPanel {
public:
    ResultPanel();
    ~ResultPanel() override;
    // Makes the children; the panel takes the background's size. 0 when a
    // child cannot be made (none is left behind).
    int OnInitialize(int w, int h) override;
    // The OK button's click: EV_DIALOG_RESULT (0) to the receiver, then the
    // panel slides 20 px up while fading out, unless it is hidden or
    // already going. Answers 1 for it, else the base's answer.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Fills the panel (row i is chair i; names are 32-byte fields read
    // within their bytes) and presents it: at once in room modes 3 and 200,
    // else, when hidden, sliding 20 px down while fading in over 8 steps;
    // then in front. Nothing before the children exist.
    void Fill(const ResultSummary& summary, const char names[4][kNameFieldBytes], const std::int64_t scores[4],
              const std::uint8_t sevens[4], const std::uint8_t eights[4], const std::uint8_t jokers[4]);

    // The children, for the game area and the tests (null before
    // OnInitialize).
    struct Row {
        uiTextCtrl* name = nullptr;
        uiTextCtrl* score = nullptr;
        GUI* sign[3] = {};
        uiTextCtrl* multiple[3] = {};
    };
    GUI* GetBackground() const { return m_pBackground; }
    GUI* GetWinSign() const { return m_pWin; }
    GUI* GetLoseSign() const { return m_pLose; }
    GUI* GetTopSign() const { return m_pTopSign; }
    uiButton* GetOkButton() const { return m_pOk; }
    const Row& GetRow(int i) const { return m_rows[i & 3]; }
    uiTextCtrl* GetTotalMultiple() const { return m_pTotal; }
    uiTextCtrl* GetHeader() const { return m_pHeader; }

private:
    int MakeChildren();
    void Layout();

    // Children, owned through the tree.
    GUI* m_pBackground = nullptr;
    GUI* m_pWin = nullptr;
    GUI* m_pLose = nullptr;
    GUI* m_pTopSign = nullptr;
    uiButton* m_pOk = nullptr;
    Row m_rows[4];
    uiTextCtrl* m_pTotal = nullptr;
    uiTextCtrl* m_pHeader = nullptr;
};
