/*
 * Lets the kernel tests act on a headless window and read back what happened as text. Simulated
 * input enters the message queue, the fixture pumps it, the kernel calls the hooks of its controls
 * and main window, and these write lines into one shared journal that Take reads and empties. The
 * setup order matters: handle pools first, then a reset window system with the test clock, then
 * the kernel and its window. FrameSteps stands apart from the journal and is stepped once per
 * frame by a running loop.
 */
#include "engine/gui/KernelTestSupport.h"

#include <cstdio>
#include <utility>

#include "engine/render/HandlePool.h"
#include "engine/render/Painter.h"
#include "platform/Threads.h"

namespace kerneltest {

// The kind is the second word, so "a role 3 on" has the kind "role". For "a enter" the inner find
// gives npos, and substr cuts the huge length down to the end of the line. A control name with a
// space would shift the kind.
std::string Journal::Take(std::initializer_list<const char*> kinds)
{
    std::string out;
    for (const std::string& line : m_lines) {
        bool wanted = kinds.size() == 0;
        const std::size_t first = line.find(' ');
        const std::string kind = first == std::string::npos ? "" : line.substr(first + 1, line.find(' ', first + 1) - first - 1);
        for (const char* k : kinds)
            wanted = wanted || kind == k;
        if (!wanted)
            continue;
        if (!out.empty())
            out += ", ";
        out += line;
    }
    // Lines that did not match are dropped as well, so one call must name every kind the test
    // still wants.
    m_lines.clear();
    return out;
}

int EnsureHandlePools()
{
    // Another test of the process may have built them already.
    if (GetHandlePool(POOL_XFONT).Capacity() == 0)
        InitHandlePools();
    return GetHandlePool(POOL_XFONT).Capacity() > 0 ? 1 : 0;
}

const char* ButtonStateName(int state)
{
    switch (state) {
    case BTN_UP: return "up";
    case BTN_DOWN: return "down";
    case BTN_CLICK: return "click";
    case BTN_DBLCLK: return "dblclk";
    case BTN_LOST: return "lost";
    default: return "?";
    }
}

// Create has to run before any hook, since Note reads the name back from the control. EXPECT is
// used because ASSERT returns from the function, which a constructor does not allow.
Probe::Probe(Journal* journal, const char* name, int w, int h) : m_journal(journal) { EXPECT_EQ(Create(name, w, h, nullptr, 0), 1); }

Probe::~Probe()
{
    if (onDestroy)
        onDestroy();
}

void Probe::Note(const std::string& what) { m_journal->Add(std::string(GetName()) + " " + what); }

// The hook runs before the base update, so it must not delete this probe. It already finds the
// current dt at the end of updates.
int Probe::Update(float dt)
{
    updates.push_back(dt);
    if (onUpdate)
        onUpdate(dt);
    return GUI::Update(dt);
}

int Probe::Draw(int x, int y, int w, int h)
{
    if (fill && GetPainter())
        GetPainter()->DrawRect(nullptr, x, y, w, h, fill, fill);
    return 1;
}

void Probe::OnMouseEnter() { Note("enter"); }
void Probe::OnMouseLeave() { Note("leave"); }
void Probe::OnLButton(int, int, int state) { Note(std::string("L ") + ButtonStateName(state)); }
void Probe::OnRButton(int, int, int state) { Note(std::string("R ") + ButtonStateName(state)); }
void Probe::OnMButton(int, int, int state) { Note(std::string("M ") + ButtonStateName(state)); }
void Probe::OnMouseWheel(int x, int y, int up)
{
    Note("wheel " + std::to_string(x) + "," + std::to_string(y) + (up ? " up" : " down"));
}
void Probe::OnDragEnd() { Note("dragend"); }
void Probe::OnRoleChange(int role, int on) { Note("role " + std::to_string(role) + (on ? " on" : " off")); }
void Probe::OnKey(int vk, plat::LPARAM, int down) { Note("key " + std::to_string(vk) + (down ? " down" : " up")); }
void Probe::OnChar(int ch, plat::LPARAM) { Note("char " + std::to_string(ch)); }
void Probe::OnSysKey(int vk, plat::LPARAM, int down) { Note("syskey " + std::to_string(vk) + (down ? " down" : " up")); }
void Probe::OnSysChar(int ch, plat::LPARAM) { Note("syschar " + std::to_string(ch)); }
void Probe::OnParentSized(int w, int h) { Note("parentsized " + std::to_string(w) + "x" + std::to_string(h)); }
void Probe::OnHintTarget(GUI* control) { Note(std::string("hint ") + (control ? control->GetName() : "none")); }
void Probe::OnHintTargetAgain(GUI* control) { Note(std::string("hintagain ") + control->GetName()); }

int Probe::OnImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM)
{
    char text[64];
    // The parameter is cut to 32 bits to match %X. Two numbers of eight digits make 25 characters,
    // well within the buffer.
    std::snprintf(text, sizeof(text), "ime 0x%X 0x%X", msg, static_cast<unsigned>(wparam));
    Note(text);
    return 1;
}

