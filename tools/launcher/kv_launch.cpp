// kv_launch: starts the client as the platform's lobby would.
//
//   kv_launch [--host HOST] [--port PORT] [--area ID] [--account NUMBER]
//             [--name LOGIN_NAME] [--snapshot NAME] CLIENT
//
// The login value comes from the environment variable KV_LOGIN_VALUE (0
// without it), never from the command line, where other users could read
// it; it is not passed on to the client's environment. CLIENT without '/'
// is a program of this program's directory. The exit status is the
// client's, or 2 for a usage error and 1 when the client cannot be started.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/launcher/Launcher.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: kv_launch [--host HOST] [--port PORT] [--area ID] [--account NUMBER]\n"
                 "                 [--name LOGIN_NAME] [--snapshot NAME] CLIENT\n"
                 "(the login value is read from KV_LOGIN_VALUE)\n");
    return 2;
}

bool ParseUnsigned(const char* text, uint32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!*text || *end || errno || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

bool ParseSigned(const char* text, int32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    LaunchRecord record;
    record.SetHost("127.0.0.1");
    record.SetPortText("0");
    std::string client;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        uint32_t number = 0;
        if (option == "--host" && value) {
            ok = record.SetHost(value);
        } else if (option == "--port" && value) {
            ok = record.SetPortText(value);
        } else if (option == "--area" && value) {
            ok = ParseUnsigned(value, &number);
            record.SetAreaId(number);
        } else if (option == "--account" && value) {
            ok = ParseUnsigned(value, &number);
            record.SetAccountNumber(number);
        } else if (option == "--name" && value) {
            ok = record.SetLoginName(value);
        } else if (option == "--snapshot" && value) {
            ok = record.SetSnapshotName(value);
        } else if (option.rfind("--", 0) != 0 && client.empty() && i == argc - 1) {
            client = option;
            continue;
        } else {
            return Usage();
        }
        if (!ok) {
            std::fprintf(stderr, "kv_launch: %s: value too long or not a number\n", option.c_str());
            return 2;
        }
        ++i;
    }
    if (client.empty())
        return Usage();

    int32_t loginValue = 0;
    if (const char* text = std::getenv("KV_LOGIN_VALUE"); text && !ParseSigned(text, &loginValue)) {
        std::fprintf(stderr, "kv_launch: KV_LOGIN_VALUE is not a 32-bit number\n");
        return 2;
    }
    record.SetLoginValue(loginValue);

    kvtools::LaunchStore store;
    if (!store.Open()) {
        std::fprintf(stderr, "kv_launch: cannot load Shared.dll from the program's directory\n");
        return 1;
    }
    const int status = kvtools::LaunchClient(store, client, record);
    if (status < 0) {
        std::fprintf(stderr, "kv_launch: cannot start %s\n", kvtools::ResolveClientProgram(client).c_str());
        return 1;
    }
    return status;
}
