/*
 * Checks the message queue of the window layer: posted and sent messages, filters, quitting,
 * painting, timers, keyboard translation, and traffic between threads. Most tests create a window,
 * put something into the queue, then take messages one by one or pump them to the window
 * procedure, whose calls the fixture records. Timer tests run on a clock they move by hand, so due
 * times are exact. Tests with a second thread depend on its being joined before its objects go
 * away.
 */
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "WindowFixture.h"
#include "platform/System.h"

using namespace plat;
using kvtest::NameList;
using kvtest::WindowTest;

namespace {
class Messages : public WindowTest {};

// Ids of the posted messages in the order a pump takes them.
std::vector<UINT> Drain(HWND filter = nullptr)
{
    std::vector<UINT> ids;
    MSG m;
    // Takes messages without dispatching them, so no window procedure runs. A WM_PAINT stays
    // pending until something validates the window, and this loop would then not end; use it while
    // no visible window waits for a paint.
    while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE))
        ids.push_back(m.message);
    return ids;
}
} // namespace

TEST_F(Messages, posted_messages_come_in_order_and_send_is_immediate)
{
    HWND h = Top();
    // Reading the names also empties the record, which drops the messages of the window's creation
    // before the checks start.
    Names();
    ASSERT_TRUE(PostMessageA(h, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessageA(h, WM_USER + 1, 3, 4));
    EXPECT_EQ(Names(), NameList{}); // nothing yet
    // The send runs the window procedure inside the call and overtakes the two messages posted
    // before it.
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), 0);
    EXPECT_EQ(Names(), NameList{"USER2"});
    MSG m;
    // PM_NOREMOVE leaves the message in place, so the next peek finds the same WM_USER.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    // Taking a message does not run the window procedure; dispatching it does.
    DispatchMessageA(&m);
    EXPECT_EQ(Names(), NameList{"USER"});
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 1});
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, filters_pick_by_window_and_by_id_range)
{
    HWND a = Top();
    HWND b = Top();
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(b, WM_USER + 1, 0, 0);
    PostMessageA(a, WM_USER + 2, 0, 0);
    MSG m;
    // The window filter passes over the older message for the first window and leaves it queued.
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);
    // An equal lower and upper bound selects a single id.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER});
}

TEST_F(Messages, thread_messages_and_bad_windows)
{
    // With no window the message goes to the calling thread's own queue and arrives with a null
    // hwnd.
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 5, 0));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 5u);
    HWND fake = reinterpret_cast<HWND>(0xABC0);
    EXPECT_FALSE(PostMessageA(fake, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageA(fake, WM_USER, 0, 0), 0);
    // The error answer is -1, apart from the 0 that stands for WM_QUIT. A pump that tests for
    // greater than 0 ends on both.
    EXPECT_EQ(GetMessageA(&m, fake, 0, 0), -1);
    EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0));
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 1});
}

TEST_F(Messages, quit_comes_after_the_posted_messages_and_ends_get_message)
{
    HWND h = Top();
    // The quit is requested first, yet it is handed out after the message posted later. The exit
    // code 3 travels in wParam.
    PostQuitMessage(3);
    PostMessageA(h, WM_USER, 0, 0);
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)); // taken once
}

TEST_F(Messages, messages_of_a_destroyed_window_are_dropped)
{
    HWND a = Top();
    HWND b = Top();
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(b, WM_USER + 1, 0, 0);
    DestroyWindow(a);
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 1});
}

