// The engine core: the start-up record, the engine's start and release, and
// the process-wide context with the program's directory and the resource
// directory against which every relative file name is resolved.
//
// Paths are in the platform's form: a drive ("Z:" is the file system root
// here), '\' between names. All of it runs on the user-interface thread.
#pragma once

#include <cstddef>

#include "engine/core/MemoryBuffer.h"
#include "platform/Types.h"

// The interface number EngineInit requires: 2.9.422.
constexpr int ENGINE_VERSION = 0x20901A6;

// Flag bits of EngineInitParams::flags.
enum : unsigned char {
    ENGINE_FLAG_NO_LOG = 0x01,      // no log file (LogPrintf then does nothing)
    ENGINE_FLAG_LOG_CONSOLE = 0x02, // console for the log; EngineInit clears it
    ENGINE_FLAG_SOUND = 0x04,       // load the sound module at 44,100 Hz
    ENGINE_FLAG_NET_HOOK = 0x08,    // call the network start-up hook
};

// Filled by the framework and the game host before EngineInit.
struct EngineInitParams {
    unsigned char flags;
    const char* logBaseName;     // null or empty: the program file's name
    const char* soundModuleFile; // null or empty: "BASS.DLL"
    int networkParam;            // handed to the network start-up hook

    // Clears bits 0 to 3 of flags and keeps bits 4 to 7 as they are in the
    // storage, as the start-up record always did (those bits are not
    // interpreted).
    EngineInitParams();
};

// The engine's own calls into the services that live above the core: the
// handle pools and the sound module. A null entry counts as a success that
// does nothing. The core starts with an empty table; the layer that sees
// both services fills it with the real ones (DefaultEngineServices, beside
// BaseApp, installed when the program starts), and tests replace the
// entries to watch the order of the start-up.
struct EngineServices {
    int (*initHandlePools)() = nullptr;
    int (*initSound)(const char* moduleFile, int frequency) = nullptr;
    void (*shutdownSound)() = nullptr;
    int (*networkStartup)(int param) = nullptr; // empty in this system: answers 1
    void (*networkShutdown)() = nullptr;
};
void SetEngineServices(const EngineServices& services);
const EngineServices& GetEngineServices();

// version must be ENGINE_VERSION. instance null means the program's own
// module. Opens the log (unless the no-log flag), logs startText and the
// version, builds the handle pools, loads the sound module, calls the network
// hook and seeds the random numbers. 1 or 0.
int EngineInit(int version, plat::HINSTANCE instance, EngineInitParams* params, const char* startText);

// Logs endText, detaches every pack, shuts the sound module down and closes
// the log. Always 1.
int EngineRelease(const char* endText);

plat::HINSTANCE GetEngineInstance();

// null: the engine's module directory (with a trailing '\'); another module:
// its directory, in a buffer valid until the next such call.
const char* GetModuleDirectory(plat::HMODULE module);

// The resource directory ("" for none).
const char* GetResourceDirectory();

// null: the module directory; "": no resource directory; otherwise a drive
// path naming an existing directory, stored with '\' and one trailing '\'.
// 0 keeps the old directory.
int SetResourceDirectory(const char* path);

// Resolves path against the resource directory (ResolvePath). The answer is
// a shared buffer that the next call overwrites (also copied into out, of
// MAX_PATH_CHARS characters, when given); an absolute path comes back as the
// caller's own text. Null for a null path; "" for a result that does not fit.
const char* MakeFullPath(const char* path, char* out);

// Joins a relative path to baseDir, folding its leading "." and ".."
// segments; a drive path is answered as it is (out untouched). The result is
// written into out (MAX_PATH_CHARS characters) and out is the answer; null
// for a null path or base, or a result that does not fit.
char* ResolvePath(const char* path, const char* baseDir, char* out);

// Characters of every path buffer, the terminating zero included.
constexpr size_t MAX_PATH_CHARS = 260;

class EngineContext {
public:
    // The plain join of the file layer: a name beginning with '\' or '/' or
    // with a drive is taken as it is, any other is appended to the resource
    // directory; every '/' becomes '\'. out holds MAX_PATH_CHARS characters;
    // a result that does not fit leaves out empty.
    static char* MakeResourcePath(char* out, const char* name);

    // The calling thread's message buffer, grown for n bytes, zero-filled
    // and emptied. Throws vkit::memory::memory_exception(4) without storage.
    static char* GetMessageBuffer(size_t n);
};
