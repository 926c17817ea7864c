// The file layer: disk first, then the attached packs.
#include "engine/core/FileLayer.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/CorePlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ZipReader.h"
#include "platform/Files.h"

namespace {

// Loads whole files into heap buffers, from disk or from a process-wide list of attached zip
// packs, and runs the one file search. LoadFile tries the disk and passes only relative names that
// did not open there on to LoadFromPacks, which walks the packs in the order AttachPack added
// them. Pack paths and entry names are compared in normalized form, so both sides must go through
// the same conversion. FindFiles keeps its position in a static record between calls, so two
// searches cannot be interleaved.
constexpr size_t kMaxPackField = 255;

struct AttachedPack {
    std::string path;     // absolute, upper case, '\'
    std::string password; // empty: none
    // Null for a pack with reopenPerLookup, which LoadFromPacks then opens for each lookup.
    // Otherwise it is owned here and closed by the destructor.
    unzFile reader = nullptr;
    uint64_t size = 0; // of the pack file when its reader was opened
    zipreader::EntryIndex index;
    bool reopenPerLookup = false;

    ~AttachedPack()
    {
        if (reader) unzClose(reader);
    }
};

// The packs are held by pointer because a copied AttachedPack would share its reader, and both
// destructors would close it.
std::vector<std::unique_ptr<AttachedPack>>& Packs()
{
    static std::vector<std::unique_ptr<AttachedPack>> packs;
    return packs;
}

// A leading separator counts as rooted even without a drive, because MakeResourcePath does not put
// the resource directory before such a name either.
bool IsRooted(const char* path)
{
    return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':');
}

// A path too long for the buffer comes out of MakeResourcePath empty, which AttachPack refuses.
std::string UpperPath(const char* path)
{
    char full[MAX_PATH_CHARS];
    EngineContext::MakeResourcePath(full, path);
    return zipreader::Normalize(full);
}

// Reads the opened disk file whole into a new heap buffer.
void* ReadOpenedFile(core_platform::FileHandle f, unsigned* size)
{
    int64_t length = core_platform::FileSize(f);
    // A negative length is a failed query. The upper bound keeps the byte count within the
    // unsigned that size receives.
    if (length < 0 || length > 0x7FFFFFFF) return nullptr;
    size_t n = static_cast<size_t>(length);
    // malloc(0) may answer null, which would look like a failure; with one byte an empty file
    // gives a real buffer and a size of 0.
    void* buffer = std::malloc(n ? n : 1);
    if (!buffer) return nullptr;
    // A short read counts as a failure, so a caller never gets a partly filled buffer.
    if (n && core_platform::ReadFile(f, buffer, n) != n) {
        std::free(buffer);
        return nullptr;
    }
    if (size) *size = static_cast<unsigned>(n);
    return buffer;
}

} // namespace

void* LoadFile(const char* path, unsigned* size, bool diskOnly)
{
    if (!path || !*path) return nullptr;
    char full[MAX_PATH_CHARS];
    EngineContext::MakeResourcePath(full, path);

    // A name that does not fit the buffer leaves full empty and is treated as not on disk; a
    // relative one can still be found in the packs.
    core_platform::FileHandle f = full[0] ? core_platform::OpenForRead(full) : core_platform::kNoFile;
    // Once the disk file opens, it decides the answer: if reading it fails, the packs are not
    // asked for an entry of the same name.
    if (f != core_platform::kNoFile) {
        void* buffer = ReadOpenedFile(f, size);
        core_platform::CloseFile(f);
        if (!buffer) LogPrintf(LOG_INFO, "Can't load '%s' from local disk.", path);
        return buffer;
    }
    if (IsRooted(path)) {
        LogPrintf(LOG_INFO, "Can't load '%s' from local disk.", path);
        return nullptr;
    }
    if (diskOnly) {
        LogPrintf(LOG_INFO, "Can't find '%s' from local disk.", path);
        return nullptr;
    }
    return LoadFromPacks(path, size, nullptr);
}

// Keeps "found" apart from "loaded": a pack without the entry lets the search go on, but an entry
// that is found and cannot be read ends it with null, even if a later pack holds the same name.
void* LoadFromPacks(const char* name, unsigned* size, const char* packName)
{
    if (!name || !*name) return nullptr;
    std::string normalized = zipreader::Normalize(name);
    bool named = packName && *packName;
    // The same conversion as in AttachPack, so a plain comparison finds the pack whatever case or
    // slashes the caller used.
    std::string wanted = named ? UpperPath(packName) : std::string();

    for (auto& pack : Packs()) {
        if (named && pack->path != wanted) continue;

        unzFile reader = pack->reader;
        // The reader stays local and pack->reader stays null. The size is taken again because the
        // checks below need that of the file just opened.
        if (!reader) reader = zipreader::OpenReader(pack->path.c_str(), &pack->size);
        void* buffer = nullptr;
        bool found = false;
        bool loaded = false;
        if (reader && pack->index.Locate(reader, normalized)) {
            found = true;
            unz_file_info64 info;
            const char* password = pack->password.empty() ? nullptr : pack->password.c_str();
            // Checked before the allocation: the directory's size is a claim.
            if (zipreader::CurrentInfo(reader, info) && zipreader::CanOpen(reader, pack->size, info, password)) {
                size_t n = static_cast<size_t>(info.uncompressed_size);
                buffer = std::malloc(n ? n : 1);
                if (buffer && zipreader::ReadCurrent(reader, pack->size, info, password, buffer)) {
                    loaded = true;
                    if (size) *size = static_cast<unsigned>(n);
                }
            }
        }
        // Closes only a reader opened for this lookup; the one the pack owns stays open for the
        // next.
        if (reader && reader != pack->reader) unzClose(reader);

        if (found) {
            if (loaded) return buffer;
            std::free(buffer);
            LogPrintf(LOG_INFO, "Can't load '%s' from packs '%s'.", normalized.c_str(), pack->path.c_str());
            if (size) *size = 0;
            return nullptr;
        }
        // AttachPack refuses duplicate paths, so no other pack can match the name.
        if (named) break;
    }

    if (named) LogPrintf(LOG_INFO, "Can't find '%s' from packs '%s'.", name, packName);
    else LogPrintf(LOG_INFO, "Can't find '%s' from all packs.", name);
    return nullptr;
}

