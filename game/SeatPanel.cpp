// The seat panel and its parts: the digits, the counter, the offline sign,
// the name plate, and where each sign sits on each side of the table.
#include "game/SeatPanel.h"

#include <memory>
#include <utility>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/PanelParts.h"

// [NumberDisplay] ---------------------------------------------------------------

NumberDisplay::NumberDisplay(std::string digits) : m_animation(std::move(digits)) {}
NumberDisplay::~NumberDisplay() = default;

int NumberDisplay::OnInitialize(int, int)
{
    // The loop variable is a reference to the pointer, so the assignment fills the member itself.
    // On a failure all three are cleared, and SetNumber then refuses every number because the
    // units digit is null.
    for (GUI*& digit : m_pDigits) {
        digit = AttachImage(this, "数字左", m_animation.c_str(), nullptr, 0, 0);
        if (!digit) {
            RemoveAllChildren(1);
            for (GUI*& made : m_pDigits) made = nullptr;
            return 0;
        }
    }
    SetNumber(0);
    return 1;
}

int NumberDisplay::SetNumber(int n)
{
    // A negative number would give negative digits, which are no frames.
    if (n < 0 || !m_pDigits[0]) return 0;
    const int digits[3] = {n % 10, n / 10 % 10, n / 100 % 10};
    // The highest place shown. 205 gives the digits {5, 0, 2} and top 2, so the zero in the middle
    // stays; 7 gives top 0, the units alone; 1234 is shown as 234.
    const int top = digits[2] ? 2 : digits[1] ? 1 : 0;
    int x = 0;
    // Runs from the hundreds down to the units, so x grows from left to right. A hidden place is
    // skipped before x moves and leaves no gap.
    for (int place = 2; place >= 0; --place) {
        GUI* digit = m_pDigits[place];
        if (place > top) {
            digit->Show(0);
            continue;
        }
        digit->SeekFrame(digits[place], 1, 0);
        digit->SetPosition(x, 0);
        digit->Show(1);
        x += digit->GetWidth() - 2;
    }
    // The 2 px are added back because the last digit has nothing overlapping it. With digits 12 px
    // wide, 205 puts them at x 0, 10 and 20, leaves x at 30 and makes the control 32 wide.
    SetSize(x + 2, m_pDigits[0]->GetHeight());
    Invalidate(nullptr, 1);
    return 1;
}

// [ScoreCounter] ----------------------------------------------------------------

ScoreCounter::ScoreCounter() = default;
ScoreCounter::~ScoreCounter() = default;

int ScoreCounter::OnInitialize(int, int)
{
    m_pBackground = AttachImage(this, "背景", "game.countscore", nullptr, 0, 0);
    if (m_pBackground) {
        SetSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
        auto points = std::make_unique<NumberDisplay>();
        // Each number is made only when the one before it was attached, so m_pCardsLeft alone
        // tells whether the whole counter exists. A number that fails to be created or is not
        // reached is freed by its unique_ptr.
        m_pPoints = points->Create("抓分", 0, 0, nullptr, 0) ? AdoptChild(this, std::move(points), 55, 6) : nullptr;
        auto left = std::make_unique<NumberDisplay>();
        m_pCardsLeft = m_pPoints && left->Create("剩余牌", 0, 0, nullptr, 0) ? AdoptChild(this, std::move(left), 151, 6)
                                                                           : nullptr;
    }
    if (m_pCardsLeft) return 1;
    RemoveAllChildren(1);
    m_pBackground = nullptr;
    m_pPoints = m_pCardsLeft = nullptr;
    return 0;
}

// [BreakSign] -------------------------------------------------------------------

BreakSign::BreakSign() = default;
BreakSign::~BreakSign() = default;

int BreakSign::OnInitialize(int, int)
{
    m_pUpper = AttachImage(this, "断线1", "game.breaksign1", nullptr, 0, 0);
    m_pLower = m_pUpper ? AttachImage(this, "断线2", "game.breaksign2", nullptr, 0, m_pUpper->GetHeight()) : nullptr;
    if (m_pLower) return 1;
    RemoveAllChildren(1);
    // m_pLower is already null on this path, so only the upper image's pointer has to be cleared.
    m_pUpper = nullptr;
    return 0;
}

