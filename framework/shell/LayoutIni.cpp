// The process's layout INI pointer.
#include "framework/shell/LayoutIni.h"

namespace {
IIniFile* g_layoutIni = nullptr;
}

IIniFile* GetLayoutIni() { return g_layoutIni; }
void SetLayoutIni(IIniFile* ini) { g_layoutIni = ini; }
