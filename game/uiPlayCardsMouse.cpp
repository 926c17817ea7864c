// The hand control's mouse side: hit testing, the events of its cards
// (toggle, Shift range, double-click run, right click, landing), the press
// and drag with the floating cards, the drop, and the rubber band.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/GameEvents.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "game/uiPlayCardsShared.h"
#include "platform/Window.h"

namespace {

// Turns the mouse events of a hand's cards into selection changes and reordering. OnEvent has
// BeginPress store a button press, toggles the card when it is released on itself, and passes a
// lost button to Drop, which moves the dragged cards within the hand. While m_pDragStart is set,
// Update raises the shared press flag and moves the floating hand with the mouse. EndPress clears
// that pointer, so whatever reads it has to run first. SelectInRect works apart from this, on
// m_dragRect.
bool ShiftDown() { return (plat::GetAsyncKeyState(plat::VK_SHIFT) & 0x8000) != 0; }

} // namespace

GUI* uiPlayCards::OnHitTest(int x, int y)
{
    // Only the cards take input, never the bare background. The point is
    // the one asked about (the mouse, when the kernel asks).
    GUI* hit = HitTestAt(GetAbsX() + x, GetAbsY() + y, 1);
    return hit == this ? nullptr : hit;
}

void uiPlayCards::Toggle(uiCard* card)
{
    SetCardSelected(card, card->IsSelected() ? 0 : 1, 0);
    SendEvent(EV_CARD_SELECTION, 0, 0);
}

// The press flag is not raised here; Update does that once it finds m_pDragStart set. A null card
// ends the press instead: the flag drops and the floating hand is hidden.
int uiPlayCards::BeginPress(uiCard* card)
{
    m_pDragStart = card;
    m_pressX = GetMouseX();
    m_pressY = GetMouseY();
    if (!card) {
        g_handShared.press = 0;
        if (m_pFloating) m_pFloating->Show(0);
    }
    return card ? 1 : 0;
}

void uiPlayCards::EndPress()
{
    m_pDragStart = nullptr;
    m_pressX = GetMouseX();
    m_pressY = GetMouseY();
    g_handShared.press = 0;
    if (m_pFloating) m_pFloating->Show(0);
}

int uiPlayCards::EndDrag()
{
    EndPress();
    return 0;
}