void BreakSign::Play(int on)
{
    for (GUI* image : {m_pUpper, m_pLower}) {
        // Before the images exist there is nothing to play, and the call does nothing.
        if (!image) continue;
        if (on)
            image->PlayAnimationFromStart(-1, 1, 0);
        else
            image->StopAnimation();
    }
}

// [NamePlate] -------------------------------------------------------------------

NamePlate::NamePlate() = default;
NamePlate::~NamePlate() = default;

int NamePlate::OnInitialize(int, int)
{
    for (int i = 0; i < 3; ++i) {
        auto slice = std::make_unique<GUI>();
        m_pSlices[i] = slice->FromAnimationFrames("背景", "Video.NameUiBack", i, 1, 0, 0, nullptr, 0)
                           ? AdoptChild(this, std::move(slice), 0, 0)
                           : nullptr;
        // Leaving at the first failure keeps the last slice null, so the test of m_pSlices[2]
        // below covers all three.
        if (!m_pSlices[i]) break;
    }
    m_pText = m_pSlices[2] ? AttachText(this, "名字", 0, 0, 0, 0, 0xFFFFFFFF, 0, 1) : nullptr;
    if (m_pText) return 1;
    RemoveAllChildren(1);
    for (GUI*& slice : m_pSlices) slice = nullptr;
    return 0;
}

void NamePlate::OnSized(int w, int h)
{
    // The text is made last, so once it exists the three slices do too.
    if (!m_pText) return;
    GUI* left = m_pSlices[0];
    GUI* middle = m_pSlices[1];
    GUI* right = m_pSlices[2];
    left->SetPosition(0, 0);
    middle->SetPosition(left->GetWidth(), 0);
    // The middle takes what the two ends leave: a plate 100 wide with ends of 8 gets a middle of
    // 84 at x 8 and the right end at 92. Only the middle is given the height h; the ends keep
    // their own.
    middle->SetSize(w - left->GetWidth() - right->GetWidth(), h);
    middle->SetFitToControl(1);
    right->SetPosition(w - right->GetWidth(), 0);
    CentreText();
}

void NamePlate::CentreText()
{
    // Vertically the text is centred in a fixed 22 px, not in the plate's current height: a text
    // 12 px high stands at y 5.
    if (m_pText) m_pText->SetPosition((GetWidth() - m_pText->GetWidth()) / 2, (22 - m_pText->GetHeight()) / 2);
}

void NamePlate::SetText(const char* text)
{
    if (!m_pText) return;
    m_pText->SetText(text, 0);
    // The text's x depends on its own width, so a new name is centred afresh.
    CentreText();
}

void NamePlate::SetFont(int font)
{
    if (m_pText) (void)m_pText->SetFont(font); // the previous handle is not the plate's to free
}

void NamePlate::SetTextColour(std::uint32_t argb)
{
    if (m_pText) m_pText->SetTextColor(argb);
}

// [SeatPanel] -------------------------------------------------------------------

namespace {

// Hides an animated sign; a fade-in still running would show it again.
void HideAnimatedSign(AnimatedPanel* sign)
{
    if (sign->IsTransitionActive()) {
        sign->StopTransition();
        // Stopping a fade midway can leave the sign partly transparent. Full alpha is put back so
        // that a later plain Show(1) presents it opaque.
        sign->SetAlphaTree(255, sign);
    }
    sign->Show(0);
}

} // namespace

SeatPanel::SeatPanel() = default;
SeatPanel::~SeatPanel() = default;

int SeatPanel::OnInitialize(int, int)
{
    if (MakeChildren()) return 1;
    RemoveAllChildren(1);
    // All the pointers are cleared together, because the setters test them to decide whether there
    // is anything to act on.
    m_pCounter = nullptr;
    m_pTrust = m_pHost = m_pChick = m_pAlarm = nullptr;
    m_pOffline = nullptr;
    m_pRoar = m_pFinish = nullptr;
    m_pPlate = nullptr;
    return 0;
}

