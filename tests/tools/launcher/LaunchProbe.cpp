// kv_launch_probe KEY: a client stand-in for the launcher's tests. It fetches
// its launch record through "Shared.dll" as the client does and prints the
// fields, all but the login value, which it only reports as present.
// Exit status 0 when the record was fetched (or the number in
// KV_PROBE_STATUS), 3 when not, 2 without a key.
#include <cstdio>
#include <cstdlib>

#include "framework/shell/SharedDataReader.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    SharedDataReader reader;
    if (!reader.Load("Shared.dll") || !reader.Fetch(argv[1])) {
        std::printf("key=%s\nfetched=no\n", argv[1]);
        return 3;
    }
    LaunchRecord r;
    reader.CopyRecord(&r);
    std::printf("key=%s\nfetched=yes\nhost=%s\nport=%d\narea=%u\naccount=%u\nname=%s\nsnapshot=%s\n", argv[1],
                r.GetHost().c_str(), r.GetPort(), r.GetAreaId(), r.GetAccountNumber(), r.GetLoginName().c_str(),
                r.GetSnapshotName().c_str());
    std::printf("login-value=%s\n", r.GetLoginValue() != 0 ? "set" : "zero");
    std::printf("login-variable=%s\n", std::getenv("KV_LOGIN_VALUE") ? "passed-on" : "absent");
    const char* status = std::getenv("KV_PROBE_STATUS");
    return status ? std::atoi(status) : 0;
}
