// The turn clock: its children, the digits and the blinking last seconds.
#include "game/TurnClock.h"

#include <string>

#include "game/PanelParts.h"

namespace {

// The countdown sounds, one per remaining second 0 to 5.
const char* const kCountdownSounds[6] = {"game.snd_r0", "game.snd_r1", "game.snd_r2",
                                          "game.snd_r3", "game.snd_r4", "game.snd_r5"};

} // namespace

TurnClock::TurnClock() = default;
TurnClock::~TurnClock() = default;

void TurnClock::DeleteChildren()
{
    for (GUI*& blink : m_pBlink) {
        delete blink;
        blink = nullptr;
    }
    delete m_pUnits;
    delete m_pTens;
    delete m_pFace;
    m_pFace = m_pTens = m_pUnits = nullptr;
}

int TurnClock::OnInitialize(int, int)
{
    m_pFace = AttachImage(this, "时钟", "game.clock", this, 0, 0);
    if (!m_pFace) return 0;
    SetSize(m_pFace->GetWidth(), m_pFace->GetHeight());
    m_pTens = AttachImage(this, "数字左", "game.clocknum", nullptr, 0, 0);
    m_pUnits = m_pTens ? AttachImage(this, "数字右", "game.clocknum", nullptr, 0, 0) : nullptr;
    if (!m_pUnits) {
        DeleteChildren();
        return 0;
    }
    m_pTens->CenterOn(this, -6, 4);
    m_pUnits->CenterOn(this, 6, 4);
    static const char* const kNames[5] = {"闪烁1秒", "闪烁2秒", "闪烁3秒", "闪烁4秒", "闪烁5秒"};
    for (int i = 0; i < 5; ++i) {
        const std::string resource = "game.clockblink" + std::to_string(i + 1);
        // Made first to know its size, then placed.
        m_pBlink[i] = AttachImage(this, kNames[i], resource.c_str(), nullptr, 0, 0);
        if (!m_pBlink[i]) {
            DeleteChildren();
            return 0;
        }
        GUI* blink = m_pBlink[i];
        blink->SetPosition((GetWidth() - blink->GetWidth()) / 2, (GetHeight() - blink->GetHeight()) / 2 + 2);
        blink->Show(0);
    }
    return 1;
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
