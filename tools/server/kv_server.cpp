// kv_server: the local game server on loopback.
//   kv_server [--settings FILE] [--port N] [--computers-only] [--games N] ...
// (ServerSettings.h lists every option.) Reads "Server.ini" beside the
// program when no --settings is given and the file is there. Prints
// "listening PORT" once it listens, then serves until it is ended, or, with
// the computers alone and a number of games, until they were played.
//
//   kv_server --new-session CLIENT_CONFIG [--settings FILE]
// starts a session instead: a fresh packet key and IV go into the client's
// "Config.ini" and into the server's settings (FILE, else "Server.ini"
// beside the program) with the login value of KV_LOGIN_VALUE, which, like
// the key, never appears on a command line.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/Files.h"
#include "tools/server/GameServer.h"

namespace {

int NewSession(int argc, char** argv)
{
    std::string client, settings = plat::GetProgramDirectory() + "Server.ini";
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--new-session")
            client = argv[i + 1];
        else if (option == "--settings")
            settings = argv[i + 1];
        else
            client.clear(), i = argc;
    }
    if (client.empty() || argc % 2 == 0)
    {
        std::fprintf(stderr, "usage: kv_server --new-session CLIENT_CONFIG [--settings FILE]\n");
        return 2;
    }
    const char* text = std::getenv("KV_LOGIN_VALUE");
    char* end = nullptr;
    errno = 0;
    const long long value = text ? std::strtoll(text, &end, 10) : 0;
    if (text == nullptr || *text == 0 || *end != 0 || errno != 0 || value == 0 || value < INT_MIN ||
        value > INT_MAX)
    {
        std::fprintf(stderr, "kv_server: KV_LOGIN_VALUE must hold a non-zero 32-bit number\n");
        return 2;
    }
    std::string error;
    if (!WriteSession(client.c_str(), settings.c_str(), static_cast<int32_t>(value), error))
    {
        std::fprintf(stderr, "kv_server: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ServerSettings settings;
    bool named = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--new-session")
            return NewSession(argc, argv);
        named = named || arg == "--settings";
    }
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
    if (settings.hostile.act != HostileAct::None)
        server.SetLog(&std::cout); // what the hostile mode did, a line each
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
