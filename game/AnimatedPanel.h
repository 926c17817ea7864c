// AnimatedPanel: the base of the game's panels and dialogs that appear and
// disappear with an animation. Style 1 (the default) is the transition: over
// a number of frames the panel slides to a target position and/or fades its
// whole subtree, then reports EV_TRANSITION_END. Style 2 is the zoom: a clip
// rectangle grows from the panel's centre to its full rectangle or shrinks
// back, input to the panel disabled meanwhile.
//
// The three queued moves of GUI are replaced by versions that place every
// step at a rounded fraction of the distance (QueueRoundedMove, which the
// card sprite uses too).
#pragma once

#include <cstdint>
#include <deque>

#include "engine/gui/GUI.h"

// How the fraction of the distance grows over the steps of a queued move.
enum class MoveCurve {
    Even,  // i / steps
    Accel, // (i / steps)^2: slow start
    Decel, // 1 - ((steps - i) / steps)^2: fast start, slow end
};

// Queues a move of control to the relative (x, y), keeping the contract of
// the GUI moves: 0 for a step count below 1; a target equal to the current
// position queues only {0, 0}; otherwise, without append the queue is
// cleared and the move starts at the current position, with append it
// starts at the end of the queued steps. Step i brings the control to
// start + round(f(i) * distance), halves away from zero, queued as the
// difference from the step before; then {0, 0}. Answers 1.
int QueueRoundedMove(GUI* control, int x, int y, int steps, int append, MoveCurve curve);

class AnimatedPanel : public GUI {
public:
    AnimatedPanel();
    ~AnimatedPanel() override;

    int MoveTo(int x, int y, int steps, int append) override;
    int MoveToAccel(int x, int y, int steps, int append) override;
    int MoveToDecel(int x, int y, int steps, int append) override;
    int Update(float dt) override;
    int Draw(int x, int y, int w, int h) override;

    // --- added operations, after those of GUI, in slot order --------------
    // A thrown object's path to the relative (x, y): x by equal fractions,
    // y by the square of the fraction going down and by one minus the
    // square of the remaining fraction going up. Answers as the moves.
    virtual int MoveArc(int x, int y, int steps, int append);
    // Not used by the game; does nothing and answers 0.
    virtual int Swing(int dx, int dy, int count, int radius, float angle);
    // Builds the queues of a transition from the current relative position
    // (Transit is the call the panels use); 0 steps shows or hides at once.
    // Answers 1.
    virtual int StartTransition(int moveKind, int fadeKind, int growStyle, int x, int y, int steps, int show);
    // Stores transition parameters for ReplayTransition.
    virtual int SetTransition(int moveKind, int fadeKind, int growStyle, int x, int y, int steps);
    // A transition from the stored parameters; answers StartTransition's.
    virtual int ReplayTransition(int show);
    // Showing flag = show, then StartTransition. moveKind and fadeKind are 1
    // or 0, growStyle 0, (x, y) the target relative position.
    virtual int Transit(int show, int moveKind, int fadeKind, int growStyle, int x, int y, int steps);
    // alpha on the frames of control and of every control below it; a text
    // control's text colour takes the alpha byte too.
    virtual void SetAlphaTree(int alpha, GUI* control);
    // The size a disappearing transition restores at its end (0 keeps).
    virtual void SetFullSize(int w, int h);
    virtual void Reserved();
    // Grow styles are not built: does nothing and answers 0.
    virtual int SetGrowSteps(int style, int steps);
    virtual int IsTransitionActive() const;
    virtual int IsShowing() const;
    // The transition stops where it is: flag cleared, queues emptied.
    virtual void StopTransition();
    virtual int SetStyle(int style); // -> the old style
    virtual int GetStyle() const;
    virtual int SetZoomSteps(int steps); // 0 means 20; -> the old count
    virtual int GetZoomSteps() const;
    virtual void PrepareZoomIn();
    virtual void PrepareZoomOut();

    // Shows the panel through a rectangle growing from its centre; disabled
    // until the rectangle is whole.
    void ZoomIn();
    // Shrinks the rectangle back to the centre, then hides the panel;
    // disabled until then.
    void ZoomOut();
    int IsZoomActive() const { return m_zoom.active; }
    // The zoom rectangle in client coordinates.
    plat::RECT GetZoomRect() const;

private:
    struct Transition {
        int moveKind = 0;
        int fadeKind = 0;
        int growStyle = 0;
        int startX = 0;
        int startY = 0;
        int targetX = 0;
        int targetY = 0;
        int steps = 0;
    };
    struct Zoom {
        int mode = 0; // 1 in, 2 out
        int w = 0, h = 0, x = 0, y = 0;
        int targetX = 0, targetY = 0;
        int incW = 1, incH = 1, incX = 1, incY = 1;
        int steps = 20;
        int active = 0;
    };

    void EndTransition();
    void StepZoom();
    void PrepareZoomIncrements(int w, int h);

    std::deque<std::uint8_t> m_alphaQueue;
    std::deque<plat::POINT> m_positionQueue;
    std::deque<plat::SIZE> m_growQueue;
    Transition m_transition;
    Transition m_stored;
    int m_bTransitionActive = 0;
    int m_bShowing = 0;
    int m_fullWidth = 0;
    int m_fullHeight = 0;
    int m_style = 1;
    Zoom m_zoom;
};