// Makes the children in a fixed order with the name plate last, so a non-null m_pPlate means that
// every other child exists. Most setters test only that pointer before they use the counter or a
// sign; a child added after the plate would break this.
int SeatPanel::MakeChildren()
{
    auto counter = std::make_unique<ScoreCounter>();
    m_pCounter = counter->Create("抓分和剩余牌", 0, 0, nullptr, 0) ? AdoptChild(this, std::move(counter), 0, 0) : nullptr;
    m_pTrust = m_pCounter ? AttachImage(this, "托管", "game.trustsignother", nullptr, 0, 0) : nullptr;
    if (!m_pTrust) return 0;
    auto offline = std::make_unique<BreakSign>();
    m_pOffline = offline->Create("断线标志", 1, 1, nullptr, 0) ? AdoptChild(this, std::move(offline), 0, 0) : nullptr;
    auto roar = std::make_unique<AnimatedPanel>();
    m_pRoar = m_pOffline && roar->FromAnimation("硬牌", "game.roarsign", 0, 0, nullptr, 0)
                  ? AdoptChild(this, std::move(roar), 0, 0)
                  : nullptr;
    auto finish = std::make_unique<AnimatedPanel>();
    m_pFinish = m_pRoar && finish->FromAnimation("出完牌的顺序", "game.cardoutsign", 0, 0, nullptr, 0)
                    ? AdoptChild(this, std::move(finish), 0, 0)
                    : nullptr;
    m_pHost = m_pFinish ? AttachImage(this, "庄家", "game.hostsign", nullptr, 0, 0) : nullptr;
    m_pChick = m_pHost ? AttachImage(this, "明鸡", "game.mjsign", nullptr, 0, 0) : nullptr;
    if (!m_pChick) return 0;
    auto alarm = std::make_unique<GUI>();
    m_pAlarm = alarm->FromAnimation("警告灯", "game.alarmAni", 78, 55, nullptr, 0) ? AdoptChild(this, std::move(alarm), 0, 0)
                                                                                 : nullptr;
    auto plate = std::make_unique<NamePlate>();
    m_pPlate = m_pAlarm && plate->Create("名字", 0, 0, nullptr, 0) ? AdoptChild(this, std::move(plate), 0, 0) : nullptr;
    if (!m_pPlate) return 0;
    // The seven signs start hidden, while the counter and the plate stay visible. The casts give
    // the list a single element type, which the braces need in order to be deduced.
    for (GUI* sign : {static_cast<GUI*>(m_pTrust), static_cast<GUI*>(m_pOffline), static_cast<GUI*>(m_pRoar),
                      static_cast<GUI*>(m_pFinish), m_pHost, m_pChick, m_pAlarm})
        sign->Show(0);
    // These four are disabled so that presses go to the control below; the trust, roar and finish
    // signs stay enabled.
    for (GUI* still : {static_cast<GUI*>(m_pOffline), m_pHost, m_pChick, m_pAlarm}) still->Enable(0);
    return 1;
}

void SeatPanel::SetSide(int view)
{
    // Only stores the side. The signs move at their next placement, such as a resize or Reset.
    if (view >= 0 && view <= 3) m_side = view;
}

// Positions by the side of the table (W, H the panel's size; w, h the
// sign's); sides 0 and 1 share one column of the table.

void SeatPanel::PlaceCounter()
{
    const int W = GetWidth(), H = GetHeight(), w = m_pCounter->GetWidth(), h = m_pCounter->GetHeight();
    // Always at the bottom: flush left on sides 0 and 1, flush right on 2, centred on 3. With W
    // 200 and a counter 180 wide, x is 0, 20 or 10.
    const int x = m_side == 2 ? W - w : m_side == 3 ? (W - w) / 2 : 0;
    m_pCounter->SetPosition(x, H - h);
}

// On side 3 the sign stands left of the panel, its top 20 px plus the host sign's height above the
// panel's bottom: with H 150 and a host sign 30 high, y is 100. On the other sides it rests on top
// of the panel's upper edge, outside it.
void SeatPanel::PlaceTrust()
{
    const int W = GetWidth(), H = GetHeight(), w = m_pTrust->GetWidth(), h = m_pTrust->GetHeight();
    if (m_side == 3)
        m_pTrust->SetPosition(-w, H - m_pHost->GetHeight() - 20);
    else
        m_pTrust->SetPosition(m_side == 2 ? W - w : 0, -h);
}

