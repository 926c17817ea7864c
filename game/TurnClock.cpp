// The turn clock: its children, the digits and the blinking last seconds.
#include "game/TurnClock.h"

#include <memory>
#include <string>

#include "engine/gui/ControlKit.h"


namespace {

// The countdown sounds, one per remaining second 0 to 5.
const char* const kCountdownSounds[6] = {"game.snd_r0", "game.snd_r1", "game.snd_r2",
                                          "game.snd_r3", "game.snd_r4", "game.snd_r5"};

} // namespace

TurnClock::TurnClock() = default;
TurnClock::~TurnClock() = default;

namespace {

// An image of an animation, made but not yet in the tree; null when the
// animation cannot be had.
std::unique_ptr<GUI> MakeImage(const char* name, const char* resource, GUI* receiver)
{
    auto image = std::make_unique<GUI>();
    if (!image->FromAnimation(name, resource, 0, 0, receiver, 0)) return nullptr;
    return image;
}

} // namespace

int TurnClock::OnInitialize(int, int)
{
    // Every image is made before any is attached: a missing one leaves the
    // clock without children, the made ones freed by their owners here.
    std::unique_ptr<GUI> face = MakeImage("时钟", "game.clock", this);
    std::unique_ptr<GUI> tens = face ? MakeImage("数字左", "game.clocknum", nullptr) : nullptr;
    std::unique_ptr<GUI> units = tens ? MakeImage("数字右", "game.clocknum", nullptr) : nullptr;
    if (!units) return 0;
    static const char* const kNames[5] = {"闪烁1秒", "闪烁2秒", "闪烁3秒", "闪烁4秒", "闪烁5秒"};
    std::unique_ptr<GUI> blinks[5];
    for (int i = 0; i < 5; ++i) {
        const std::string resource = "game.clockblink" + std::to_string(i + 1);
        blinks[i] = MakeImage(kNames[i], resource.c_str(), nullptr);
        if (!blinks[i]) return 0;
    }
    SetSize(face->GetWidth(), face->GetHeight());
    m_pFace = AdoptChild(this, std::move(face), 0, 0);
    m_pTens = m_pFace ? AdoptChild(this, std::move(tens), 0, 0) : nullptr;
    m_pUnits = m_pTens ? AdoptChild(this, std::move(units), 0, 0) : nullptr;
    bool attached = m_pUnits != nullptr;
    for (int i = 0; i < 5 && attached; ++i) {
        // Placed by their own size, centred a little below the middle.
        const int x = (GetWidth() - blinks[i]->GetWidth()) / 2, y = (GetHeight() - blinks[i]->GetHeight()) / 2 + 2;
        m_pBlink[i] = AdoptChild(this, std::move(blinks[i]), x, y);
        attached = m_pBlink[i] != nullptr;
    }
    if (!attached) {
        RemoveChildren();
        return 0;
    }
    m_pTens->CenterOn(this, -6, 4);
    m_pUnits->CenterOn(this, 6, 4);
    for (GUI* blink : m_pBlink) blink->Show(0);
    return 1;
}

// The children attached so far go back to the tree to be deleted.
void TurnClock::RemoveChildren()
{
    for (GUI*& blink : m_pBlink) {
        if (blink) (void)RemoveChild(blink, 1); // the removed child is the tree's to delete
        blink = nullptr;
    }
    for (GUI** child : {&m_pUnits, &m_pTens, &m_pFace}) {
        if (*child) (void)RemoveChild(*child, 1);
        *child = nullptr;
    }
}

void TurnClock::HideBlinks()
{
    for (GUI* blink : m_pBlink)
        if (blink) blink->Show(0);
}

void TurnClock::SetSeconds(int n)
{
    if (n < 0 || !IsVisible() || !m_pFace) return;
    n %= 100;
    m_pTens->SeekFrame(n / 10, 1, 0);
    m_pUnits->SeekFrame(n % 10, 1, 0);
    HideBlinks();
    if (n >= 1 && n <= 5) {
        m_pTens->Show(0);
        m_pUnits->Show(0);
        GUI* blink = m_pBlink[n - 1];
        blink->PlayAnimationFromStart(1, 1, IsSoundMuted());
        blink->Show(1);
    } else {
        m_pFace->Show(1);
        m_pTens->Show(1);
        m_pUnits->Show(1);
    }
    if (n <= 5 && m_bSound) PlayEffect(kCountdownSounds[n], 100, 0, 1.0f, 0);
    Invalidate(nullptr, 1);
}
