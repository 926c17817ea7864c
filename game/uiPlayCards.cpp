// The hand control: settings, reading and changing its cards, layout and
// selection; and the card strip. The mouse side is in uiPlayCardsMouse.cpp.
//
// [SECTION] shared state and helpers
// [SECTION] uiPlayCards: settings and reading
// [SECTION] uiPlayCards: changing the cards
// [SECTION] uiPlayCards: layout
// [SECTION] uiPlayCards: selection
// [SECTION] CardStrip
#include "game/uiPlayCards.h"

#include <algorithm>
#include <vector>

#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "game/GameEvents.h"
#include "game/uiCard.h"
#include "game/uiPlayCardsShared.h"
#include "rules/CardInfo.h"

// [SECTION] shared state and helpers ---------------------------------------------

HandSharedState g_handShared;

// These three getters read one state object shared by all hands, so an answer may come from a
// press or a landing in another hand than the caller's.
int GetCardPressFlag() { return g_handShared.press; }
int GetLandedCount() { return g_handShared.landed; }
int GetDoubleClickFlag() { return g_handShared.doubleClick; }
// Assigning a freshly built state puts every shared field back to its initial value at once, so a
// field added to the struct is reset too.
void ResetHandSharedState() { g_handShared = HandSharedState{}; }

// The checked cast the loops here rely on: a hand may hold children that are not cards, and those,
// like null, give null. The class test has to come before the static_cast, which checks nothing
// itself.
uiCard* AsCard(GUI* control)
{
    return control && control->IsKindOf(&uiCard::kClass) ? static_cast<uiCard*>(control) : nullptr;
}

// Callers use the clamped count as a loop bound over the caller's bytes, so a negative count turns
// into no work and an overlong one is cut at the hand's limit.
int ClampCardCount(int n) { return std::clamp(n, 0, kMaxHandCards); }

// Decodes the byte afresh on each call. Two cards count as equal in rank when these numbers are
// equal, which is the comparison SelectSameRankRun makes.
int CardRankNumber(int byte)
{
    CardInfo info;
    info.DecodeCard(byte);
    return info.value;
}

// [SECTION] uiPlayCards: settings and reading ---------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiPlayCards, GUI);

uiPlayCards::uiPlayCards() = default;
uiPlayCards::~uiPlayCards() = default;

int uiPlayCards::OnInitialize(int w, int h)
{
    SetOwnHitTest(1);
    return GUI::OnInitialize(w, h);
}

void uiPlayCards::OnSized(int w, int h)
{
    // The base handles the new size first, so whoever receives the event finds that done.
    GUI::OnSized(w, h);
    SendEvent(EV_CARDS_SIZED, 0, 0);
}

void uiPlayCards::OnMoveFinished() { SendEvent(EV_HAND_MOVED, 0, 0); }

namespace {

// Stores the new value and hands back the old one, so a caller can change a setting for a while
// and restore it. Nothing is laid out again here: a new step or lift shows at the next
// arrangement.
int Exchange(int& field, int value)
{
    const int old = field;
    field = value;
    return old;
}

} // namespace

int uiPlayCards::SetLift(int lift) { return Exchange(m_lift, lift); }
int uiPlayCards::SetXStep(int step) { return Exchange(m_xStep, step); }
int uiPlayCards::SetRowStep(int step) { return Exchange(m_rowStep, step); }
int uiPlayCards::SetPerRow(int perRow) { return Exchange(m_perRow, perRow); }
int uiPlayCards::SetAnimated(int on) { return Exchange(m_bAnimate, on); }
int uiPlayCards::SetEnabledFlag(int on) { return Enable(on); }

int uiPlayCards::SetLinked(uiPlayCards* hand)
{
    // Only the pointer is kept; the linked hand is not owned, and null unlinks it.
    m_pFloating = hand;
    return 1;
}

int uiPlayCards::ClearLinked() { return m_pFloating ? m_pFloating->Clear(1) : 0; }

bool uiPlayCards::IsOwnCard(const GUI* control) const
{
    return control && control->GetParent() == this && control->IsKindOf(&uiCard::kClass);
}

// Every getter of a remembered card goes through this, since the stored pointers are not reset
// when a card leaves by Clear, RemoveCards or FindCard. The child index is looked up by address,
// so a stale pointer gives null without being dereferenced.
uiCard* uiPlayCards::Own(uiCard* card) const
{
    // Compared before it is read: a card that left the hand may be gone.
    return card && GetChildIndex(card) >= 0 ? card : nullptr;
}

