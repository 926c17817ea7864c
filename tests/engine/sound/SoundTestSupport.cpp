// The engine's log captured for the sound module's tests.
#include "SoundTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/Files.h"

namespace soundtest {

namespace {

std::string g_logPath; // platform form
std::size_t g_logSkip = 0; // lines before the last ClearLog

std::string HostPath(const std::string& platformPath)
{
    std::string host = platformPath.rfind("Z:", 0) == 0 ? platformPath.substr(2) : platformPath;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    return host;
}

// Every text of the log file, the "[hh:mm:ss] " stamp taken off.
std::vector<std::string> AllLogLines()
{
    std::ifstream in(HostPath(g_logPath), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line.empty()) continue;
        if (line.size() >= 11 && line[0] == '[' && line[9] == ']' && line[10] == ' ') line = line.substr(11);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

void StartLogCapture()
{
    CloseLog();
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // ctest runs each test in a process of its own: the test's name is unique.
    std::string base = std::string("kvsound_") + (t ? std::string(t->test_suite_name()) + "_" + t->name() : "log");
    for (char& c : base) {
        if (c == '/') c = '_';
    }
    ASSERT_EQ(CreateLog(base.c_str(), 0, 0), 1);
    g_logPath = LogFilePath();
    ClearLog();
}

void StopLogCapture()
{
    CloseLog();
    if (!g_logPath.empty()) plat::DeleteFileA(g_logPath.c_str());
    g_logPath.clear();
}

void ClearLog()
{
    g_logSkip = AllLogLines().size();
}

std::vector<std::string> LogLines()
{
    std::vector<std::string> all = AllLogLines();
    return std::vector<std::string>(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(g_logSkip, all.size())), all.end());
}

} // namespace soundtest
