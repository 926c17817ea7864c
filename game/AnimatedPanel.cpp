// The animated panel: rounded queued moves, the slide-and-fade transition
// run from the update pass, and the zoom drawn through a clip rectangle.
#include "game/AnimatedPanel.h"

#include <algorithm>

#include "engine/gui/uiTextCtrl.h"
#include "game/GameEvents.h"

namespace {

// num / den to the nearest integer, halves away from zero; den > 0. Wide
// enough for any int distance times a squared int step count.
int RoundDiv(__int128 num, __int128 den)
{
    // The sign is set aside because integer division cuts toward zero. For 5 / 2 the sum is (10 +
    // 2) / 4 = 3, and -5 / 2 gives -3 by the same path.
    const bool negative = num < 0;
    const __int128 magnitude = negative ? -num : num;
    const __int128 rounded = (2 * magnitude + den) / (2 * den);
    return static_cast<int>(negative ? -rounded : rounded);
}

// The position after step i of n along a distance d, as a curve places it.
int CurvePosition(MoveCurve curve, long long d, long long i, long long n)
{
    switch (curve) {
    case MoveCurve::Even:
        return RoundDiv(static_cast<__int128>(d) * i, n);
    case MoveCurve::Accel:
        // The casts come first so that the products are formed in 128 bits. A distance of 100 in 4
        // steps gives 6, 25, 56, 100.
        return RoundDiv(static_cast<__int128>(d) * i * i, static_cast<__int128>(n) * n);
    case MoveCurve::Decel:
    default: {
        // Decel works from the distance still to go: 100 in 4 steps leaves 56, 25, 6, 0 and so
        // gives 44, 75, 94, 100.
        const long long rest = n - i;
        return static_cast<int>(d - RoundDiv(static_cast<__int128>(d) * rest * rest, static_cast<__int128>(n) * n));
    }
    }
}

int QueueCurves(GUI* control, int x, int y, int steps, int append, MoveCurve curveX, MoveCurve curveY)
{
    if (steps <= 0) return 0;
    if (x == control->GetX() && y == control->GetY()) {
        control->QueueMove(0, 0);
        return 1;
    }
    // The current position is only the default start; with append, GetMoveTarget replaces it by
    // the end of the queued steps.
    plat::POINT start{control->GetX(), control->GetY()};
    if (append) {
        control->GetMoveTarget(&start);
    } else {
        control->ClearMoves();
    }
    // Widened before subtracting, so that two far apart int positions cannot overflow.
    const long long dx = static_cast<long long>(x) - start.x;
    const long long dy = static_cast<long long>(y) - start.y;
    int lastX = 0, lastY = 0;
    for (int i = 1; i <= steps; ++i) {
        const int px = CurvePosition(curveX, dx, i, steps);
        const int py = CurvePosition(curveY, dy, i, steps);
        // Each queued step is the difference of two rounded positions, so rounding errors do not
        // add up: 10 in 4 even steps queues 3, 2, 3, 2 and ends exactly on 10.
        control->QueueMove(px - lastX, py - lastY);
        lastX = px;
        lastY = py;
    }
    control->QueueMove(0, 0);
    return 1;
}

} // namespace

int QueueRoundedMove(GUI* control, int x, int y, int steps, int append, MoveCurve curve)
{
    return control ? QueueCurves(control, x, y, steps, append, curve, curve) : 0;
}

AnimatedPanel::AnimatedPanel() = default;
AnimatedPanel::~AnimatedPanel() = default;

// [SECTION] moves ------------------------------------------------------------

int AnimatedPanel::MoveTo(int x, int y, int steps, int append)
{
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Even);
}

int AnimatedPanel::MoveToAccel(int x, int y, int steps, int append)
{
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Accel);
}

int AnimatedPanel::MoveToDecel(int x, int y, int steps, int append)
{
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Decel);
}

int AnimatedPanel::MoveArc(int x, int y, int steps, int append)
{
    // Falling: slow at the top, fast below; rising: fast first, then slow.
    const MoveCurve vertical = y > GetY() ? MoveCurve::Accel : MoveCurve::Decel;
    return QueueCurves(this, x, y, steps, append, MoveCurve::Even, vertical);
}