uiCard* uiPlayCards::GetHoveredCard() const { return Own(m_pHovered); }
uiCard* uiPlayCards::GetAnchor() const { return Own(m_pAnchor); }
uiCard* uiPlayCards::GetDragStartCard() const { return Own(m_pDragStart); }

// Hidden cards are left out here and in the layout, so the extent and the slot positions are
// worked out for the cards on show.
int uiPlayCards::CountCards() const
{
    int n = 0;
    for (int i = 0; i < GetChildCount(); ++i) {
        uiCard* card = AsCard(GetChild(i));
        if (card && card->IsVisible()) ++n;
    }
    return n;
}

// Visibility is not tested here, so a hidden card showing the back counts as well, unlike in
// CountCards.
int uiPlayCards::HasFaceDownCards() const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        uiCard* card = AsCard(GetChild(i));
        if (card && card->GetByte() == kCardBack) return 1;
    }
    return 0;
}

namespace {

// selected: -1 every visible card, else those whose flag equals it.
int CollectBytes(const uiPlayCards& hand, std::uint8_t* buffer, int max, int selected)
{
    if (!buffer) return 0;
    int n = 0;
    // The bound on n stops the walk as soon as the buffer is full; a max of 0 or less writes
    // nothing.
    for (int i = 0; i < hand.GetChildCount() && n < max; ++i) {
        uiCard* card = AsCard(hand.GetChild(i));
        if (!card || !card->IsVisible()) continue;
        if (selected >= 0 && card->IsSelected() != selected) continue;
        buffer[n++] = static_cast<std::uint8_t>(card->GetByte());
    }
    return n;
}

} // namespace

int uiPlayCards::GetCards(std::uint8_t* buffer, int max) const { return CollectBytes(*this, buffer, max, -1); }
int uiPlayCards::GetSelectedCards(std::uint8_t* buffer, int max) const { return CollectBytes(*this, buffer, max, 1); }
int uiPlayCards::GetUnselectedCards(std::uint8_t* buffer, int max) const
{
    return CollectBytes(*this, buffer, max, 0);
}

// Any nonzero argument means selected. The first match in child order wins, hidden cards included.
uiCard* uiPlayCards::FindCardBySelection(int selected) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        uiCard* card = AsCard(GetChild(i));
        if (card && card->IsSelected() == (selected ? 1 : 0)) return card;
    }
    return nullptr;
}

uiCard* uiPlayCards::NextCard(const GUI* card) const
{
    // A control that is not a child has index -1, so adding 1 gives 0, which the next line tells
    // apart from the legitimate start at 0 for a null card.
    int i = card ? GetChildIndex(const_cast<GUI*>(card)) + 1 : 0;
    if (card && i == 0) return nullptr; // not a child
    for (; i < GetChildCount(); ++i) {
        if (uiCard* next = AsCard(GetChild(i))) return next;
    }
    return nullptr;
}

uiCard* uiPlayCards::PrevCard(const GUI* card) const
{
    // No separate test is needed for a stranger or for the bottom child: both give a negative
    // start, the loop does not run and the answer is null.
    int i = card ? GetChildIndex(const_cast<GUI*>(card)) - 1 : GetChildCount() - 1;
    for (; i >= 0; --i) {
        if (uiCard* prev = AsCard(GetChild(i))) return prev;
    }
    return nullptr;
}

// With the default steps and kind 1, ten cards in one row take 70 + 9 * 30 = 340 by 18 + 90 = 108.
// At four per row they make three rows: 70 + 3 * 30 = 160 by 18 + 2 * 30 + 90 = 168. Either
// pointer may be null.
void uiPlayCards::GetExtent(int* w, int* h, int count) const
{
    const int cw = m_cardKind == 1 ? 70 : 90;
    const int ch = m_cardKind == 1 ? 90 : 70;
    // If the count is still 0 after this, the size stays that of a single card, without room for
    // the lift.
    if (count <= 0) count = CountCards();
    int width = cw, height = ch;
    if (count > 0) {
        int cols = count, rows = 1;
        if (m_perRow > 0 && m_perRow < count) {
            cols = m_perRow;
            // Rounds up, so a partly filled last row counts as a full one: ten cards at four per
            // row give 13 / 4 = 3.
            rows = (count + m_perRow - 1) / m_perRow;
        }
        width = cw + (cols - 1) * m_xStep;
        height = m_lift + (rows - 1) * m_rowStep + ch;
    }
    if (w) *w = width;
    if (h) *h = height;
}

