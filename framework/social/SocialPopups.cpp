// The makers of the framework's popups that this layer provides.
#include "framework/social/SocialPopups.h"

#include <memory>

#include "framework/shell/FrameworkPopups.h"
#include "framework/social/uiFacePanel.h"

namespace {

std::unique_ptr<GUI> MakeFacePanel() { return std::make_unique<uiFacePanel>(); }

} // namespace

void InstallSocialPopups() { (void)SetFrameworkPopupMaker(POPUP_FACE_PANEL, MakeFacePanel); }
