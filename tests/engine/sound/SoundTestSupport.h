// What the sound module's tests add to the audio library's test pieces: the
// engine's log, captured for the test.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/SoundLibraryTestSupport.h"

namespace soundtest {

// The engine's log, opened for the test: the texts logged since the start or
// the last ClearLog, without their time stamps.
void StartLogCapture();
void StopLogCapture();
void ClearLog();
std::vector<std::string> LogLines();

} // namespace soundtest
