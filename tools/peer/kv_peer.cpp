// kv_peer: plays a game-server script against one client on loopback.
//   kv_peer SCRIPT [PORT]
// Prints "listening PORT" once it listens, then runs the script; the exit
// code is 0 when every step passed. The packet key and IV are those of the
// client's settings, given as KV_PACKET_KEY and KV_PACKET_IV (hex).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "framework/net/PacketKeySettings.h"
#include "tools/peer/PeerScript.h"
#include "tools/peer/ScriptedPeer.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: kv_peer SCRIPT [PORT]\n");
        return 2;
    }
    PacketKeySettings settings = GetPacketKeySettings();
    const char* key = std::getenv("KV_PACKET_KEY");
    const char* iv = std::getenv("KV_PACKET_IV");
    if ((key && !ParseHexBytes(key, settings.key, sizeof settings.key)) ||
        (iv && !ParseHexBytes(iv, settings.iv, sizeof settings.iv)))
    {
        std::fprintf(stderr, "kv_peer: KV_PACKET_KEY needs 64 and KV_PACKET_IV 32 hex digits\n");
        return 2;
    }
    SetPacketKeySettings(settings);

    std::ifstream script(argv[1]);
    if (!script)
    {
        std::fprintf(stderr, "kv_peer: cannot read %s\n", argv[1]);
        return 2;
    }
    unsigned long port = 0;
    if (argc == 3 && !ParsePeerNumber(argv[2], 65535, port))
    {
        std::fprintf(stderr, "kv_peer: the port must be a number from 0 to 65535, not %s\n", argv[2]);
        return 2;
    }
    ScriptedPeer peer(static_cast<uint16_t>(port));
    if (!peer.Listening())
    {
        std::fprintf(stderr, "kv_peer: cannot listen\n");
        return 2;
    }
    std::printf("listening %u\n", static_cast<unsigned>(peer.Port()));
    std::fflush(stdout);
    return RunPeerScript(peer, script, std::cerr) ? 0 : 1;
}
