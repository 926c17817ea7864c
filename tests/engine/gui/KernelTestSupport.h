// What the kernel and main-window tests share: a control that writes down
// what the kernel tells it, a main window that answers the kernel's
// callbacks as a test wants, and a fixture with a headless window on the
// test clock whose messages the test pumps itself.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/gui/BaseWnd.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace kerneltest {

// Lines "<control> <kind> <details>", oldest first.
class Journal {
public:
    void Add(const std::string& line) { m_lines.push_back(line); }
    // The lines whose kind is one of kinds (all for none), joined by ", ";
    // the journal is emptied.
    std::string Take(std::initializer_list<const char*> kinds = {});
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// The handle pools (the painter's default font lives in one); 1 when they
// are there.
int EnsureHandlePools();

const char* ButtonStateName(int state);

// Writes down buttons, hover, roles, keys, input-method messages, drags and
// its updates; a fill colour makes it draw its rectangle.
class Probe : public GUI {
public:
    Probe(Journal* journal, const char* name, int w, int h);
    ~Probe() override;

    int Update(float dt) override;
    int Draw(int x, int y, int w, int h) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    void OnMButton(int x, int y, int state) override;
    void OnMouseWheel(int x, int y, int up) override;
    void OnDragEnd() override;
    void OnRoleChange(int role, int on) override;
    void OnKey(int vk, plat::LPARAM lparam, int down) override;
    void OnChar(int ch, plat::LPARAM lparam) override;
    void OnSysKey(int vk, plat::LPARAM lparam, int down) override;
    void OnSysChar(int ch, plat::LPARAM lparam) override;
    void OnParentSized(int w, int h) override;
    void OnHintTarget(GUI* control) override;
    void OnHintTargetAgain(GUI* control) override;
    int OnImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override;
    int OnWindowDestroy() override;

    std::uint32_t fill = 0;                      // 0: draws nothing
    std::function<void(float dt)> onUpdate;      // run by every update pass
    std::function<void()> onDestroy;             // run by the destructor
    std::vector<float> updates;                  // dt of every update pass

private:
    void Note(const std::string& what);
    Journal* m_journal;
};

// Answers the kernel's callbacks and writes them down.
class TestWnd : public BaseWnd {
public:
    explicit TestWnd(Journal* journal) : m_journal(journal) {}
    const char* GetClassName() override { return className; }
    void OnCreateWindow(WindowCreateInfo* info) override;
    void OnLoadProgress(GuiKernel* kernel, int state, int percent) override;
    int LoadResources(GuiKernel* kernel) override;
    int InitFramework(GuiKernel* kernel) override;
    int ShowOnStart(GuiKernel* kernel) override;
    int QueryClose(GuiKernel* kernel) override;

    const char* className = nullptr;
    int allowClose = 1;
    int loadAnswer = 1;
    int initAnswer = 1;
    int showAnswer = 1;
    std::function<void(WindowCreateInfo*)> onCreateWindow;
    std::function<int(GuiKernel*)> onInitFramework;
    std::function<void(int state, int percent)> onProgress;
    std::vector<int> progress; // the percent of every progress call

private:
    Journal* m_journal;
};

// Steps through a real window's frame loop, for the tests that drive a
// real display: once the window has drawn firstFrame frames, each frame
// either acts the next step or checks that what it did has arrived. A step
// still not arrived after patience frames adds "step N did not arrive" to
// failures and ends the loop (WM_QUIT); after the last step the loop ends
// once linger more frames have passed (for the last drawing to show).
struct FrameStep {
    std::function<void()> act;
    std::function<bool()> done;
};
class FrameSteps {
public:
    FrameSteps(std::vector<FrameStep> steps, std::vector<std::string>* failures, int linger, int patience = 90,
               int firstFrame = 10);
    // One frame of the loop (call it from a control's update).
    void OnFrame();
    // The steps that arrived, and how many there are.
    std::size_t Arrived() const { return m_step; }
    std::size_t Count() const { return m_steps.size(); }

private:
    std::vector<FrameStep> m_steps;
    std::vector<std::string>* m_failures;
    int m_linger, m_patience, m_firstFrame;
    std::size_t m_step = 0;
    bool m_acted = false;
    int m_frames = 0;
    int m_waited = 0;
};

// A headless kernel window of 200 x 150 on the test clock, shown, with the
// window's messages pumped by the test.
class KernelFixture : public ::testing::Test {
protected:
    KernelFixture();
    ~KernelFixture() override;

    // A probe appended to parent (the kernel for null) at (x, y).
    Probe* Add(const char* name, int x, int y, int w, int h, GUI* parent = nullptr);
    // Dispatches every waiting message; answers whether WM_QUIT came.
    bool Pump();
    void Move(int x, int y);
    void Press(int x, int y, plat::input::Button b = plat::input::Button::Left);
    void Release(int x, int y, plat::input::Button b = plat::input::Button::Left);
    void Click(int x, int y) { Press(x, y); Release(x, y); }
    // A message straight into the window procedure.
    plat::LRESULT Send(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);

    Journal journal;
    TestWnd wnd{&journal};
    GuiKernel* kernel = nullptr;
    plat::HWND hwnd = nullptr;
};

} // namespace kerneltest