TEST_F(Messages, paint_comes_when_nothing_else_waits_and_stays_until_validated)
{
    HWND h = Top(50, 50, WS_POPUP | WS_VISIBLE);
    Names();
    PostMessageA(h, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER); // posted first, then the paint of the show
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT); // not validated yet
    DispatchMessageA(&m); // the default validates
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // The paint before has emptied the update area, so it now equals this one rectangle exactly.
    RECT part{1, 2, 3, 4};
    InvalidateRect(h, &part, 0);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(h, &update, 0));
    EXPECT_EQ(update, part);
    Names();
    // UpdateWindow calls the window procedure directly, without a trip through the queue. The
    // default handling validates, so no update area is left.
    EXPECT_TRUE(UpdateWindow(h));
    EXPECT_EQ(Names(), NameList{"PAINT"});
    EXPECT_FALSE(GetUpdateRect(h, &update, 0));
    // A hidden window is not painted.
    ShowWindow(h, SW_HIDE);
    InvalidateRect(h, nullptr, 1);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, timers_fire_through_the_queue_on_the_test_clock)
{
    UseTestClock(1000);
    HWND h = Top();
    EXPECT_EQ(SetTimer(h, 400, 1000, nullptr), 400u);
    EXPECT_EQ(SetTimer(h, 100, 1000, nullptr), 100u);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // One millisecond short of the period: the timers are due at 2000 and the clock stands at
    // 1999.
    AdvanceTestClock(999);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    AdvanceTestClock(1);
    std::vector<UINT_PTR> ids;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(m.message, WM_TIMER);
        EXPECT_EQ(m.hwnd, h);
        ids.push_back(m.wParam);
    }
    // Both fall due at the same moment and come in the order they were set, not by id.
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{400, 100}));
    // A long stall gives one message per timer, not one per period missed.
    AdvanceTestClock(5500);
    // 5500 ms cover five whole periods of each timer, but the two timers give two messages in all.
    EXPECT_EQ(Drain().size(), 2u);
    EXPECT_TRUE(KillTimer(h, 400));
    EXPECT_FALSE(KillTimer(h, 400));
    AdvanceTestClock(1000);
    ids.clear();
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        ids.push_back(m.wParam);
    EXPECT_EQ(ids, std::vector<UINT_PTR>{100});
}

TEST_F(Messages, timers_wait_behind_posted_messages_and_go_with_their_window)
{
    UseTestClock(0);
    HWND h = Top();
    SetTimer(h, 1, 100, nullptr);
    AdvanceTestClock(100);
    PostMessageA(h, WM_USER, 0, 0);
    // The timer was due before the post, and the posted message still goes first.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_TIMER}));
    AdvanceTestClock(100);
    // The timer is due again at this point, and destroying its window takes the waiting message
    // away with it.
    DestroyWindow(h);
    EXPECT_EQ(Drain(), std::vector<UINT>{});
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x7770), 1, 100, nullptr), 0u);
}

namespace {
std::atomic<int> g_timerProcCalls{0};
void CountingTimerProc(HWND, UINT msg, UINT_PTR, DWORD)
{
    if (msg == WM_TIMER)
        ++g_timerProcCalls;
}
} // namespace

