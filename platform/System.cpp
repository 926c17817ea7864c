// Last error, environment, command line and the end of the process.
#include "platform/System.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/Files.h"

namespace plat {

namespace {

// Keeps the state behind the process-level calls: error codes, environment, command line, OLE
// count and exit hook. Error codes are per thread and need no lock. The OLE count is atomic, while
// g_processLock covers the environment calls, the command line and the hook. The command line is
// built on the first request, unless SetCommandLine has supplied one before.
thread_local DWORD t_lastError = 0;

// Not recursive: BuildCommandLine runs with it held, so nothing called from there may take it.
std::mutex g_processLock;
std::string* g_commandLine = nullptr;
// Every text handed out stays alive: callers may keep its pointer.
std::vector<std::string*>* g_oldCommandLines = new std::vector<std::string*>;
ExitProcessHook g_exitHook = nullptr;

std::string Quote(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t") == std::string::npos)
        return arg;
    std::string quoted(1, '"');
    quoted.append(arg).push_back('"');
    return quoted;
}

// A zero byte ends each argument, so two in a row stand for an empty argument, which is kept. The
// first argument is replaced by the program's real path, hence the loop from 1.
std::string BuildCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    std::string line(1, '"');
    line.append(GetProgramPath()).push_back('"');
    for (std::size_t i = 1; i < args.size(); ++i)
        line.append(1, ' ').append(Quote(args[i]));
    return line;
}

} // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

// For the value "abc", size 3 answers 4 and copies nothing; size 4 copies and answers 3. An empty
// value that is copied also answers 0, but leaves the last error alone.
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size)
{
    if (!name || !*name) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::lock_guard guard(g_processLock);
    const char* value = std::getenv(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    DWORD length = static_cast<DWORD>(std::strlen(value));
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, value, length + 1);
    return length;
}

BOOL SetEnvironmentVariableA(const char* name, const char* value)
{
    // setenv would refuse such names too; checking first gives the caller the parameter error
    // instead of the memory one.
    if (!name || !*name || std::strchr(name, '=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(g_processLock);
    int rc = value ? setenv(name, value, 1) : unsetenv(name);
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return 1;
}

namespace {
std::atomic<int> g_oleCount{0};
std::atomic<HRESULT> g_oleFailure{S_OK};
thread_local int t_wsaError = 0;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSAEFAULT = 10014;
} // namespace

HRESULT OleInitialize(void*)
{
    HRESULT failure = g_oleFailure.load();
    if (failure != S_OK)
        return failure;
    return g_oleCount++ == 0 ? S_OK : S_FALSE;
}

void SetOleInitializeFailure(HRESULT failure) { g_oleFailure = failure; }

int GetOleInitializeCount() { return g_oleCount.load(); }

void OleUninitialize()
{
    if (g_oleCount > 0)
        --g_oleCount;
}

int GetHostNameA(char* name, int size)
{
    if (!name || size <= 0 || gethostname(name, static_cast<std::size_t>(size)) != 0) {
        t_wsaError = WSAEFAULT;
        return -1;
    }
    // gethostname need not terminate a name that was cut to fit.
    name[size - 1] = 0;
    return 0;
}

// *out is reset and filled only after the lookup worked; on failure it keeps its old content.
int GetHostByNameA(const char* name, HostEntry* out)
{
    if (!name || !out) {
        t_wsaError = WSAEFAULT;
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) {
        t_wsaError = WSAHOST_NOT_FOUND;
        return -1;
    }
    *out = HostEntry{};
    out->name = list->ai_canonname ? list->ai_canonname : name;
    out->addressType = AF_INET;
    out->length = 4;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET)
            continue;
        char dotted[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, dotted, sizeof dotted);
        // Without a socket type in the hints, getaddrinfo can list one address several times, so
        // repeats are dropped.
        if (std::find(out->addresses.begin(), out->addresses.end(), dotted) == out->addresses.end())
            out->addresses.push_back(dotted);
    }
    freeaddrinfo(list);
    return 0;
}

// Success does not reset the value, so it is meaningful only right after a call that answered -1.
int WSAGetLastError() { return t_wsaError; }

const char* GetCommandLineA()
{
    std::lock_guard guard(g_processLock);
    if (!g_commandLine)
        g_commandLine = new std::string(BuildCommandLine());
    return g_commandLine->c_str();
}

void SetCommandLine(const std::string& commandLine)
{
    std::lock_guard guard(g_processLock);
    if (g_commandLine)
        g_oldCommandLines->push_back(g_commandLine);
    g_commandLine = new std::string(commandLine);
}

// The hook is copied and the lock released before the call, so the hook may use the functions here
// that take the lock. If it throws, the exit is not reached; if it returns, the process still
// ends.
void ExitProcess(UINT code)
{
    ExitProcessHook hook;
    {
        std::lock_guard guard(g_processLock);
        hook = g_exitHook;
    }
    if (hook)
        hook(code);
    std::fflush(nullptr);
    std::exit(static_cast<int>(code));
}

ExitProcessHook SetExitProcessHook(ExitProcessHook hook)
{
    std::lock_guard guard(g_processLock);
    ExitProcessHook old = g_exitHook;
    g_exitHook = hook;
    return old;
}

} // namespace plat
