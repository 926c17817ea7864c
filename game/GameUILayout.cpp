// The game area's layout for a size: the seats, the children around them,
// each view's hand and play areas, the clock. Every division truncates
// towards zero, each term taken separately, as the table's arithmetic has
// always been done.
#include "game/GameUI.h"

#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "framework/social/uiHtmlView.h"
#include "game/GameDialogs.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiPlayCards.h"
#include "platform/Window.h"

namespace {

// Between a side hand moved up and its seat's counter.
constexpr int kSideHandGap = 3;

// The table's centre line: 432 of 805 pixels from the left.
int CentreX(int w) { return w * 432 / 805; }

// The platform window is at least 1024 pixels wide: the large seats.
bool LargeWindow(const GUI* control)
{
    plat::RECT client{};
    plat::HWND window = control->GetWindowHandle();
    if (window && plat::GetClientRect(window, &client)) return client.right - client.left >= 1024;
    return control->GetWidth() >= 1024;
}

} // namespace

void GameUI::OnSized(int w, int h)
{
    GameViewBase::OnSized(w, h);
    GameChildren& c = m_children;
    if (!c.bottomAdvert) return; // the children are not made yet

    c.shuffle->CenterOn(this, 30, 0);
    c.ownTrustSign->CenterOn(this, 0, 0);

    c.bottomAdvert->Show(1);
    c.bottomAdvert->SetSize(400, 22);
    c.bottomAdvert->SetPosition((w - 400) / 2, h - 25);

    c.effects[EFFECT_BOMB]->CenterOn(this, 0, 0);
    c.effects[EFFECT_HEMA]->CenterOn(this, 0, 0);
    c.effects[EFFECT_PAIR_RUN]->CenterOn(this, 100, 0);

    LayoutSeatPanels();
    LayoutChildren(w, h);

    for (int view = 0; view < kViewCount; ++view) {
        LayoutPlayArea(w, h, view);
        // A prop still flying lands at once at its receiver's seat.
        for (int kind = 0; kind < PROP_COUNT; ++kind) {
            GUI* prop = c.prop[view][kind];
            if (!prop || !prop->IsMoving()) continue;
            prop->ClearMoves();
            const int target = m_propTarget[view][kind] < kViewCount ? m_propTarget[view][kind] : view;
            int x = 0, y = 0;
            if (PropOnSeat(target, prop, &x, &y)) prop->SetPosition(x, y);
            prop->PlayAnimationFromStart(1, 1, IsSoundMuted());
        }
    }

    PlaceClock(c.clock->GetSeat());
    if (m_pServices) m_state.settings.screen = m_pServices->IsMaximized();
}

bool GameUI::GetSeatGeometry(int view, int* x, int* y, int* w, int* h) const
{
    if (view < 0 || view >= kViewCount) return false;
    const bool large = LargeWindow(this);
    const int sw = large ? 141 : 57;
    const int sh = large ? 179 : 111;
    const int m = large ? 22 : 59;
    const int ax = GetAbsX();
    const int ay = GetAbsY();
    const int W = GetWidth();
    const int H = GetHeight();
    int sx = 0, sy = 0;
    switch (view) {
    case 0:
        sx = ax + m - 10;
        sy = ay / 2 + H / 2 - sh / 2 - 27;
        break;
    case 1:
        sx = ax + m - 10;
        sy = ay / 2 + H - sh - 27;
        break;
    case 2:
        sx = ax + W - sw - m + 10;
        sy = ay / 2 + H / 2 - sh / 2 - 27;
        break;
    default:
        sx = CentreX(W) - sw / 2;
        sy = ay + m - 47;
        break;
    }
    if (x) *x = sx;
    if (y) *y = sy;
    if (w) *w = sw;
    if (h) *h = sh;
    return true;
}

void GameUI::LayoutSeatPanels()
{
    for (int view = 0; view < kViewCount; ++view) {
        SeatPanel* seat = m_children.seat[view];
        int x = 0, y = 0, w = 0, h = 0;
        if (!seat || !GetSeatGeometry(view, &x, &y, &w, &h)) continue;
        seat->SetPosition(x, y);
        seat->SetSize(w, h);
    }
}

