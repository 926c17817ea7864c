// Message boxes: logged, recorded and answered by the display backend
// (headless: at once, with the default).
#include "platform/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/DisplayBackend.h"
#include "platform/Text.h"

namespace plat {

namespace {

// Logs a message box, gets its answer and records it. MessageBoxA takes a queued answer if there
// is one, otherwise it asks the display backend, passing the type's default button. One lock
// guards both the record and the queue, and it is free while the backend runs, so a box that waits
// for its answer does not block the other calls.
struct BoxRecord {
    std::mutex lock;
    std::vector<ShownMessageBox> shown;
    std::deque<int> queued;
};

BoxRecord& Record()
{
    // Allocated once and never deleted, so it stays valid during static destruction at exit.
    static BoxRecord* record = new BoxRecord;
    return *record;
}

} // namespace

int DefaultMessageBoxAnswer(UINT type)
{
    static const int buttons[6][3] = {
        {IDOK, 0, 0},           {IDOK, IDCANCEL, 0},   {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},      {IDRETRY, IDCANCEL, 0},
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5)
        kind = 0;
    // The MB_DEFBUTTON* bits become a column: MB_YESNOCANCEL with MB_DEFBUTTON2 gives 0x100 >> 8 =
    // 1, IDNO. MB_YESNO with MB_DEFBUTTON3 hits an empty slot and falls back to IDYES.
    UINT index = (type & MB_DEFMASK) >> 8;
    if (index > 2 || buttons[kind][index] == 0)
        index = 0;
    return buttons[kind][index];
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    // A null caption is the platform's "Error".
    ShownMessageBox box{owner, text ? text : "", caption ? caption : "Error", type, DefaultMessageBoxAnswer(type)};
    auto& r = Record();
    bool queued = false;
    {
        std::lock_guard guard(r.lock);
        if (!r.queued.empty()) {
            box.answer = r.queued.front();
            r.queued.pop_front();
            queued = true;
        }
    }
    // The terminal speaks UTF-8; the record keeps the system's own bytes.
    std::fprintf(stderr, "[MessageBox] %s: %s\n", GbkToUtf8(box.caption).c_str(), GbkToUtf8(box.text).c_str());
    if (!queued)
        box.answer = GetDisplayBackend().ShowMessageBox(owner, box.text, box.caption, type, box.answer);
    {
        std::lock_guard guard(r.lock);
        r.shown.push_back(box);
    }
    return box.answer;
}

std::vector<ShownMessageBox> GetShownMessageBoxes()
{
    auto& r = Record();
    std::lock_guard guard(r.lock);
    return r.shown;
}

void ClearShownMessageBoxes()
{
    auto& r = Record();
    std::lock_guard guard(r.lock);
    r.shown.clear();
    // Answers still waiting are dropped too.
    r.queued.clear();
}

void QueueMessageBoxAnswer(int id)
{
    auto& r = Record();
    std::lock_guard guard(r.lock);
    r.queued.push_back(id);
}

} // namespace plat
