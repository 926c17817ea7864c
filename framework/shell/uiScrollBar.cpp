// The scroll bar: parts, placement by position and range, arrows, page
// presses on the bar and the thumb's drag.
#include "framework/shell/uiScrollBar.h"

#include <algorithm>

#include "engine/gui/ControlKit.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/uiButton.h"

KV_DEFINE_RUNTIME_CLASS(uiScrollBar, GUI);

uiScrollBar::uiScrollBar() = default;
uiScrollBar::~uiScrollBar() = default;

int uiScrollBar::Create(const char* name, const ScrollBarParams& params, int length, GUI* receiver)
{
    // One frame is enough here, since only the size of frame 0 is read; OnInitializeEx asks for
    // the full set.
    IAnimation* animation = params.resource ? GetAnimation(params.resource) : nullptr;
    if (!animation || animation->GetFrameCount() < 1) return 0;
    // The frame gives the thickness and the least length. With a 16 x 16 frame, a vertical bar of
    // length 200 becomes 16 x 200, and one of length 10 becomes 16 x 16.
    const int fw = animation->GetFrameWidth(0);
    const int fh = animation->GetFrameHeight(0);
    m_bVertical = params.vertical ? 1 : 0;
    m_resource = params.resource;
    // The parameters stay in the bar: the create parameter is an int.
    if (m_bVertical) return GUI::Create(name, fw, std::max(fh, length), receiver, 0);
    return GUI::Create(name, std::max(fw, length), fh, receiver, 0);
}

int uiScrollBar::OnInitializeEx(int, int, ResourceBinding*)
{
    IAnimation* animation = GetAnimation(m_resource.c_str());
    // Three parts start at frames 0, 4 and 8, so twelve frames are required. A thirteenth, frame
    // 12, is the optional background.
    if (!animation || animation->GetFrameCount() < 12) return 0;
    auto part = [&](const char* name, int first, int repeat) -> uiButton* {
        auto made = std::make_unique<uiButton>();
        if (made->FromAnimationAt(name, m_resource.c_str(), first, nullptr) != 1) return nullptr;
        // Ownership passes to AdoptChild; the pointer kept in the member only observes the button.
        uiButton* b = AdoptChild(this, std::move(made), 0, 0);
        if (b) b->SetAutoRepeat(repeat);
        return b;
    };
    m_pLast = part("SBTN_LAST", 0, 1);
    m_pMove = part("SBTN_MOVE", 4, 0);
    m_pNext = part("SBTN_NEXT", 8, 1);
    if (!m_pLast || !m_pMove || !m_pNext) return 0;
    m_pMove->SetDraggable(1);
    if (animation->GetFrameCount() > 12) {
        auto made = std::make_unique<GUI>();
        GUI* back = made->FromAnimationFrames("SBACK", m_resource.c_str(), 12, 1, 0, 0, nullptr, 0) == 1
                        ? AdoptChild(this, std::move(made), 0, 0)
                        : nullptr;
        // A background that cannot be made is no failure: m_pBack stays null and Place leaves it
        // out.
        if (back) {
            back->Enable(0);
            back->SetFitToControl(1);
            back->SendToBack();
            m_pBack = back;
        }
    }
    // A range set before the parts existed was only stored. Applying it again enables, shows and
    // places them.
    SetRange(m_nRange, m_nPage, m_nLine);
    return 1;
}

int uiScrollBar::OnSizing(int* w, int* h)
{
    // The bar is always as thick as its first arrow.
    if (m_pLast) {
        if (m_bVertical)
            *w = m_pLast->GetWidth();
        else
            *h = m_pLast->GetHeight();
    }
    return 1;
}

void uiScrollBar::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    Place();
}

// The range itself is a valid position: with a range of 50 the result runs from 0 to 50, and an
// empty range gives 0.
int uiScrollBar::Clamp(int pos) const
{
    if (m_nRange <= 0 || pos < 0) return 0;
    return std::min(pos, m_nRange);
}

void uiScrollBar::SetRange(int range, int page, int line)
{
    // Page and line are held between 1 and the range, so each step moves: SetRange(50, 80, 0)
    // stores a page of 50 and a line of 1.
    if (range <= 0) {
        m_nRange = m_nPage = m_nLine = 0;
    } else {
        m_nRange = range;
        m_nPage = page <= 0 ? 1 : std::min(page, range);
        m_nLine = line <= 0 ? 1 : std::min(line, range);
    }
    const int on = m_nRange > 0 ? 1 : 0;
    if (m_pLast) m_pLast->Enable(on);
    if (m_pNext) m_pNext->Enable(on);
    if (m_pMove) {
        m_pMove->Enable(on);
        m_pMove->SetDraggable(on);
        m_pMove->Show(on);
    }
    // A shrinking range pulls the position along, from 40 to 25 for a new range of 25. No event is
    // sent for this.
    m_nPos = Clamp(m_nPos);
    Place();
}

// No event is sent, so a receiver can set the position while handling one without causing another.
// The answer is the position after clamping.
int uiScrollBar::SetPosition(int pos)
{
    m_nPos = Clamp(pos);
    Place();
    return m_nPos;
}

