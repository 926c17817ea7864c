// EngineInit / EngineRelease, the engine context and path resolution.
#include "engine/core/Engine.h"

#include <cstring>
#include <string>

#include "engine/core/CorePlatform.h"
#include "engine/core/FileLayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// Keeps one process-wide context and builds every path of the engine from it. EngineInit fills in
// the module directory, makes it the resource directory, then opens the log and calls the
// installed services in a fixed order; EngineRelease closes them down again. SetEngineServices has
// to come before EngineInit for the hooks to run. MakeFullPath and MakeResourcePath both start
// from the stored resource directory, but only the first folds "." and ".." segments, through
// ResolvePath.
struct ContextState {
    plat::HINSTANCE instance = nullptr;
    std::string moduleDirectory;
    std::string otherModuleDirectory;
    char pathResult[MAX_PATH_CHARS] = {};
    std::string resourceDirectory;
    EngineServices services;
};

// The state is built on the first call, so SetEngineServices can store its table before EngineInit
// has run.
ContextState& Context()
{
    static ContextState state;
    return state;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only the second character decides; the first may be anything but the terminating zero. Testing
// path[0] first keeps an empty text from being read past its end. The path must not be null, which
// the callers check.
bool HasDrive(const char* path)
{
    return path[0] != '\0' && path[1] == ':';
}

// The directory part of a file path: everything up to the last '\' (or '/').
std::string DirectoryOf(const std::string& file)
{
    size_t cut = file.find_last_of("\\/");
    if (cut == std::string::npos) return std::string();
    // The separator stays on, so "Z:\GAME\A.EXE" gives "Z:\GAME\" and a file name can be appended
    // directly.
    return file.substr(0, cut + 1);
}

bool CopyOut(const std::string& text, char* out)
{
    // At most 259 characters fit beside the terminating zero. A longer text leaves out untouched,
    // and MakeResourcePath relies on that.
    if (text.size() >= MAX_PATH_CHARS) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

EngineInitParams::EngineInitParams()
    : logBaseName(nullptr), soundModuleFile(nullptr), networkParam(0)
{
    // Reads what the storage held: the record is often filled in place over
    // memory the host prepared, and bits 4 to 7 belong to the host.
    unsigned char stored = *reinterpret_cast<volatile unsigned char*>(&flags);
    // A stored byte of 0xA7 becomes 0xA0: the four engine flags start cleared and the upper four
    // bits survive.
    flags = static_cast<unsigned char>(stored & 0xF0);
}

void SetEngineServices(const EngineServices& services)
{
    Context().services = services;
}

const EngineServices& GetEngineServices()
{
    return Context().services;
}

int EngineInit(int version, plat::HINSTANCE instance, EngineInitParams* params, const char* startText)
{
    if (version != ENGINE_VERSION) return 0;
    ContextState& ctx = Context();

    // The order matters: the module directory comes from the instance, and
    // SetResourceDirectory(nullptr) copies the module directory. Each start therefore also drops a
    // resource directory set earlier.
    ctx.instance = instance ? instance : core_platform::ProgramModule();
    ctx.moduleDirectory = DirectoryOf(core_platform::ModuleFileName(ctx.instance));
    SetResourceDirectory(nullptr);

    EngineInitParams defaults;
    // The constructor keeps the upper four bits of whatever the stack held, so the local record is
    // cleared completely here.
    defaults.flags = 0;
    EngineInitParams& p = params ? *params : defaults;

    if (!(p.flags & ENGINE_FLAG_NO_LOG)) {
        // The log never opens a console; the caller sees the flag cleared.
        p.flags = static_cast<unsigned char>(p.flags & ~ENGINE_FLAG_LOG_CONSOLE);
        if (!CreateLog(p.logBaseName, 0, 0)) return 0;
    }

    // The text goes through "%s" because a percent sign in it would otherwise be taken as a
    // format.
    if (startText) LogPrintf(LOG_INFO, "%s", startText);
    // The number packs 8, 8 and 16 bits: 0x020901A6 splits into 0x02, 0x09 and 0x01A6, logged as
    // 2.9.422.
    LogPrintf(LOG_INFO, "Version: %d.%d.%d", (ENGINE_VERSION >> 24) & 0xFF, (ENGINE_VERSION >> 16) & 0xFF,
              ENGINE_VERSION & 0xFFFF);

    if (ctx.services.initHandlePools && !ctx.services.initHandlePools()) return 0;

    if (p.flags & ENGINE_FLAG_SOUND) {
        const char* file = (p.soundModuleFile && *p.soundModuleFile) ? p.soundModuleFile : "BASS.DLL";
        // A program without sound runs on: the answer is not looked at.
        if (ctx.services.initSound) (void)ctx.services.initSound(file, 44100);
    }

    if (p.flags & ENGINE_FLAG_NET_HOOK) {
        // Unlike the sound module, a network hook that answers 0 makes the whole start fail.
        if (ctx.services.networkStartup && !ctx.services.networkStartup(p.networkParam)) return 0;
    }

    SetRandomSeed(core_platform::TickCount());
    return 1;
}

// The log closes last, so endText and anything the shutdown hooks log still reach it.
int EngineRelease(const char* endText)
{
    ContextState& ctx = Context();
    if (endText) LogPrintf(LOG_INFO, "%s", endText);
    DetachAllPacks();
    if (ctx.services.networkShutdown) ctx.services.networkShutdown();
    if (ctx.services.shutdownSound) ctx.services.shutdownSound();
    CloseLog();
    return 1;
}

plat::HINSTANCE GetEngineInstance()
{
    return Context().instance;
}

const char* GetModuleDirectory(plat::HMODULE module)
{
    ContextState& ctx = Context();
    if (!module) return ctx.moduleDirectory.c_str();
    // Another module's directory has its own string, so asking for it leaves the text answered for
    // the engine's module valid.
    ctx.otherModuleDirectory = DirectoryOf(core_platform::ModuleFileName(module));
    return ctx.otherModuleDirectory.c_str();
}

const char* GetResourceDirectory()
{
    return Context().resourceDirectory.c_str();
}

// Works on a local copy and stores it only after the last check, which is how a refused path keeps
// the old directory. "Z:/GAME//" is stripped to "Z:/GAME", checked on disk, and stored as
// "Z:\GAME\".
int SetResourceDirectory(const char* path)
{
    ContextState& ctx = Context();
    if (!path) {
        ctx.resourceDirectory = ctx.moduleDirectory;
        return 1;
    }
    if (!*path) {
        ctx.resourceDirectory.clear();
        return 1;
    }
    if (!HasDrive(path)) return 0;
    std::string dir(path);
    if (dir.size() >= MAX_PATH_CHARS) return 0;
    while (!dir.empty() && IsSeparator(dir.back())) dir.pop_back();
    if (!core_platform::IsDirectory(dir.c_str())) return 0;
    for (char& c : dir) {
        if (c == '/') c = '\\';
    }
    // MakeResourcePath appends names without adding a separator, so it depends on this one.
    dir += '\\';
    ctx.resourceDirectory = dir;
    return 1;
}

// Builds the result in its own strings, so path or baseDir may lie in the buffer that out names.
// With base "Z:\GAME\RES\" and path "..\SND\A.WAV", ".." cuts the base to "\GAME\", "SND" is added
// and ends the loop, and the rest "A.WAV" follows: "Z:\GAME\SND\A.WAV".
char* ResolvePath(const char* path, const char* baseDir, char* out)
{
    if (!path || !baseDir) return nullptr;
    // The answer is the caller's own text with its const removed, so it must not be written
    // through when the caller passed a constant.
    if (HasDrive(path)) return const_cast<char*>(path);

    // One backslash in either text makes the whole result use backslashes; only without any is '/'
    // used.
    const char sep = (std::strchr(path, '\\') || std::strchr(baseDir, '\\')) ? '\\' : '/';

    std::string drive;
    std::string base(baseDir);
    if (HasDrive(baseDir)) {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back())) base += sep;

    std::string rest(path);
    while (!base.empty()) {
        size_t cut = rest.find_first_of("\\/");
        if (cut == std::string::npos) break;
        std::string segment = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        if (segment.empty()) {
            // A leading separator means the root of the base's drive: "\X\A" on "Z:\GAME\" gives
            // "Z:\X\A".
            base.assign(1, sep);
            break;
        }
        if (segment == ".") continue;
        if (segment == "..") {
            // The last directory is what lies between the separator before
            // the trailing one and the trailing one.
            size_t last = base.size() >= 2 ? base.find_last_of("\\/", base.size() - 2) : std::string::npos;
            size_t start = (last == std::string::npos) ? 0 : last + 1;
            std::string lastDir = base.substr(start, base.size() - 1 - start);
            // A base that already ends in ".." has no named directory to remove, so another ".."
            // is added: "..\" becomes "..\..\".
            if (lastDir == "..") {
                base += "..";
                base += sep;
            } else {
                base.erase(start);
            }
            continue;
        }
        base += segment;
        base += sep;
        // The first ordinary name ends the folding; any "." or ".." behind it stays in the result
        // as written.
        break;
    }

    std::string result = drive + base + rest;
    for (char& c : result) {
        if (IsSeparator(c)) c = sep;
    }
    if (!out || !CopyOut(result, out)) return nullptr;
    return out;
}

const char* MakeFullPath(const char* path, char* out)
{
    if (!path) return nullptr;
    ContextState& ctx = Context();
    const char* answer = ResolvePath(path, ctx.resourceDirectory.c_str(), ctx.pathResult);
    if (!answer) {
        // Too long for the callers' buffers: an empty path fails every open
        // cleanly, where a cut one could name another file.
        ctx.pathResult[0] = '\0';
        answer = ctx.pathResult;
    }
    // When out is the shared buffer itself, the text is already in place.
    if (out && out != answer) {
        size_t n = std::strlen(answer);
        // Only a drive path can be this long, since it comes back unchecked as the caller's text.
        // out is then left empty, while the answer still points to the full path.
        if (n >= MAX_PATH_CHARS) n = 0;
        std::memmove(out, answer, n);
        out[n] = '\0';
    }
    return answer;
}

char* EngineContext::MakeResourcePath(char* out, const char* name)
{
    out[0] = '\0';
    if (!name) return out;
    std::string result;
    if (IsSeparator(name[0]) || HasDrive(name)) {
        result = name;
    } else {
        result = Context().resourceDirectory;
        result += name;
    }
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    // The answer can be ignored: on a text that is too long, out keeps the zero written at the
    // start.
    CopyOut(result, out);
    return out;
}

char* EngineContext::GetMessageBuffer(size_t n)
{
    // One buffer per thread: the text LogPrintf answers is never one that
    // another thread's message overwrites.
    thread_local MemoryBuffer buffer(1, 1024);
    buffer.Clear();
    if (!buffer.Grow(n) || !buffer.Data()) throw vkit::memory::memory_exception(4);
    // Clearing the whole capacity keeps the rest of an earlier, longer message from showing behind
    // a shorter one. The same thread's next call wipes this text, so it must be used before then.
    std::memset(buffer.Data(), 0, buffer.Capacity());
    buffer.Clear();
    return static_cast<char*>(buffer.Data());
}
