// GameInfoPanel: the table's running information ("游戏信息"): the base
// score, the points of the current round, the turn sign (the background's
// frame) and the called card, which slides in from the right while it fades
// in, one step a frame.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/gui/GUI.h"

class CardStrip;
class uiTextCtrl;

class GameInfoPanel : public GUI {
public:
    GameInfoPanel();
    ~GameInfoPanel() override;
    // Makes the children; the panel takes the background's size. 0 when one
    // cannot be made (none left behind).
    int OnInitialize(int w, int h) override;
    // One queued step of the called card a frame (its position and alpha);
    // the active flag falls when the queue is empty.
    int Update(float dt) override;

    // "%d" centred on x 120 at y 2.
    void SetBaseScore(int n);
    // Hidden while the round caption is; else "%d" centred on x 120 at y 32.
    void SetRoundPoints(int n);
    // 0 or 1: that background frame; other values are ignored.
    void SetTurnSign(int sign);
    // Both captions hidden (1) or shown (0).
    void HideCalledCard(int hide);
    // Font and colour of the two values.
    void SetTextStyle(int font, std::uint32_t argb);
    // Hides the called card and the round points.
    void ClearValues();
    // The card alone on the strip at alpha 0, then 15 steps from x 216 to
    // 160 with alpha 17 i, and last x 120 at 255 (all at y 60).
    void ShowCalledCard(std::uint8_t card);
    int IsCalledCardMoving() const { return m_bActive; }

    GUI* GetBackground() const { return m_pBackground; }
    GUI* GetRoundCaption() const { return m_pRoundCaption; }
    GUI* GetCalledCaption() const { return m_pCalledCaption; }
    CardStrip* GetCalledCard() const { return m_pCalled; }
    uiTextCtrl* GetBaseScore() const { return m_pBase; }
    uiTextCtrl* GetRoundPoints() const { return m_pRound; }

private:
    struct Step {
        int x, y, alpha;
    };
    int MakeChildren();

    // Children, owned through the tree.
    GUI* m_pBackground = nullptr;
    GUI* m_pRoundCaption = nullptr;
    GUI* m_pCalledCaption = nullptr;
    CardStrip* m_pCalled = nullptr;
    uiTextCtrl* m_pBase = nullptr;
    uiTextCtrl* m_pRound = nullptr;
    std::deque<Step> m_steps;
    int m_bActive = 0;
};
