// AnimationPlayer: a control's sequencer over the frames of the animation or
// texture resource bound to it. Timing counts update ticks of the frame loop,
// not milliseconds: a frame is shown for its delay + 1 ticks.
#pragma once

#include <deque>

#include "engine/resource/PlayerFrame.h"

class AnimationPlayer final : public IFrameTarget {
public:
    AnimationPlayer() = default;
    ~AnimationPlayer() { Destroy(); }
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    // loops 0: no advance, < 0 endless, else loops x (frames / |step|)
    // advances; mute 0 lets frame sounds play. Index and ticks stay. 0
    // without frames.
    int Play(int loops, int step, int mute);
    // Play, then Seek(0, mute, force 1); the index.
    int PlayFromStart(int loops, int step, int mute);
    // No advances left, stopped, frame sounds off until the next Play. No end
    // event. 0 without frames.
    int Stop();
    // Wraps index into the frames (-1 is the last), takes the frame's delay
    // and plays its sound when mute is 0 and sound is on. 0 without frames.
    int Seek(int index, int mute, int force);
    // One update tick: 1 while running, 0 when stopped or run out.
    int Tick(int mute);
    PlayerFrame* CurrentFrame() const;
    // mode 0 set, 1 add (up to 255), 2 subtract (down to 0); index < 0 every
    // frame, an index past the end none.
    void SetAlpha(int alpha, int mode, int index);

    // Every frame record back to the pool; the player as new.
    void Clear() override;
    // Clear, and the queue's storage freed.
    void Destroy();

    // Filled by the resource manager when a resource is bound.
    void AppendFrame(PlayerFrame* record) override;
    void SetBox(int width, int height, int clip) override;

    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    PlayerFrame* GetFrame(int index) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetClip() const { return m_clip; }
    int IsSoundOn() const { return m_soundOn; }
    int IsStopped() const { return m_stopped; }
    int HasFrameChanged() const { return m_frameChanged; }
    void ClearFrameChanged() { m_frameChanged = 0; }
    int GetIndex() const { return m_index; }
    int GetStep() const { return m_step; }
    int GetRemaining() const { return m_remaining; }
    int GetTicksLeft() const { return m_ticksLeft; }

private:
    void ReleaseFrames();

    std::deque<PlayerFrame*> m_frames;  // owned; back to the FrameRecordPool
    int m_width = 0;
    int m_height = 0;
    int m_clip = 0;
    int m_soundOn = 1;
    int m_stopped = 1;
    int m_frameChanged = 0;
    int m_index = 0;
    int m_step = 1;          // negative plays backwards
    int m_remaining = 0;     // advances left; -1 endless
    int m_ticksLeft = 0;
};