void SeatPanel::PlaceOffline()
{
    // The width 57 is written out because the sign is created 1 x 1 and its OnInitialize does not
    // size it to its images. With W 200 it stands at x 71.
    if (m_side == 3)
        m_pOffline->SetPosition(-57, 29);
    else
        m_pOffline->SetPosition((GetWidth() - 57) / 2, -49);
}

// On sides 0 to 2 this is the upper corner opposite the trust sign's, so the two stand apart when
// the panel is wide enough. On side 3 it goes left of the panel, 40 px further down than the trust
// sign's height.
void SeatPanel::PlaceRoar()
{
    const int W = GetWidth(), w = m_pRoar->GetWidth(), h = m_pRoar->GetHeight();
    if (m_side == 3)
        m_pRoar->SetPosition(-w, m_pTrust->GetHeight() + 40);
    else
        m_pRoar->SetPosition(m_side == 2 ? 0 : W - w, -h);
}

// Uses the same corner as the roar sign on sides 0 to 2; on side 3 it stands 10 px higher than
// that sign, at y 60 instead of 70 for a trust sign 30 high.
void SeatPanel::PlaceChick()
{
    const int W = GetWidth(), w = m_pChick->GetWidth(), h = m_pChick->GetHeight();
    if (m_side == 3)
        m_pChick->SetPosition(-w, m_pTrust->GetHeight() + 30);
    else
        m_pChick->SetPosition(m_side == 2 ? 0 : W - w, -h);
}

// Sits wholly outside the panel: beyond the right edge on sides 0 and 1, beyond the left on 2, and
// at the top left on 3.
void SeatPanel::PlaceHost()
{
    const int W = GetWidth(), w = m_pHost->GetWidth(), h = m_pHost->GetHeight();
    if (m_side == 3)
        m_pHost->SetPosition(-w, 0);
    else
        m_pHost->SetPosition(m_side == 2 ? -w : W, -h);
}

void SeatPanel::PlaceAlarm()
{
    const int w = m_pAlarm->GetWidth(), h = m_pAlarm->GetHeight();
    // Beside the panel, one alarm height below its top. Side 3 uses the right edge, as sides 0 and
    // 1 do.
    m_pAlarm->SetPosition(m_side == 2 ? -w : GetWidth(), h);
}

// On side 3 the place depends on whether the roar sign is visible and on where it stands, so the
// roar sign must be shown and placed before this runs. The height test adds the trust, roar and
// finish signs: heights of 30, 40 and 30 just fit a panel 100 high.
void SeatPanel::PlaceFinish()
{
    const int W = GetWidth(), H = GetHeight(), w = m_pFinish->GetWidth(), h = m_pFinish->GetHeight();
    if (m_side == 0 || m_side == 1) {
        m_pFinish->SetPosition(W, 0);
    } else if (m_side == 2) {
        m_pFinish->SetPosition(-w, H - h - 24);
    } else if (!m_pRoar->IsVisible()) {
        m_pFinish->SetPosition(-w, H - h - m_pCounter->GetHeight());
    } else if (m_pTrust->GetHeight() + m_pRoar->GetAnimationHeight() + m_pFinish->GetAnimationHeight() <= H) {
        // Below the roar sign.
        m_pFinish->SetPosition(-w, m_pRoar->GetY() + m_pRoar->GetAnimationHeight());
    } else {
        // Too little height: left of the roar sign.
        m_pFinish->SetPosition(-(m_pRoar->GetWidth() + w), H - h - m_pCounter->GetHeight());
    }
}

void SeatPanel::PlacePlate()
{
    // The plate's bottom meets the counter's top: H 150, a counter 40 high and a plate 21 high
    // give y 89.
    m_pPlate->SetPosition(0, GetHeight() - m_pCounter->GetHeight() - m_pPlate->GetHeight());
}

// The roar sign comes before the finish sign, whose place on side 3 is computed from the roar
// sign's y. The others read only sizes, so their order is free.
void SeatPanel::PlaceAll()
{
    PlaceOffline();
    PlaceTrust();
    PlaceRoar();
    PlaceCounter();
    PlaceFinish();
    PlaceHost();
    PlaceChick();
    PlaceAlarm();
    PlacePlate();
}