void uiScrollBar::Place()
{
    if (!m_pLast || !m_pMove || !m_pNext) return;
    const int a = Along(m_pLast->GetWidth(), m_pLast->GetHeight());
    const int t = Along(m_pMove->GetWidth(), m_pMove->GetHeight());
    const int b = Along(m_pNext->GetWidth(), m_pNext->GetHeight());
    const int s = Along(GetWidth(), GetHeight());
    // This is the thumb's travel. A bar of 200 with arrows of 16 and a thumb of 20 leaves 148;
    // position 25 of 50 then puts the thumb at 16 + 74 = 90.
    const int length = s - b - a - t;
    const double f = m_nRange > 0 ? static_cast<double>(m_nPos) / m_nRange : 0.0;
    const int thumb = a + static_cast<int>(f * length);
    if (m_bVertical) {
        m_pLast->SetPosition(0, 0);
        m_pMove->SetPosition(0, thumb);
        m_pNext->SetPosition(0, s - b);
        if (m_pBack) {
            m_pBack->SetPosition(0, a);
            m_pBack->SetSize(GetWidth(), s - b - a);
        }
    } else {
        m_pLast->SetPosition(0, 0);
        m_pMove->SetPosition(thumb, 0);
        m_pNext->SetPosition(s - b, 0);
        if (m_pBack) {
            m_pBack->SetPosition(a, 0);
            m_pBack->SetSize(s - b - a, GetHeight());
        }
    }
    // This overrides the Show in SetRange: the thumb is also hidden when the arrows leave it no
    // room to travel.
    m_pMove->Show(m_nRange > 0 && length > 0 ? 1 : 0);
    Invalidate(nullptr, 1);
}

void uiScrollBar::Report()
{
    SendEvent(m_bVertical ? EV_SCROLL_VERT : EV_SCROLL_HORZ, static_cast<plat::WPARAM>(m_nPos), 0);
}

void uiScrollBar::OnLButton(int x, int y, int state)
{
    if (state == BTN_DOWN && m_nRange > 0 && m_pMove) {
        // A press on the track pages towards the point.
        const int at = Along(x, y);
        const int start = Along(m_pMove->GetX(), m_pMove->GetY());
        if (at < start)
            m_nPos = Clamp(m_nPos - m_nPage);
        else if (at > start)
            m_nPos = Clamp(m_nPos + m_nPage);
        Place();
        // The event goes out even if clamping left the position unchanged, as with a press before
        // the thumb at position 0.
        Report();
    }
    GUI::OnLButton(x, y, state);
}

void uiScrollBar::OnChildDragMove(GUI* child, plat::POINT* position)
{
    if (child != m_pMove || !position) return;
    const int a = Along(m_pLast->GetWidth(), m_pLast->GetHeight());
    const int t = Along(m_pMove->GetWidth(), m_pMove->GetHeight());
    const int b = Along(m_pNext->GetWidth(), m_pNext->GetHeight());
    const int s = Along(GetWidth(), GetHeight());
    // The dragged position is in absolute coordinates, so the bar's own origin is added to the
    // limits and taken off again for the offset.
    const int origin = Along(GetAbsX(), GetAbsY());
    // Across the bar the thumb stays where it was pressed; along it, between
    // the arrows.
    int along = m_bVertical ? position->y : position->x;
    // With the bar at 100, a length of 200, arrows of 16 and a thumb of 20, the thumb is held
    // between 116 and 264.
    along = std::max(origin + a, std::min(along, origin + s - b - t));
    if (m_bVertical) {
        position->x = m_thumbPress.x;
        position->y = along;
    } else {
        position->x = along;
        position->y = m_thumbPress.y;
    }
    const int length = s - a - t - b;
    const int offset = along - origin - a;
    // This inverts the calculation in Place: an offset of 74 in a travel of 148 with a range of 50
    // gives 25. Without travel the position is 0.
    const int pos = length > 0 ? static_cast<int>(static_cast<double>(offset) / length * m_nRange) : 0;
    // Several pixels can map to one position, so movement within it sends nothing. Place is not
    // called, because the thumb's place is handed back through position.
    if (pos != m_nPos) {
        m_nPos = Clamp(pos);
        Report();
    }
}

int uiScrollBar::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (code == EV_BUTTON_CLICK && m_nRange > 0 && (sender == m_pLast || sender == m_pNext)) {
        // The arrows move by one line, where a press on the track moves by one page.
        m_nPos = Clamp(sender == m_pLast ? m_nPos - m_nLine : m_nPos + m_nLine);
        Place();
        Report();
        return 1;
    }
    if (code == EV_LBUTTON && sender == m_pMove && wparam == BTN_DOWN) {
        // The press is recorded for OnChildDragMove, which takes the coordinate across the bar
        // from it.
        m_thumbPress = plat::POINT{m_pMove->GetAbsX(), m_pMove->GetAbsY()};
        return 0;
    }
    // The pointer entering or leaving a part is treated as entering or leaving the bar itself.
    if (sender && (sender == m_pLast || sender == m_pMove || sender == m_pNext)) {
        if (code == EV_MOUSE_ENTER) {
            OnMouseEnter();
            return 0;
        }
        if (code == EV_MOUSE_LEAVE) {
            OnMouseLeave();
            return 0;
        }
    }
    return GUI::OnEvent(sender, code, wparam, lparam);
}
