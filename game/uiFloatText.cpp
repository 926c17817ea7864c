// The floating text's steps and the process-wide list of floating texts.
#include "game/uiFloatText.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Every floating text alive. The list observes: an attached text is owned
// by its parent, and a text leaves the list in its destructor, whoever
// deletes it.
std::vector<uiFloatText*>& FloatTexts()
{
    static std::vector<uiFloatText*> texts;
    return texts;
}

} // namespace

KV_DEFINE_RUNTIME_CLASS(uiFloatText, GUI);

uiFloatText::uiFloatText() = default;

uiFloatText::~uiFloatText()
{
    std::vector<uiFloatText*>& texts = FloatTexts();
    texts.erase(std::remove(texts.begin(), texts.end(), this), texts.end());
}

void uiFloatText::Start(int x, int y, int steps, int kind)
{
    if (steps <= 0) steps = 1;
    Show(1);
    m_steps.clear();
    m_startColour = m_colour = GetTextColor();
    int px = GetX(), py = GetY();
    const int dx = (px - x) / steps, dy = (py - y) / steps;
    m_alphaStep = static_cast<int>(m_colour >> 24) / steps;
    int alpha = static_cast<int>(m_colour >> 24);
    for (int i = 0; i < steps; ++i) {
        alpha = std::max(0, alpha - m_alphaStep);
        if (kind == 0 || kind == 2) px -= dx;
        if (kind == 1 || kind == 2) py -= dy;
        m_steps.push_back(Step{px, py, (m_colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24});
    }
    m_steps.push_back(Step{x, y, 0});
    m_bActive = 1;
}

int uiFloatText::Update(float dt)
{
    if (!m_steps.empty()) {
        const Step step = m_steps.front();
        m_steps.pop_front();
        SetPosition(step.x, step.y);
        m_colour = step.colour;
        SetTextColor(step.colour);
    }
    if (m_steps.empty()) m_bActive = 0;
    return uiTextCtrl::Update(dt);
}

std::unique_ptr<uiFloatText> AcquireFloatText()
{
    std::unique_ptr<uiFloatText> text(new (std::nothrow) uiFloatText);
    if (!text || !text->Create("uiFloatText", 1, 1, nullptr, 0)) return nullptr;
    FloatTexts().push_back(text.get());
    return text;
}

void ReleaseFloatTexts()
{
    std::vector<uiFloatText*> attached;
    for (uiFloatText* text : FloatTexts())
        if (text->GetParent()) attached.push_back(text);
    // The parent owned each; its destructor detaches it and takes it out of
    // the list.
    for (uiFloatText* text : attached) delete text;
}

int CountFloatTexts() { return static_cast<int>(FloatTexts().size()); }
