/*
 * Steps through a list of frame records that it owns and gives back to the pool when cleared.
 * Frames and box size are filled in from outside; Play then sets a budget of advances, and Tick,
 * called once per update, counts down the shown frame's delay and spends one advance to move on.
 * Each move goes through Seek, which wraps the index, reloads the delay and starts the frame's
 * sound.
 */
#include "engine/gui/AnimationPlayer.h"

#include <cstdlib>

#include "engine/sound/Sound.h"

void AnimationPlayer::ReleaseFrames()
{
    for (PlayerFrame* record : m_frames) FrameRecordPool::Release(record);
    m_frames.clear();
}

void AnimationPlayer::Clear()
{
    ReleaseFrames();
    m_width = m_height = m_clip = 0;
    m_soundOn = 1;
    m_stopped = 1;
    m_frameChanged = 0;
    m_index = 0;
    m_step = 1;
    m_remaining = 0;
    m_ticksLeft = 0;
}

void AnimationPlayer::Destroy()
{
    Clear();
    // Swapping with an empty temporary gives the storage back, which clear alone need not do.
    std::deque<PlayerFrame*>().swap(m_frames);
}

void AnimationPlayer::AppendFrame(PlayerFrame* record)
{
    if (record) m_frames.push_back(record);
}

void AnimationPlayer::SetBox(int width, int height, int clip)
{
    m_width = width;
    m_height = height;
    m_clip = clip;
}

PlayerFrame* AnimationPlayer::GetFrame(int index) const
{
    return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<size_t>(index)] : nullptr;
}

PlayerFrame* AnimationPlayer::CurrentFrame() const { return GetFrame(m_index); }

int AnimationPlayer::Play(int loops, int step, int mute)
{
    const int count = GetFrameCount();
    if (count <= 0) return 0;
    if (loops == 0) {
        m_remaining = 0;
    } else if (loops < 0) {
        m_remaining = -1;
    } else {
        // A step of 0 holds the frame: it counts as one frame per advance.
        const int stride = step == 0 ? 1 : std::abs(step);
        // Whole steps per pass: 2 loops over 7 frames with step -3 give 2 * (7 / 3) = 4.
        m_remaining = loops * (count / stride);
    }
    m_step = step;
    m_soundOn = mute == 0 ? 1 : 0;
    m_stopped = m_remaining == 0 ? 1 : 0;
    return 1;
}

int AnimationPlayer::PlayFromStart(int loops, int step, int mute)
{
    Play(loops, step, mute);
    return Seek(0, mute, 1);
}

int AnimationPlayer::Stop()
{
    if (GetFrameCount() <= 0) return 0;
    m_remaining = 0;
    m_stopped = 1;
    // Cleared, not toggled: a stopped animation that is sought frame by frame
    // stays silent until it is played again.
    m_soundOn = 0;
    return 1;
}

int AnimationPlayer::Seek(int index, int mute, int force)
{
    const int count = GetFrameCount();
    if (count <= 0) return 0;
    if (index >= count) {
        index %= count;
    } else if (index < 0) {
        // The remainder of a negative number is negative or zero: with 4 frames, -1 gives (4 - 1)
        // % 4 = 3, and -4 gives 4 % 4 = 0, which is why the outer remainder is needed.
        index = (count + index % count) % count;
    }
    m_frameChanged = (force || index != m_index) ? 1 : 0;
    m_index = index;
    const PlayerFrame* frame = m_frames[static_cast<size_t>(index)];
    m_ticksLeft = frame->delay;
    if (mute == 0 && m_soundOn && frame->effect) PlaySoundEffect(frame->effect);
    return index;
}

int AnimationPlayer::Tick(int mute)
{
    if (m_remaining == 0 || m_stopped) return 0;
    if (m_index >= GetFrameCount()) return 1;
    if (m_ticksLeft > 0) {
        --m_ticksLeft;
        return 1;
    }
    m_ticksLeft = 0;
    if (m_remaining > 0) --m_remaining;
    // The last advance is spent without moving, so playback rests on the last frame: 3 frames
    // played once from 0 show 0, 1, 2 and do not jump back to 0.
    if (m_remaining == 0) return 0;
    Seek(m_index + m_step, mute, 0);
    return 1;
}

void AnimationPlayer::SetAlpha(int alpha, int mode, int index)
{
    if (mode < 0 || mode > 2) return;
    auto apply = [&](PlayerFrame* frame) {
        int value = frame->region.alpha;
        if (mode == 0) {
            value = alpha;
        } else if (mode == 1) {
            value += alpha;
        } else {
            value -= alpha;
        }
        // Clamped while still an int: 200 + 100 becomes 255, where narrowing first would give 44.
        if (value < 0) value = 0;
        if (value > 255) value = 255;
        frame->region.alpha = static_cast<uint8_t>(value);
    };
    if (index < 0) {
        for (PlayerFrame* frame : m_frames) apply(frame);
    } else if (PlayerFrame* frame = GetFrame(index)) {
        apply(frame);
    }
}