int uiPlayCards::FitSize(int count)
{
    int w = 0, h = 0;
    GetExtent(&w, &h, count);
    return SetSize(w, h);
}

// Kind 2 stacks its rows upwards, so row 0 needs a starting height that leaves room for the
// others. Taking the card height of 70 off the extent leaves the lift and the row steps: two rows
// with the defaults give 18 + 30 = 48. Other kinds start at 0. The 70 must agree with the height
// in GetExtent.
int uiPlayCards::BaseLine(int n) const
{
    if (m_cardKind != 2 || n <= 0) return 0;
    int h = 0;
    GetExtent(nullptr, &h, n);
    return h - 70;
}

// Example for kind 1 with the default steps and four per row: k = 5 falls in row 1, column 1, so x
// is 30 and y is 30 when selected, or 30 + 18 = 48 when not. A selected card is thus the higher
// one, as y grows downwards.
plat::POINT uiPlayCards::SlotOf(int k, int n, int selected) const
{
    const int row = m_perRow > 0 ? k / m_perRow : 0;
    const int col = m_perRow > 0 ? k % m_perRow : k;
    const int rowOffset = m_cardKind == 2 ? -row * m_rowStep : row * m_rowStep;
    return plat::POINT{col * m_xStep, BaseLine(n) + rowOffset + (selected ? 0 : m_lift)};
}

plat::POINT* uiPlayCards::NextSlotPosition(plat::POINT* out, int extra) const
{
    if (!out) return nullptr;
    const int m = CountCards() + extra;
    int x = 0, y = BaseLine(m), inRow = 0;
    // Walks the slots one by one, wrapping to x = 0 after each full row. With three cards in all,
    // no row limit and a step of 30, x ends at 90. A total of 0 or less leaves the starting point.
    for (int step = 0; step < m; ++step) {
        ++inRow;
        if (m_perRow > 0 && inRow == m_perRow) {
            inRow = 0;
            x = 0;
            y += m_cardKind == 2 ? -m_rowStep : m_rowStep;
        } else {
            x += m_xStep;
        }
    }
    *out = plat::POINT{x, y};
    return out;
}

// [SECTION] uiPlayCards: changing the cards -------------------------------------

int uiPlayCards::AddCard(uiCard* card, int arrange)
{
    if (!card || !card->IsKindOf(&uiCard::kClass)) return 0;
    // Detached before the slot is worked out, so a card that already sits in this hand is not
    // counted twice.
    card->RemoveFromParent(0);
    plat::POINT at{0, 0};
    NextSlotPosition(&at, 1);
    if (!AppendChild(card, at.x, at.y)) {
        // Cards are never dropped: one that no hand takes waits in its pool.
        ReturnCardSprite(card);
        return 0;
    }
    if (arrange) Arrange(0, 1);
    return 1;
}

int uiPlayCards::AddCards(const std::uint8_t* bytes, int n, int arrange)
{
    n = ClampCardCount(n);
    if (!bytes) return 0;
    int added = 0;
    for (int i = 0; i < n; ++i) {
        // Ownership leaves the smart pointer here. AddCard then either attaches the card or
        // returns it to its pool, so a failure needs no clean-up in this loop, and the card must
        // not be touched after one.
        uiCard* card = GetCardSprite(m_cardKind).release();
        if (!card || !AddCard(card, arrange)) continue;
        card->SetCard(bytes[i]);
        ++added;
    }
    return added;
}

void uiPlayCards::Deselect(uiCard* card)
{
    card->SetSelectedFlag(0);
    card->OnSelectChanged(0, 1);
    card->HideCursor();
    // Unselected cards sit lower by the lift, so clearing the flag must also move the card down by
    // that much.
    card->SetPosition(card->GetX(), card->GetY() + m_lift);
    m_pAnchor = nullptr;
}

int uiPlayCards::SetCards(const std::uint8_t* bytes, int n, int faceDown, int arrange)
{
    // The old cards go back before new ones are asked for. Null bytes therefore leave an empty
    // hand, which is still arranged if asked.
    Clear(0);
    n = ClampCardCount(n);
    int set = 0;
    for (int i = 0; bytes && i < n; ++i) {
        uiCard* card = GetCardSprite(m_cardKind).release();
        if (!card) continue;
        if (!AppendChild(card, 0, 0)) {
            ReturnCardSprite(card);
            continue;
        }
        if (faceDown) {
            card->SetCardFaceDown(bytes[i]);
        } else {
            card->SetCard(bytes[i]);
        }
        // A sprite may arrive with its selected flag set; a newly dealt hand must start with
        // nothing selected.
        if (card->IsSelected()) Deselect(card);
        ++set;
    }
    if (arrange) Arrange(1, 1);
    return set;
}