int AnimatedPanel::Swing(int, int, int, int, float) { return 0; }

// [SECTION] transition -------------------------------------------------------

int AnimatedPanel::StartTransition(int moveKind, int fadeKind, int growStyle, int x, int y, int steps, int show)
{
    // This path sends no EV_TRANSITION_END, so a caller that waits for the event needs at least
    // one step.
    if (steps <= 0) {
        // A running transition would otherwise undo this at its end.
        StopTransition();
        Show(show);
        return 1;
    }
    m_bTransitionActive = 1;
    // A new transition replaces a running one and starts from wherever the panel stands now.
    m_alphaQueue.clear();
    m_positionQueue.clear();
    m_growQueue.clear();
    m_transition = Transition{moveKind, fadeKind, growStyle, GetX(), GetY(), x, y, steps};
    const int startX = GetX(), startY = GetY();
    if (moveKind == 1 && (x != startX || y != startY)) {
        const long long dx = static_cast<long long>(x) - startX;
        const long long dy = static_cast<long long>(y) - startY;
        // These are absolute positions, not differences as in QueueCurves, because Update hands
        // them straight to SetPosition.
        for (int i = 1; i <= steps; ++i)
            m_positionQueue.push_back(plat::POINT{startX + CurvePosition(MoveCurve::Even, dx, i, steps),
                                                  startY + CurvePosition(MoveCurve::Even, dy, i, steps)});
        // The target is queued once more, which makes steps + 1 entries, as many as the fade has,
        // so both run out in the same Update.
        m_positionQueue.push_back(plat::POINT{x, y});
    }
    if (fadeKind == 1) {
        for (int i = 0; i < steps; ++i) {
            // With 5 steps, showing queues 0, 51, 102, 153, 204 and then 255 below; hiding queues
            // 255, 204, 153, 102, 51 and then 0.
            const int level = static_cast<int>(static_cast<long long>(i) * 255 / steps);
            m_alphaQueue.push_back(static_cast<std::uint8_t>(show ? level : 255 - level));
        }
        m_alphaQueue.push_back(show ? 255 : 0);
    }
    // With neither a slide nor a fade the queues are empty, and the next Update ends the
    // transition at once.
    return 1;
}

int AnimatedPanel::SetTransition(int moveKind, int fadeKind, int growStyle, int x, int y, int steps)
{
    // The start is left at 0 because StartTransition takes the position the panel has at the
    // replay.
    m_stored = Transition{moveKind, fadeKind, growStyle, 0, 0, x, y, steps};
    return 1;
}

int AnimatedPanel::ReplayTransition(int show)
{
    // Before the first SetTransition the stored step count is 0, so a replay then shows or hides
    // at once.
    const Transition& t = m_stored;
    return Transit(show, t.moveKind, t.fadeKind, t.growStyle, t.targetX, t.targetY, t.steps);
}

int AnimatedPanel::Transit(int show, int moveKind, int fadeKind, int growStyle, int x, int y, int steps)
{
    // EndTransition decides by this flag whether the panel stays or is hidden. StartTransition
    // does not set it, so a direct call ends by the flag of the last Transit.
    m_bShowing = show ? 1 : 0;
    return StartTransition(moveKind, fadeKind, growStyle, x, y, steps, show);
}

void AnimatedPanel::SetAlphaTree(int alpha, GUI* control)
{
    if (!control) return;
    control->SetAlpha(alpha, 0, -1);
    if (control->IsKindOf(&uiTextCtrl::kClass)) {
        auto* text = static_cast<uiTextCtrl*>(control);
        const std::uint32_t colour = text->GetTextColor();
        // Only the top byte changes: alpha 128 turns 0xFFFFCC00 into 0x80FFCC00.
        text->SetTextColor((colour & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha & 0xFF) << 24));
    }
    for (int i = 0; i < control->GetChildCount(); ++i)
        SetAlphaTree(alpha, control->GetChild(i));
}

