// A game host for the framework's start-up tests: it writes every call it
// gets as a journal line, answers what the test sets, and makes a recording
// game area on request (or none).
//
//     RecordingGameHost host;
//     host.appParamsAnswer = 0;                 // no engine, no window
//     EXPECT_EQ(RunFramework(module, &host), 0);
//     EXPECT_EQ(host.calls, (std::vector<std::string>{"GetNetworkLibrary", "GetLayoutData", "GetAppParams"}));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/shell/GameHost.h"

namespace seamtest {

class RecordingGameView;

class RecordingGameHost : public GameHost {
public:
    // --- answers --------------------------------------------------------------
    const char* networkLibrary = nullptr; // GetNetworkLibrary
    std::string layoutData;               // GetLayoutData: empty answers null
    int appParamsAnswer = 1;
    const char* logBaseName = nullptr;    // written into the engine's parameters
    int attachAnswer = 1;
    int windowAnswer = 1;
    WindowParams window{"Kelvane", 353, 1024, 768, nullptr};
    bool makeGameArea = false;             // CreateGameArea: a RecordingGameView
    // What CreateGameArea makes when set (a view with more recording);
    // a plain RecordingGameView otherwise.
    std::function<std::unique_ptr<RecordingGameView>()> makeView;
    int gameAreaId = 0;                    // the made game area's GetGameId
    // Runs inside the call of that name, after it is journalled (a test
    // looks at the framework from there).
    std::function<void(const std::string&)> during;

    // --- records --------------------------------------------------------------
    std::vector<std::string> calls;
    RecordingGameView* gameArea = nullptr; // observes; the control tree owns it

    int GetAppParams(EngineInitParams* params) override;
    int GetWindowParams(WindowParams* out) override;
    int OnShutdown() override;
    int AttachResources() override;
    const char* GetNetworkLibrary() override;
    int Reserved() override;
    const void* GetLayoutData(int* length) override;
    std::unique_ptr<GameViewBase> CreateGameArea(int width, int height, GUI* receiver) override;

private:
    void Note(const std::string& call);
};

} // namespace seamtest
