// Windows paths in, Linux paths out: drives mapped onto directories (Z: is
// the root), '\' for '/', "." and ".." folded, and names found without
// regard to case where the exact case does not exist.
#include "platform/detail/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace plat {

namespace detail {

namespace {

// Translates between Windows and Linux paths through a table that gives drive letters a Linux
// directory. Inward, ParseWinPath makes a path absolute as a drive and a list of parts, and
// ResolveNative joins the parts to the drive's root while looking up the real spelling on disk.
// Outward, FromNativePath folds a Linux path, picks the drive that holds it, and FormatWinPath
// writes the text. The directory queries further down are built on these two routes. This lock
// guards the table and is not recursive, so nothing that takes it may be called while it is held.
std::mutex g_driveLock;
std::string g_drives[26] = {}; // Linux directory of each drive root, no trailing '/'

bool g_drivesReady = false;

// The caller must hold g_driveLock. The flag lets the default for Z: go in only once, so a later
// SetDriveRoot for Z: is not overwritten by the next call.
void EnsureDrives()
{
    if (!g_drivesReady) {
        g_drives['Z' - 'A'].assign(1, '/');
        g_drivesReady = true;
    }
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

BYTE Fold(BYTE c) { return (c >= 'a' && c <= 'z') ? static_cast<BYTE>(c - 'a' + 'A') : c; }

// Windows drops trailing dots and blanks of a name ("a.txt." is "a.txt").
std::string TrimName(std::string name)
{
    // Both names consist of dots alone, so the loop below would strip them to nothing and
    // AppendParts could not act on them.
    if (name == "." || name == "..")
        return name;
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    return name;
}

// Splits rest at either separator and applies it to parts, which may already hold a starting
// directory. With {home, u} and "..\x.txt", the ".." removes u and leaves {home, x.txt}. A ".."
// with nothing left to remove is ignored, and empty pieces from doubled or trailing separators
// drop out.
void AppendParts(std::vector<std::string>& parts, std::string_view rest)
{
    std::size_t i = 0;
    while (i <= rest.size()) {
        std::size_t j = i;
        while (j < rest.size() && !IsSep(rest[j]))
            ++j;
        std::string name = TrimName(std::string(rest.substr(i, j - i)));
        if (name == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!name.empty() && name != ".") {
            parts.push_back(name);
        }
        i = j + 1;
    }
}

std::string CurrentNative()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return "/";
    return buffer;
}

} // namespace

// Returns a copy made under the lock, so a later SetDriveRoot cannot change the text in use. Empty
// when the letter is not mapped.
std::string DriveRoot(char drive)
{
    drive = static_cast<char>(Fold(static_cast<BYTE>(drive)));
    if (drive < 'A' || drive > 'Z')
        return "";
    std::lock_guard guard(g_driveLock);
    EnsureDrives();
    return g_drives[drive - 'A'];
}

bool ParseWinPath(const char* path, WinPath* out)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string_view s(path);
    WinPath result;
    if (s.size() >= 2 && s[1] == ':') {
        char drive = static_cast<char>(Fold(static_cast<BYTE>(s[0])));
        if (drive < 'A' || drive > 'Z') {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        result.drive = drive;
        s.remove_prefix(2);
        if (s.empty() || !IsSep(s[0])) {
            // "C:name" is relative to the drive's current directory, which
            // is its root unless the drive is the current one.
            WinPath cwd;
            std::string current = FromNativePath(CurrentNative().c_str());
            AppendParts(cwd.parts, std::string_view(current).substr(2));
            if (current[0] == drive)
                result.parts = cwd.parts;
        }
    } else {
        std::string current = FromNativePath(CurrentNative().c_str());
        result.drive = current[0];
        if (!IsSep(s[0]))
            AppendParts(result.parts, std::string_view(current).substr(2));
    }
    AppendParts(result.parts, s);
    *out = std::move(result);
    return true;
}

std::string FormatWinPath(const WinPath& p)
{
    std::string s(1, p.drive);
    s += ":";
    if (p.parts.empty())
        return s + "\\";
    for (auto& part : p.parts)
        s += "\\" + part;
    return s;
}

// Ignores case for ASCII letters only. A double-byte character has to match exactly, because its
// second byte can have the value of a letter: B0 61 and B0 41 are different characters, though 61
// and 41 alone are 'a' and 'A'.
bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        BYTE x = static_cast<BYTE>(a[i]), y = static_cast<BYTE>(b[i]);
        if (IsDBCSLeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (Fold(x) != Fold(y))
            return false;
    }
    return true;
}

