// A program that runs RunFramework with a host naming the network-link
// library it is given and answering 0 for the engine's parameters, then
// prints the host's calls and the run's answer:
//     kv_run_child LIBRARY
//     calls: GetNetworkLibrary
//     result: -1
#include <cstdio>
#include <memory>
#include <string>

#include "framework/shell/GameHost.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/RunFramework.h"

namespace {

class NamingHost : public GameHost {
public:
    explicit NamingHost(const char* library) : m_library(library) {}
    int GetAppParams(EngineInitParams*) override { return Note("GetAppParams", 0); }
    int GetWindowParams(WindowParams*) override { return Note("GetWindowParams", 0); }
    int OnShutdown() override { return Note("OnShutdown", 1); }
    int AttachResources() override { return Note("AttachResources", 0); }
    const char* GetNetworkLibrary() override
    {
        Note("GetNetworkLibrary", 0);
        return m_library;
    }
    int Reserved() override { return 0; }
    const void* GetLayoutData(int*) override
    {
        Note("GetLayoutData", 0);
        return nullptr;
    }
    std::unique_ptr<GameViewBase> CreateGameArea(int, int, GUI*) override { return nullptr; }

    std::string calls;

private:
    int Note(const char* call, int answer)
    {
        calls += calls.empty() ? call : std::string(" ") + call;
        return answer;
    }
    const char* m_library;
};

} // namespace

int main(int argc, char** argv)
{
    NamingHost host(argc > 1 ? argv[1] : nullptr);
    const int result = RunFramework(nullptr, &host);
    std::printf("calls: %s\nresult: %d\n", host.calls.c_str(), result);
    return 0;
}
