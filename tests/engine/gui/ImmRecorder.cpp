// A stand-in input-method library that writes down every context call it
// gets, so that tests see what the engine asked of the input method. Built
// as "ImmRecorder.dll" (all four calls) and "ImmPartial.dll" (without the
// composition font). A null window has no input context.
#include <string>

#include "platform/Gdi.h"

namespace {
std::string g_log;
}

extern "C" {

__attribute__((visibility("default"))) plat::HIMC ImmGetContext(plat::HWND hwnd)
{
    g_log += "get;";
    return hwnd ? reinterpret_cast<plat::HIMC>(hwnd) : nullptr;
}

__attribute__((visibility("default"))) plat::BOOL ImmReleaseContext(plat::HWND, plat::HIMC)
{
    g_log += "release;";
    return 1;
}

#ifndef IMM_RECORDER_PARTIAL
__attribute__((visibility("default"))) plat::BOOL ImmSetCompositionFontA(plat::HIMC, const plat::LOGFONTA* font)
{
    g_log += "font " + std::string(font->lfFaceName) + " " + std::to_string(font->lfHeight) + ";";
    return 1;
}
#endif

__attribute__((visibility("default"))) plat::BOOL ImmSetCompositionWindow(plat::HIMC, const plat::COMPOSITIONFORM* form)
{
    g_log += "window " + std::to_string(form->dwStyle) + " " + std::to_string(form->ptCurrentPos.x) + "," +
             std::to_string(form->ptCurrentPos.y) + ";";
    return 1;
}

__attribute__((visibility("default"))) const char* ImmRecorderLog() { return g_log.c_str(); }

__attribute__((visibility("default"))) void ImmRecorderReset() { g_log.clear(); }
}
