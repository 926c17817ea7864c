// uiPlayCards: a row, or rows, of card sprites: a hand, a deal stack, a
// play area, the previous round or the floating cards of a drag. The own
// hand is the interactive one: a click toggles a card, Shift with a click a
// range, a double click selects a run of equal ranks, a right click asks to
// play, a press and drag moves the selected cards within the hand, and the
// game area's rubber band selects the cards it touches. The hand reports
// with the events of GameEvents.h.
//
// CardStrip: the passive row, or rows, of small card images of a shown hand
// or the called card.
//
// Cards come from and go back to the sprite pools (uiCard.h); a hand never
// deletes a card. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gui/GUI.h"
#include "platform/Types.h"

class uiCard;

// Shared by every hand, as the cards' hover and the settled reports need
// (a landed card of any hand counts for the hand that receives it).
// 1 while some hand has a left press on one of its cards.
int GetCardPressFlag();
// EV_CARD_LANDED events counted by any hand since the last settled report.
int GetLandedCount();
// The double-click flag between a double click and its release.
int GetDoubleClickFlag();
// All three back to 0 (tests).
void ResetHandSharedState();

class uiPlayCards : public GUI {
    KV_RUNTIME_CLASS(uiPlayCards)
public:
    uiPlayCards();
    ~uiPlayCards() override;
    // The card under the mouse, null on the hand's bare background.
    GUI* OnHitTest(int x, int y) override;
    int OnInitialize(int w, int h) override;
    // While a press lasts: the press flag and the floating cards.
    int Update(float dt) override;
    void OnSized(int w, int h) override;    // then EV_CARDS_SIZED
    void OnMoveFinished() override;         // EV_HAND_MOVED
    // The events of the hand's own cards; every event answers 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // --- added operations, after those of GUI, in slot order --------------
    // Selects the unbroken run of neighbours of the byte's rank around the
    // child at index; 0 and EV_CARD_SELECTION when any card was selected,
    // 1 when nothing changed (also for no child there), 0 for a child that
    // is not a card.
    virtual int SelectSameRankRun(int byte, int index);
    virtual int OnRightClick(); // EV_CARD_RCLICK

    // --- settings: each answers the previous value ------------------------
    int SetLift(int lift);
    int SetXStep(int step);
    int SetRowStep(int step);
    int SetPerRow(int perRow);
    int SetAnimated(int on);
    // The control's enabled flag, as GUI::Enable: a disabled hand and its
    // cards take no mouse input.
    int SetEnabledFlag(int on);
    // The hand that shows the dragged cards; 1.
    int SetLinked(uiPlayCards* hand);
    // Empties the floating hand; its former card count (0 without one).
    int ClearLinked();
    int GetLift() const { return m_lift; }
    int GetXStep() const { return m_xStep; }
    int GetRowStep() const { return m_rowStep; }
    int GetPerRow() const { return m_perRow; }
    int IsAnimated() const { return m_bAnimate; }
    int GetCardKind() const { return m_cardKind; }
    uiPlayCards* GetLinked() const { return m_pFloating; }

    // --- reading the hand --------------------------------------------------
    int CountCards() const; // visible cards
    int HasFaceDownCards() const;
    // Bytes of the visible cards (all, selected, unselected) in child
    // order, at most max.
    int GetCards(std::uint8_t* buffer, int max) const;
    int GetSelectedCards(std::uint8_t* buffer, int max) const;
    int GetUnselectedCards(std::uint8_t* buffer, int max) const;
    uiCard* FindCardBySelection(int selected) const;
    // The card child above (below) card in z order; null starts at the
    // bottom (top); null at the end.
    uiCard* NextCard(const GUI* card) const;
    uiCard* PrevCard(const GUI* card) const;
    // The laid-out size for count cards (0: the visible ones).
    void GetExtent(int* w, int* h, int count) const;
    int FitSize(int count);
    // Where the next card of a hand of CountCards() + extra cards goes, at
    // the selected height.
    plat::POINT* NextSlotPosition(plat::POINT* out, int extra) const;

