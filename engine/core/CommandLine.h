// SplitCommandLine: cuts a command line into its arguments.
#pragma once

#include <string>
#include <vector>

// Blanks separate arguments, double quotes group (and are dropped). Inside
// quotes '~' escapes the next '"' or '~'; once escaped, the rest of the
// argument stays in the escape state, where a blank still splits. Outside
// quotes '~' is an ordinary character. Empty arguments never appear.
std::vector<std::string> SplitCommandLine(const char* commandLine);