void AnimatedPanel::SetFullSize(int w, int h)
{
    m_fullWidth = w;
    m_fullHeight = h;
}

void AnimatedPanel::Reserved() {}

int AnimatedPanel::SetGrowSteps(int, int) { return 0; }

int AnimatedPanel::IsTransitionActive() const { return m_bTransitionActive; }

int AnimatedPanel::IsShowing() const { return m_bShowing; }

void AnimatedPanel::StopTransition()
{
    // Unlike EndTransition, this sends no event and leaves alpha, size and visibility as the last
    // step set them.
    m_bTransitionActive = 0;
    m_alphaQueue.clear();
    m_positionQueue.clear();
    m_growQueue.clear();
}

void AnimatedPanel::EndTransition()
{
    m_bTransitionActive = 0;
    if (!m_bShowing) {
        // A fade out ends at alpha 0; the tree is made opaque again so that a later Show without a
        // fade is not invisible.
        SetAlphaTree(255, this);
        if (m_fullWidth > 0 || m_fullHeight > 0) SetSize(m_fullWidth, m_fullHeight);
        Show(0);
    } else {
        Show(1);
    }
    // Sent last, with the flag already cleared, so that a receiver may start the next transition
    // without the code above undoing it.
    SendEvent(EV_TRANSITION_END, static_cast<plat::WPARAM>(m_bShowing), 0);
}

// [SECTION] zoom -------------------------------------------------------------

int AnimatedPanel::SetStyle(int style)
{
    const int old = m_style;
    m_style = style;
    return old;
}

int AnimatedPanel::GetStyle() const { return m_style; }

int AnimatedPanel::SetZoomSteps(int steps)
{
    const int old = m_zoom.steps;
    // A negative count is stored as given; PrepareZoomIncrements then uses 20 in its place.
    m_zoom.steps = steps == 0 ? 20 : steps;
    return old;
}

int AnimatedPanel::GetZoomSteps() const { return m_zoom.steps; }

void AnimatedPanel::PrepareZoomIncrements(int w, int h)
{
    const int n = m_zoom.steps > 0 ? m_zoom.steps : 20;
    // At least 1, or a panel smaller than the step count would never finish: 15 / 20 is 0. The
    // corner moves by half the size's increment to keep the rectangle centred: width 200 in 20
    // steps gives 10 and 5.
    m_zoom.incW = std::max(1, w / n);
    m_zoom.incH = std::max(1, h / n);
    m_zoom.incX = std::max(1, (w / 2) / n);
    m_zoom.incY = std::max(1, (h / 2) / n);
}

void AnimatedPanel::PrepareZoomIn()
{
    const int X = GetAbsX(), Y = GetAbsY(), W = GetWidth(), H = GetHeight();
    m_zoom.w = 0;
    m_zoom.h = 0;
    // The rectangle starts empty at the centre and its corner travels to the panel's top left, in
    // the absolute coordinates of this moment.
    m_zoom.x = X + W / 2;
    m_zoom.y = Y + H / 2;
    m_zoom.targetX = X;
    m_zoom.targetY = Y;
    PrepareZoomIncrements(W, H);
}

void AnimatedPanel::PrepareZoomOut()
{
    const int X = GetAbsX(), Y = GetAbsY(), W = GetWidth(), H = GetHeight();
    m_zoom.w = W;
    m_zoom.h = H;
    m_zoom.x = X;
    m_zoom.y = Y;
    m_zoom.targetX = X + W / 2;
    m_zoom.targetY = Y + H / 2;
    PrepareZoomIncrements(W, H);
}

void AnimatedPanel::ZoomIn()
{
    m_zoom.active = 1;
    m_zoom.mode = 1;
    // Update steps the zoom only in style 2, so that style must be set or the panel stays
    // disabled. The rectangle is prepared before Show, so no old one can be drawn.
    PrepareZoomIn();
    Show(1);
    Enable(0);
}

void AnimatedPanel::ZoomOut()
{
    m_zoom.active = 1;
    m_zoom.mode = 2;
    // The panel stays shown while it shrinks; StepZoom hides it at the end. Style 2 is needed here
    // as well.
    PrepareZoomOut();
    Enable(0);
}