int Probe::OnWindowDestroy()
{
    Note("windowdestroy");
    return 0;
}

void TestWnd::OnCreateWindow(WindowCreateInfo* info)
{
    if (onCreateWindow)
        onCreateWindow(info);
}

void TestWnd::OnLoadProgress(GuiKernel*, int state, int percent)
{
    m_journal->Add("wnd progress " + std::to_string(state) + " " + std::to_string(percent));
    if (state == LOAD_PROGRESS)
        progress.push_back(percent);
    if (onProgress)
        onProgress(state, percent);
}

int TestWnd::LoadResources(GuiKernel*)
{
    m_journal->Add("wnd loadresources");
    return loadAnswer;
}

// A set hook decides the answer and initAnswer is then ignored. The line is written first, so
// whatever the hook causes comes after it in the journal.
int TestWnd::InitFramework(GuiKernel* kernel)
{
    m_journal->Add("wnd initframework");
    if (onInitFramework)
        return onInitFramework(kernel);
    return initAnswer;
}

int TestWnd::ShowOnStart(GuiKernel*)
{
    m_journal->Add("wnd showonstart");
    return showAnswer;
}

int TestWnd::QueryClose(GuiKernel*)
{
    m_journal->Add("wnd queryclose");
    return allowClose;
}

KernelFixture::KernelFixture()
{
    EXPECT_EQ(EnsureHandlePools(), 1);
    plat::ResetWindowSystem();
    plat::UseTestClock(100000);
    kernel = new GuiKernel(&wnd);
    hwnd = kernel->CreateNativeWindow("kernel test", 200, 150, GWF_POPUP, nullptr);
    EXPECT_NE(hwnd, nullptr);
    plat::ShowWindow(hwnd, plat::SW_SHOW);
    Pump();
    // Creating and showing the window may write lines of their own; they are dropped so that each
    // test begins with an empty journal.
    journal.Clear();
}

KernelFixture::~KernelFixture()
{
    // The members wnd and journal outlive this body, so callbacks made during the teardown can
    // still write.
    DestroyAllKernels();
    plat::ResetWindowSystem();
    plat::UseRealClock();
}

Probe* KernelFixture::Add(const char* name, int x, int y, int w, int h, GUI* parent)
{
    auto* probe = new Probe(&journal, name, w, h);
    GUI* to = parent ? parent : kernel;
    EXPECT_EQ(to->AppendChild(probe, x, y), 1) << name;
    return probe;
}

bool KernelFixture::Pump()
{
    bool quit = false;
    plat::MSG msg{};
    while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        if (msg.message == plat::WM_QUIT) {
            // The loop goes on after WM_QUIT, so messages queued behind it are still dispatched.
            quit = true;
            continue;
        }
        plat::TranslateMessage(&msg);
        plat::DispatchMessageA(&msg);
    }
    return quit;
}

// The hooks have run by the time this returns. Pump's answer is dropped here, so a WM_QUIT taken
// out by this call is not reported to the test.
void KernelFixture::Move(int x, int y)
{
    plat::input::MouseMove(hwnd, x, y);
    Pump();
}

void KernelFixture::Press(int x, int y, plat::input::Button b)
{
    plat::input::MouseButton(hwnd, b, true, x, y);
    Pump();
}

void KernelFixture::Release(int x, int y, plat::input::Button b)
{
    plat::input::MouseButton(hwnd, b, false, x, y);
    Pump();
}

plat::LRESULT KernelFixture::Send(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    return plat::SendMessageA(hwnd, msg, wparam, lparam);
}

FrameSteps::FrameSteps(std::vector<FrameStep> steps, std::vector<std::string>* failures, int linger, int patience,
                       int firstFrame)
    : m_steps(std::move(steps)), m_failures(failures), m_linger(linger), m_patience(patience), m_firstFrame(firstFrame)
{
}

// Acting and checking fall on different frames, so a step takes at least two. With firstFrame 10
// the tenth call acts step 0 and the eleventh checks it first. With patience 90 the 91st failed
// check gives up. After the last step m_waited restarts at 0, so linger 5 quits on the sixth
// further frame.
void FrameSteps::OnFrame()
{
    if (++m_frames < m_firstFrame) return;
    if (m_step < m_steps.size()) {
        if (!m_acted) {
            m_steps[m_step].act();
            m_acted = true;
            m_waited = 0;
        } else if (m_steps[m_step].done()) {
            ++m_step;
            m_acted = false;
            m_waited = 0;
        } else if (++m_waited > m_patience) {
            m_failures->push_back("step " + std::to_string(m_step) + " did not arrive");
            plat::PostQuitMessage(0);
        }
        return;
    }
    if (++m_waited > m_linger) plat::PostQuitMessage(0);
}

} // namespace kerneltest
