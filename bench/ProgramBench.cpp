// The program as a player starts it (the Release build, headless, from a
// scratch program directory with the resource kit, through the launcher):
//
//   - start-up to the first drawn frame of the table: from the launch to
//     the first keep-alive at the scripted server, which the program sends
//     in the update pass of its first frame after the login, the room and
//     the table then drawn in the same pass; beside it, in the same
//     iteration, the time to inflate and decode the packs alone (the
//     game's, the faces' and the framework's, every resource of their lists
//     loaded, as the start-up does), its limit: at most 1.5 times it;
//     of_packs is the ratio of the sums, of_packs_median the median of the
//     iterations' own ratios, each of a start-up and the packs loaded just
//     before it (one slow iteration on a shared machine moves it less).
//     Outside the packs,
//     as measured (the median of 12 start-ups on a shared machine): the
//     launcher and the program's libraries some 30 ms, the engine's start
//     7 ms (most of it the sound device's probe), the window and its
//     painter 7 ms, the framework's initialisation 15 ms, the first whole
//     repaint 9 ms, and the frame loop's first interval (33 ms at 30
//     frames a second), within which the handshake and the login end;
//   - peak resident memory over a whole game: the program looking on at the
//     local game server's table while its computers play a game through,
//     its high-water mark read when the result is out (under 100 MB).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/render/HandlePool.h"
#include "engine/resource/ResourceManager.h"
#include "game/GameResources.h"
#include "game/ProgramLaunch.h"
#include "platform/Files.h"
#include "tools/peer/ScriptedPeer.h"
#include "tools/server/GameServer.h"

namespace {

double WallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The packs of the kit in the program directory, loaded as the start-up
// loads them, then released again; the seconds it took, -1 on a failure.
double PacksAlone(const gametest::ScratchProgram& program)
{
    static const bool pools = InitHandlePools() == 1;
    if (!pools) return -1;
    const std::string dir = plat::FromNativePath(program.Dir().c_str()) + "\\";
    SetResourceDirectory(dir.c_str());
    const double start = WallSeconds();
    int ok = AttachGameResources();
    char pack[MAX_PATH_CHARS];
    MakeFullPath("Framework.Dat", pack);
    ok = ok && AttachPack(pack, nullptr, 0);
    unsigned size = 0;
    void* list = ok ? LoadFile("Framework.xml", &size, false) : nullptr;
    ok = ok && list && LoadResourceList(list, size, nullptr, 0);
    FreeFileData(list);
    ok = ok && LoadAllPendingResources(nullptr, 0, 1);
    const double took = WallSeconds() - start;
    if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
    DetachAllPacks();
    return ok ? took : -1;
}

// The program's process: the launcher's child.
pid_t ProgramOf(pid_t launcher)
{
    std::ifstream children("/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) + "/children");
    pid_t pid = -1;
    children >> pid;
    return pid;
}

// VmHWM of the process in kB; -1 when it cannot be read.
long PeakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void BM_StartUpToFirstTableFrame(benchmark::State& state)
{
    double startUp = 0, packs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        gametest::ScratchProgram program("bench_start_up");
        if (!program.Ready()) {
            state.SkipWithError("no program directory");
            return;
        }
        const double packsAlone = PacksAlone(program);
        if (packsAlone < 0) {
            state.SkipWithError("the packs did not load");
            return;
        }
        ScriptedPeer peer;
        const double launched = WallSeconds();
        program.Launch(peer.Port(), {{"KV_HEADLESS", "1"}});
        const bool up = peer.Accept(60000) && peer.PlayHandshake(ScriptedPeer::Bytes(32, 0x6B)) &&
                        peer.Expect(2, nullptr, 60000);
        const double took = WallSeconds() - launched;
        kill(program.Launcher(), SIGTERM);
        (void)peer.Serve(0);
        const int status = program.Wait(60);
        if (!up || status != 0) {
            state.SkipWithError(("the program did not come up and end cleanly: " + program.Log()).c_str());
            return;
        }
        state.SetIterationTime(took);
        startUp += took;
        packs += packsAlone;
        ratios.push_back(took / packsAlone);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_up_s"] = startUp / n;
    state.counters["packs_alone_s"] = packs / n;
    state.counters["of_packs"] = startUp / packs; // at most 1.5
    std::sort(ratios.begin(), ratios.end());
    const size_t half = ratios.size() / 2;
    state.counters["of_packs_median"] =
        ratios.size() % 2 ? ratios[half] : (ratios[half - 1] + ratios[half]) / 2;
}
BENCHMARK(BM_StartUpToFirstTableFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WholeGamePeakResident(benchmark::State& state)
{
    long peakKb = 0;
    for (auto _ : state) {
        gametest::ScratchProgram program("bench_whole_game");
        if (!program.Ready()) {
            state.SkipWithError("no program directory");
            return;
        }
        ServerSettings settings;
        settings.loginValue = gametest::kTestLoginValue;
        settings.computersOnly = true;
        settings.table.thinkMs = 150;
        settings.table.nextGameMs = 60000;
        GameServer server(settings);
        if (!server.Listen()) {
            state.SkipWithError("the game server cannot listen");
            return;
        }
        const double start = WallSeconds();
        program.Launch(server.Port(), {{"KV_HEADLESS", "1"}});
        // The server's loop on this thread until the game is over.
        while (server.GetTable().GamesPlayed() < 1 && WallSeconds() - start < 600) server.Poll(20);
        for (const double end = WallSeconds() + 2; WallSeconds() < end;) server.Poll(20); // the result shown
        const pid_t pid = ProgramOf(program.Launcher());
        const long kb = pid > 0 ? PeakResidentKb(pid) : -1;
        state.SetIterationTime(WallSeconds() - start);
        kill(program.Launcher(), SIGTERM);
        for (const double end = WallSeconds() + 30; program.Wait(0) < 0 && WallSeconds() < end;) server.Poll(20);
        if (server.GetTable().GamesPlayed() < 1 || kb < 0) {
            state.SkipWithError("no whole game was played with the program looking on");
            return;
        }
        peakKb = std::max(peakKb, kb);
    }
    state.counters["peak_resident_MB"] = static_cast<double>(peakKb) / 1024.0; // under 100
    state.counters["limit_MB"] = 100;
}
BENCHMARK(BM_WholeGamePeakResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