plat::RECT AnimatedPanel::GetZoomRect() const
{
    return plat::RECT{m_zoom.x, m_zoom.y, m_zoom.x + m_zoom.w, m_zoom.y + m_zoom.h};
}

// Each part moves by its increment and stops on its end value; the last
// step is cut short rather than passing it, so the rectangle never leaves
// the panel.
void AnimatedPanel::StepZoom()
{
    Zoom& z = m_zoom;
    const int W = GetWidth(), H = GetHeight();
    if (z.mode == 1) {
        z.w = std::min(z.w + z.incW, W);
        z.h = std::min(z.h + z.incH, H);
        z.x = std::max(z.x - z.incX, z.targetX);
        z.y = std::max(z.y - z.incY, z.targetY);
        // All four values must arrive, since the divisions cut off remainders and size and corner
        // may need different numbers of steps.
        if (z.w == W && z.h == H && z.x == z.targetX && z.y == z.targetY) {
            z.active = 0;
            Enable(1);
        }
    } else if (z.mode == 2) {
        // The size stops at one increment, not at 0. For width 200 in 20 steps it reaches 10 after
        // 19 steps, while x needs 20 steps of 5 to reach the centre, so the panel is hidden on the
        // 20th.
        z.w = std::max(z.w - z.incW, z.incW);
        z.h = std::max(z.h - z.incH, z.incH);
        z.x = std::min(z.x + z.incX, z.targetX);
        z.y = std::min(z.y + z.incY, z.targetY);
        if (z.w == z.incW && z.h == z.incH && z.x == z.targetX && z.y == z.targetY) {
            Show(0);
            z.active = 0;
            Enable(1);
        }
    } else {
        z.active = 0;
    }
    // The whole panel is drawn again: what the rectangle left shows the
    // controls below.
    Invalidate(nullptr, 1);
}

// [SECTION] passes -----------------------------------------------------------

int AnimatedPanel::Update(float dt)
{
    if (m_bTransitionActive) {
        // The end comes one Update after the last entries were taken, so the final position and
        // alpha stand for one pass before EndTransition runs.
        if (m_alphaQueue.empty() && m_positionQueue.empty() && m_growQueue.empty()) {
            EndTransition();
        } else {
            // A hidden panel is shown only now, in the same call that applies its first alpha and
            // position.
            if (!IsVisible()) Show(1);
            if (m_transition.fadeKind == 1 && !m_alphaQueue.empty()) {
                const int alpha = m_alphaQueue.front();
                m_alphaQueue.pop_front();
                SetAlphaTree(alpha, this);
                Invalidate(nullptr, 1);
            }
            if (m_transition.moveKind == 1 && !m_positionQueue.empty()) {
                const plat::POINT to = m_positionQueue.front();
                m_positionQueue.pop_front();
                SetPosition(to.x, to.y);
            }
            if (!m_growQueue.empty()) m_growQueue.pop_front();
        }
    }
    if (m_style == 2 && m_zoom.active) StepZoom();
    return GUI::Update(dt);
}

int AnimatedPanel::Draw(int x, int y, int w, int h)
{
    if (m_style != 2) return GUI::Draw(x, y, w, h);
    // Style 2 draws through the rectangle even when no zoom is active: after ZoomIn it is the
    // whole panel, while a panel never zoomed has an empty one and draws nothing.
    const plat::RECT zoom = GetZoomRect();
    // An empty rectangle would clear the painter's clip and show it all.
    if (zoom.right <= zoom.left || zoom.bottom <= zoom.top) return 0;
    plat::RECT old{0, 0, 0, 0};
    SetClipRect(&zoom, &old);
    GUI::Draw(zoom.left, zoom.top, m_zoom.w, m_zoom.h);
    // The children are drawn while the clip is still set, so that they are cut off with the panel;
    // the old clip is then put back for whatever is drawn next.
    DrawChildren();
    SetClipRect(&old, nullptr);
    return 0;
}