void GameUI::LayoutChildren(int w, int h)
{
    GameChildren& c = m_children;
    if (!c.bottomAdvert) return;

    c.background->CenterOn(this, 30, 0);
    c.result->CenterOn(this, 30, -20);
    c.settings->CenterOn(this, 30, 0);
    c.refusalNotice->CenterOn(this, 30, 0);
    c.onlookerNotice->CenterOn(this, 30, 0);

    c.info->SetPosition(3, 3);
    LayoutSeats(w, h);

    c.historyDown->SetPosition(w - c.historyDown->GetWidth() - 6, 3);
    c.historyUp->SetPosition(w - c.historyUp->GetWidth() - 6, 3);
    c.history->SetPosition(c.historyUp->GetX() + 1, c.historyUp->GetY() + c.historyUp->GetHeight());

    // The right column, bottom up, 5 px apart.
    const int x = w - c.arrange->GetWidth() - 10;
    int y = h - c.arrange->GetHeight() - 10;
    c.arrange->SetPosition(x, y);
    for (uiButton* above : {c.lastRound, c.sort, c.trust}) {
        y -= above->GetHeight() + 5;
        above->SetPosition(x, y);
    }
    c.untrust->SetPosition(c.trust->GetX(), c.trust->GetY());
    c.seeCards->SetPosition(c.trust->GetX(), c.trust->GetY());
}

void GameUI::LayoutSeats(int w, int h)
{
    GameChildren& c = m_children;
    if (!c.bottomAdvert) return;
    const int cx = CentreX(w);

    c.start->SetPosition(cx - c.start->GetWidth() / 2, h - 220);

    for (int view = 0; view < kViewCount; ++view) {
        int x = 0, y = 0, sw = 0, sh = 0;
        (void)GetSeatGeometry(view, &x, &y, &sw, &sh); // views 0 to 3 always have one
        GUI* start = c.startSign[view];
        const int pw = c.passSign[view]->GetWidth();
        const int ph = c.passSign[view]->GetHeight();
        int px = 0, py = 0;
        switch (view) {
        case 0:
            start->SetPosition(x + sw + 15, y + 80);
            px = x + sw + 20;
            py = y + 80;
            c.shownHand[view]->SetPosition(10, y + sh + 5);
            break;
        case 1:
            start->SetPosition(cx - start->GetWidth() / 2, y - start->GetHeight() + 40);
            px = cx - pw / 2;
            py = y - ph - 40;
            break;
        case 2:
            start->SetPosition(x - start->GetWidth() - 15, y + 80);
            px = x - pw - 20;
            py = y + 80;
            c.shownHand[view]->SetPosition(w - c.shownHand[view]->GetWidth() - 10, y + sh + 5);
            break;
        default:
            start->SetPosition(cx - start->GetWidth() / 2, y + sh + 30);
            px = cx - pw / 2;
            py = y + sh + 30;
            c.shownHand[view]->SetPosition(x + sw + 10, y + sh / 2);
            break;
        }
        c.passSign[view]->SetPosition(px, py);
        c.passSign2[view]->SetPosition(px, py);
    }

    c.play->SetPosition(cx - c.play->GetWidth() / 2, h - 180);
    c.pass->SetPosition(c.play->GetX() - 5 - c.pass->GetWidth(), h - 180);
    c.hint->SetPosition(c.play->GetX() + c.play->GetWidth() + 5, h - 180);
    c.noRoar->SetPosition(cx - c.noRoar->GetWidth() - 2, h - 180);
    c.roar->SetPosition(cx + 2, h - 180);

    if (m_state.turn != 0) PlaceClock(ChairToView(m_state.turn - 1));
}

