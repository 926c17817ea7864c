// Run-time modules over dlopen, looked for in the program's directory only.
#include "platform/Modules.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Crash.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/System.h"
#include "platform/detail/Paths.h"

namespace plat {

// Loads shared libraries and answers questions about them, with a pointer to a ModuleObject as the
// handle. There are three kinds: the program itself, the built-in modules, and files opened by
// LoadLibraryA, which sit in g_modules with a reference count. The first two are created once,
// never freed and never listed in g_modules, so the functions test for them separately. A handle
// from outside is compared with the known pointers before it is followed. g_modulesLock guards the
// list and the counts.
struct ModuleObject {
    void* library = nullptr; // null for a module built into the layer
    bool builtIn = false;
    std::string native; // Linux file
    std::string path;   // Windows form
    int references = 0;
};

namespace {

std::mutex g_modulesLock;
std::vector<ModuleObject*> g_modules;

ModuleObject* ProgramModule()
{
    static ModuleObject* program = [] {
        auto* m = new ModuleObject;
        // dlopen with a null name gives a handle on the running program, so GetProcAddress can
        // search the program's own symbols and those of the libraries loaded with it.
        m->library = dlopen(nullptr, RTLD_NOW);
        m->path = GetProgramPath();
        m->native = ToNativePath(m->path.c_str());
        m->references = 1;
        return m;
    }();
    return program;
}

// A colon counts as well, so a name with a drive such as "C:x.dll" is never taken for a built-in
// one.
bool HasDirectory(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

// System modules the layer itself provides: the input method's context
// calls and the dump writer, which the system looks up by name.
struct BuiltInExport {
    const char* name;
    FARPROC fn;
};

template <typename F>
FARPROC AsProc(F f)
{
    return reinterpret_cast<FARPROC>(f);
}

struct BuiltIn {
    const char* file;
    std::vector<BuiltInExport> exports;
    ModuleObject* module;
};

std::vector<BuiltIn>& BuiltIns()
{
    // The list is filled once and never changes afterwards, so its module pointers can be compared
    // without g_modulesLock.
    static auto* list = [] {
        auto* l = new std::vector<BuiltIn>{
            {"IMM32.DLL",
             {{"ImmGetContext", AsProc(&ImmGetContext)},
              {"ImmReleaseContext", AsProc(&ImmReleaseContext)},
              {"ImmSetCompositionFontA", AsProc(&ImmSetCompositionFontA)},
              {"ImmSetCompositionWindow", AsProc(&ImmSetCompositionWindow)}},
             nullptr},
            {"DBGHELP.DLL", {{"MiniDumpWriteDump", AsProc(&MiniDumpWriteDump)}}, nullptr},
        };
        for (auto& b : *l) {
            b.module = new ModuleObject;
            b.module->builtIn = true;
            b.module->path = b.file;
            b.module->references = 1;
        }
        return l;
    }();
    return *list;
}

// The built-in module of a plain name ("IMM32.DLL" or "imm32"), else null.
const BuiltIn* BuiltInNamed(const char* name)
{
    if (HasDirectory(name))
        return nullptr;
    for (auto& b : BuiltIns()) {
        std::string file = b.file;
        // Cutting four characters removes ".DLL", so a further entry needs a file name with a
        // three-letter extension.
        if (detail::NamesEqual(name, file) || detail::NamesEqual(name, file.substr(0, file.size() - 4)))
            return &b;
    }
    return nullptr;
}

// Compared, not read: a freed handle must not be looked into.
const BuiltIn* BuiltInOf(HMODULE module)
{
    for (auto& b : BuiltIns())
        if (b.module == module)
            return &b;
    return nullptr;
}

// Compares pointers only, so a stale handle can be passed in. The caller holds g_modulesLock.
bool IsLoaded(ModuleObject* m)
{
    for (auto* x : g_modules)
        if (x == m)
            return true;
    return false;
}

// The file a module name stands for, in Windows form: a name without a
// drive or a leading separator is taken in the program's directory (never in
// the current one), "." and ".." are folded, and the result must lie inside
// the program's directory (the directory or a folder below it). Empty when
// it does not.
std::string ModuleFileFor(const char* name)
{
    const std::string dir = GetProgramDirectory(); // ends with '\'
    bool rooted = name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':');
    std::string joined = rooted ? std::string(name) : dir + name;
    std::string full(MAX_PATH, '\0');
    DWORD n = GetFullPathNameA(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success GetFullPathNameA answers the length without the terminator, and for a short
    // buffer the size needed including it. So n >= size means it did not fit; the buffer then
    // grows to n and the call is repeated.
    if (n >= full.size()) {
        full.assign(n, '\0');
        n = GetFullPathNameA(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size())
        return "";
    full.resize(n);
    // The test runs on the folded path, so ".." steps are already resolved. The directory ends
    // with a backslash, which keeps a sibling out: "C:\Game2\a.dll" does not begin with
    // "C:\Game\". A path no longer than the directory names no file and is refused.
    if (full.size() <= dir.size() || !detail::NamesEqual(std::string_view(full).substr(0, dir.size()), dir))
        return "";
    return full;
}

std::string FileNameOf(const std::string& path)
{
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

HMODULE LoadLibraryA(const char* name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Built-in names are answered before the disk is looked at, so a file of the same plain name
    // in the program's directory is not loaded. No reference is counted, and FreeLibrary ignores
    // these handles.
    if (const BuiltIn* builtIn = BuiltInNamed(name))
        return builtIn->module;
    // Never a search path, never the current directory: only files of the
    // program's directory load.
    std::string path = ModuleFileFor(name);
    if (path.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string native = ToNativePath(path.c_str());
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Held from the search to the push_back, so two threads asking for the same file end up with
    // one ModuleObject and a count of 2.
    std::lock_guard guard(g_modulesLock);
    for (auto* m : g_modules)
        if (m->native == native) {
            ++m->references;
            return m;
        }
    void* library = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is called once and the pointer kept.
        const char* why = dlerror();
        std::fprintf(stderr, "[LoadLibrary] %s: %s\n", native.c_str(), why ? why : "cannot load");
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto* m = new ModuleObject;
    m->library = library;
    m->native = native;
    m->path = FromNativePath(native.c_str());
    m->references = 1;
    g_modules.push_back(m);
    return m;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!name || !*name) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (const BuiltIn* builtIn = BuiltInOf(module)) {
        for (auto& e : builtIn->exports)
            if (std::strcmp(e.name, name) == 0)
                return e.fn;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* library;
    {
        std::lock_guard guard(g_modulesLock);
        // Membership is checked before module->library is read; a handle that has been freed would
        // otherwise be followed into deleted memory.
        if (module != ProgramModule() && !IsLoaded(module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        library = module->library;
    }
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC fn;
    static_assert(sizeof fn == sizeof symbol);
    // Copies the bits of the object pointer into a function pointer; the assertion above ensures
    // both have the same size.
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == ProgramModule() || BuiltInOf(module))
        return 1;
    std::lock_guard guard(g_modulesLock);
    if (!IsLoaded(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A file loaded twice has a count of 2: the first call brings it to 1 and returns, the second
    // unloads it. The entry leaves the list before the object is deleted, so IsLoaded then rejects
    // the old handle.
    if (--module->references > 0)
        return 1;
    for (auto it = g_modules.begin(); it != g_modules.end(); ++it)
        if (*it == module) {
            g_modules.erase(it);
            break;
        }
    dlclose(module->library);
    delete module;
    return 1;
}

HMODULE GetModuleHandleA(const char* name)
{
    if (!name)
        return ProgramModule();
    std::lock_guard guard(g_modulesLock);
    // Any directory in the name is ignored and just the file names are compared. The handle comes
    // back without a new reference, so the caller must not free it on account of this call.
    std::string wanted = FileNameOf(name);
    for (auto* m : g_modules)
        if (detail::NamesEqual(FileNameOf(m->path), wanted))
            return m;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    {
        // The path is copied under the lock, so a FreeLibrary on another thread cannot delete the
        // object during the copy.
        std::lock_guard guard(g_modulesLock);
        if (!module || module == ProgramModule()) {
            path = ProgramModule()->path;
        } else if (BuiltInOf(module)) {
            path = module->path;
        } else if (IsLoaded(module)) {
            path = module->path;
        } else {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    // Equal sizes leave no room for the terminator. A path of 10 characters with size 10 is cut to
    // 9 plus the terminator and answers 10; with size 11 it fits and also answers 10. A cut path
    // is therefore recognised by an answer equal to the size passed in.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

} // namespace plat
