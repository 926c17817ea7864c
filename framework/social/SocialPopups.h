// The framework's popups of this layer, handed to the Framework through its
// popup makers (framework/shell/FrameworkPopups.h): the program installs
// them before the run.
#pragma once

// The face panel as the Framework's face picker.
void InstallSocialPopups();
