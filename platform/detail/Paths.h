// Shared pieces of the path conversion for the file and module code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace plat::detail {

// A Windows path taken apart: drive letter (upper case) and the folded
// components below its root.
struct WinPath {
    char drive = 0;
    std::vector<std::string> parts;
};

// Folds path against the current directory; false (with the error set) for
// a null or empty path or a drive that is not a letter.
bool ParseWinPath(const char* path, WinPath* out);
std::string FormatWinPath(const WinPath& p); // "Z:\a\b", "Z:\" for the root

// The Linux directory of a drive's root ("" when the drive is not mapped).
std::string DriveRoot(char drive);
// The Linux path, found without regard to case where the exact one is
// missing; "" (with the error set) when the drive is not mapped.
std::string ResolveNative(const WinPath& p);

// Case-insensitive comparison of names as the platform does it for GBK:
// ASCII letters fold, double-byte characters compare exactly.
bool NamesEqual(std::string_view a, std::string_view b);
// '*' and '?' against a name, without regard to case; "*.*" is "*".
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Sets the last error from errno.
void SetErrorFromErrno(int err);

} // namespace plat::detail
