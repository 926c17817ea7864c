#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include "engine/gui/GuiRect.h"
#include "platform/Types.h"

namespace guitest {

std::string RectText(const plat::RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// --- RecordingPainter --------------------------------------------------------

void RecordingPainter::AddDirtyRect(const plat::RECT* rect, plat::RECT*)
{
    dirty.push_back(rect ? *rect : plat::RECT{-1, -1, -1, -1});
}

void RecordingPainter::GetClipRect(plat::RECT* out)
{
    if (out) *out = clip;
}

void RecordingPainter::SetClipRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    if (oldOut) *oldOut = clip;
    clip = rect ? *rect : plat::RECT{0, 0, 0, 0};
}

void RecordingPainter::SetClipArea(int x, int y, int w, int h)
{
    clip = w == 0 || h == 0 ? plat::RECT{0, 0, 0, 0} : plat::RECT{x, y, x + w, y + h};
}

int RecordingPainter::SetBlendMode(int mode)
{
    if (mode < 1 || mode > 4) return 0;
    const int old = blendMode;
    blendMode = mode;
    modeChanges.push_back(mode);
    return old;
}

int RecordingPainter::DrawImage(const plat::RECT* clipRect, int x, int y, int w, int h, uint32_t, uint32_t,
                                const TextureRegion* region)
{
    Image image{clipRect != nullptr, clipRect ? *clipRect : plat::RECT{0, 0, 0, 0}, x, y, w, h, blendMode,
                region ? *region : TextureRegion{}};
    images.push_back(image);
    return 1;
}

std::vector<std::string> RecordingPainter::TakeDirty()
{
    std::vector<std::string> out;
    for (const plat::RECT& r : dirty) out.push_back(RectText(r));
    dirty.clear();
    return out;
}

// --- TestKernel --------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(TestKernel, GUI);

namespace {

bool InSubtree(const GUI* control, const GUI* root)
{
    return control && (control == root || control->IsDescendantOf(root));
}

}  // namespace

TestKernel::TestKernel(int w, int h, bool withPainter)
{
    if (withPainter) m_painter = new RecordingPainter;
    EXPECT_EQ(Create("kernel", w, h, nullptr, 0), 1);
    GetProperty()->SetOwnerRecursive(this);
    GetProperty()->state |= GS_INITIALIZED;
    m_roles[ROLE_FOCUS] = this;
}

TestKernel::~TestKernel()
{
    // The tree goes first, while the kernel can still answer its controls.
    RemoveAllChildren(1);
    GetProperty()->DeletePending();
    delete m_painter;
}

int TestKernel::EnableSound(int on)
{
    const int old = m_muted;
    m_muted = on ? 0 : 1;
    return old;
}

GUI* TestKernel::GetRoleHolder(int role) const { return role >= 0 && role < ROLE_COUNT ? m_roles[role] : nullptr; }

GUI* TestKernel::SetRoleHolder(int role, GUI* control)
{
    if (role < 0 || role >= ROLE_COUNT) return nullptr;
    if (role == ROLE_FOCUS && !control) control = this;
    GUI* old = m_roles[role];
    m_roles[role] = control;
    if (old != control && role != ROLE_HANDLER) {
        if (old) old->OnRoleChange(role, 0);
        if (control) control->OnRoleChange(role, 1);
    }
    return old;
}

GUI* TestKernel::SetHoverControl(GUI* control)
{
    GUI* old = m_hover;
    if (control == old) return old;
    m_hover = control;
    if (old) old->OnMouseLeave();
    if (control) control->OnMouseEnter();
    return old;
}

GUI* TestKernel::SetHintTarget(GUI* control)
{
    GUI* old = m_hint;
    m_hint = control;
    return old;
}

GUI* TestKernel::SetCapture(GUI*& holder, GUI* control, int setFocus, void (GUI::*button)(int, int, int), bool left)
{
    GUI* old = holder;
    holder = control;
    if (control) {
        if (old && old != control) (old->*button)(0, 0, BTN_LOST);
        if (left && old && m_dragging == old) old->OnDragEnd();
        if (left) {
            SetHoverControl(control);
            m_grab = plat::POINT{m_mouseX - control->GetAbsX(), m_mouseY - control->GetAbsY()};
        }
    } else {
        if (old && old != m_hover) (old->*button)(0, 0, BTN_LOST);
        if (left && old && m_dragging == old) old->OnDragEnd();
    }
    if (left) m_dragging = nullptr;
    if (setFocus) SetRoleHolder(ROLE_FOCUS, control);
    return old;
}

GUI* TestKernel::SetLeftCapture(GUI* control, int setFocus)
{
    return SetCapture(m_left, control, setFocus, &GUI::OnLButton, true);
}

GUI* TestKernel::SetRightCapture(GUI* control, int setFocus)
{
    return SetCapture(m_right, control, setFocus, &GUI::OnRButton, false);
}

GUI* TestKernel::SetMiddleCapture(GUI* control, int setFocus)
{
    return SetCapture(m_middle, control, setFocus, &GUI::OnMButton, false);
}

void TestKernel::ForgetControl(GUI* control)
{
    for (int role = 0; role < ROLE_COUNT; ++role) {
        if (m_roles[role] != this && InSubtree(m_roles[role], control)) SetRoleHolder(role, nullptr);
    }
    if (InSubtree(m_hint, control)) m_hint = nullptr;
    if (InSubtree(m_hover, control)) SetHoverControl(nullptr);
    if (InSubtree(m_left, control)) {
        GUI* old = m_left;
        m_left = nullptr;
        if (old != m_hover) old->OnLButton(0, 0, BTN_LOST);
        if (m_dragging == old) {
            old->OnDragEnd();
            m_dragging = nullptr;
        }
    }
    if (InSubtree(m_right, control)) {
        GUI* old = m_right;
        m_right = nullptr;
        if (old != m_hover) old->OnRButton(0, 0, BTN_LOST);
    }
    if (InSubtree(m_middle, control)) {
        GUI* old = m_middle;
        m_middle = nullptr;
        if (old != m_hover) old->OnMButton(0, 0, BTN_LOST);
    }
}

void TestKernel::Mouse(plat::UINT msg, int x, int y, plat::WPARAM wparam)
{
    m_message.id = msg;
    m_message.wparam = wparam;
    m_message.lparam = plat::MAKELPARAM(x, y);
    m_message.x = x;
    m_message.y = y;
    m_mouseX = x;
    m_mouseY = y;
    if (msg == plat::WM_MOUSEMOVE && m_left && m_left->IsVisible()) FollowLeftCapture();
    GUI* target = HitTestAt(x, y, 1);
    (target ? target : this)->HandleMouse();
}

void TestKernel::Frame(float dt)
{
    UpdateTree(dt);
    DrawTree();
}

// --- Probe -------------------------------------------------------------------

KV_DEFINE_RUNTIME_CLASS(Probe, GUI);

Probe::Probe(std::vector<std::string>* journal, std::string name, int* deaths)
    : tag(std::move(name)), m_journal(journal), m_deaths(deaths)
{
}

Probe::~Probe()
{
    if (m_deaths) ++*m_deaths;
    Note("~");
}

Probe* Probe::Make(std::vector<std::string>* journal, const std::string& tag, int w, int h, int* deaths)
{
    auto* probe = new Probe(journal, tag, deaths);
    probe->Create(tag.c_str(), w, h, nullptr, 0);
    return probe;
}

void Probe::Note(const std::string& line)
{
    if (m_journal) m_journal->push_back(tag + "." + line);
}

namespace {

std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

std::string Name(const GUI* control)
{
    if (!control) return "null";
    if (control->IsKindOf(&Probe::kClass)) return static_cast<const Probe*>(control)->tag;
    return control->GetName();
}

}  // namespace

int Probe::OnInitialize(int w, int h)
{
    Note("OnInitialize " + Pair(w, h));
    return initializeAnswer;
}

int Probe::OnMoving(int* x, int* y)
{
    Note("OnMoving " + Pair(*x, *y));
    return onMoving ? onMoving(x, y) : 1;
}

int Probe::OnSizing(int* w, int* h)
{
    Note("OnSizing " + Pair(*w, *h));
    return onSizing ? onSizing(w, h) : 1;
}

void Probe::OnMoved(int x, int y)
{
    Note("OnMoved " + Pair(x, y));
    if (onMoved) onMoved(x, y);
}

void Probe::OnSized(int w, int h)
{
    Note("OnSized " + Pair(w, h));
    if (onSized) onSized(w, h);
    GUI::OnSized(w, h);
}

void Probe::OnShow(int visible)
{
    Note("OnShow " + std::to_string(visible));
    GUI::OnShow(visible);
}

void Probe::OnParentShow(int visible) { Note("OnParentShow " + std::to_string(visible)); }
void Probe::OnDetach(int destroy) { Note("OnDetach " + std::to_string(destroy)); }

void Probe::OnMouseEnter()
{
    Note("OnMouseEnter");
    GUI::OnMouseEnter();
}

void Probe::OnMouseLeave()
{
    Note("OnMouseLeave");
    GUI::OnMouseLeave();
}

void Probe::OnMouseMove(int x, int y)
{
    if (logMoves) Note("OnMouseMove " + Pair(x, y));
}

void Probe::OnLButton(int x, int y, int state)
{
    Note("OnLButton " + Pair(x, y) + "," + std::to_string(state));
    GUI::OnLButton(x, y, state);
}

void Probe::OnRButton(int x, int y, int state)
{
    Note("OnRButton " + Pair(x, y) + "," + std::to_string(state));
    GUI::OnRButton(x, y, state);
}

void Probe::OnMButton(int x, int y, int state)
{
    Note("OnMButton " + Pair(x, y) + "," + std::to_string(state));
    GUI::OnMButton(x, y, state);
}

void Probe::OnMouseNotify(int x, int y, int code)
{
    if (code != MN_MOVE || logMoves) Note("notify " + std::to_string(code) + " " + Pair(x, y));
    GUI::OnMouseNotify(x, y, code);
}

void Probe::OnMouseWheel(int x, int y, int up)
{
    Note("OnMouseWheel " + Pair(x, y) + "," + std::to_string(up));
    GUI::OnMouseWheel(x, y, up);
}

void Probe::OnChildDragMove(GUI* child, plat::POINT* position)
{
    Note("OnChildDragMove " + Name(child) + " " + Pair(position->x, position->y));
    if (onChildDragMove) onChildDragMove(position);
}

void Probe::OnChildDragMoved(GUI* child) { Note("OnChildDragMoved " + Name(child)); }
void Probe::OnChildDragEnd(GUI* child) { Note("OnChildDragEnd " + Name(child)); }

void Probe::OnRoleChange(int role, int on) { Note("OnRoleChange " + Pair(role, on)); }

void Probe::OnParentSized(int w, int h) { Note("OnParentSized " + Pair(w, h)); }

int Probe::Update(float dt)
{
    Note("Update");
    if (onUpdate) onUpdate();
    return GUI::Update(dt);
}

int Probe::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    Note("OnEvent " + Name(sender) + " " + std::to_string(code) + " " + std::to_string(wparam) + " " +
         std::to_string(lparam));
    return eventAnswer;
}

GUI* Probe::OnHitTest(int x, int y)
{
    Note("OnHitTest " + Pair(x, y));
    return onHitTest ? onHitTest(x, y) : this;
}

std::string ChildOrder(const GUI& parent)
{
    std::string out;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        if (i) out += " ";
        out += Name(parent.GetChild(i));
    }
    return out;
}

}  // namespace guitest
