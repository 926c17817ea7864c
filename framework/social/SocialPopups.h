// The framework's face picker from this layer, handed to the Framework
// through its maker (framework/shell/FrameworkPopups.h): the program
// installs it before the run.
#pragma once

// The face panel as the Framework's face picker.
void InstallSocialPopups();
