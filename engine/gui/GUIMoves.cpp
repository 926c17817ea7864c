// GUI: queued moves, the animation player's operations, and the default
// Update and Draw that drive them.
#include <cmath>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiProperty.h"
#include "engine/render/Painter.h"

namespace {

// Spreads a move over several updates and ties it to the animation player. The MoveTo family turns
// a target into a queue of relative steps closed by a zero step, and Update consumes one step per
// call and reports the end when the queue runs empty. Update also ticks the player, whose current
// frame Draw then paints. Timing is therefore counted in Update calls, not in seconds.
enum { MOVE_UNIFORM, MOVE_ACCEL, MOVE_DECEL };

}  // namespace

// --- moves -------------------------------------------------------------------

void GUI::QueueMove(int dx, int dy) { m_pProperty->moves.push_back(MoveStep{dx, dy}); }

void GUI::QueueMoveFront(int dx, int dy) { m_pProperty->moves.push_front(MoveStep{dx, dy}); }

void GUI::ClearMoves() { m_pProperty->moves.clear(); }

// Sums the queued steps onto the current position, so the result is where the control will stand
// when the queue has run out. It returns the queue length, closing zero steps included.
int GUI::GetMoveTarget(plat::POINT* out) const
{
    const GuiProperty* p = m_pProperty.get();
    if (out) {
        plat::POINT target{p->relX, p->relY};
        for (const MoveStep& step : p->moves) {
            target.x += step.dx;
            target.y += step.dy;
        }
        *out = target;
    }
    return static_cast<int>(p->moves.size());
}

// Moves queued on an inactive control do not count as moving.
int GUI::IsMoving() const { return (m_pProperty->flags & GF_ACTIVE) && !m_pProperty->moves.empty() ? 1 : 0; }

void GUI::QueueMoveSteps(int x, int y, int steps, int append, int kind)
{
    GuiProperty* p = m_pProperty.get();
    plat::POINT start{p->relX, p->relY};
    if (append) {
        // An appended move starts where the queued ones end, so its distance is measured from
        // there and not from the current position.
        GetMoveTarget(&start);
    } else {
        p->moves.clear();
    }
    const int dx = x - start.x;
    const int dy = y - start.y;
    if (kind == MOVE_UNIFORM) {
        // Integer division truncates toward zero, and the remainder becomes one extra step: dx =
        // 10 in 3 steps gives 3, 3, 3, 1. With dx = -10 all signs flip and the sum still fits.
        for (int i = 0; i < steps; ++i) QueueMove(dx / steps, dy / steps);
        if (dx % steps || dy % steps) QueueMove(dx % steps, dy % steps);
    } else {
        // The step i * fx grows linearly. For dx = 100 and 5 steps, fx is 8, giving 8, 16, 24, 32
        // and a rest of 20.
        const float fx = static_cast<float>(2.0 * dx / (static_cast<double>(steps) * steps));
        const float fy = static_cast<float>(2.0 * dy / (static_cast<double>(steps) * steps));
        auto stepX = [fx](int i) { return static_cast<int>(std::trunc(i * static_cast<double>(fx))); };
        auto stepY = [fy](int i) { return static_cast<int>(std::trunc(i * static_cast<double>(fy))); };
        int sumX = 0, sumY = 0;
        for (int i = 1; i < steps; ++i) {
            sumX += stepX(i);
            sumY += stepY(i);
        }
        // The rest takes up the last share and all truncation losses, so the queue ends exactly on
        // the target. With dx = 3 and 5 steps each computed step is 0 and the rest carries all 3.
        const int restX = dx - sumX, restY = dy - sumY;
        if (kind == MOVE_ACCEL) {
            for (int i = 1; i < steps; ++i) QueueMove(stepX(i), stepY(i));
            if (restX || restY) QueueMove(restX, restY);
        } else {
            // The same steps in reverse, rest first: 20, 32, 24, 16, 8 for the example above.
            if (restX || restY) QueueMove(restX, restY);
            for (int i = steps - 1; i >= 1; --i) QueueMove(stepX(i), stepY(i));
        }
    }
    // The closing zero step moves nothing but takes one Update, so OnMoveFinished comes one call
    // after the last displacement.
    QueueMove(0, 0);
}

namespace {

// The common start of the three moves: 0 refused, 1 done already (only the
// end step queued), -1 go on.
int MoveStart(GUI* control, int x, int y, int steps)
{
    // Negative counts are refused like 0.
    if (steps <= 0) return 0;
    // With no distance to cover, the lone zero step still lets Update report an end to a caller
    // waiting for it.
    if (x == control->GetX() && y == control->GetY()) {
        control->QueueMove(0, 0);
        return 1;
    }
    return -1;
}

}  // namespace