void FreeFileData(void* buffer)
{
    std::free(buffer);
}

int AttachPack(const char* path, const char* password, int reopenPerLookup)
{
    if (!path || !*path) return 0;
    std::string full = UpperPath(path);
    if (full.empty() || full.size() > kMaxPackField) return 0;
    if (password && std::strlen(password) > kMaxPackField) return 0;
    for (auto& pack : Packs()) {
        // Both paths are normalized, so the same pack written in another case or with other
        // slashes is refused too.
        if (pack->path == full) return 0;
    }
    uint64_t size = 0;
    // The pack is opened even when it will be reopened for each lookup, so one that cannot be
    // opened is refused here and not at the first load.
    unzFile reader = zipreader::OpenReader(full.c_str(), &size);
    if (!reader) return 0;
    auto pack = std::make_unique<AttachedPack>();
    pack->size = size;
    pack->path = full;
    // Null and empty both become empty, which LoadFromPacks turns back into a null password.
    pack->password = password ? password : "";
    pack->reopenPerLookup = reopenPerLookup != 0;
    if (pack->reopenPerLookup) unzClose(reader);
    else pack->reader = reader;
    Packs().push_back(std::move(pack));
    return 1;
}

int DetachAllPacks()
{
    // Destroying the entries closes the readers they still hold.
    Packs().clear();
    return 1;
}

char* ToBackslashes(char* text)
{
    if (!text) return text;
    for (char* p = text; *p; ++p) {
        if (*p == '/') *p = '\\';
    }
    return text;
}

void NormalizeEntryName(const char* name, char* out, unsigned outSize)
{
    if (!out || outSize == 0) return;
    std::string n = zipreader::Normalize(name);
    // A longer name is cut to leave room for the zero: with outSize 4, "a/bc" becomes "A\B".
    size_t len = std::min<size_t>(n.size(), outSize - 1);
    std::memcpy(out, n.data(), len);
    out[len] = '\0';
}

bool IsContainedEntryName(const char* name)
{
    if (!name || !*name || IsRooted(name)) return false;
    const char* p = name;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\\' && *end != '/') ++end;
        size_t len = static_cast<size_t>(end - p);
        // Only a whole segment counts: "a\..\b" is refused, while "a..b" passes.
        if ((len == 1 && p[0] == '.') || (len == 2 && p[0] == '.' && p[1] == '.')) return false;
        if (!*end) break;
        p = end + 1;
    }
    return true;
}

namespace {

struct FileSearch {
    plat::HANDLE find = plat::INVALID_HANDLE_VALUE;
    plat::WIN32_FIND_DATAA data{};
    char name[plat::MAX_PATH] = {};

    void Close()
    {
        if (find != plat::INVALID_HANDLE_VALUE) plat::FindClose(find);
        find = plat::INVALID_HANDLE_VALUE;
    }
};

FileSearch& Search()
{
    static FileSearch search;
    return search;
}

// From the entry in s.data on: the first that is not a directory, or null
// (the search is closed then).
const char* TakeFile(FileSearch& s)
{
    // s.data must already hold an entry, from FindFirstFileA or FindNextFileA, because it is
    // tested before the search moves on.
    while (s.data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) {
        if (!plat::FindNextFileA(s.find, &s.data)) {
            s.Close();
            return nullptr;
        }
    }
    std::memcpy(s.name, s.data.cFileName, sizeof s.name);
    s.name[sizeof s.name - 1] = '\0';
    return s.name;
}

} // namespace

const char* FindFiles(const char* pattern)
{
    FileSearch& s = Search();
    if (pattern) {
        // Releases the handle of a search that was not run to its end before the new one replaces
        // it.
        s.Close();
        char full[MAX_PATH_CHARS];
        EngineContext::MakeResourcePath(full, pattern);
        if (!full[0]) return nullptr;
        s.find = plat::FindFirstFileA(full, &s.data);
        if (s.find == plat::INVALID_HANDLE_VALUE) return nullptr;
        return TakeFile(s);
    }
    // Close resets the handle at the end of a search, so further calls with null keep answering
    // null.
    if (s.find == plat::INVALID_HANDLE_VALUE) return nullptr;
    if (!plat::FindNextFileA(s.find, &s.data)) {
        s.Close();
        return nullptr;
    }
    return TakeFile(s);
}
