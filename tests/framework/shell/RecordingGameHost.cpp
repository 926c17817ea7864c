// The recording game host.
#include "RecordingGameHost.h"

#include "RecordingGameView.h"

namespace seamtest {

void RecordingGameHost::Note(const std::string& call)
{
    calls.push_back(call);
    if (during)
        during(call);
}

int RecordingGameHost::GetAppParams(EngineInitParams* params)
{
    if (logBaseName)
        params->logBaseName = logBaseName;
    Note("GetAppParams");
    return appParamsAnswer;
}

int RecordingGameHost::GetWindowParams(WindowParams* out)
{
    *out = window;
    Note("GetWindowParams");
    return windowAnswer;
}

int RecordingGameHost::OnShutdown()
{
    Note("OnShutdown");
    return 1;
}

int RecordingGameHost::AttachResources()
{
    Note("AttachResources");
    return attachAnswer;
}

const char* RecordingGameHost::GetNetworkLibrary()
{
    Note("GetNetworkLibrary");
    return networkLibrary;
}

int RecordingGameHost::Reserved()
{
    Note("Reserved");
    return 0;
}

const void* RecordingGameHost::GetLayoutData(int* length)
{
    Note("GetLayoutData");
    if (layoutData.empty())
        return nullptr;
    *length = static_cast<int>(layoutData.size());
    return layoutData.data();
}

std::unique_ptr<GameViewBase> RecordingGameHost::CreateGameArea(int width, int height, GUI* receiver)
{
    Note("CreateGameArea");
    if (!makeGameArea)
        return nullptr;
    std::unique_ptr<RecordingGameView> area = makeView ? makeView() : std::make_unique<RecordingGameView>();
    if (!area || !area->Create("GameUI", width, height, receiver, 0))
        return nullptr;
    area->gameId = gameAreaId;
    gameArea = area.get();
    return area;
}

} // namespace seamtest
