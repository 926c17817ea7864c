// The input method's module and its four context calls, found by name.
#include "engine/gui/Ime.h"

#include "platform/Modules.h"

namespace {

using GetContextFn = plat::HIMC (*)(plat::HWND);
using ReleaseContextFn = plat::BOOL (*)(plat::HWND, plat::HIMC);
using SetFontFn = plat::BOOL (*)(plat::HIMC, const plat::LOGFONTA*);
using SetWindowFn = plat::BOOL (*)(plat::HIMC, const plat::COMPOSITIONFORM*);

// The library handle and the entries found in it. The entries point into the library, so they must
// not outlive it; module may be set while the entries are null, after a failed lookup.
struct ImeModule {
    plat::HMODULE module = nullptr;
    GetContextFn getContext = nullptr;
    ReleaseContextFn releaseContext = nullptr;
    SetFontFn setFont = nullptr;
    SetWindowFn setWindow = nullptr;

    bool Complete() const { return getContext && releaseContext && setFont && setWindow; }
    void ForgetEntries()
    {
        getContext = nullptr;
        releaseContext = nullptr;
        setFont = nullptr;
        setWindow = nullptr;
    }
};

ImeModule g_ime;

template <typename Fn>
void LookUp(Fn* entry, const char* name)
{
    // An entry already found is kept, so repeated loading looks up only what is still null.
    if (!*entry)
        *entry = plat::GetProcAs<Fn>(g_ime.module, name);
}

} // namespace

int LoadImeModule() { return LoadImeModuleNamed("IMM32.DLL"); }

int LoadImeModuleNamed(const char* moduleName)
{
    // While a library is held, moduleName is ignored; another one can be loaded only after
    // UnloadImeModule.
    if (!g_ime.module) {
        g_ime.module = plat::LoadLibraryA(moduleName);
        if (!g_ime.module)
            return 0;
    }
    LookUp(&g_ime.getContext, "ImmGetContext");
    LookUp(&g_ime.releaseContext, "ImmReleaseContext");
    LookUp(&g_ime.setFont, "ImmSetCompositionFontA");
    LookUp(&g_ime.setWindow, "ImmSetCompositionWindow");
    if (g_ime.Complete())
        return 1;
    // All or nothing: with three of four entries found, none is kept, so no caller can use a
    // partial set.
    g_ime.ForgetEntries();
    return 0;
}

int UnloadImeModule()
{
    if (g_ime.module)
        plat::FreeLibrary(g_ime.module);
    // Resets the handle as well, so a second unload frees nothing and a later load starts afresh.
    g_ime = ImeModule{};
    return 1;
}

int IsImeModuleLoaded() { return g_ime.Complete() ? 1 : 0; }

int SetImeCompositionWindow(plat::HWND hwnd, int x, int y, const plat::LOGFONTA* font)
{
    if (!g_ime.Complete())
        return 0;
    plat::HIMC context = g_ime.getContext(hwnd);
    if (!context)
        return 1;
    if (font)
        g_ime.setFont(context, font);
    plat::COMPOSITIONFORM form{};
    // CFS_POINT makes the input method use ptCurrentPos; the zeroed rectangle in form is not
    // consulted.
    form.dwStyle = plat::CFS_POINT;
    form.ptCurrentPos = plat::POINT{x, y};
    g_ime.setWindow(context, &form);
    // Every context obtained must be released for the same window.
    g_ime.releaseContext(hwnd, context);
    return 1;
}
