// Progress reports of the loading loop, through the platform's messages.
#include "engine/resource/ResourceProgress.h"

#include "platform/Window.h"

void PostLoadProgress(ProgressWindow window, unsigned message, unsigned step, plat::LPARAM detail) {
    (void)plat::PostMessageA(window, message, step, detail);  // a lost report changes nothing
}

void ReportLoadItem(ProgressWindow window, unsigned message, plat::LPARAM detail) {
    plat::MSG waiting;
    if (plat::PeekMessageA(&waiting, nullptr, 0, 0, plat::PM_REMOVE)) {
        plat::TranslateMessage(&waiting);
        plat::DispatchMessageA(&waiting);
        return;
    }
    PostLoadProgress(window, message, PROGRESS_ITEM, detail);
}
