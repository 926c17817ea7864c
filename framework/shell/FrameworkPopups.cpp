// The maker of the framework's face picker.
#include "framework/shell/FrameworkPopups.h"

namespace {

FacePanelMaker g_maker = nullptr;

} // namespace

FacePanelMaker SetFacePanelMaker(FacePanelMaker make)
{
    FacePanelMaker old = g_maker;
    g_maker = make;
    return old;
}

std::unique_ptr<GUI> MakeFacePanel() { return g_maker ? g_maker() : std::make_unique<GUI>(); }
