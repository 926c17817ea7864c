// kv_server: the local game server on loopback.
//   kv_server [--settings FILE] [--port N] [--computers-only] [--games N] ...
// (ServerSettings.h lists every option.) Reads "Server.ini" beside the
// program when no --settings is given and the file is there. Prints
// "listening PORT" once it listens, then serves until it is ended, or, with
// the computers alone and a number of games, until they were played.
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "tools/server/GameServer.h"

int main(int argc, char** argv)
{
    ServerSettings settings;
    bool named = false;
    for (int i = 1; i < argc; ++i)
        named = named || std::string(argv[i]) == "--settings";
    if (!named)
    {
        const std::string beside = plat::GetProgramDirectory() + "Server.ini";
        if (plat::FileExists(beside.c_str()) && !LoadServerSettings(beside.c_str(), settings))
        {
            std::fprintf(stderr, "kv_server: cannot read %s (or it holds no PacketKey and PacketIV)\n", beside.c_str());
            return 2;
        }
    }
    std::string error;
    if (!ParseServerOptions(argc, argv, settings, error))
    {
        std::fprintf(stderr, "kv_server: %s\n", error.c_str());
        return 2;
    }
    GameServer server(settings);
    if (!server.Listen())
    {
        std::fprintf(stderr, "kv_server: cannot listen on port %u\n", static_cast<unsigned>(settings.port));
        return 2;
    }
    std::printf("listening %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    server.Run();
    std::printf("games %d\n", server.GetTable().GamesPlayed());
    return 0;
}
