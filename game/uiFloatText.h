// uiFloatText: a text that moves toward a point while it fades out, one
// step a frame, and stays attached, invisible, after its last step (the
// game shows its hints this way). Floating texts are made by
// AcquireFloatText and kept in one process-wide list until
// ReleaseFloatTexts, which the game area calls when it goes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/gui/uiTextCtrl.h"

class uiFloatText : public uiTextCtrl {
    KV_RUNTIME_CLASS(uiFloatText) // its record's base is GUI's, as the system's is
public:
    uiFloatText();
    ~uiFloatText() override;
    // One queued step a frame (position and colour); the active flag falls
    // when the queue is empty. Then the text control's update.
    int Update(float dt) override;

    // Shows the text and queues steps (at least 1) from where it is toward
    // (x, y), the alpha falling by (its alpha) / steps each step: kind 0
    // moves x, 1 moves y, 2 both; then a last step at (x, y) in colour 0.
    void Start(int x, int y, int steps, int kind);
    int IsActive() const { return m_bActive; }
    int GetQueuedSteps() const { return static_cast<int>(m_steps.size()); }

private:
    struct Step {
        int x, y;
        std::uint32_t colour;
    };
    std::uint32_t m_startColour = 0;
    std::uint32_t m_colour = 0;
    int m_alphaStep = 0;
    std::deque<Step> m_steps;
    int m_bActive = 0;
};

// A new floating text "uiFloatText", 1 x 1, in the process-wide list; null
// when it cannot be made. The caller attaches it (AdoptChild: its parent
// then owns it), styles and places it, then calls Start.
std::unique_ptr<uiFloatText> AcquireFloatText();
// Deletes every floating text that sits in a tree (detaching it from its
// parent, which owned it); a text not attached stays its holder's.
void ReleaseFloatTexts();
// The floating texts alive.
int CountFloatTexts();
