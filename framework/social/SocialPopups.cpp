// The maker of the framework's face picker that this layer provides.
#include "framework/social/SocialPopups.h"

#include <memory>

#include "framework/shell/FrameworkPopups.h"
#include "framework/social/uiFacePanel.h"

namespace {

std::unique_ptr<GUI> MakeSocialFacePanel() { return std::make_unique<uiFacePanel>(); }

} // namespace

void InstallSocialPopups() { (void)SetFacePanelMaker(MakeSocialFacePanel); }
