// The face panel and its cells: the frame of nine parts around a grid of
// 10 x 10 places holding the 96 faces, each cell with its picture and a
// hover frame.
#include "framework/social/uiFacePanel.h"

#include <cstdio>

namespace {

constexpr int kCell = 20;
constexpr int kInset = 6;

const char* const kPartNames[uiFacePanel::kPartCount] = {
    "Emotion.Back_TL", "Emotion.Back_TC", "Emotion.Back_TR", "Emotion.Back_ML", "Emotion.Back_MC",
    "Emotion.Back_MR", "Emotion.Back_BL", "Emotion.Back_BC", "Emotion.Back_BR",
};

} // namespace

// [uiFaceIcon] ------------------------------------------------------------------

uiFaceIcon::uiFaceIcon() = default;
uiFaceIcon::~uiFaceIcon() = default;

int uiFaceIcon::OnInitialize(int, int)
{
    SetSize(kCell, kCell);
    auto* picture = new GUI;
    if (!picture->Create("表情", 1, 1, this, 0) || !AppendChild(picture, 0, 0)) {
        delete picture;
        return 0;
    }
    m_pPicture = picture;
    picture->Show(1);
    picture->Enable(0);
    picture->CenterOn(this, 0, 0);
    auto* frame = new GUI;
    if (!frame->FromTexture("选中框", "Emotion.Target", 0, 0, kCell, kCell, this, 0) || !AppendChild(frame, 0, 0)) {
        delete frame;
        return 0;
    }
    m_pHoverFrame = frame;
    frame->Show(0);
    frame->Enable(0);
    frame->CenterOn(this, 0, 0);
    Enable(1);
    return 1;
}

void uiFaceIcon::SetFace(int n)
{
    if (!m_pPicture)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "Emotion.e%d", n);
    m_pPicture->AttachTexture(name, 0, 0, kCell, kCell, 0, 0, 255, 0, 0);
    m_pPicture->SetSize(kCell, kCell);
    m_pPicture->CenterOn(this, 0, 0);
}

// The cell tells nobody of the mouse: only its frame shows it.
void uiFaceIcon::OnMouseEnter()
{
    m_bHovered = 1;
    if (m_pHoverFrame)
        m_pHoverFrame->Show(1);
}

void uiFaceIcon::OnMouseLeave()
{
    m_bHovered = 0;
    if (m_pHoverFrame)
        m_pHoverFrame->Show(0);
}

// [uiFacePanel] -----------------------------------------------------------------

uiFacePanel::uiFacePanel() = default;
uiFacePanel::~uiFacePanel() = default;

int uiFacePanel::OnInitialize(int, int)
{
    for (int i = 0; i < kPartCount; ++i) {
        auto* part = new GUI;
        if (!part->FromAnimation("背景", kPartNames[i], 0, 0, this, 0) || !AppendChild(part, 0, 0)) {
            delete part;
            return 0;
        }
        m_pParts[i] = part;
        part->Show(1);
        part->Enable(0);
    }
    for (int face = 0; face < kFaceCount; ++face) {
        auto* cell = new uiFaceIcon;
        if (!cell->Create("表情", 1, 1, this, 0) || !AppendChild(cell, 0, 0)) {
            delete cell;
            return 0;
        }
        m_pCells[face] = cell;
        cell->SetFace(face);
        cell->Show(1);
    }
    Layout();
    return 1;
}

void uiFacePanel::Layout()
{
    const int W = m_nColumns * kCell + 2 * kInset, H = m_nRows * kCell + 2 * kInset;
    SetSize(W, H);
    for (GUI* part : m_pParts)
        if (!part)
            return;
    GUI* const* p = m_pParts;
    p[TL]->SetPosition(0, 0);
    p[TC]->SetPosition(p[TL]->GetWidth(), 0);
    p[TC]->SetSize(W - p[TL]->GetWidth() - p[TR]->GetWidth(), p[TC]->GetHeight());
    p[TR]->SetPosition(W - p[TR]->GetWidth(), 0);
    p[ML]->SetPosition(0, p[TL]->GetHeight());
    p[ML]->SetSize(p[ML]->GetWidth(), H - p[TL]->GetHeight() - p[BL]->GetHeight());
    p[MC]->SetPosition(p[TC]->GetX(), p[ML]->GetY());
    p[MC]->SetSize(p[TC]->GetWidth(), p[ML]->GetHeight());
    p[MR]->SetPosition(W - p[MR]->GetWidth(), p[TR]->GetHeight());
    p[MR]->SetSize(p[MR]->GetWidth(), p[ML]->GetHeight());
    p[BL]->SetPosition(0, H - p[BL]->GetHeight());
    p[BC]->SetPosition(p[TC]->GetX(), p[BL]->GetY());
    p[BC]->SetSize(W - p[BL]->GetWidth() - p[BR]->GetWidth(), p[BC]->GetHeight());
    p[BR]->SetPosition(W - p[BR]->GetWidth(), p[BL]->GetY());
    for (int part : {TC, ML, MC, MR, BC})
        p[part]->SetFitToControl(1);
    for (int face = 0; face < kFaceCount; ++face)
        if (m_pCells[face])
            m_pCells[face]->SetPosition(face % m_nColumns * kCell + kInset, face / m_nColumns * kCell + kInset);
}

int uiFacePanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM)
{
    if (!sender || code != EV_LBUTTON || wparam != static_cast<plat::WPARAM>(BTN_CLICK))
        return 0;
    int face = 0;
    for (int i = 0; i < kFaceCount; ++i)
        if (m_pCells[i] == sender)
            face = i;
    SendEvent(EV_FACE_CHOSEN, static_cast<plat::WPARAM>(face), 0);
    return 0;
}
