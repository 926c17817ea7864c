// File handles over Linux descriptors with the platform's sharing, creation
// and byte-range lock rules (kept per process), and directory searches.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/System.h"
#include "platform/detail/Handles.h"
#include "platform/detail/Paths.h"

namespace plat {

using namespace detail;

namespace {

// Serves Win32-style file and directory calls with Linux system calls. Paths go through NativeOf
// first, where an empty string means failure. CreateFileA opens a descriptor, wraps it in a
// FileObject and enters that object in g_openFiles, the table under g_filesLock that sharing
// checks, byte-range locks and DeleteFileA consult. Calls on a handle look the object up again,
// and OnClose must take it out of the table before it is destroyed. Directory searches instead
// collect their results up front in a FindObject and hand them out one by one.
struct FileObject;

// The owner pointer is compared for identity and not dereferenced; OnClose drops an object's locks
// so that no stale pointer stays behind.
struct RangeLock {
    const FileObject* owner;
    std::uint64_t offset;
    std::uint64_t count;
};

// One per open Linux file (device and inode): who has it open and its locks.
struct OpenFile {
    std::vector<FileObject*> openers;
    std::vector<RangeLock> locks;
};

// Not recursive: LockedByOther and FileObject::OnClose take it themselves, so neither may be
// called while it is held.
std::mutex g_filesLock;
// Keyed by device and inode rather than by path, so two hard links to one file share the same
// openers and locks.
std::map<std::pair<dev_t, ino_t>, OpenFile> g_openFiles;

struct FileObject : KernelObject {
    FileObject() : KernelObject(ObjectKind::File) {}
    // Closes the descriptor only. The table entry is OnClose's work, because g_openFiles holds raw
    // pointers that must be gone before the object is.
    ~FileObject() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Withdraws this object and its locks from the table. It does nothing when the key has no
    // entry, and it leaves the descriptor open for calls that still hold the object.
    void OnClose() override
    {
        std::lock_guard guard(g_filesLock);
        auto it = g_openFiles.find(key);
        if (it == g_openFiles.end())
            return;
        auto& f = it->second;
        f.openers.erase(std::remove(f.openers.begin(), f.openers.end(), this), f.openers.end());
        f.locks.erase(std::remove_if(f.locks.begin(), f.locks.end(), [this](const RangeLock& l) { return l.owner == this; }),
                      f.locks.end());
        // The entry goes with its last opener, so a later open of a file that reuses the inode
        // number starts without old state.
        if (f.openers.empty())
            g_openFiles.erase(it);
    }
    int fd = -1;
    // The GENERIC_* bits asked for at open. Each operation tests these, not the mode of the
    // descriptor.
    DWORD access = 0;
    // What this handle lets other opens do; SharingConflicts and DeleteFileA read it.
    DWORD share = 0;
    std::pair<dev_t, ino_t> key{};
};

// Whether two half-open ranges share a byte. [0, 10) and [10, 15) only touch: 10 < 0 + 10 is
// false, so they do not overlap, while [0, 10) and [9, 10) do. An empty range overlaps nothing.
bool Overlaps(std::uint64_t a, std::uint64_t an, std::uint64_t b, std::uint64_t bn)
{
    if (an == 0 || bn == 0)
        return false;
    return a < b + bn && b < a + an;
}

// Whether [offset, offset + count) is locked through another handle.
bool LockedByOther(const FileObject& file, std::uint64_t offset, std::uint64_t count)
{
    std::lock_guard guard(g_filesLock);
    auto it = g_openFiles.find(file.key);
    if (it == g_openFiles.end())
        return false;
    for (auto& l : it->second.locks)
        if (l.owner != &file && Overlaps(l.offset, l.count, offset, count))
            return true;
    return false;
}

// Sharing must hold in both directions: each earlier opener has to permit the new access, and the
// new share mode has to permit the access each earlier opener already has. For example, a reader
// that shares only reading blocks a later GENERIC_WRITE open, whatever that open shares itself.
bool SharingConflicts(const OpenFile& f, DWORD access, DWORD share)
{
    for (const FileObject* o : f.openers) {
        if ((access & GENERIC_READ) && !(o->share & FILE_SHARE_READ))
            return true;
        if ((access & GENERIC_WRITE) && !(o->share & FILE_SHARE_WRITE))
            return true;
        if ((o->access & GENERIC_READ) && !(share & FILE_SHARE_READ))
            return true;
        if ((o->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
            return true;
    }
    return false;
}

// Returns a shared pointer, so the descriptor stays open until the calling operation ends even if
// the handle is closed meanwhile.
std::shared_ptr<FileObject> FindFile(HANDLE handle)
{
    auto file = FindHandleOf<FileObject>(handle, ObjectKind::File);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

bool EndsWithSeparator(const char* path)
{
    std::size_t n = std::strlen(path);
    return n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/');
}

// The error of a missing entry: the file, or a folder on its way.
void SetMissingError(const std::string& native)
{
    // For "/data/x.txt" the parent is "/data". A slash at position 0 means the parent is the root,
    // which substr would turn into an empty string.
    std::size_t slash = native.rfind('/');
    std::string parent = slash == 0 ? "/" : native.substr(0, slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        SetLastError(ERROR_FILE_NOT_FOUND);
}

// Callers test for the empty string and return their own failure value.
std::string NativeOf(const char* path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return "";
    }
    return ToNativePath(path);
}

// 11644473600 is the number of seconds from 1601 to 1970. One second and 500 ns after the Unix
// epoch becomes 116444736010000005, which is then split into a low and a high half.
FILETIME ToFileTime(const timespec& ts)
{
    // 100 ns steps since 1601-01-01.
    std::uint64_t t = (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ULL) * 10000000ULL +
                      static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    return {static_cast<DWORD>(t & 0xFFFFFFFF), static_cast<DWORD>(t >> 32)};
}

DWORD AttributesOf(const struct stat& st, const std::string& native)
{
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (access(native.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands for "no other attribute", so it is returned only when neither
    // bit above was set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

// Lends the descriptor without giving it away: the FileObject still closes it, so the caller must
// not. Answers -1 for a bad handle or one without GENERIC_WRITE, and sets no error itself.
int detail::WritableFileDescriptor(HANDLE handle)
{
    auto file = FindHandleOf<FileObject>(handle, ObjectKind::File);
    return file && (file->access & GENERIC_WRITE) ? file->fd : -1;
}

// [files] --------------------------------------------------------------------

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void*, DWORD creation, DWORD flags, HANDLE)
{
    const bool noLink = (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    std::string native = NativeOf(path);
    if (native.empty())
        return INVALID_HANDLE_VALUE;
    if (EndsWithSeparator(path)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The range test relies on the creation constants running without a gap from CREATE_NEW to
    // TRUNCATE_EXISTING. Truncating needs write access because it is done later through this
    // descriptor.
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING ||
        (creation == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int mode = O_CLOEXEC;
    // An open with neither access bit still gets a read-only descriptor, but Transfer refuses to
    // read through it because GENERIC_READ is missing from the stored access.
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        mode |= O_RDWR;
    else if (access & GENERIC_WRITE)
        mode |= O_WRONLY;
    else
        mode |= O_RDONLY;
    // OPEN_EXISTING and TRUNCATE_EXISTING add no flag, so a missing file fails with ENOENT.
    // O_TRUNC is left out on purpose: a refused open must not have emptied the file.
    if (creation == CREATE_NEW)
        mode |= O_CREAT | O_EXCL;
    else if (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)
        mode |= O_CREAT;

    if (noLink)
        mode |= O_NOFOLLOW;

    struct stat before;
    // Looked up before the open, since afterwards a file just created by O_CREAT could not be told
    // from an old one. With noLink the link itself is examined, not its target.
    bool existed = (noLink ? lstat(native.c_str(), &before) : stat(native.c_str(), &before)) == 0;
    // Linux would open a directory for reading, so it has to be refused here.
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(native.c_str(), mode, 0666);
    if (fd < 0) {
        // errno is saved first because later calls may overwrite it.
        int err = errno;
        // With O_NOFOLLOW, ELOOP is how open reports that the last path component is a symbolic
        // link.
        if (noLink && err == ELOOP)
            SetLastError(ERROR_CANT_ACCESS_FILE);
        else if (err == ENOENT)
            SetMissingError(native);
        else if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetErrorFromErrno(err);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>();
    file->fd = fd;
    file->access = access;
    file->share = share;
    struct stat st;
    fstat(fd, &st);
    // Taken from the open descriptor, so the key names the file really opened even if the path has
    // changed since the check above.
    file->key = {st.st_dev, st.st_ino};
    {
        std::lock_guard guard(g_filesLock);
        // Creates an empty entry for a first open. The check and the push_back stay under one
        // lock, so two conflicting opens cannot both pass.
        auto& entry = g_openFiles[file->key];
        if (SharingConflicts(entry, access, share)) {
            if (entry.openers.empty())
                g_openFiles.erase(file->key);
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE; // closes fd with the object
        }
        entry.openers.push_back(file.get());
    }
    // Truncate only once sharing allowed the open.
    if ((creation == CREATE_ALWAYS && existed) || creation == TRUNCATE_EXISTING) {
        if (ftruncate(fd, 0) != 0) {
            SetErrorFromErrno(errno);
            // No handle exists yet, so the table entry is removed by hand; otherwise it would keep
            // a pointer to an object about to be destroyed. The lock was released at the end of
            // the block above.
            file->OnClose();
            return INVALID_HANDLE_VALUE;
        }
    }
    HANDLE handle = AddHandle(file);
    // Set last so that nothing overwrites it. A successful open can therefore report
    // ERROR_ALREADY_EXISTS, which tells the caller that CREATE_ALWAYS or OPEN_ALWAYS met an
    // existing file.
    SetLastError((existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
    return handle;
}

// Opens or creates a file for binary writing and empties it, but refuses when the last path
// component is a symbolic link. The stream is not entered in g_openFiles, so sharing modes and
// range locks do not apply to it. The caller owns it and closes it with fclose.
std::FILE* CreateWriteStreamNoLink(const char* path)
{
    std::string native = NativeOf(path);
    if (native.empty() || EndsWithSeparator(path))
        return nullptr;
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        if (err == ELOOP)
            SetLastError(ERROR_CANT_ACCESS_FILE);
        else
            SetErrorFromErrno(err);
        return nullptr;
    }
    // On success the stream takes over the descriptor; on failure it is still ours to close.
    std::FILE* stream = fdopen(fd, "wb");
    if (!stream)
        ::close(fd);
    return stream;
}

namespace {

// One read or write: the checks both share, then the transfer repeated
// until count bytes moved (a read stops early at the end of the file).
BOOL Transfer(HANDLE handle, char* buffer, DWORD count, DWORD* moved, void* overlapped, bool writing)
{
    // Cleared before any check, so a failed call reports 0 bytes and not an old value.
    if (moved)
        *moved = 0;
    auto file = FindFile(handle);
    if (!file)
        return 0;
    // Overlapped operation is not supported: a non-null pointer is an error. A null buffer is
    // accepted only for a count of 0.
    if (overlapped || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!(file->access & (writing ? GENERIC_WRITE : GENERIC_READ))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    off_t position = lseek(file->fd, 0, SEEK_CUR);
    // The whole requested range is tested from the current position. With another handle's lock on
    // [100, 110), a 20-byte read at 90 fails without moving a byte. The handle's own locks do not
    // hinder it.
    if (position >= 0 && LockedByOther(*file, static_cast<std::uint64_t>(position), count)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return 0;
    }
    DWORD done = 0;
    BOOL ok = 1;
    while (done < count) {
        ssize_t n = writing ? ::write(file->fd, buffer + done, count - done) : ::read(file->fd, buffer + done, count - done);
        // A signal interrupted the call before anything moved, so the same part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetErrorFromErrno(errno);
            ok = 0;
            break;
        }
        // The end of the file is no error: reading 100 bytes with 30 left returns success with 30
        // moved, and at the very end success with 0.
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    // Also set after an error, so the caller learns how much moved before it.
    if (moved)
        *moved = done;
    return ok;
}

} // namespace

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, void* overlapped)
{
    return Transfer(handle, static_cast<char*>(buffer), count, read, overlapped, false);
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* written, void* overlapped)
{
    // Transfer only reads from the buffer when writing.
    return Transfer(handle, static_cast<char*>(const_cast<void*>(buffer)), count, written, overlapped, true);
}

BOOL GetFileSizeEx(HANDLE handle, std::int64_t* size)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    struct stat st;
    if (!size || fstat(file->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *size = st.st_size;
    return 1;
}

DWORD GetFileSize(HANDLE handle, DWORD* high)
{
    std::int64_t size = 0;
    if (!GetFileSizeEx(handle, &size))
        return INVALID_FILE_SIZE;
    if (high)
        *high = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
    // The low half of a valid size can equal INVALID_FILE_SIZE, for example at 4294967295 bytes.
    // The cleared error lets the caller tell that from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* high, DWORD method)
{
    auto file = FindFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // Without high, distance is a signed 32-bit value. With it, the two halves form one signed
    // 64-bit number, and distance goes through DWORD so that its sign does not spread into the
    // upper half: high -1 and distance -10 join to 0xFFFFFFFFFFFFFFF6, which is -10.
    std::int64_t move = high ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*high)) << 32) |
                                                         static_cast<DWORD>(distance))
                             : static_cast<std::int64_t>(distance);
    std::int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = lseek(file->fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st;
        fstat(file->fd, &st);
        base = st.st_size;
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t target = base + move;
    // Only a position before the start is refused; lseek accepts one past the end, and the file
    // grows when something is written there.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    // high is both input and output: it now receives the upper half of the new position.
    if (high)
        *high = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    // As in GetFileSize, a valid low half may look like the failure value, so the error is
    // cleared.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE handle)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    if (!(file->access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // The current position becomes the length. ftruncate cuts a longer file and fills a shorter
    // one with zeros, and the position itself stays where it is.
    off_t position = lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->fd, position) != 0) {
        SetErrorFromErrno(errno);
        return 0;
    }
    return 1;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    if (!(file->access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // EINVAL means the descriptor's kind does not support syncing, which counts as success.
    if (fdatasync(file->fd) != 0 && errno != EINVAL) {
        SetErrorFromErrno(errno);
        return 0;
    }
    return 1;
}

// A 64-bit value from the platform's two 32-bit halves.
static std::uint64_t Join64(DWORD low, DWORD high)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Records a lock for this process only; no Linux lock is taken. Transfer enforces it against the
// other handles.
BOOL LockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    std::uint64_t offset = Join64(offsetLow, offsetHigh);
    std::uint64_t count = Join64(countLow, countHigh);
    std::lock_guard guard(g_filesLock);
    auto& f = g_openFiles[file->key];
    // Unlike LockedByOther, this does not exempt the caller's own locks: after locking [0, 10),
    // the same handle cannot lock [5, 15) either. A range of count 0 conflicts with nothing and is
    // still recorded.
    for (auto& l : f.locks)
        if (Overlaps(l.offset, l.count, offset, count)) {
            SetLastError(ERROR_LOCK_VIOLATION);
            return 0;
        }
    f.locks.push_back({file.get(), offset, count});
    return 1;
}

BOOL UnlockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    std::uint64_t offset = Join64(offsetLow, offsetHigh);
    std::uint64_t count = Join64(countLow, countHigh);
    std::lock_guard guard(g_filesLock);
    auto& f = g_openFiles[file->key];
    // A lock is released only as a whole, by its owner, with the exact offset and count it was
    // made with. Unlocking the first half of a lock on [0, 100) gives ERROR_NOT_LOCKED.
    auto it = std::find_if(f.locks.begin(), f.locks.end(), [&](const RangeLock& l) {
        return l.owner == file.get() && l.offset == offset && l.count == count;
    });
    if (it == f.locks.end()) {
        SetLastError(ERROR_NOT_LOCKED);
        return 0;
    }
    f.locks.erase(it);
    return 1;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* accessTime, FILETIME* write)
{
    auto file = FindFile(handle);
    if (!file)
        return 0;
    struct stat st;
    if (fstat(file->fd, &st) != 0) {
        SetErrorFromErrno(errno);
        return 0;
    }
    // The creation time is filled from st_ctim, the inode's change time, as in FillFindData, so
    // both report the same value.
    if (creation)
        *creation = ToFileTime(st.st_ctim);
    if (accessTime)
        *accessTime = ToFileTime(st.st_atim);
    if (write)
        *write = ToFileTime(st.st_mtim);
    return 1;
}

// Takes handles of other kinds too; FindClose relies on that.
BOOL CloseHandle(HANDLE handle)
{
    if (!RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return 1;
}

// [directories] --------------------------------------------------------------

namespace {

// A search as a snapshot: FindFirstFileA fills entries once, and next is the index FindNextFileA
// hands out. Later changes to the folder do not show up.
struct FindObject : KernelObject {
    FindObject() : KernelObject(ObjectKind::Find) {}
    std::vector<WIN32_FIND_DATAA> entries;
    std::size_t next = 0;
};

bool FillFindData(const std::string& native, const std::string& name, WIN32_FIND_DATAA* data)
{
    struct stat st;
    // stat follows links, so a link without a target fails here, as does an entry deleted since it
    // was listed. The name must be shorter than MAX_PATH to leave room for its terminator in
    // cFileName.
    if (stat(native.c_str(), &st) != 0 || name.size() >= MAX_PATH)
        return false;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(st, native);
    data->ftCreationTime = ToFileTime(st.st_ctim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Orders names byte by byte without regard to ASCII case, a shorter name before a longer one it
// begins. The casts matter because toupper is undefined for negative char values.
bool LessNoCase(const std::string& a, const std::string& b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = std::toupper(static_cast<unsigned char>(a[i])), y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

} // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (EndsWithSeparator(pattern)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string text(pattern);
    std::size_t cut = text.find_last_of("\\/");
    // Splits the pattern into folder and name. "C:\dir\*.txt" gives "C:\dir\" and "*.txt";
    // "C:*.txt" has no separator but a drive, so it gives "C:" and "*.txt"; a bare "*.txt"
    // searches ".".
    std::string dirPart = cut == std::string::npos ? (text.size() >= 2 && text[1] == ':' ? text.substr(0, 2) : ".")
                                                   : text.substr(0, cut + 1);
    std::string namePart = cut == std::string::npos ? (text.size() >= 2 && text[1] == ':' ? text.substr(2) : text)
                                                    : text.substr(cut + 1);
    auto find = std::make_shared<FindObject>();
    // Without a wildcard there is nothing to list, so one lookup answers and the search holds a
    // single entry.
    if (namePart.find_first_of("*?") == std::string::npos) {
        std::string native = NativeOf(pattern);
        // The name reported is the last part of the native path, not the caller's spelling. For an
        // empty path rfind gives npos, and npos + 1 wraps to 0, so substr stays valid.
        std::string onDisk = native.substr(native.rfind('/') + 1);
        WIN32_FIND_DATAA one;
        if (native.empty() || !FillFindData(native, onDisk, &one)) {
            if (!native.empty())
                SetMissingError(native);
            return INVALID_HANDLE_VALUE;
        }
        find->entries.push_back(one);
    } else {
        WinPath dir;
        if (!ParseWinPath(dirPart.c_str(), &dir))
            return INVALID_HANDLE_VALUE;
        std::string native = ResolveNative(dir);
        DIR* d = native.empty() ? nullptr : opendir(native.c_str());
        if (!d) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        std::vector<std::string> names;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && WildcardMatch(namePart, name))
                names.push_back(name);
        }
        closedir(d);
        // readdir gives no fixed order, so sorting makes the results predictable.
        std::sort(names.begin(), names.end(), LessNoCase);
        // A folder that is not a root lists "." and ".." first.
        if (!dir.parts.empty())
            for (const char* dots : {"..", "."})
                if (WildcardMatch(namePart, dots))
                    names.insert(names.begin(), dots);
        // Keeps the joined path from starting with two slashes when the folder is the root.
        std::string base = native == "/" ? "" : native;
        for (auto& name : names) {
            WIN32_FIND_DATAA entry;
            // An entry that cannot be described is left out and does not end the search.
            if (FillFindData(base + "/" + name, name, &entry))
                find->entries.push_back(entry);
        }
        if (find->entries.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
    }
    *data = find->entries[0];
    // Entry 0 is returned by this call, so FindNextFileA continues at 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::move(find));
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data)
{
    auto find = FindHandleOf<FindObject>(handle, ObjectKind::Find);
    if (!find || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return 0;
    }
    *data = find->entries[find->next++];
    return 1;
}

BOOL FindClose(HANDLE handle)
{
    // Checks the kind first, so a file handle passed by mistake is refused and stays open.
    if (!FindHandleOf<FindObject>(handle, ObjectKind::Find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CloseHandle(handle);
}

DWORD GetFileAttributesA(const char* path)
{
    std::string native = NativeOf(path);
    if (native.empty())
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        SetMissingError(native);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st, native);
}

bool DirectoryExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    // The failure value must be ruled out first: it has all bits set, so the directory bit alone
    // would read as true.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Uses lstat, so a link counts as an entry even when its target is missing, where FileExists
// answers false.
bool PathEntryExists(const char* path)
{
    std::string native = NativeOf(path);
    struct stat st;
    return !native.empty() && lstat(native.c_str(), &st) == 0;
}

namespace {

BOOL MakeOrRemoveDirectory(const char* path, bool make)
{
    std::string native = NativeOf(path);
    if (native.empty())
        return 0;
    if ((make ? mkdir(native.c_str(), 0777) : rmdir(native.c_str())) == 0)
        return 1;
    int err = errno;
    if (err == ENOENT && make)
        SetLastError(ERROR_PATH_NOT_FOUND); // the parent is missing
    else if (err == ENOENT)
        SetMissingError(native);
    else if (err == ENOTDIR && !make)
        SetLastError(ERROR_DIRECTORY);
    else
        SetErrorFromErrno(err);
    return 0;
}

} // namespace

BOOL CreateDirectoryA(const char* path, void*) { return MakeOrRemoveDirectory(path, true); }
BOOL RemoveDirectoryA(const char* path) { return MakeOrRemoveDirectory(path, false); }

BOOL DeleteFileA(const char* path)
{
    std::string native = NativeOf(path);
    if (native.empty())
        return 0;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        SetMissingError(native);
        return 0;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    {
        // An open file without delete sharing cannot be deleted.
        std::lock_guard guard(g_filesLock);
        // Linux lets an open file be unlinked, so the sharing rule has to be enforced here. The
        // table knows only handles opened in this process, but it finds them under any path to the
        // same inode.
        auto it = g_openFiles.find({st.st_dev, st.st_ino});
        if (it != g_openFiles.end())
            for (const FileObject* o : it->second.openers)
                if (!(o->share & FILE_SHARE_DELETE)) {
                    SetLastError(ERROR_SHARING_VIOLATION);
                    return 0;
                }
    }
    if (unlink(native.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return 0;
    }
    return 1;
}

namespace {

bool CopyNative(const std::string& from, const std::string& to, bool failIfExists)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetErrorFromErrno(errno);
        return false;
    }
    // O_EXCL makes the existence test and the creation one step, so a target that appears in
    // between is not overwritten.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), 0666);
    if (out < 0) {
        int err = errno;
        ::close(in);
        if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetErrorFromErrno(err);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || ::write(out, buffer, static_cast<std::size_t>(n)) != n) {
            SetErrorFromErrno(errno);
            ok = false;
            break;
        }
    }
    ::close(in);
    // close can report a write error that was delayed until then, so its result counts too.
    if (::close(out) != 0)
        ok = false;
    return ok;
}

} // namespace

BOOL MoveFileExA(const char* from, const char* to, DWORD flags)
{
    std::string source = NativeOf(from);
    std::string target = NativeOf(to);
    if (source.empty() || target.empty())
        return 0;
    struct stat st, tt;
    if (stat(source.c_str(), &st) != 0) {
        SetMissingError(source);
        return 0;
    }
    bool targetExists = stat(target.c_str(), &tt) == 0;
    // Both names may lead to the same file, for example through hard links; that is not treated as
    // an existing target.
    bool sameEntry = targetExists && st.st_dev == tt.st_dev && st.st_ino == tt.st_ino;
    if (targetExists && !sameEntry) {
        // rename would replace a file without asking, so this is tested beforehand. Even with
        // MOVEFILE_REPLACE_EXISTING, a folder neither replaces nor is replaced.
        if (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(tt.st_mode) || S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return 0;
        }
    }
    if (rename(source.c_str(), target.c_str()) == 0)
        return 1;
    // EXDEV means rename cannot cross file systems. The fallback copies the contents of one file,
    // so folders end here with the error.
    if (errno != EXDEV || S_ISDIR(st.st_mode)) {
        SetErrorFromErrno(errno);
        return 0;
    }
    // Another file system: copy, then remove the source.
    if (!CopyNative(source, target, false))
        return 0;
    unlink(source.c_str());
    return 1;
}

// Passes no replace flag, so an existing different target makes the move fail.
BOOL MoveFileA(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists)
{
    std::string source = NativeOf(from);
    std::string target = NativeOf(to);
    if (source.empty() || target.empty())
        return 0;
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        SetMissingError(source);
        return 0;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CopyNative(source, target, failIfExists != 0) ? 1 : 0;
}

// Builds dir\prefix + hex number + ".tmp". A nonzero unique is used as given and no file is
// created; with 0 the function searches for a free number and creates the file.
UINT GetTempFileNameA(const char* dir, const char* prefix, UINT unique, char* out)
{
    if (!dir || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = dir;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += "\\";
    std::string pre = prefix ? std::string(prefix).substr(0, 3) : "";
    UINT number = unique ? unique : (static_cast<UINT>(getpid()) + static_cast<UINT>(std::rand())) & 0xFFFF;
    for (int attempt = 0; attempt < 65536; ++attempt) {
        // 0 is the failure result, so it cannot serve as a number. After 0xFFFF the increment
        // below wraps to 0, and the search goes on at 1.
        if (number == 0)
            number = 1;
        char name[32];
        std::snprintf(name, sizeof name, "%X.tmp", number);
        std::string full = base + pre + name;
        if (full.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (unique) {
            std::memcpy(out, full.c_str(), full.size() + 1);
            return number;
        }
        // CREATE_NEW claims the name in one step, and the empty file left behind keeps it reserved
        // after the handle is closed.
        HANDLE h = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            std::memcpy(out, full.c_str(), full.size() + 1);
            return number;
        }
        // Only a taken name is worth another try; a missing folder, for instance, would fail for
        // each number.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return 0;
        number = (number + 1) & 0xFFFF;
    }
    return 0;
}

} // namespace plat
