// The launcher end to end: kv_launch stores the record under a fresh key,
// starts a program from the program's directory with the key as its only
// argument, waits for it and removes the record; the login value is never
// printed or passed on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "platform/shared/SharedData.h"
#include "tools/launcher/Launcher.h"

namespace {

// The program's directory as a Linux path with its trailing '/'.
std::string ProgramDirectory() { return plat::ToNativePath(plat::GetProgramDirectory().c_str()) + "/"; }

// A run's result. The status stays -1 unless the shell exits normally, so a failed popen or a
// death by signal can't be taken for a real exit status.
struct CommandRun {
    int status = -1;
    std::string output;
    std::map<std::string, std::string> fields;
};

// Runs a command line through the shell and reads what it prints.
CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    // The pipe carries standard output alone; commands that want the error text in it as well add
    // 2>&1 themselves.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    size_t n;
    // Reads up to the end of the pipe before pclose, so the command can't be cut off while it is
    // still writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(run.output);
    // Splits at the first '=', so a value may hold further ones. Lines without '=' stay in output
    // but give no field, and a repeated name keeps its last value.
    for (std::string line; std::getline(lines, line);)
        if (size_t eq = line.find('='); eq != std::string::npos)
            run.fields[line.substr(0, eq)] = line.substr(eq + 1);
    return run;
}

TEST(Launcher, the_client_gets_its_record_and_the_record_is_gone_once_it_ended)
{
    // Starting from / shows that the probe is found without help from the working directory. The
    // login value is set in the environment of kv_launch, and the probe reports whether it sees
    // that variable itself.
    const std::string dir = ProgramDirectory();
    const CommandRun run = RunCommand("cd / && KV_LOGIN_VALUE=987654321 '" + dir +
                               "kv_launch' --host 192.0.2.7 --port 7777 --area 12 --account 3456789"
                               " --name 'Zhang San' --snapshot shots kv_launch_probe 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    // A field the probe did not print makes at() throw, which gtest reports as a failure of this
    // test.
    EXPECT_EQ(run.fields.at("fetched"), "yes") << run.output;
    EXPECT_EQ(run.fields.at("host"), "192.0.2.7");
    EXPECT_EQ(run.fields.at("port"), "7777");
    EXPECT_EQ(run.fields.at("area"), "12");
    EXPECT_EQ(run.fields.at("account"), "3456789");
    EXPECT_EQ(run.fields.at("name"), "Zhang San");
    EXPECT_EQ(run.fields.at("snapshot"), "shots");
    EXPECT_EQ(run.fields.at("login-value"), "set");
    EXPECT_EQ(run.fields.at("login-variable"), "absent");
    EXPECT_EQ(run.output.find("987654321"), std::string::npos);

    // The probe prints the key it was given, which is the one way this test learns under which key
    // the record was stored.
    const std::string key = run.fields.at("key");
    EXPECT_EQ(key.size(), 32u);
    kvtools::LaunchStore store;
    ASSERT_TRUE(store.Open());
    EXPECT_FALSE(store.Contains(key));
}

TEST(Launcher, the_client_s_exit_status_is_the_launcher_s)
{
    // The probe's own output is dropped, so the echoed status line is all there is to read.
    // run.status would be that of echo, not of the launcher.
    const CommandRun run = RunCommand("KV_PROBE_STATUS=5 '" + ProgramDirectory() +
                               "kv_launch' kv_launch_probe >/dev/null 2>&1; echo status=$?");
    EXPECT_EQ(run.fields.at("status"), "5") << run.output;
    // The launcher's own failures have their own numbers: 1 for a client that can't be started, 2
    // for an option without its value.
    const CommandRun missing = RunCommand("'" + ProgramDirectory() + "kv_launch' no_such_client 2>&1; echo status=$?");
    EXPECT_EQ(missing.fields.at("status"), "1") << missing.output;
    const CommandRun usage = RunCommand("'" + ProgramDirectory() + "kv_launch' --port 2>&1; echo status=$?");
    EXPECT_EQ(usage.fields.at("status"), "2") << usage.output;
}

TEST(Launcher, the_library_removes_the_record_after_the_client_and_when_it_cannot_start)
{
    kvtools::LaunchStore store;
    ASSERT_TRUE(store.Open());
    LaunchRecord record;
    ASSERT_TRUE(record.SetHost("127.0.0.1"));
    std::string key;
    // Returns the client's exit status, 0 here because the probe fetched its record and
    // KV_PROBE_STATUS is not set.
    EXPECT_EQ(kvtools::LaunchClient(store, "kv_launch_probe", record, &key), 0);
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(store.Contains(key));

    // The key is handed out even when the start fails, so the caller can check that no record
    // stayed behind under it.
    std::string failedKey;
    EXPECT_EQ(kvtools::LaunchClient(store, "no_such_client", record, &failedKey), -1);
    EXPECT_FALSE(failedKey.empty());
    EXPECT_FALSE(store.Contains(failedKey));
}

TEST(Launcher, fresh_keys_differ_and_are_keys_the_store_takes)
{
    const std::string a = kvtools::NewLaunchKey(), b = kvtools::NewLaunchKey();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_TRUE(IsSharedDataKey(a.c_str()));
}

} // namespace
