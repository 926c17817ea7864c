// A window fixture: a clean window system, a class whose procedure writes
// down the messages it gets (by name) and then does the default, and a
// message pump for the calling thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Threads.h"
#include "platform/Window.h"

namespace kvtest {

// Records what a window procedure receives, so that tests can compare messages by name and answer
// chosen ones themselves. SetUp resets the window system, points a static at the running fixture
// and registers two classes that share Proc. Proc appends each message to m_seen, then lets a
// handler or the default answer it. Tests make windows with Top and Child, drain the queue with
// Pump, and read the record with Names, which empties it, or Take, which leaves it.
inline const char* MessageName(plat::UINT m)
{
    using namespace plat;
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "CREATE"},         {WM_NCCREATE, "NCCREATE"},       {WM_DESTROY, "DESTROY"},
        {WM_NCDESTROY, "NCDESTROY"},   {WM_MOVE, "MOVE"},               {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"},     {WM_SETFOCUS, "SETFOCUS"},       {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_SHOWWINDOW, "SHOWWINDOW"}, {WM_WINDOWPOSCHANGING, "POSCHANGING"}, {WM_WINDOWPOSCHANGED, "POSCHANGED"},
        {WM_PARENTNOTIFY, "PARENTNOTIFY"}, {WM_CAPTURECHANGED, "CAPTURECHANGED"}, {WM_CLOSE, "CLOSE"},
        {WM_TIMER, "TIMER"},           {WM_PAINT, "PAINT"},             {WM_ERASEBKGND, "ERASEBKGND"},
        {WM_KEYDOWN, "KEYDOWN"},       {WM_KEYUP, "KEYUP"},             {WM_CHAR, "CHAR"},
        {WM_SYSKEYDOWN, "SYSKEYDOWN"}, {WM_SYSKEYUP, "SYSKEYUP"},       {WM_SYSCHAR, "SYSCHAR"},
        {WM_IME_CHAR, "IME_CHAR"},     {WM_MOUSEMOVE, "MOUSEMOVE"},     {WM_LBUTTONDOWN, "LBUTTONDOWN"},
        {WM_LBUTTONUP, "LBUTTONUP"},   {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "RBUTTONDOWN"},
        {WM_RBUTTONUP, "RBUTTONUP"},   {WM_RBUTTONDBLCLK, "RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "MBUTTONDOWN"},
        {WM_MBUTTONUP, "MBUTTONUP"},   {WM_MBUTTONDBLCLK, "MBUTTONDBLCLK"}, {WM_MOUSEWHEEL, "MOUSEWHEEL"},
        {WM_SYSCOMMAND, "SYSCOMMAND"}, {WM_USER, "USER"},               {WM_USER + 1, "USER1"},
        {WM_USER + 2, "USER2"},
    };
    // Null marks an id missing from the table, and Names drops such entries: WM_USER + 3 stays in
    // m_seen but shows in no list.
    auto it = names.find(m);
    return it == names.end() ? nullptr : it->second;
}

class WindowTest : public ::testing::Test {
public:
    struct Seen {
        plat::HWND hwnd;
        plat::UINT msg;
        plat::WPARAM wparam;
        plat::LPARAM lparam;
    };

protected:
    void SetUp() override
    {
        plat::ResetWindowSystem();
        // Set before a test can create a window, because creation already sends messages to Proc.
        s_current = this;
        RegisterClass("KvTest", 0);
        // Without CS_DBLCLKS a second quick press arrives as another button-down message, so
        // double clicks need a class of their own.
        RegisterClass("KvTestDbl", plat::CS_DBLCLKS);
    }
    void TearDown() override
    {
        plat::ResetWindowSystem();
        plat::UseRealClock();
        // Cleared after the reset, so that a message sent during it would still find a live
        // fixture.
        s_current = nullptr;
    }

    // ASSERT_NE needs a function returning void, and its failure leaves this function alone: SetUp
    // carries on after it.
    static void RegisterClass(const char* name, plat::UINT style)
    {
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = style;
        wc.lpfnWndProc = &WindowTest::Proc;
        wc.lpszClassName = name;
        ASSERT_NE(plat::RegisterClassExA(&wc), 0);
    }

    // The default style lacks WS_VISIBLE, so the window starts hidden unless the caller passes it;
    // Child windows have it by default.
    plat::HWND Top(int w = 200, int h = 100, plat::DWORD style = plat::WS_POPUP, const char* cls = "KvTest")
    {
        return plat::CreateWindowExA(0, cls, "top", style, 10, 20, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    plat::HWND Child(plat::HWND parent, int x, int y, int w, int h, plat::DWORD style = plat::WS_CHILD | plat::WS_VISIBLE)
    {
        return plat::CreateWindowExA(0, "KvTest", "child", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }

    // Every waiting message handled, as a frame loop pumps them.
    int Pump()
    {
        int n = 0;
        plat::MSG m;
        while (plat::PeekMessageA(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
            // The quit message is taken off the queue but not counted, and whatever waits behind
            // it stays for the next call.
            if (m.message == plat::WM_QUIT)
                break;
            // This may post a character message for a key press, which the same loop then fetches
            // and counts.
            plat::TranslateMessage(&m);
            plat::DispatchMessageA(&m);
            ++n;
        }
        return n;
    }

    // The names of the messages seen (for one window, or all), and clear.
    std::vector<std::string> Names(plat::HWND only = nullptr)
    {
        std::vector<std::string> out;
        for (auto& s : m_seen)
            if (!only || s.hwnd == only)
                if (const char* n = MessageName(s.msg))
                    out.push_back(n);
        // Clears the whole record, also the entries of other windows when only one was asked for.
        m_seen.clear();
        return out;
    }
    std::vector<Seen> Take(plat::UINT msg)
    {
        std::vector<Seen> out;
        for (auto& s : m_seen)
            if (s.msg == msg)
                out.push_back(s);
        return out;
    }

    std::vector<Seen> m_seen;
    // Answers in place of the default for one message id.
    std::map<plat::UINT, std::function<plat::LRESULT(plat::HWND, plat::WPARAM, plat::LPARAM)>> m_handlers;

private:
    static plat::LRESULT Proc(plat::HWND h, plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
    {
        if (s_current) {
            // Recorded before the answer is made, so messages sent from inside a handler or the
            // default come after the one that caused them.
            s_current->m_seen.push_back({h, msg, wp, lp});
            auto it = s_current->m_handlers.find(msg);
            if (it != s_current->m_handlers.end())
                return it->second(h, wp, lp);
        }
        return plat::DefWindowProcA(h, msg, wp, lp);
    }
    // Static because a window procedure is a plain function pointer and carries no fixture with
    // it.
    static inline WindowTest* s_current = nullptr;
};

using NameList = std::vector<std::string>;

} // namespace kvtest
