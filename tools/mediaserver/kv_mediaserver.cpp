// kv_mediaserver: the media server for the chat SDK stand-in.
//   kv_mediaserver [PORT [ROOM-CAPACITY]]
// Prints "listening PORT" once it listens and serves until it gets SIGINT
// or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tools/mediaserver/MediaServer.h"

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::fprintf(stderr, "usage: kv_mediaserver [PORT [ROOM-CAPACITY]]\n");
        return 2;
    }
    MediaServer::Options options;
    options.port = static_cast<uint16_t>(argc >= 2 ? std::atoi(argv[1]) : 0);
    options.roomCapacity = argc >= 3 ? std::atoi(argv[2]) : 0;
    // The signals are taken by sigwait, so block them before any thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    MediaServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "kv_mediaserver: cannot listen\n");
        return 2;
    }
    std::printf("listening %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
    return 0;
}
