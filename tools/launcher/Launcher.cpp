// The launcher's library: the record in the store, a fresh key, the client
// started with posix_spawn and waited for.
#include "tools/launcher/Launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/shared/SharedData.h"

// Runs one launch from start to end: a random key is made, the record is stored under it, the
// client is spawned and awaited, and the record is removed whether the spawn worked or not. The
// store has to be opened first, since its other calls fail without a service. Signal forwarding
// rests on one process-wide atomic holding the client's pid, so one launch at a time is assumed.
extern char** environ;

namespace kvtools {

// The service pointer came out of this module, so the library stays loaded for as long as the
// store lives.
LaunchStore::~LaunchStore()
{
    if (m_hModule)
        (void)plat::FreeLibrary(m_hModule); // nothing follows from a refusal
}

bool LaunchStore::Open()
{
    if (m_pService)
        return true;
    plat::HMODULE module = plat::LoadLibraryA("Shared.dll");
    if (!module)
        return false;
    auto entry = plat::GetProcAs<VDSInterfaceFn>(module, "VDSInterface");
    m_pService = entry ? entry() : nullptr;
    // A library without the entry point, or with one that yields no service, is unloaded again.
    // Both members are then null, so Open may be retried.
    if (!m_pService) {
        (void)plat::FreeLibrary(module);
        return false;
    }
    m_hModule = module;
    return true;
}

bool LaunchStore::Store(const std::string& key, const void* data, size_t size)
{
    // The size is checked before the cast to int, so an oversized record is refused rather than
    // narrowed.
    return m_pService && size <= size_t(kSharedDataMaxRecord) &&
           m_pService->Store(key.c_str(), data, static_cast<int>(size)) == 1;
}

bool LaunchStore::Contains(const std::string& key) { return m_pService && m_pService->Find(key.c_str()) != -1; }

bool LaunchStore::Remove(const std::string& key) { return m_pService && m_pService->Remove(key.c_str()) == 1; }

std::string NewLaunchKey()
{
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on filling from where it stopped.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += size_t(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7", and 16 bytes give 32 digits.
        key += kHex[b >> 4];
        key += kHex[b & 15];
    }
    return key;
}

std::string ResolveClientProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    return plat::ToNativePath((plat::GetProgramDirectory() + program).c_str());
}

namespace {

std::atomic<pid_t> g_client{0};

void PassOn(int signal)
{
    const pid_t client = g_client.load();
    // While no client runs the value is 0, and kill with pid 0 would signal the launcher's whole
    // process group.
    if (client > 0)
        kill(client, signal);
}

// The signals a user or a session sends to the launcher reach the client,
// which ends as it would; the launcher itself stays to clean up.
class PassSignals
{
public:
    PassSignals()
    {
        struct sigaction action {};
        action.sa_handler = PassOn;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &action, &m_old[i]);
    }
    ~PassSignals()
    {
        for (size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction m_old[kCount];
};

// The environment without the login value's variable.
std::vector<char*> ClientEnvironment()
{
    std::vector<char*> env;
    // The pointers are borrowed from environ, not copied. The 15 compared characters include the
    // '=', so a longer name such as KV_LOGIN_VALUE2 is kept.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "KV_LOGIN_VALUE=", 15) != 0)
            env.push_back(*e);
    env.push_back(nullptr);
    return env;
}

} // namespace

int LaunchClient(LaunchStore& store, const std::string& program, const LaunchRecord& record, std::string* keyOut)
{
    const std::string key = NewLaunchKey();
    if (keyOut)
        *keyOut = key;
    if (key.empty() || !store.StoreRecord(key, record))
        return -1;

    const std::string path = ResolveClientProgram(program);
    // posix_spawn wants writable, null-terminated strings, hence the copies with a 0 appended.
    std::vector<char> arg0(path.begin(), path.end());
    arg0.push_back(0);
    std::vector<char> arg1(key.begin(), key.end());
    arg1.push_back(0);
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    std::vector<char*> env = ClientEnvironment();

    // Installed before the spawn and undone only on return, so these signals cannot end the
    // launcher while the record is still stored.
    PassSignals passing;
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
        store.Remove(key);
        return -1;
    }
    g_client.store(pid);
    int status = 0;
    pid_t waited;
    // The handlers are set without SA_RESTART, so a forwarded signal interrupts waitpid and the
    // wait is taken up again.
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    g_client.store(0);
    store.Remove(key);
    if (waited != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A client ended by SIGTERM (15) gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace kvtools