    // --- changing the cards (counts are held to 0 ... 27) -------------------
    int SetCards(const std::uint8_t* bytes, int n, int faceDown, int arrange);
    // Takes the card (detached from any parent) on top; 0 for anything
    // that is not a card and for a failed attachment (the card then goes
    // back to its pool).
    int AddCard(uiCard* card, int arrange);
    int AddCards(const std::uint8_t* bytes, int n, int arrange);
    int Clear(int arrange);
    int RemoveCards(const std::uint8_t* bytes, int n, int arrange);
    // Takes a card out, its home saved at its absolute position: the first
    // visible selected card of the byte, else the first visible unselected
    // one, else the first visible card. The caller attaches it elsewhere
    // (AddCard) or gives it back (ReturnCardSprite). Null when no card is
    // visible.
    std::unique_ptr<uiCard> FindCard(int byte, int arrange);
    std::unique_ptr<uiCard> TakeFirstCard(int arrange);
    void RefreshFaces();
    using GUI::SetAlpha;
    // uiCard::SetAlpha on the cards, the frames' alpha on other children; 1.
    int SetAlpha(int alpha);

    // --- layout ----------------------------------------------------------------
    // At once, or with 20-step decelerating moves (after the queued steps
    // unless noQueue).
    void Arrange(int immediate, int noQueue);
    // The landing value first, then 10-step moves replacing the queue.
    void ArrangeAlt(int immediate, int value);
    void ArrangeNow();
    // Every visible card to one point, a stack.
    void ArrangeAt(int x, int y, int immediate);

    // --- selection ---------------------------------------------------------------
    // -> the previous flag; lifts or lowers the card by the lift.
    int SetCardSelected(uiCard* card, int on, int immediate);
    int ClearSelection(int immediate);
    int SelectCards(const std::uint8_t* bytes, int n);
    // The rubber band in absolute coordinates: a rect covers the cards it
    // meets; null with apply selects (or deselects) them. 1.
    int SelectInRect(const plat::RECT* rect, int apply);
    int BeginPress(uiCard* card);
    int EndDrag();

    // For the tests and the game area.
    uiCard* GetHoveredCard() const;
    uiCard* GetAnchor() const;
    uiCard* GetDragStartCard() const;
    const plat::RECT& GetDragRect() const { return m_dragRect; }

private:
    // The position a visible card of index k (in visible order) takes, of a
    // hand of n visible cards.
    plat::POINT SlotOf(int k, int n, int selected) const;
    int BaseLine(int n) const;
    bool IsOwnCard(const GUI* control) const;
    uiCard* Own(uiCard* card) const; // card when it is a child still, else null
    void Toggle(uiCard* card);
    void EndPress();
    void Drop();
    void DragFloating();
    void Deselect(uiCard* card);

    int m_lift = 18;
    int m_xStep = 30;
    int m_rowStep = 30;
    int m_perRow = 0;
    int m_moveSteps = 10;
    int m_bAnimate = 0;
    plat::RECT m_dragRect{0, 0, 0, 0};
    int m_cardKind = 1;
    // Observers; the card pointers are used only while the card is still a
    // child of this hand.
    uiPlayCards* m_pFloating = nullptr;
    uiCard* m_pHovered = nullptr;
    uiCard* m_pAnchor = nullptr;
    uiCard* m_pDragStart = nullptr;
    uiCard* m_pPressed = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
};

class CardStrip : public GUI {
public:
    CardStrip();
    ~CardStrip() override;

    // n below 1 is taken as 1; answers the previous value.
    int SetPerRow(int n);
    int GetPerRow() const { return m_perRow; }
    int GetXStep() const { return m_xStep; }
    int GetRowStep() const { return m_rowStep; }
    using GUI::SetAlpha;
    void SetAlpha(int alpha);
    // The old images to the released list, then one small image per byte
    // (at most 27), the strip sized to them; the number placed. Without the
    // small faces the strip is left empty and keeps its size (0).
    int SetCards(const std::uint8_t* bytes, int n);

private:
    int m_xStep = 0;
    int m_rowStep = 0;
    int m_perRow = 30;
};
