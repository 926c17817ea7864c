// TurnClock: the clock that counts down a turn (and the start countdown) at
// a seat: a face with two digits, five blinking images for the last five
// seconds, and a countdown sound for each of the last six. The game area
// places it at the seat whose turn it is and feeds it the seconds.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"

class TurnClock : public GUI {
public:
    TurnClock();
    ~TurnClock() override;
    // Makes the face, the digits and the blink images; 0 (nothing left
    // behind) when one cannot be made or attached.
    int OnInitialize(int w, int h) override;

    // Shows n seconds (taken mod 100): the digits, or from 5 down to 1 the
    // blink image of that second, with its sound for 0 to 5. Nothing for a
    // negative n or a hidden clock.
    void SetSeconds(int n);
    void SetSeat(int view) { m_seat = static_cast<std::uint8_t>(view); }
    int GetSeat() const { return m_seat; }

    GUI* GetFace() const { return m_pFace; }
    GUI* GetTens() const { return m_pTens; }
    GUI* GetUnits() const { return m_pUnits; }
    GUI* GetBlink(int second) const { return second >= 1 && second <= 5 ? m_pBlink[second - 1] : nullptr; }

private:
    void RemoveChildren();
    void HideBlinks();

    int m_bSound = 1;
    // Children, owned through the tree.
    GUI* m_pFace = nullptr;
    GUI* m_pTens = nullptr;
    GUI* m_pUnits = nullptr;
    std::uint8_t m_seat = 0;
    GUI* m_pBlink[5] = {};
};