int uiPlayCards::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM)
{
    if (!IsOwnCard(sender)) return 0;
    auto* card = static_cast<uiCard*>(sender);
    const int state = static_cast<int>(wparam);
    switch (code) {
    case EV_MOUSE_ENTER:
        // A drag is going on over an unselected card: the drop goes there.
        m_pHovered = card->GetCursor() && card->GetCursor()->IsVisible() ? card : nullptr;
        break;
    case EV_MOUSE_LEAVE:
        m_pHovered = nullptr;
        break;
    case EV_LBUTTON:
        if (state == BTN_DOWN) {
            uiCard* anchor = Own(m_pAnchor);
            // The range includes both ends and flips each card rather than setting it: with the
            // anchor at index 2 and a press at index 5, cards 2 to 5 are toggled.
            if (anchor && ShiftDown()) {
                const bool forward = GetChildIndex(card) > GetChildIndex(anchor);
                for (uiCard* it = anchor; it; it = forward ? NextCard(it) : PrevCard(it)) {
                    Toggle(it);
                    if (it == card) break;
                }
            }
            m_pPressed = card;
            BeginPress(card);
        } else if (state == BTN_UP) {
            if (!g_handShared.doubleClick && card == Own(m_pDragStart)) {
                // With Shift and an anchor the press has already toggled this card, and a second
                // flip would undo it.
                if (!ShiftDown()) Toggle(card);
                EndPress();
            }
            g_handShared.doubleClick = 0;
        } else if (state == BTN_DBLCLK) {
            // Keeps the release that follows the double click from toggling the card again; that
            // release clears the flag.
            g_handShared.doubleClick = 1;
            uiCard* pressed = Own(m_pPressed);
            uiCard* target = pressed && pressed != card ? pressed : card;
            if (SelectSameRankRun(target->GetByte(), GetChildIndex(target)) != 0) Toggle(target);
            m_pPressed = nullptr;
            EndPress();
        } else if (state == BTN_LOST) {
            // Drop reads m_pDragStart, which EndPress clears, so this order matters.
            Drop();
            EndPress();
        }
        break;
    case EV_RBUTTON:
        if (state == BTN_DOWN) {
            // Update raises the flag while a card is held, so a right click during a press clears
            // the selection instead.
            if (g_handShared.press) {
                ClearSelection(1);
            } else {
                OnRightClick();
            }
        }
        break;
    case EV_CARD_LANDED:
        if (wparam != 0) {
            card->SetCard(card->GetByte());
            card->SetLandingValue(0);
        }
        // One counter for the cards of every hand.
        if (++g_handShared.landed >= CountCards()) {
            g_handShared.landed = 0;
            SendEvent(EV_HAND_SETTLED, 0, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

int uiPlayCards::Update(float dt)
{
    if (m_pDragStart) {
        if (Own(m_pDragStart)) {
            g_handShared.press = 1;
            DragFloating();
        } else {
            // The pressed card left the hand: the press cannot end on it.
            EndPress();
        }
    }
    return GUI::Update(dt);
}

void uiPlayCards::DragFloating()
{
    uiPlayCards* floating = m_pFloating;
    if (!floating) return;
    const int mx = GetMouseX(), my = GetMouseY();
    // Only sideways movement counts: 5 pixels either way shows nothing, 6 shows the floating hand,
    // and coming back hides it again.
    if (std::abs(mx - m_pressX) <= 5) {
        floating->Show(0);
        return;
    }
    if (!floating->IsVisible()) {
        floating->BringToFront();
        floating->Show(1);
        floating->Clear(1);
        std::uint8_t cards[kMaxHandCards];
        int count = 1;
        if (m_pDragStart->IsSelected()) {
            count = GetSelectedCards(cards, kMaxHandCards);
        } else {
            cards[0] = static_cast<std::uint8_t>(m_pDragStart->GetByte());
        }
        floating->SetCards(cards, count, 0, 1);
        floating->SetAlpha(150);
    }
    plat::RECT area{0, 0, 0, 0};
    GetRect(&area);
    // The left limit lies one m_xStep outside the area: with left 100 and a step of 20, a mouse at
    // 60 gives 80. Drop takes a floating x below the hand's own as a drop in front.
    const int x = std::min(std::max(mx, area.left - m_xStep), area.right);
    const int y = std::min(std::max(my, area.top), area.bottom);
    floating->SetAbsPosition(x, y);
}

void uiPlayCards::Drop()
{
    uiCard* start = Own(m_pDragStart);
    uiPlayCards* floating = m_pFloating;
    if (!start || !floating || floating->CountCards() < 1) return;
    uiCard* target = Own(m_pHovered);
    int after = 1;
    if (!target) {
        // With no card under the mouse only a drop left of the hand counts; it goes before the
        // card that FindCardBySelection(0) answers.
        if (floating->GetAbsX() >= GetAbsX()) return;
        target = FindCardBySelection(0);
        after = 0;
        if (!target) return;
    }
    // Collected before anything moves, because removing and inserting children shifts the indices
    // this loop walks.
    std::vector<uiCard*> moving;
    if (start->IsSelected()) {
        for (int i = 0; i < GetChildCount(); ++i) {
            uiCard* card = AsCard(GetChild(i));
            if (card && card->IsSelected()) moving.push_back(card);
        }
    } else {
        moving.push_back(start);
    }
    // A card cannot go next to itself.
    if (std::find(moving.begin(), moving.end(), target) != moving.end()) return;
    GUI* neighbour = target;
    // Moving A and B after T gives T A, then T A B; before T it gives A T, then A B T.
    for (uiCard* card : moving) {
        RemoveChild(card, 0);
        if (!InsertChild(card, 0, 0, neighbour, after)) {
            ReturnCardSprite(card);
            continue;
        }
        // After the target the block follows itself; before it, each goes
        // just below the target, so the block keeps its order either way.
        if (after) neighbour = card;
    }
    ArrangeNow();
}

// A non-null rect is a step of the band in progress and only updates the covered marks; a null one
// ends the band, with apply deciding whether the selection changes.
int uiPlayCards::SelectInRect(const plat::RECT* rect, int apply)
{
    std::vector<uiCard*> cards;
    for (int i = 0; i < GetChildCount(); ++i) {
        uiCard* card = AsCard(GetChild(i));
        if (card && card->IsVisible()) cards.push_back(card);
    }
    // Overlapped cards count by their visible strip only.
    auto meets = [&](uiCard* card) {
        plat::RECT hit{0, 0, 0, 0};
        card->GetRect(&hit);
        if (card != cards.back()) hit.right = std::min(hit.right, hit.left + m_xStep);
        plat::RECT common;
        return plat::IntersectRect(&common, &hit, &m_dragRect) != 0;
    };
    if (rect) {
        if (!plat::EqualRect(rect, &m_dragRect)) {
            m_dragRect = *rect;
            for (uiCard* card : cards)
                if (!card->IsSelected()) card->SetCovered(meets(card) ? 1 : 0);
        }
        return 1;
    }
    if (apply && !plat::IsRectEmpty(&m_dragRect)) {
        std::vector<uiCard*> unselected, selected;
        for (uiCard* card : cards) {
            card->SetCovered(0);
            if (!meets(card)) continue;
            (card->IsSelected() ? selected : unselected).push_back(card);
        }
        // One unselected card under the band is enough to select: a band over 3 unselected and 2
        // selected cards selects the 3, and the same band again deselects all 5.
        const bool select = !unselected.empty();
        const std::vector<uiCard*>& list = select ? unselected : selected;
        for (size_t i = 0; i < list.size(); ++i) {
            SetCardSelected(list[i], select ? 1 : 0, 0);
            for (size_t s = 0; s < i; ++s) list[i]->QueueMoveFront(0, 0);
        }
    }
    plat::SetRectEmpty(&m_dragRect);
    return 1;
}
