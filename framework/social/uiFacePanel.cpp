// The face panel and its cells: the frame of nine parts around a grid of
// 10 x 10 places holding the 96 faces, each cell with its picture and a
// hover frame.
#include "framework/social/uiFacePanel.h"

#include <cstdio>
#include <memory>

#include "framework/shell/ShellEvents.h"

namespace {

// The picture, the hover frame and the grid step all take this size, so neighbouring cells touch
// without a gap.
constexpr int kCell = 20;
constexpr int kInset = 6;

// The names stand in the order of enum Part: OnInitialize loads entry i into part i, and Layout
// then picks the parts by their enum names.
const char* const kPartNames[uiFacePanel::kPartCount] = {
    "Emotion.Back_TL", "Emotion.Back_TC", "Emotion.Back_TR", "Emotion.Back_ML", "Emotion.Back_MC",
    "Emotion.Back_MR", "Emotion.Back_BL", "Emotion.Back_BC", "Emotion.Back_BR",
};

} // namespace

// [uiFaceIcon] ------------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiFaceIcon, GUI);

struct uiFaceIcon::Data {
    GUI* picture = nullptr; // children, owned by the control tree
    GUI* hoverFrame = nullptr;
    int hovered = 0;
};

uiFaceIcon::uiFaceIcon() = default;
uiFaceIcon::~uiFaceIcon() = default;

int uiFaceIcon::IsHovered() const { return m_data->hovered; }
GUI* uiFaceIcon::GetPicture() const { return m_data->picture; }
GUI* uiFaceIcon::GetHoverFrame() const { return m_data->hoverFrame; }

int uiFaceIcon::OnInitialize(int, int)
{
    SetSize(kCell, kCell);
    auto picture = std::make_unique<GUI>();
    if (!picture->Create("表情", 1, 1, this, 0))
        return 0;
    m_data->picture = AdoptChild(this, std::move(picture), 0, 0);
    if (!m_data->picture)
        return 0;
    m_data->picture->Show(1);
    // Both children are disabled and only the cell is enabled at the end: uiFacePanel::OnEvent
    // looks for the cell itself as the sender, not for its picture.
    m_data->picture->Enable(0);
    m_data->picture->CenterOn(this, 0, 0);
    auto frame = std::make_unique<GUI>();
    if (!frame->FromTexture("选中框", "Emotion.Target", 0, 0, kCell, kCell, this, 0))
        return 0;
    m_data->hoverFrame = AdoptChild(this, std::move(frame), 0, 0);
    if (!m_data->hoverFrame)
        return 0;
    m_data->hoverFrame->Show(0);
    m_data->hoverFrame->Enable(0);
    m_data->hoverFrame->CenterOn(this, 0, 0);
    Enable(1);
    return 1;
}

void uiFaceIcon::SetFace(int n)
{
    GUI* picture = m_data->picture;
    if (!picture)
        return;
    // Room for any int: nine characters of prefix, at most eleven for the number and the ending
    // zero make 21. Face 7 gives "Emotion.e7".
    char name[32];
    std::snprintf(name, sizeof name, "Emotion.e%d", n);
    picture->AttachTexture(name, 0, 0, kCell, kCell, 0, 0, 255, 0, 0);
    // The picture was created 1 x 1, so it gets its full size here, before the centring that
    // depends on it.
    picture->SetSize(kCell, kCell);
    picture->CenterOn(this, 0, 0);
}

// The cell tells nobody of the mouse: only its frame shows it.
void uiFaceIcon::OnMouseEnter()
{
    m_data->hovered = 1;
    if (m_data->hoverFrame)
        m_data->hoverFrame->Show(1);
}

void uiFaceIcon::OnMouseLeave()
{
    m_data->hovered = 0;
    if (m_data->hoverFrame)
        m_data->hoverFrame->Show(0);
}

// [uiFacePanel] -----------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(uiFacePanel, GUI);

struct uiFacePanel::Data {
    uiFaceIcon* cells[kFaceCount] = {}; // children, owned by the control tree
    GUI* parts[kPartCount] = {};
    // 100 places for the 96 faces: the last row ends with face 95 in its sixth column.
    int columns = 10;
    int rows = 10;
};

uiFacePanel::uiFacePanel() = default;
uiFacePanel::~uiFacePanel() = default;

uiFaceIcon* uiFacePanel::GetCell(int face) const
{
    return face >= 0 && face < kFaceCount ? m_data->cells[face] : nullptr;
}

GUI* uiFacePanel::GetPart(int part) const { return part >= 0 && part < kPartCount ? m_data->parts[part] : nullptr; }

int uiFacePanel::OnInitialize(int, int)
{
    for (int i = 0; i < kPartCount; ++i) {
        auto part = std::make_unique<GUI>();
        if (!part->FromAnimation("背景", kPartNames[i], 0, 0, this, 0))
            return 0;
        GUI* attached = AdoptChild(this, std::move(part), 0, 0);
        if (!attached)
            return 0;
        m_data->parts[i] = attached;
        attached->Show(1);
        attached->Enable(0);
    }
    for (int face = 0; face < kFaceCount; ++face) {
        auto cell = std::make_unique<uiFaceIcon>();
        if (!cell->Create("表情", 1, 1, this, 0))
            return 0;
        uiFaceIcon* attached = AdoptChild(this, std::move(cell), 0, 0);
        if (!attached)
            return 0;
        m_data->cells[face] = attached;
        // SetFace needs the picture the cell makes in its own OnInitialize; without one it returns
        // silently and the cell stays blank.
        attached->SetFace(face);
        attached->Show(1);
    }
    Layout();
    return 1;
}

void uiFacePanel::Layout()
{
    // 10 * 20 + 2 * 6 gives 212 for both sides.
    const int W = m_data->columns * kCell + 2 * kInset, H = m_data->rows * kCell + 2 * kInset;
    SetSize(W, H);
    // A missing part ends the layout here, with the panel sized but neither parts nor cells
    // placed.
    for (GUI* part : m_data->parts)
        if (!part)
            return;
    GUI* const* p = m_data->parts;
    // The order matters: MC and BC read the x of TC, and MC and MR read the height of ML, so TC
    // and ML come first. With corners 6 wide, for example, TC gets 212 - 6 - 6 = 200.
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
    // These are the five parts resized above; the corners keep their own size.
    for (int part : {TC, ML, MC, MR, BC})
        p[part]->SetFitToControl(1);
    // Row by row from the top left: face 37 is column 7, row 3, and goes to (7 * 20 + 6, 3 * 20 +
    // 6) = (146, 66).
    for (int face = 0; face < kFaceCount; ++face)
        if (m_data->cells[face])
            m_data->cells[face]->SetPosition(face % m_data->columns * kCell + kInset, face / m_data->columns * kCell + kInset);
}

int uiFacePanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM)
{
    if (!sender || code != EV_LBUTTON || wparam != static_cast<plat::WPARAM>(BTN_CLICK))
        return 0;
    int face = 0;
    // The index found is the face number, since OnInitialize gave cell i the face i.
    for (int i = 0; i < kFaceCount; ++i)
        if (m_data->cells[i] == sender)
            face = i;
    SendEvent(EV_FACE_CHOSEN, static_cast<plat::WPARAM>(face), 0);
    return 0;
}