void GameUI::LayoutPlayArea(int w, int h, int view)
{
    GameChildren& c = m_children;
    int x = 0, y = 0, sw = 0, sh = 0;
    if (!c.bottomAdvert || !GetSeatGeometry(view, &x, &y, &sw, &sh)) return;
    uiPlayCards* hand = c.hand[view];
    uiPlayCards* play = c.playArea[view];
    uiPlayCards* previous = c.previousArea[view];
    hand->FitSize(m_state.cardsLeft[view]);
    play->FitSize(0);
    previous->FitSize(0);
    const int hw = hand->GetWidth(), hh = hand->GetHeight();
    const int pw = play->GetWidth(), ph = play->GetHeight();
    const int qw = previous->GetWidth(), qh = previous->GetHeight();
    switch (view) {
    case 0:
        hand->SetPosition(x + sw + 5, SideHandY(view, x + sw + 5, (h - hh) / 2, hw, hh));
        play->SetPosition(x + sw + 5, (h - ph) / 2 - 45);
        previous->SetPosition(x + sw + 5, (h - qh) / 2 + 45);
        break;
    case 1:
        hand->SetPosition((w - hw) / 2 + 50, h - hh - 29);
        play->SetPosition((w - pw) / 2, h - hh - 29 - ph + 6);
        previous->SetPosition((w - qw) / 2, h - hh - 29 - qh + 6);
        break;
    case 2:
        hand->SetPosition(w - sw - 107, SideHandY(view, w - sw - 107, (h - hh) / 2, hw, hh));
        play->SetPosition(w - sw - pw - 17, (h - ph) / 2 - 45);
        previous->SetPosition(w - sw - qw - 17, (h - qh) / 2 - 45);
        break;
    default:
        hand->SetPosition(x + sw + 5, 50);
        play->SetPosition((w - pw) / 2, TopPlayY((w - pw) / 2, 170, pw, ph));
        previous->SetPosition((w - qw) / 2, TopPlayY((w - qw) / 2, 170, qw, qh));
        break;
    }
}

bool GameUI::MeetsSeatCounter(int view, int x, int y, int w, int h, int* top, int* bottom) const
{
    const SeatPanel* seat = m_children.seat[view];
    const GUI* counter = seat ? seat->GetCounter() : nullptr;
    if (!counter) return false;
    const int left = counter->GetAbsX() - GetAbsX();
    *top = counter->GetAbsY() - GetAbsY();
    *bottom = *top + counter->GetHeight();
    return x < left + counter->GetWidth() && left < x + w && y < *bottom && *top - kSideHandGap < y + h;
}

int GameUI::SideHandY(int view, int x, int y, int handW, int handH) const
{
    // The seat's counter is wider than the seat and reaches into the
    // column of the side hand, whose backs would be drawn over the cards
    // left: a hand that would meet the counter ends above it.
    int top = 0, bottom = 0;
    return MeetsSeatCounter(view, x, y, handW, handH, &top, &bottom) ? top - kSideHandGap - handH : y;
}

int GameUI::TopPlayY(int x, int y, int areaW, int areaH) const
{
    // The top seat's rectangle follows the area's own place in the window
    // (lower in the kit, below the title bar) while its plays stand at a
    // fixed height: a play that would cover the seat's counter begins
    // below it.
    int top = 0, bottom = 0;
    return MeetsSeatCounter(3, x, y, areaW, areaH, &top, &bottom) ? bottom + kSideHandGap : y;
}

bool GameUI::PropOnSeat(int view, const GUI* prop, int* x, int* y) const
{
    // The seat rectangle is the game area's own, and the animations hang
    // from the top of the window's tree, which the area lies inside of
    // (below the title bar).
    int sx = 0, sy = 0, sw = 0, sh = 0;
    if (!prop || !GetSeatGeometry(view, &sx, &sy, &sw, &sh)) return false;
    const GUI* parent = prop->GetParent();
    *x = GetAbsX() - (parent ? parent->GetAbsX() : 0) + sx;
    *y = GetAbsY() - (parent ? parent->GetAbsY() : 0) + sy + sh - prop->GetHeight();
    return true;
}

void GameUI::PlaceClock(int view)
{
    TurnClock* clock = m_children.clock;
    if (!clock) return;
    int x = 0, y = 0, sw = 0, sh = 0;
    if (!GetSeatGeometry(view, &x, &y, &sw, &sh)) {
        clock->CenterOn(this, 30, 0);
        return;
    }
    const int cw = clock->GetWidth();
    const int ch = clock->GetHeight();
    switch (view) {
    case 0: clock->SetPosition(x + sw, y); break;
    case 1: clock->SetPosition(CentreX(GetWidth()) - cw / 2, m_children.play->GetY() - ch); break;
    case 2: clock->SetPosition(x - cw, y); break;
    default: clock->SetPosition(x + sw, 0); break;
    }
}
