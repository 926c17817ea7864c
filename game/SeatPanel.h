// SeatPanel: one seat of the table (the game area's "用户游戏信息", one per
// view): the player's name plate, a counter of captured points and cards
// left, and the signs the game switches for the seat: trust, offline,
// roar, host, chick, alarm light and finishing order. Where a sign sits
// depends on the side of the table (the view 0 to 3) the seat is on.
//
// Its parts: ScoreCounter (the counter's background and two numbers),
// NumberDisplay (up to three digits drawn from a digit animation),
// BreakSign (the two stacked offline images) and NamePlate (a three-slice
// plate with the name centred on it).
#pragma once

#include <cstdint>
#include <string>

#include "game/AnimatedPanel.h"

class uiTextCtrl;

// Up to three digits from an animation whose frames 0 to 9 are the digits.
class NumberDisplay : public GUI {
public:
    explicit NumberDisplay(std::string digits = "game.scorenumber");
    ~NumberDisplay() override;
    // Three digit controls "数字左" (units, tens, hundreds) at (0, 0), then
    // 0 shown; 0 when one cannot be made (none left behind).
    int OnInitialize(int w, int h) override;

    // Shows n mod 1000 without leading zeros (at least the units), left to
    // right from x 0, each digit 2 px into the one before; the control takes
    // (sum of (width - 2) + 2, units height). A negative n is refused: 0,
    // the digits shown stay. 1 when shown.
    int SetNumber(int n);

    // Units, tens, hundreds (null before OnInitialize).
    GUI* GetDigit(int place) const { return place >= 0 && place < 3 ? m_pDigits[place] : nullptr; }

private:
    std::string m_animation;
    GUI* m_pDigits[3] = {}; // owned through the tree
};

// The counter of captured points and cards left.
class ScoreCounter : public GUI {
public:
    ScoreCounter();
    ~ScoreCounter() override;
    // Background "背景" ("game.countscore"), the control taking its size;
    // "抓分" at (55, 6) and "剩余牌" at (151, 6). 0 on failure.
    int OnInitialize(int w, int h) override;

    NumberDisplay* GetPoints() const { return m_pPoints; }
    NumberDisplay* GetCardsLeft() const { return m_pCardsLeft; }

private:
    GUI* m_pBackground = nullptr;
    NumberDisplay* m_pPoints = nullptr;
    NumberDisplay* m_pCardsLeft = nullptr;
};

// The offline sign: "断线1" with "断线2" right below it.
class BreakSign : public GUI {
public:
    BreakSign();
    ~BreakSign() override;
    int OnInitialize(int w, int h) override;

    // Both images from their first frame in an endless loop, or stopped.
    void Play(int on);
    GUI* GetUpper() const { return m_pUpper; }
    GUI* GetLower() const { return m_pLower; }

private:
    GUI* m_pUpper = nullptr;
    GUI* m_pLower = nullptr;
};

// A plate of three slices of "Video.NameUiBack" (left end, middle, right
// end) with the name centred on it.
class NamePlate : public GUI {
public:
    NamePlate();
    ~NamePlate() override;
    int OnInitialize(int w, int h) override;
    // The ends at the edges, the middle stretched between them, the text
    // centred.
    void OnSized(int w, int h) override;

    void SetText(const char* text);
    void SetFont(int font);
    void SetTextColour(std::uint32_t argb);

    GUI* GetSlice(int i) const { return i >= 0 && i < 3 ? m_pSlices[i] : nullptr; }
    uiTextCtrl* GetText() const { return m_pText; }

private:
    void CentreText();

    GUI* m_pSlices[3] = {};
    uiTextCtrl* m_pText = nullptr;
};

class SeatPanel : public AnimatedPanel {
public:
    SeatPanel();
    ~SeatPanel() override;
    // Makes the counter, the signs and the name plate; 0 when one cannot be
    // made (none left behind).
    int OnInitialize(int w, int h) override;
    // Places every sign by the side, then the name plate.
    void OnSized(int w, int h) override;

    // The seat's view 0 to 3; other values are ignored. Until set, side 0.
    void SetSide(int view);
    int GetSide() const { return m_side; }

    // The nickname (a 32-byte field, read within it) cut as the panels cut
    // names, on the plate; the plate placed above the counter, W x 21.
    void SetName(const char* text);
    void SetNameFont(int font);
    void SetNameColour(std::uint32_t argb);

    void ShowTrust(int on);
    void ShowHost(int on);
    void ShowChick(int on);
    // visible 0 hides the sign; else frame 0 when roared, 1 when not.
    void ShowRoar(int roared, int visible);
    void ShowOffline(int on);
    void ShowAlarm(int on);
    // Captured points (a negative number leaves the digits as they are).
    void SetScore(int n);
    // Cards left, from a signed server field: a negative number shows 0.
    void SetCardsLeft(int n);
    // -1 hides the sign and does nothing else; 1 to 4 choose the frame;
    // on shows it (at once in room modes 3 and 200, else fading in over 6
    // steps when hidden), off hides it; then it is placed.
    void SetFinishOrder(int n, int on);
    // Hides the host, offline, finishing-order, roar, chick and alarm signs,
    // both numbers 0, everything placed again.
    void Reset();

    ScoreCounter* GetCounter() const { return m_pCounter; }
    GUI* GetTrustSign() const { return m_pTrust; }
    BreakSign* GetOfflineSign() const { return m_pOffline; }
    AnimatedPanel* GetRoarSign() const { return m_pRoar; }
    AnimatedPanel* GetFinishSign() const { return m_pFinish; }
    GUI* GetHostSign() const { return m_pHost; }
    GUI* GetChickSign() const { return m_pChick; }
    GUI* GetAlarm() const { return m_pAlarm; }
    NamePlate* GetNamePlate() const { return m_pPlate; }

private:
    int MakeChildren();
    void PlaceCounter();
    void PlaceTrust();
    void PlaceOffline();
    void PlaceRoar();
    void PlaceChick();
    void PlaceHost();
    void PlaceAlarm();
    void PlaceFinish();
    void PlacePlate();
    void PlaceAll();

    int m_side = 0;
    // Children, owned through the tree.
    ScoreCounter* m_pCounter = nullptr;
    GUI* m_pTrust = nullptr;
    BreakSign* m_pOffline = nullptr;
    AnimatedPanel* m_pRoar = nullptr;
    AnimatedPanel* m_pFinish = nullptr;
    GUI* m_pHost = nullptr;
    GUI* m_pChick = nullptr;
    GUI* m_pAlarm = nullptr;
    NamePlate* m_pPlate = nullptr;
};
