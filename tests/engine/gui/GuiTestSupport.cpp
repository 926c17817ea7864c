/*
 * Runs a GUI kernel under test control and records what it draws and which callbacks its controls
 * receive. A test builds the kernel with or without a native window, then feeds it mouse messages
 * and frames by direct calls. Drawing ends up in the painter's lists. Probe controls write their
 * callbacks as text lines into a journal that several of them can share, so the order of calls
 * across controls can be compared. Hooks and preset answers on a probe let a test steer the
 * outcome. Journals and death counters belong to the test and must outlive the probes, whose
 * destructors still write to them.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include "engine/gui/GuiRect.h"
#include "engine/render/HandlePool.h"
#include "platform/Window.h"
#include "platform/Types.h"

namespace guitest {

std::string RectText(const plat::RECT& r)
{
    // The numbers are the corners, not a position and a size: a 30 x 40 area at 10,20 reads
    // "10,20,40,60".
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// --- RecordingPainter --------------------------------------------------------

void RecordingPainter::AddDirtyRect(const plat::RECT* rect, plat::RECT*)
{
    // A call with a null rectangle is kept as four times -1, so it still shows in the list and
    // differs from an empty rectangle of zeros.
    dirty.push_back(rect ? *rect : plat::RECT{-1, -1, -1, -1});
}

void RecordingPainter::GetClipRect(plat::RECT* out)
{
    if (out) *out = clip;
}

void RecordingPainter::SetClipRect(const plat::RECT* rect, plat::RECT* oldOut)
{
    // The old clip is handed out before it is replaced, so a caller can put it back later. A null
    // rectangle sets an empty clip.
    if (oldOut) *oldOut = clip;
    clip = rect ? *rect : plat::RECT{0, 0, 0, 0};
}

void RecordingPainter::SetClipArea(int x, int y, int w, int h)
{
    // Turns position and size into corners: 10,20 with 30 x 40 becomes 10,20,40,60. If either size
    // is 0 the result is all zeros and the position is dropped.
    clip = w == 0 || h == 0 ? plat::RECT{0, 0, 0, 0} : plat::RECT{x, y, x + w, y + h};
}

int RecordingPainter::SetBlendMode(int mode)
{
    // Modes run from 1 to 4. Any other value answers 0 and leaves both the mode and the record
    // untouched. Setting the mode already in force is recorded as well, so modeChanges lists
    // accepted calls rather than real changes.
    if (mode < 1 || mode > 4) return 0;
    const int old = blendMode;
    blendMode = mode;
    modeChanges.push_back(mode);
    return old;
}

int RecordingPainter::DrawImage(const plat::RECT* clipRect, int x, int y, int w, int h, uint32_t, uint32_t,
                                const TextureRegion* region)
{
    // Clip, region and the current blend mode are copied, so later changes do not alter the
    // record. The leading flag tells a null clip from a real one of zeros. The two colour-sized
    // arguments are not kept.
    Image image{clipRect != nullptr, clipRect ? *clipRect : plat::RECT{0, 0, 0, 0}, x, y, w, h, blendMode,
                region ? *region : TextureRegion{}};
    images.push_back(image);
    return 1;
}

std::vector<std::string> RecordingPainter::TakeDirty()
{
    std::vector<std::string> out;
    for (const plat::RECT& r : dirty) out.push_back(RectText(r));
    // Emptying the list makes each call answer only what was added since the one before.
    dirty.clear();
    return out;
}

// --- HeadlessKernel --------------------------------------------------------------

HeadlessKernel::HeadlessKernel(int w, int h, bool withPainter, KernelWindow window) : GuiKernel(nullptr)
{
    if (window == KernelWindow::None) {
        // What making the window does for the tree, without the window.
        GetProperty()->SetOwnerRecursive(this);
        (void)SetRoleHolder(ROLE_FOCUS, this);
        if (withPainter) (void)SetPainter(PainterPtr(new RecordingPainter));
        EXPECT_EQ(Create("kernel", w, h, nullptr, 0), 1);
        // The flag is set directly, after Create has given the kernel its name and size; the path
        // with a window ends in the same way.
        GetProperty()->state |= GS_INITIALIZED;
        return;
    }
    // The real painter needs the handle pools for its default font (another
    // test of the process may have built them already).
    if (GetHandlePool(POOL_XFONT).Capacity() == 0) {
        EXPECT_EQ(InitHandlePools(), 1);
    }
    const plat::HWND hwnd = CreateNativeWindow("kernel", w, h, GWF_POPUP | GWF_DBLCLKS, nullptr);
    EXPECT_NE(hwnd, nullptr);
    // Shown (the cursor finds it under itself), then the recording painter,
    // so nothing of the window's first paint is recorded.
    plat::ShowWindow(hwnd, plat::SW_SHOW);
    (void)SetPainter(withPainter ? PainterPtr(new RecordingPainter) : nullptr); // the window's own painter goes
    EXPECT_EQ(Create("kernel", w, h, nullptr, 0), 1);
    GetProperty()->state |= GS_INITIALIZED;
}

HeadlessKernel::~HeadlessKernel()
{
    // The tree goes first, while the kernel can still answer its controls.
    RemoveAllChildren(1);
    // Deletions still pending are carried out before the window is destroyed.
    GetProperty()->DeletePending();
    // There may be no window left: none was made for KernelWindow::None, and a platform reset may
    // have destroyed it earlier.
    if (plat::IsWindow(GetWindowHandle())) plat::DestroyWindow(GetWindowHandle());
}

plat::POINT HeadlessKernel::ScreenPoint(int x, int y) const
{
    plat::POINT p{x, y};
    plat::ClientToScreen(GetWindowHandle(), &p);
    return p;
}

void HeadlessKernel::SetMouseOutside(int outside)
{
    // While this is set, Mouse leaves the cursor where it is. Outside means 50 pixels left of and
    // above the client origin; coming back puts the cursor at the kernel's last mouse position.
    // The leave check is called directly, so a test need not wait for it.
    m_outside = outside;
    const plat::POINT p = outside ? ScreenPoint(-50, -50) : ScreenPoint(GetMouseX(), GetMouseY());
    plat::input::MoveCursorTo(p.x, p.y);
    CheckMouseLeave();
}

void HeadlessKernel::Mouse(plat::UINT msg, int x, int y, plat::WPARAM wparam)
{
    const plat::POINT screen = ScreenPoint(x, y);
    // The cursor moves before the message is handled, so code that asks for the cursor position
    // gets the point in the message.
    if (!m_outside) plat::input::MoveCursorTo(screen.x, screen.y);
    // As in Windows, the wheel message carries screen coordinates and the other mouse messages
    // carry client ones. With the client origin at 100,100, the point 5,5 is sent as 105,105 for
    // the wheel and as 5,5 for a button.
    const plat::LPARAM lparam = msg == plat::WM_MOUSEWHEEL ? plat::MAKELPARAM(screen.x, screen.y)
                                                            : plat::MAKELPARAM(x, y);
    OnMouseMessage(msg, wparam, lparam);
}

void HeadlessKernel::Frame(float dt)
{
    // Updating comes first, so the drawing shows the state after dt has passed.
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
    // Both the counter and the journal are optional. They are what a test can still look at once
    // the probe is gone.
    if (m_deaths) ++*m_deaths;
    Note("~");
}

Probe* Probe::Make(std::vector<std::string>* journal, const std::string& tag, int w, int h, int* deaths)
{
    auto* probe = new Probe(journal, tag, deaths);
    // Create is called on the finished object, so any virtual callback it makes reaches the
    // overrides of Probe. The tag serves as the control's name and as the prefix of its journal
    // lines.
    probe->Create(tag.c_str(), w, h, nullptr, 0);
    return probe;
}

void Probe::Note(const std::string& line)
{
    // A probe with tag "a" noting "OnShow 1" adds "a.OnShow 1".
    if (m_journal) m_journal->push_back(tag + "." + line);
}

namespace {

std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

std::string Name(const GUI* control)
{
    if (!control) return "null";
    // The class check has to come before the cast, since only a Probe has a tag.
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
    // The journal gets the position as proposed. The hook runs afterwards and may change it
    // through the pointers or refuse it by its answer; without a hook the answer is 1.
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
    // The hook runs before the base class, which still receives the original w and h.
    if (onSized) onSized(w, h);
    GUI::OnSized(w, h);
}

void Probe::OnShow(int visible)
{
    Note("OnShow " + std::to_string(visible));
    GUI::OnShow(visible);
}

// This callback and OnDetach are only noted; unlike in OnShow, the base class is not called.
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
    // The line is written before the base class acts, so any callbacks the base class sets off
    // appear after it in the journal.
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
    // Moves are left out of the journal unless logMoves is set, but the base class receives them
    // either way.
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
    // The position is noted before the hook, which may change it in place for the caller.
    Note("OnChildDragMove " + Name(child) + " " + Pair(position->x, position->y));
    if (onChildDragMove) onChildDragMove(position);
}

void Probe::OnChildDragMoved(GUI* child) { Note("OnChildDragMoved " + Name(child)); }
void Probe::OnChildDragEnd(GUI* child) { Note("OnChildDragEnd " + Name(child)); }

void Probe::OnRoleChange(int role, int on) { Note("OnRoleChange " + Pair(role, on)); }

void Probe::OnParentSized(int w, int h) { Note("OnParentSized " + Pair(w, h)); }

int Probe::Update(float dt)
{
    // The time step is left out of the line, so journals compare equal whatever dt a test uses.
    Note("Update");
    if (onUpdate) onUpdate();
    return GUI::Update(dt);
}

int Probe::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Sender, code and both parameters follow one another, as in "a.OnEvent b 3 0 0"; a missing
    // sender reads "null".
    Note("OnEvent " + Name(sender) + " " + std::to_string(code) + " " + std::to_string(wparam) + " " +
         std::to_string(lparam));
    return eventAnswer;
}

GUI* Probe::OnHitTest(int x, int y)
{
    Note("OnHitTest " + Pair(x, y));
    // Without a hook the probe claims the point for itself. A hook can name another control or
    // answer null.
    return onHitTest ? onHitTest(x, y) : this;
}

std::string ChildOrder(const GUI& parent)
{
    std::string out;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        // The space goes before every name but the first, so three children read "a b c" in index
        // order and a parent without children gives an empty string.
        if (i) out += " ";
        out += Name(parent.GetChild(i));
    }
    return out;
}

}  // namespace guitest