int uiPlayCards::Clear(int arrange)
{
    // The children are sorted into two lists first, because removing them while walking by index
    // would shift the rest and skip some.
    std::vector<uiCard*> cards;
    std::vector<GUI*> others;
    for (int i = 0; i < GetChildCount(); ++i) {
        GUI* child = GetChild(i);
        if (uiCard* card = AsCard(child)) {
            card->SetCard(0);
            cards.push_back(card);
        } else {
            others.push_back(child);
        }
    }
    // Nothing else owns what is not a card: it goes with the detachment.
    for (GUI* other : others) RemoveChild(other, 1);
    // The remaining children are all cards, so they are detached without being deleted and then
    // handed to the pool through the saved list.
    RemoveAllChildren(0);
    for (uiCard* card : cards) ReturnCardSprite(card);
    if (arrange) Arrange(0, 1);
    return static_cast<int>(cards.size());
}

// Each byte takes at most one card, so listing a byte twice removes two cards that have it. A byte
// with no match is passed over, and the answer is the number really taken.
int uiPlayCards::RemoveCards(const std::uint8_t* bytes, int n, int arrange)
{
    n = ClampCardCount(n);
    std::vector<uiCard*> aside;
    for (int i = 0; bytes && i < n; ++i) {
        for (int c = 0; c < GetChildCount(); ++c) {
            uiCard* card = AsCard(GetChild(c));
            if (!card || card->GetByte() != bytes[i]) continue;
            // Cards set aside are still children during the search and now have byte 0, so without
            // this test a 0 in the list could take the same card again.
            if (std::find(aside.begin(), aside.end(), card) != aside.end()) continue;
            card->SetCard(0);
            aside.push_back(card);
            break;
        }
    }
    for (uiCard* card : aside) ReturnCardSprite(card);
    if (arrange) Arrange(0, 1);
    return static_cast<int>(aside.size());
}

namespace {

// The first visible card of hand that matches: selected -1 any flag.
uiCard* FirstVisible(const uiPlayCards& hand, int byte, int selected)
{
    for (int i = 0; i < hand.GetChildCount(); ++i) {
        uiCard* card = AsCard(hand.GetChild(i));
        if (!card || !card->IsVisible()) continue;
        if (byte >= 0 && card->GetByte() != byte) continue;
        if (selected >= 0 && card->IsSelected() != selected) continue;
        return card;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<uiCard> uiPlayCards::FindCard(int byte, int arrange)
{
    // The mask keeps a negative byte from being read as the wildcard of FirstVisible: -1 becomes
    // 255 and is searched for as a value. Only the third try passes a real -1.
    uiCard* card = FirstVisible(*this, byte & 0xFF, 1);
    if (!card) card = FirstVisible(*this, byte & 0xFF, 0);
    if (!card) card = FirstVisible(*this, -1, -1);
    if (!card) return nullptr;
    // Saved while the card is still attached, since its absolute position depends on the parent it
    // is about to leave. The removal does not delete the card, so the returned pointer can own it.
    card->SaveHome(nullptr, nullptr);
    RemoveChild(card, 0);
    if (arrange) Arrange(0, 1);
    return std::unique_ptr<uiCard>(card);
}

std::unique_ptr<uiCard> uiPlayCards::TakeFirstCard(int arrange)
{
    uiCard* card = FirstVisible(*this, -1, -1);
    if (!card) return nullptr;
    card->SaveHome(nullptr, nullptr);
    RemoveChild(card, 0);
    if (arrange) Arrange(0, 1);
    return std::unique_ptr<uiCard>(card);
}

// Sets each visible card to the byte it already has, which sends it through SetCard again without
// changing the hand.
void uiPlayCards::RefreshFaces()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        uiCard* card = AsCard(GetChild(i));
        if (card && card->IsVisible()) card->SetCard(card->GetByte());
    }
}

int uiPlayCards::SetAlpha(int alpha)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        GUI* child = GetChild(i);
        if (uiCard* card = AsCard(child)) {
            card->SetAlpha(alpha);
        } else {
            child->SetAlpha(alpha, 0, -1);
        }
    }
    return 1;
}

// [SECTION] uiPlayCards: layout -------------------------------------------------