void SeatPanel::OnSized(int, int)
{
    // A resize before the children exist has nothing to place.
    if (m_pPlate) PlaceAll();
}

void SeatPanel::SetName(const char* text)
{
    if (!m_pPlate) return;
    // A null text gives an empty name; otherwise at most 32 bytes are read, so the caller's field
    // may lack a terminator.
    m_pPlate->SetText(CutPlayerName(text).c_str());
    // Sized first, so the plate stands right on the counter.
    m_pPlate->SetSize(GetWidth(), 21);
    PlacePlate();
}

void SeatPanel::SetNameFont(int font)
{
    if (m_pPlate) m_pPlate->SetFont(font);
}

void SeatPanel::SetNameColour(std::uint32_t argb)
{
    if (m_pPlate) m_pPlate->SetTextColour(argb);
}

void SeatPanel::ShowTrust(int on)
{
    if (!m_pPlate) return;
    m_pTrust->Show(on ? 1 : 0);
    PlaceTrust();
}

void SeatPanel::ShowHost(int on)
{
    if (m_pHost) m_pHost->Show(on ? 1 : 0);
}

void SeatPanel::ShowChick(int on)
{
    if (m_pChick) m_pChick->Show(on ? 1 : 0);
}

void SeatPanel::ShowRoar(int roared, int visible)
{
    if (!m_pRoar) return;
    // Hiding leaves the frame alone; the roared state is applied only when the sign is shown.
    if (!visible) {
        m_pRoar->Show(0);
        return;
    }
    m_pRoar->SeekFrame(roared ? 0 : 1, 1, 0);
    m_pRoar->Show(1);
}

void SeatPanel::ShowOffline(int on)
{
    if (!m_pPlate) return;
    m_pOffline->Show(on ? 1 : 0);
    // The animation is stopped along with the hiding, so the images do not go on playing unseen.
    m_pOffline->Play(on);
    PlaceOffline();
}

void SeatPanel::ShowAlarm(int on)
{
    if (!m_pPlate) return;
    m_pAlarm->Show(on ? 1 : 0);
    if (on)
        m_pAlarm->PlayAnimation(-1, 1, 0);
    else
        m_pAlarm->StopAnimation();
    PlaceAlarm();
}

void SeatPanel::SetScore(int n)
{
    if (!m_pPlate) return;
    (void)m_pCounter->GetPoints()->SetNumber(n); // refused for a negative number: the digits stay
    PlaceCounter();
}

void SeatPanel::SetCardsLeft(int n)
{
    if (!m_pPlate) return;
    (void)m_pCounter->GetCardsLeft()->SetNumber(n < 0 ? 0 : n); // never refused
    PlaceCounter();
}

void SeatPanel::SetFinishOrder(int n, int on)
{
    if (!m_pPlate) return;
    // Returns before the placement below, and whatever on says.
    if (n == -1) {
        HideAnimatedSign(m_pFinish);
        return;
    }
    // The order counts from 1 and the frames from 0, so third place uses frame 2. Any other number
    // keeps the current frame, while on still decides whether the sign shows.
    if (n >= 1 && n <= 4) m_pFinish->SeekFrame(n - 1, 1, 0);
    if (!on)
        HideAnimatedSign(m_pFinish);
    else if (PanelsAppearAtOnce())
        m_pFinish->Show(1);
    else if (!m_pFinish->IsVisible())
        m_pFinish->Transit(1, 0, 1, 0, 0, 0, 6);
    // Placed on every path but the -1 one, so a sign that was already visible also follows the
    // current side and roar sign.
    PlaceFinish();
}

// Returns the seat to its empty state but keeps the name, its font and colour, the side and the
// trust sign as they are. The offline and alarm signs go through their own methods, which also
// stop their animations. The placement comes last because the finish sign's place depends on the
// roar sign being hidden by then.
void SeatPanel::Reset()
{
    if (!m_pPlate) return;
    m_pHost->Show(0);
    ShowOffline(0);
    HideAnimatedSign(m_pFinish);
    m_pRoar->Show(0);
    m_pChick->Show(0);
    ShowAlarm(0);
    (void)m_pCounter->GetPoints()->SetNumber(0); // never refused
    (void)m_pCounter->GetCardsLeft()->SetNumber(0);
    PlaceAll();
}
