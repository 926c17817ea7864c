// A program that installs the crash handler and then fails on purpose, the
// way the crash handler's tests need it: kv_crash_child MODE [NAME].
// Modes: null (a write through a null pointer), abort, throw (an exception
// nobody catches), overflow (a stack overflow), refilter (another filter
// is set after the installation, then a null write), none (ends normally).
// Before failing it logs 30 numbered lines into its log beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/shell/CrashHandler.h"

namespace {

int* volatile g_nowhere = nullptr;
volatile bool g_forever = true;

__attribute__((no_sanitize_address, no_sanitize_undefined, noinline)) void WriteThroughNull() { *g_nowhere = 1; }

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_forever)
        return Recurse(depth + 1) + frame[0];
    return frame[0];
}

plat::LONG OtherFilter(plat::EXCEPTION_POINTERS*)
{
    std::_Exit(42); // must never run
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "none";
    const char* name = argc > 2 ? argv[2] : "_crash";
    InstallCrashHandler(name, false);
    if (!CreateLog(nullptr, 0, 0))
        return 2;
    for (int i = 0; i < 30; ++i)
        LogPrintf(LOG_INFO, "line %d", i);

    if (std::strcmp(mode, "null") == 0) {
        WriteThroughNull();
    } else if (std::strcmp(mode, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(mode, "throw") == 0) {
        throw std::runtime_error("nobody catches this");
    } else if (std::strcmp(mode, "overflow") == 0) {
        return Recurse(0);
    } else if (std::strcmp(mode, "refilter") == 0) {
        if (plat::SetUnhandledExceptionFilter(OtherFilter) != nullptr)
            return 3;
        WriteThroughNull();
    }
    CloseLog();
    return 0;
}
