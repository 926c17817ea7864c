// uiScrollBar: a bar of two arrows and a draggable thumb over an optional
// track, all from one animation: frames 0 to 3 the first arrow, 4 to 7 the
// thumb, 8 to 11 the second arrow and, when there are more, frame 12 the
// track. It reports its position to the receiver with 544 (horizontal) or
// 545 (vertical).
#pragma once

#include <string>

#include "engine/gui/GUI.h"
#include "framework/shell/ShellEvents.h"

class uiButton;

struct ScrollBarParams {
    int vertical;
    const char* resource; // the animation
};

class uiScrollBar : public GUI {
    KV_RUNTIME_CLASS(uiScrollBar)
public:
    uiScrollBar();
    ~uiScrollBar() override;
    int OnInitializeEx(int w, int h, ResourceBinding* binding) override;
    int OnSizing(int* w, int* h) override;
    void OnSized(int w, int h) override;
    void OnLButton(int x, int y, int state) override;
    void OnChildDragMove(GUI* child, plat::POINT* position) override;
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    using GUI::Create;
    // The bar as thick as the animation's first frame and length long (at
    // least one frame). 0 for an unknown animation; the parts are made when
    // the bar is first attached, which fails for fewer than 12 frames.
    [[nodiscard]] int Create(const char* name, const ScrollBarParams& params, int length, GUI* receiver);

    // range <= 0 empties the bar (range, page and line 0); otherwise page
    // is cut to the range (1 when <= 0) and line kept within 1..range. The
    // arrows and thumb work only while there is a range.
    void SetRange(int range, int page, int line);
    using GUI::SetPosition;
    // Cut to 0..range (0 without a range); no event. Answers the position.
    int SetPosition(int pos);
    int GetPos() const { return m_nPos; }
    int GetRange() const { return m_nRange; }
    int GetPage() const { return m_nPage; }
    int GetLine() const { return m_nLine; }
    int IsVertical() const { return m_bVertical; }

    uiButton* GetFirstArrow() const { return m_pLast; }
    uiButton* GetThumb() const { return m_pMove; }
    uiButton* GetSecondArrow() const { return m_pNext; }
    GUI* GetTrack() const { return m_pBack; }

private:
    void Place();
    int Clamp(int pos) const;
    void Report();
    // Along the bar: y when vertical, else x.
    int Along(int x, int y) const { return m_bVertical ? y : x; }

    int m_nPos = 0;
    int m_nLine = 1;
    int m_nPage = 10;
    int m_nRange = 100;
    int m_bVertical = 0;
    std::string m_resource;
    GUI* m_pBack = nullptr;     // "SBACK", owned as a child
    uiButton* m_pLast = nullptr; // "SBTN_LAST"
    uiButton* m_pMove = nullptr; // "SBTN_MOVE"
    uiButton* m_pNext = nullptr; // "SBTN_NEXT"
    plat::POINT m_thumbPress{0, 0};
};
