// The makers of the framework's popups.
#include "framework/shell/FrameworkPopups.h"

namespace {

FrameworkPopupMaker g_makers[POPUP_COUNT] = {};

} // namespace

FrameworkPopupMaker SetFrameworkPopupMaker(int popup, FrameworkPopupMaker make)
{
    if (popup < 0 || popup >= POPUP_COUNT)
        return nullptr;
    FrameworkPopupMaker old = g_makers[popup];
    g_makers[popup] = make;
    return old;
}

std::unique_ptr<GUI> MakeFrameworkPopup(int popup)
{
    if (popup >= 0 && popup < POPUP_COUNT && g_makers[popup])
        return g_makers[popup]();
    return std::make_unique<GUI>();
}