namespace {

// The visible cards in child order.
std::vector<uiCard*> VisibleCards(const uiPlayCards& hand)
{
    std::vector<uiCard*> cards;
    for (int i = 0; i < hand.GetChildCount(); ++i) {
        uiCard* card = AsCard(hand.GetChild(i));
        if (card && card->IsVisible()) cards.push_back(card);
    }
    return cards;
}

} // namespace

// Slots are numbered over visible cards only, so a hidden card leaves no gap. Selected cards keep
// their raised place. Moves are used only when the hand is animated and the caller did not ask for
// an immediate layout.
void uiPlayCards::Arrange(int immediate, int noQueue)
{
    Invalidate(nullptr, 1);
    const std::vector<uiCard*> cards = VisibleCards(*this);
    const int n = static_cast<int>(cards.size());
    for (int k = 0; k < n; ++k) {
        uiCard* card = cards[k];
        const plat::POINT slot = SlotOf(k, n, card->IsSelected());
        if (immediate || !m_bAnimate) {
            // Queued moves are dropped before the card is placed, or they would carry it away from
            // its slot again.
            card->ClearMoves();
            card->SetPosition(slot.x, slot.y);
        } else {
            card->MoveToDecel(slot.x, slot.y, 20, noQueue ? 0 : 1);
        }
    }
    Invalidate(nullptr, 1);
}

void uiPlayCards::ArrangeAlt(int immediate, int value)
{
    Invalidate(nullptr, 1);
    const std::vector<uiCard*> cards = VisibleCards(*this);
    // Every card gets the value before the first one is moved, whichever way the cards are then
    // placed.
    for (uiCard* card : cards) card->SetLandingValue(value);
    const int n = static_cast<int>(cards.size());
    for (int k = 0; k < n; ++k) {
        uiCard* card = cards[k];
        const plat::POINT slot = SlotOf(k, n, card->IsSelected());
        if (immediate || !m_bAnimate) {
            card->ClearMoves();
            card->SetPosition(slot.x, slot.y);
        } else {
            card->MoveToDecel(slot.x, slot.y, 10, 0);
        }
    }
    Invalidate(nullptr, 1);
}

void uiPlayCards::ArrangeNow() { Arrange(1, 1); }

void uiPlayCards::ArrangeAt(int x, int y, int immediate)
{
    Invalidate(nullptr, 1);
    for (uiCard* card : VisibleCards(*this)) {
        // Here y is the height of a selected card; the others go lower by the lift, as in SlotOf.
        const int cy = card->IsSelected() ? y : y + m_lift;
        if (immediate || !m_bAnimate) {
            card->ClearMoves();
            card->SetPosition(x, cy);
        } else {
            card->MoveToDecel(x, cy, m_moveSteps, 0);
        }
    }
    Invalidate(nullptr, 1);
}

// [SECTION] uiPlayCards: selection ------------------------------------------------

int uiPlayCards::SetCardSelected(uiCard* card, int on, int immediate)
{
    if (!card) return 0;
    on = on ? 1 : 0;
    // An unchanged flag must end here: going on would shift the card by the lift a second time.
    if (card->IsSelected() == on) return on;
    plat::POINT at{card->GetX(), card->GetY()};
    if (card->IsMoving()) {
        // A moving card is measured from where it is heading, not from where it is now. A card on
        // its way to y = 18 that gets selected with a lift of 18 must end at 0, wherever it was
        // caught.
        card->GetMoveTarget(&at);
        card->ClearMoves();
    }
    card->SetSelectedFlag(on);
    card->OnSelectChanged(on, immediate);
    card->HideCursor();
    at.y += on ? -m_lift : m_lift;
    if (immediate || !m_bAnimate) {
        card->SetPosition(at.x, at.y);
    } else {
        card->MoveToDecel(at.x, at.y, 10, 0);
    }
    // The last card selected becomes the anchor; deselecting any card clears it, even if another
    // one was the anchor.
    m_pAnchor = on ? card : nullptr;
    return on ? 0 : 1;
}

int uiPlayCards::ClearSelection(int immediate)
{
    int k = 0;
    for (uiCard* card : VisibleCards(*this)) {
        if (!card->IsSelected()) continue;
        SetCardSelected(card, 0, immediate);
        ++k;
        // The cards drop one after another.
        if (!immediate && m_bAnimate)
            for (int i = 0; i < k; ++i) card->QueueMoveFront(0, 0);
    }
    // Covers the case where no card was selected and SetCardSelected was never called.
    m_pAnchor = nullptr;
    return k;
}