namespace {

// The length of the character at s[i] (1 or 2 bytes).
std::size_t CharLen(std::string_view s, std::size_t i)
{
    return (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// A run of '*' counts as one. The rest of the pattern is then tried at each character of the name
// and also at its end, so '*' may match nothing. Stepping by CharLen keeps a try from starting
// inside a double-byte character.
bool MatchFrom(std::string_view p, std::size_t pi, std::string_view n, std::size_t ni)
{
    while (pi < p.size()) {
        if (p[pi] == '*') {
            while (pi < p.size() && p[pi] == '*')
                ++pi;
            if (pi == p.size())
                return true;
            for (std::size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLen(n, k) : 1))
                if (MatchFrom(p, pi, n, k))
                    return true;
            return false;
        }
        if (ni >= n.size())
            return false;
        std::size_t pl = CharLen(p, pi), nl = CharLen(n, ni);
        if (p[pi] == '?') {
            ++pi;
            ni += nl;
            continue;
        }
        if (pl != nl || !NamesEqual(p.substr(pi, pl), n.substr(ni, nl)))
            return false;
        pi += pl;
        ni += nl;
    }
    return ni == n.size();
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // On Windows "*.*" stands for every name, even one without a dot such as "README", which
    // MatchFrom would refuse.
    if (pattern == "*.*")
        pattern = "*";
    return MatchFrom(pattern, 0, name, 0);
}

// With Z: at the root and only /home/u on disk, the parts {HOME, U, New.txt} give
// "/home/u/New.txt". A missing file is no failure, so the result also serves for creating one; the
// answer is empty only for an unmapped drive.
std::string ResolveNative(const WinPath& p)
{
    std::string root = DriveRoot(p.drive);
    if (root.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return "";
    }
    std::string native = root;
    bool searching = true;
    for (auto& part : p.parts) {
        std::string dir = native;
        if (native.back() != '/')
            native += "/";
        std::string exact = native + part;
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link whose target is missing still counts
        // as present. Once a part was not found, nothing below it can be looked up and the rest is
        // appended as written.
        if (!searching || lstat(exact.c_str(), &st) == 0) {
            native = exact;
            continue;
        }
        // Not there with this case: the first name in byte order that
        // matches without regard to case, else the name as written.
        std::string found;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string_view name(e->d_name);
                if (name == "." || name == "..")
                    continue;
                // readdir promises no order; keeping the smallest name makes the choice repeatable
                // when several differ only in case.
                if (NamesEqual(name, part) && (found.empty() || name < found))
                    found = name;
            }
            closedir(d);
        }
        if (found.empty()) {
            searching = false;
            native = exact;
        } else {
            native += found;
        }
    }
    return native;
}

void SetErrorFromErrno(int err)
{
    switch (err) {
    case 0: SetLastError(ERROR_SUCCESS); break;
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: SetLastError(ERROR_ACCESS_DENIED); break;
    case EEXIST: SetLastError(ERROR_ALREADY_EXISTS); break;
    case ENOTEMPTY: SetLastError(ERROR_DIR_NOT_EMPTY); break;
    case ENAMETOOLONG: SetLastError(ERROR_FILENAME_EXCED_RANGE); break;
    case EMFILE:
    case ENFILE: SetLastError(ERROR_TOO_MANY_OPEN_FILES); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case EBADF: SetLastError(ERROR_INVALID_HANDLE); break;
    case EINVAL: SetLastError(ERROR_INVALID_PARAMETER); break;
    case ENOSPC: SetLastError(ERROR_WRITE_FAULT); break;
    default: SetLastError(ERROR_INVALID_FUNCTION); break;
    }
}

} // namespace detail

using namespace detail;

// A null or empty nativeDir unmaps the drive. Other values must be absolute, since roots are
// compared with absolute paths. Trailing slashes are cut, so "/srv/game/" is stored as
// "/srv/game", while "/" stays as it is.
BOOL SetDriveRoot(char drive, const char* nativeDir)
{
    drive = static_cast<char>((drive >= 'a' && drive <= 'z') ? drive - 'a' + 'A' : drive);
    if (drive < 'A' || drive > 'Z') {
        SetLastError(ERROR_INVALID_DRIVE);
        return 0;
    }
    std::string dir = nativeDir ? nativeDir : "";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (!dir.empty() && dir[0] != '/') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(g_driveLock);
    EnsureDrives();
    g_drives[drive - 'A'] = dir;
    return 1;
}

std::string ToNativePath(const char* path)
{
    WinPath p;
    if (!ParseWinPath(path, &p))
        return "";
    return ResolveNative(p);
}

