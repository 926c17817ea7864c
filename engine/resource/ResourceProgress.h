// Progress reports of the resource manager's loading loop to a window.
#pragma once

#include "engine/resource/ResourceManager.h"

enum ProgressStep : unsigned {
    PROGRESS_START = 0,
    PROGRESS_ITEM = 1,  // lParam (index << 16) | (total & 0xFFFF)
    PROGRESS_END = 2,
    PROGRESS_FAILED = 3,
};

// Posts message (step, detail) to the window.
void PostLoadProgress(ProgressWindow window, unsigned message, unsigned step, plat::LPARAM detail);

// After each loaded item: a window message that is waiting is dispatched in
// place of the item's report, so the window stays responsive while a long
// list loads; otherwise the report is posted.
void ReportLoadItem(ProgressWindow window, unsigned message, plat::LPARAM detail);