int GUI::MoveTo(int x, int y, int steps, int append)
{
    const int start = MoveStart(this, x, y, steps);
    if (start >= 0) return start;
    QueueMoveSteps(x, y, steps, append, MOVE_UNIFORM);
    return 1;
}

int GUI::MoveToAccel(int x, int y, int steps, int append)
{
    const int start = MoveStart(this, x, y, steps);
    if (start >= 0) return start;
    QueueMoveSteps(x, y, steps, append, MOVE_ACCEL);
    return 1;
}

int GUI::MoveToDecel(int x, int y, int steps, int append)
{
    const int start = MoveStart(this, x, y, steps);
    if (start >= 0) return start;
    QueueMoveSteps(x, y, steps, append, MOVE_DECEL);
    return 1;
}

// --- player ------------------------------------------------------------------

int GUI::PlayAnimation(int loops, int step, int mute)
{
    AnimationPlayer* player = m_pProperty->player.get();
    if (!player) return 0;
    // A zero mute falls back to the general sound setting, so a caller can silence one playback
    // but cannot override a muted state.
    if (mute == 0) mute = IsSoundMuted();
    return player->Play(loops, step, mute);
}

int GUI::PlayAnimationFromStart(int loops, int step, int mute)
{
    AnimationPlayer* player = m_pProperty->player.get();
    return player ? player->PlayFromStart(loops, step, mute) : 0;
}

int GUI::StopAnimation()
{
    AnimationPlayer* player = m_pProperty->player.get();
    return player ? player->Stop() : 0;
}

int GUI::SeekFrame(int index, int mute, int force)
{
    AnimationPlayer* player = m_pProperty->player.get();
    return player ? player->Seek(index, mute, force) : 0;
}

int GUI::SetAlpha(int alpha, int mode, int index)
{
    AnimationPlayer* player = m_pProperty->player.get();
    if (!player) return 0;
    player->SetAlpha(alpha, mode, index);
    m_pProperty->state |= GS_DIRTY;
    return 1;
}

// --- default Update and Draw -------------------------------------------------

int GUI::Update(float)
{
    GuiProperty* p = m_pProperty.get();
    // Testing before and after Tick makes OnAnimationFinished fire only on the call in which the
    // remaining count reaches 0, not on every idle update.
    if (p->player && p->player->GetRemaining() != 0) {
        p->player->Tick(IsSoundMuted());
        if (p->player && p->player->GetRemaining() == 0) OnAnimationFinished();
    }
    if (!p->moves.empty()) {
        // Copied, because the hooks run by SetPosition may clear the queue and leave a reference
        // dangling.
        const MoveStep step = p->moves.front();
        if (step.dx || step.dy) SetPosition(p->relX + step.dx, p->relY + step.dy);
        // The hooks may have emptied the queue meanwhile.
        if (!p->moves.empty()) p->moves.pop_front();
        // Also true when a hook emptied the queue, so a move cut short that way is reported as
        // finished too.
        if (p->moves.empty()) OnMoveFinished();
    }
    return 1;
}

int GUI::Draw(int x, int y, int w, int h)
{
    GuiProperty* p = m_pProperty.get();
    AnimationPlayer* player = p->player.get();
    const PlayerFrame* frame = player ? player->CurrentFrame() : nullptr;
    if (!frame) return 1;
    plat::RECT area;
    area.left = x + frame->offsetX;
    area.top = y + frame->offsetY;
    const bool fit = (p->flags & GF_FIT) != 0;
    // When fitting, the frame is stretched to the control's size; otherwise it keeps its region's
    // size. The frame offset shifts both edges: x = 10, offsetX = 5 and w = 100 give 15 to 115.
    area.right = area.left + (fit ? w : frame->region.width);
    area.bottom = area.top + (fit ? h : frame->region.height);
    Painter* painter = GetPainter();
    // Leaving here skips ClearFrameChanged, so the changed mark stays set for a later draw.
    if (!painter || !p->ClipToPainter(&area, nullptr, player->HasFrameChanged())) return 1;
    int oldMode = 0;
    // Methods outside 1 to 4 draw with whatever blend mode the painter already has.
    const bool setMode = frame->method >= 1 && frame->method <= 4;
    if (setMode) {
        oldMode = painter->GetBlendMode();
        painter->SetBlendMode(frame->method);
    }
    // Anchored at the control's corner without the frame offset, so with clipping on, a shifted
    // frame is bounded by the player's area.
    const plat::RECT box{x, y, x + player->GetWidth(), y + player->GetHeight()};
    painter->DrawImage(player->GetClip() ? &box : nullptr, area.left, area.top, fit ? w : 0, fit ? h : 0, 0, 0,
                       &frame->region);
    // The painter is shared, so its former mode is put back for whatever is drawn next.
    if (setMode) painter->SetBlendMode(oldMode);
    player->ClearFrameChanged();
    return 1;
}