// The longest drive root that contains the path wins. With C: at /srv/game and Z: at /,
// "/srv/game/a" becomes C:\a and "/srv/b" becomes Z:\srv\b. Takes g_driveLock itself.
std::string FromNativePath(const char* nativePath)
{
    std::string native = nativePath && *nativePath ? nativePath : ".";
    if (native[0] != '/')
        native = CurrentNative().append(1, '/').append(native);
    // Fold the Linux path's own "." and ".." first.
    std::vector<std::string> parts;
    AppendParts(parts, native);
    std::string folded;
    for (auto& part : parts)
        folded.append(1, '/').append(part);
    if (folded.empty())
        folded.assign(1, '/');

    char bestDrive = 'Z';
    std::size_t bestLength = 0;
    {
        std::lock_guard guard(g_driveLock);
        EnsureDrives();
        for (int i = 0; i < 26; ++i) {
            const std::string& root = g_drives[i];
            if (root.empty())
                continue;
            // The character after the root has to be a slash, or "/srv/gamer" would count as lying
            // under "/srv/game".
            bool holds = root == "/" || folded == root ||
                         (folded.compare(0, root.size(), root) == 0 && folded[root.size()] == '/');
            // The root "/" counts as length 0, so any longer root that holds the path beats it,
            // and nothing is cut from the front below.
            std::size_t length = root == "/" ? 0 : root.size();
            if (holds && (length > bestLength || (length == bestLength && bestLength == 0 && i == 'Z' - 'A'))) {
                bestDrive = static_cast<char>('A' + i);
                bestLength = length;
            }
        }
    }
    WinPath p;
    p.drive = bestDrive;
    AppendParts(p.parts, std::string_view(folded).substr(bestLength));
    return FormatWinPath(p);
}

// Success answers the length without the terminator; a null or short buffer answers the size
// needed with it, and then neither buffer nor filePart is written. For Z:\tmp, a size of 6 answers
// 7 and a size of 7 answers 6.
DWORD GetFullPathNameA(const char* path, DWORD size, char* buffer, char** filePart)
{
    WinPath p;
    if (!ParseWinPath(path, &p))
        return 0;
    std::string full = FormatWinPath(p);
    // A path that ends with a separator keeps it.
    std::size_t n = std::strlen(path);
    bool trailing = n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/') && !p.parts.empty();
    if (trailing)
        full += "\\";
    if (!buffer || size <= full.size())
        return static_cast<DWORD>(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    if (filePart) {
        if (trailing || p.parts.empty())
            *filePart = nullptr;
        else
            *filePart = buffer + full.rfind('\\') + 1;
    }
    return static_cast<DWORD>(full.size());
}

namespace {

DWORD CopyOut(const std::string& text, DWORD size, char* buffer)
{
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    return CopyOut(FromNativePath(CurrentNative().c_str()), size, buffer);
}

// chdir acts on the whole process, so relative paths on other threads start from the new directory
// as well.
BOOL SetCurrentDirectoryA(const char* path)
{
    std::string native = ToNativePath(path);
    if (native.empty())
        return 0;
    if (chdir(native.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return 0;
    }
    return 1;
}

DWORD GetTempPathA(DWORD size, char* buffer)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = FromNativePath(tmp && *tmp == '/' ? tmp : "/tmp");
    if (dir.back() != '\\')
        dir += "\\";
    return CopyOut(dir, size, buffer);
}

std::string GetProgramPath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the zero added below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    buffer[n] = 0;
    return FromNativePath(buffer);
}

std::string GetProgramDirectory()
{
    std::string path = GetProgramPath();
    std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

std::string GetDesktopDirectory()
{
    const char* desktop = std::getenv("XDG_DESKTOP_DIR");
    if (desktop && *desktop == '/')
        return FromNativePath(desktop);
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return "";
    return FromNativePath((std::string(home) + "/Desktop").c_str());
}

} // namespace plat

namespace plat {

// No size is passed in, so out must have room for MAX_PATH bytes; a path that would not fit is
// refused. Folders other than the two handled here leave path empty and end in the same failure.
BOOL SHGetSpecialFolderPathA(HWND, char* out, int folder, BOOL create)
{
    if (!out)
        return 0;
    std::string path;
    if (folder == CSIDL_DESKTOP) {
        path = GetDesktopDirectory();
    } else if (folder == CSIDL_APPDATA) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        if (config && *config == '/')
            path = FromNativePath(config);
        else if (home && *home == '/')
            path = FromNativePath((std::string(home) + "/.config").c_str());
    }
    if (path.empty() || path.size() >= MAX_PATH) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (create && !DirectoryExists(path.c_str()))
        CreateDirectoryA(path.c_str(), nullptr);
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

} // namespace plat
