// Files and paths. The system keeps Windows paths (a drive letter, '\',
// names that match without regard to case); this layer converts them at the
// boundary to the Linux file system:
//   - drive Z: is the Linux root ("Z:\tmp\a.txt" is /tmp/a.txt); further
//     drives can be mapped onto Linux directories with SetDriveRoot;
//   - '\' and '/' both separate; "." and ".." are folded as the platform
//     folds full paths (".." above the root stays at the root);
//   - a relative path is taken against the current directory, a path that
//     begins with a separator against the current drive's root;
//   - each component that does not exist with its exact case is found by a
//     case-insensitive match in its directory (the first in name order).
// Every call answers as its platform namesake does: handles are
// INVALID_HANDLE_VALUE on failure, other calls 0, and GetLastError tells
// why.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Types.h"

namespace plat {

// [paths] --------------------------------------------------------------------

// Maps a drive letter onto a Linux directory (absolute, existing or not);
// an empty or null directory removes the mapping. Z: is "/" from the start.
// Answers 0 for a letter that is not A to Z.
BOOL SetDriveRoot(char drive, const char* nativeDir);

// The Linux path of a Windows path, found case-insensitively where the
// exact case does not exist. Components that exist in no case are kept as
// written (so a file can be created). Empty for a null or empty path or an
// unmapped drive.
std::string ToNativePath(const char* path);

// The Windows form of a Linux path: under a mapped drive root when one holds
// it (the longest match), else under Z:. A relative Linux path is taken
// against the current directory.
std::string FromNativePath(const char* nativePath);

// Full path with "." and ".." folded and '/' turned into '\'; answers the
// length written (without the terminator), or the size needed (with it) when
// size is too small, 0 on failure. filePart, when given, points at the last
// component inside buffer (null when the path ends with a separator).
DWORD GetFullPathNameA(const char* path, DWORD size, char* buffer, char** filePart);

// The current directory in Windows form, with no trailing separator except
// for a drive root ("Z:\").
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);

// The temporary directory (TMPDIR, else /tmp) in Windows form with a
// trailing '\'.
DWORD GetTempPathA(DWORD size, char* buffer);

// Makes a new empty file in dir named prefix (at most 3 characters), a
// unique hexadecimal number and ".tmp"; answers the number, 0 on failure.
UINT GetTempFileNameA(const char* dir, const char* prefix, UINT unique, char* out /* MAX_PATH */);

// The program's own file (GetModuleFileNameA with a null module) and its
// directory with a trailing '\', in Windows form.
std::string GetProgramPath();
std::string GetProgramDirectory();

// The user's desktop folder (XDG_DESKTOP_DIR, else $HOME/Desktop) in
// Windows form, without a trailing '\'; empty when there is no home.
std::string GetDesktopDirectory();

// The shell's special folders by number: CSIDL_DESKTOP (the desktop
// folder above) and CSIDL_APPDATA ($XDG_CONFIG_HOME, else $HOME/.config).
// out holds MAX_PATH characters; 0 for another folder or no home.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_APPDATA = 0x001A;
BOOL SHGetSpecialFolderPathA(HWND owner, char* out, int folder, BOOL create);

// [files] --------------------------------------------------------------------

// access: GENERIC_READ and/or GENERIC_WRITE (0 queries only);
// share: FILE_SHARE_* that other handles of this process may hold at the
// same time (a conflict is ERROR_SHARING_VIOLATION);
// creation: CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS,
// TRUNCATE_EXISTING; with CREATE_ALWAYS and OPEN_ALWAYS on an existing file
// the call succeeds and GetLastError is ERROR_ALREADY_EXISTS;
// flags: FILE_ATTRIBUTE_* and FILE_FLAG_* (hints, accepted and ignored),
// except FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link as the last component
// is then not followed, and the open fails with ERROR_CANT_ACCESS_FILE
// rather than reach whatever the link names (a link itself is never opened).
// security and templateFile are ignored. Directories cannot be opened.
HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile);

// The C library's stream over a Windows path, created anew (or truncated)
// for writing bytes, as fopen(path, "wb") makes it, except that a symbolic
// link as the last component is not followed: null then, and the link's
// target is left as it was. Closed with fclose.
std::FILE* CreateWriteStreamNoLink(const char* path);

// Reading at the end answers 1 with *read = 0. overlapped must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);

// Low 32 bits of the size; high bits in *high when given. Failure:
// INVALID_FILE_SIZE with an error (a size whose low part is 0xFFFFFFFF
// answers that too, with ERROR_SUCCESS, as the platform's does).
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL GetFileSizeEx(HANDLE file, std::int64_t* size);

// Moves the file pointer (method FILE_BEGIN, FILE_CURRENT, FILE_END); high,
// when given, carries the high 32 bits in and out. Answers the new low
// part, INVALID_SET_FILE_POINTER on failure (a negative position is
// ERROR_NEGATIVE_SEEK). A position beyond the end is allowed.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
// Ends the file at the file pointer (grows or truncates it).
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// Byte-range locks with the platform's rules: a range overlapping any
// locked range (of any handle) cannot be locked again; reading or writing
// a range locked through another handle fails with ERROR_LOCK_VIOLATION;
// unlocking needs the exact range through the handle that locked it.
// Locks are per process (they do not reach other processes).
BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh);
BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh);

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write);

// Closes any handle of the layer: files, finds, events and threads.
BOOL CloseHandle(HANDLE handle);

// [directories] --------------------------------------------------------------

// The last component of pattern may hold '*' (any run of characters) and '?'
// (one character), matched without regard to case; "*.*" matches every name.
// A pattern without wildcards finds that one entry (a directory too). For a
// wildcard search in a directory that is not a root, "." and ".." come
// first, as the platform lists them; the rest follows in name order.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data); // 0 and ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(const char* path); // INVALID_FILE_ATTRIBUTES when absent
// True for an existing directory / an existing file that is not one.
bool DirectoryExists(const char* path);
bool FileExists(const char* path);
// True when the name is taken by a directory entry of any kind: a file, a
// directory or a symbolic link, even one that leads nowhere (which
// FileExists, following links, does not see).
bool PathEntryExists(const char* path);

// The parent must exist; an existing entry is ERROR_ALREADY_EXISTS.
BOOL CreateDirectoryA(const char* path, void* security);
// Only an empty directory (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectoryA(const char* path);
BOOL DeleteFileA(const char* path);
// Fails when the target exists (ERROR_ALREADY_EXISTS). Moves files and
// directories; a file moves across file systems too.
BOOL MoveFileA(const char* from, const char* to);
// MOVEFILE_REPLACE_EXISTING replaces an existing file target.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);

} // namespace plat