int uiPlayCards::SelectCards(const std::uint8_t* bytes, int n)
{
    ClearSelection(0);
    n = ClampCardCount(n);
    if (n == 0 || !bytes) return 0;
    int j = 0;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < GetChildCount(); ++c) {
            uiCard* card = AsCard(GetChild(c));
            // Skipping selected cards makes equal bytes pick different cards: two equal bytes
            // select two cards, if the hand has them.
            if (!card || card->GetByte() != bytes[i] || card->IsSelected()) continue;
            SetCardSelected(card, 1, 0);
            ++j;
            if (m_bAnimate)
                for (int s = 0; s < j; ++s) card->QueueMoveFront(0, 0);
            break;
        }
    }
    return j;
}

// For neighbours of ranks 5, 7, 7, 7, 9 with index 2 and a byte of rank 7, the middle card is
// selected, then the one on each side, and the walk stops at the 5 and the 9. The card at index is
// itself selected without its rank being compared.
int uiPlayCards::SelectSameRankRun(int byte, int index)
{
    GUI* child = GetChild(index);
    if (!child) return 1;
    uiCard* card = AsCard(child);
    if (!card) return 0;
    int selected = 0;
    if (!card->IsSelected()) {
        SetCardSelected(card, 1, 0);
        ++selected;
    }
    const int wanted = CardRankNumber(byte);
    // From the card outwards, each way until a card of another rank, one
    // selected already or one that is not a card byte.
    auto walk = [&](int from, int step) {
        for (int i = from; i >= 0 && i < GetChildCount(); i += step) {
            uiCard* next = AsCard(GetChild(i));
            // A child that is not a card does not break the run; the walk steps over it.
            if (!next) continue;
            const int b = next->GetByte();
            if (b < 1 || b > 54) break;
            if (CardRankNumber(b) != wanted || next->IsSelected()) break;
            SetCardSelected(next, 1, 0);
            ++selected;
        }
    };
    walk(index - 1, -1);
    walk(index + 1, 1);
    if (selected == 0) return 1;
    // Sent once after both walks, so the receiver sees the whole run selected and not one event
    // per card.
    SendEvent(EV_CARD_SELECTION, 0, 0);
    return 0;
}

int uiPlayCards::OnRightClick() { return SendEvent(EV_CARD_RCLICK, 0, 0); }

// [SECTION] CardStrip -------------------------------------------------------------

CardStrip::CardStrip() = default;
CardStrip::~CardStrip() = default;

int CardStrip::SetPerRow(int n)
{
    const int old = m_perRow;
    // Held to at least 1 because SetCards divides by it and takes remainders with it.
    m_perRow = n < 1 ? 1 : n;
    return old;
}

void CardStrip::SetAlpha(int alpha)
{
    for (int i = 0; i < GetChildCount(); ++i) GetChild(i)->SetAlpha(alpha, 0, -1);
}

int CardStrip::SetCards(const std::uint8_t* bytes, int n)
{
    ReleaseChildControls(this);
    IAnimation* faces = GetAnimation("game.cardfaces");
    if (!faces) return 0;
    const int fw = faces->GetFrameWidth(0), fh = faces->GetFrameHeight(0);
    // The steps are taken from the frame size the first time only and kept for later calls.
    if (m_xStep == 0) m_xStep = fw;
    if (m_rowStep == 0) m_rowStep = fh;
    n = ClampCardCount(n);
    int x = 0, y = 0;
    for (int i = 1; bytes && i <= n; ++i) {
        std::unique_ptr<GUI> image = GetSmallCard(bytes[i - 1]);
        // The first image that cannot be made or attached ends the strip, so no gap is left in it.
        // An image that was not attached is freed by its smart pointer.
        if (!image) break;
        if (!AppendChild(image.get(), x, y)) break;
        (void)image.release(); // the strip owns it now
        if (i % m_perRow == 0) {
            y += m_rowStep;
            x = 0;
        } else {
            x += m_xStep;
        }
    }
    const int c = GetChildCount();
    int cols = c, rows = 1;
    // Sized from the images really placed, not from n. At ten per row, 23 images give 10 columns
    // and (23 + 9) / 10 = 3 rows; fewer than a full row gives just as many columns as images.
    if (c >= m_perRow) {
        cols = m_perRow;
        rows = (c + m_perRow - 1) / m_perRow;
    }
    SetSize(fw + (cols - 1) * m_xStep, fh + (rows - 1) * m_rowStep);
    return c;
}