TEST_F(Messages, a_timer_procedure_is_called_by_dispatch_and_restarting_resets_the_period)
{
    UseTestClock(0);
    g_timerProcCalls = 0;
    // Without a window the id passed in is not used; the returned one is needed to kill the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
    ASSERT_NE(id, 0u);
    AdvanceTestClock(40);
    SetTimer(nullptr, 0, 50, CountingTimerProc); // a thread timer gets a new id each time
    KillTimer(nullptr, id);
    // The clock reaches 50, when the first timer would have fired had it not been killed. The
    // second was set at 40 and is due at 90, so this pump handles nothing and the next one handles
    // one message.
    AdvanceTestClock(10);
    EXPECT_EQ(Pump(), 0);
    AdvanceTestClock(40);
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(g_timerProcCalls.load(), 1);
    HWND h = Top();
    // Set at 90, so due at 190. The restart at 180 moves that to 280: at 200 nothing has come, and
    // at 280 it fires.
    SetTimer(h, 9, 100, nullptr);
    AdvanceTestClock(90);
    SetTimer(h, 9, 100, nullptr); // same id: restarted
    AdvanceTestClock(20);
    MSG m;
    // The window filter keeps out the thread timer from above, which still runs and is due by now.
    EXPECT_FALSE(PeekMessageA(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
    AdvanceTestClock(80);
    EXPECT_TRUE(PeekMessageA(&m, h, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Messages, get_message_waits_for_a_timer_on_the_test_clock)
{
    UseTestClock(0);
    HWND h = Top();
    SetTimer(h, 7, 1000, nullptr);
    std::atomic<bool> stop{false};
    std::thread ticker([&] {
        // Moves the clock until the pump has its message.
        while (!stop) {
            AdvanceTestClock(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    // The ticker loops until it sees this flag, so it must be set before the join.
    stop = true;
    ticker.join();
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
}

namespace {

// A window owned by another thread, which pumps until it gets WM_QUIT.
struct OtherThreadWindow {
    // Written by the worker and polled by Start, hence atomic.
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<DWORD> thread{0};
    std::thread worker;
    // Static because Proc is a plain callback without an object. It has to be set before WM_USER +
    // 1 is sent.
    static inline HWND s_callBack = nullptr;

    static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_USER) // answers twice the value
            return static_cast<LRESULT>(wp * 2);
        if (msg == WM_USER + 1) // asks the caller's window while it waits
            return SendMessageA(s_callBack, WM_USER + 5, wp, 0) + 1;
        return DefWindowProcA(h, msg, wp, lp);
    }

    void Start()
    {
        // The window is created on the worker because a window belongs to the thread that creates
        // it, and that thread must pump its messages. The lambda holds this, so the object must
        // stay alive until Stop has joined.
        worker = std::thread([this] {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "KvOther";
            RegisterClassExA(&wc);
            // Stored before hwnd. Start returns once hwnd is set, so the thread id is known by
            // then and Stop can use it.
            thread = GetCurrentThreadId();
            hwnd = CreateWindowExA(0, "KvOther", "o", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0)
                DispatchMessageA(&m);
        });
        while (!hwnd)
            std::this_thread::yield();
    }
    void Stop()
    {
        // The quit goes to the worker's thread and ends its GetMessageA loop. Joining is required,
        // since destroying a std::thread that is still joinable terminates the program.
        PostThreadMessageA(thread, WM_QUIT, 0, 0);
        PostMessageA(hwnd, WM_NULL, 0, 0);
        worker.join();
    }
};

} // namespace

TEST_F(Messages, send_to_another_thread_waits_for_its_answer)
{
    OtherThreadWindow other;
    other.Start();
    EXPECT_EQ(SendMessageA(other.hwnd, WM_USER, 21, 0), 42);
    other.Stop();
}

TEST_F(Messages, a_send_back_while_waiting_is_handled_at_once)
{
    HWND mine = Top();
    m_handlers[WM_USER + 5] = [](HWND, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp * 10); };
    OtherThreadWindow::s_callBack = mine;
    OtherThreadWindow other;
    // The worker is stuck in its own send until this thread answers. If a waiting sender did not
    // serve incoming sends, both would wait forever. The value 4 comes back as 40 from the handler
    // here, and the worker adds 1, which gives 41.
    other.Start();
    // The other thread sends back to this one while this one waits.
    EXPECT_EQ(SendMessageA(other.hwnd, WM_USER + 1, 4, 0), 41);
    other.Stop();
    EXPECT_EQ(Take(WM_USER + 5).size(), 1u);
}

TEST_F(Messages, posting_from_another_thread_wakes_get_message)
{
    HWND h = Top();
    std::thread poster([h] {
        // The delay makes it likely that GetMessageA is already waiting when the post arrives; the
        // checks hold either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PostMessageA(h, 3030, 1, 2); // as the media callbacks post
    });
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    poster.join();
    EXPECT_EQ(m.message, 3030u);
    EXPECT_EQ(m.hwnd, h);
}

TEST_F(Messages, translate_makes_characters_of_keys_as_a_us_keyboard)
{
    HWND h = Top(50, 50, WS_POPUP | WS_VISIBLE);
    struct {
        const char* name;
        std::vector<int> down; // held, in order
        int key;
        int ch; // 0: none
    } cases[] = {
        {"letter", {}, 'A', 'a'},
        {"shifted_letter", {VK_SHIFT}, 'A', 'A'},
        {"digit", {}, '1', '1'},
        {"shifted_digit", {VK_SHIFT}, '1', '!'},
        {"ctrl_letter", {VK_CONTROL}, 'A', 1},
        {"enter", {}, VK_RETURN, '\r'},
        {"backspace", {}, VK_BACK, 8},
        {"punctuation", {VK_SHIFT}, 0xBF, '?'},
        {"arrow_has_none", {}, VK_LEFT, 0},
        {"f5_has_none", {}, VK_F5, 0},
    };
    for (auto& c : cases) {
        // The held keys are released again before Pump runs. Translation must therefore use the
        // key state that belongs to each message, not the state at the time of pumping, or
        // shifted_letter would give 'a'.
        for (int vk : c.down)
            input::KeyDown(vk);
        input::KeyDown(c.key);
        input::KeyUp(c.key);
        for (int vk : c.down)
            input::KeyUp(vk);
        // Drops what earlier cases recorded, so the characters counted below belong to this case.
        m_seen.clear();
        Pump();
        auto chars = Take(WM_CHAR);
        if (c.ch == 0) {
            EXPECT_TRUE(chars.empty()) << c.name;
        } else {
            ASSERT_EQ(chars.size(), 1u) << c.name;
            EXPECT_EQ(chars[0].wparam, static_cast<WPARAM>(c.ch)) << c.name;
            EXPECT_EQ(chars[0].hwnd, h);
        }
    }
    // Caps Lock toggles on a press and flips the case.
    input::KeyDown(VK_CAPITAL);
    input::KeyUp(VK_CAPITAL);
    input::TypeChar('q');
    m_seen.clear();
    Pump();
    ASSERT_EQ(Take(WM_CHAR).size(), 1u);
    // The low bit is the toggle state, which stays on after the key is released.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

TEST_F(Messages, posts_from_many_threads_all_arrive_each_thread_in_order)
{
    HWND h = Top();
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([h, t] {
            for (int i = 0; i < kEach; ++i)
                PostMessageA(h, WM_USER, static_cast<WPARAM>(t), i);
        });
    // Starts below the first value, 0, so the first message of each thread passes the greater-than
    // check.
    std::vector<LPARAM> last(kThreads, -1);
    int got = 0;
    MSG m;
    // Reads while the posters may still be posting, and stops after 4 times 500 messages. Order is
    // checked per thread, since the threads may interleave in any way.
    while (got < kThreads * kEach) {
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
        if (m.message != WM_USER)
            continue;
        // wParam is used as an index into last, so its range is checked first.
        ASSERT_LT(m.wParam, static_cast<WPARAM>(kThreads));
        EXPECT_GT(m.lParam, last[m.wParam]); // in the order each thread posted
        last[m.wParam] = m.lParam;
        ++got;
    }
    for (auto& p : posters)
        p.join();
    EXPECT_EQ(got, kThreads * kEach);
}

TEST_F(Messages, wait_message_returns_once_something_is_queued_and_leaves_it)
{
    HWND h = Top();
    std::thread poster([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PostMessageA(h, WM_USER + 1, 0, 0);
    });
    EXPECT_TRUE(WaitMessage());
    poster.join();
    // WaitMessage has taken nothing, so the message is still there to drain.
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 1});
}

namespace {

// The exit code is how the parent process learns that WM_CLOSE reached this window.
LRESULT ExitOnClose(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == WM_CLOSE)
        std::_Exit(7);
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT FailOnClose(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == WM_CLOSE)
        std::_Exit(9); // a hidden window is left alone
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

} // namespace

TEST_F(Messages, a_termination_request_closes_the_visible_top_level_windows)
{
    // The fast style runs the statement in a forked child straight from this point, without
    // starting the test program again.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The exit code tells the outcome: 7 when the visible window gets WM_CLOSE, 9 when the hidden
    // one does, 3 when the pump ends with neither. By default SIGTERM would end the child; here
    // the raise has to return, so that the pump can deliver the close.
    EXPECT_EXIT(
        {
            WNDCLASSEXA visible{};
            visible.cbSize = sizeof visible;
            visible.lpfnWndProc = ExitOnClose;
            visible.lpszClassName = "KvClosing";
            WNDCLASSEXA hidden = visible;
            hidden.lpfnWndProc = FailOnClose;
            hidden.lpszClassName = "KvHiddenClosing";
            RegisterClassExA(&hidden);
            RegisterClassExA(&visible);
            CreateWindowExA(0, "KvHiddenClosing", "hidden", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
            CreateWindowExA(0, "KvClosing", "main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
            CloseWindowsOnTermination();
            std::raise(SIGTERM); // the process stays
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0)
                DispatchMessageA(&m);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(7), "");
}
