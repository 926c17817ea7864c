// The script interpreter of the scripted peer.
#include "tools/peer/PeerScript.h"

#include <sstream>
#include <string>
#include <thread>

#include "tools/peer/ScriptedPeer.h"

namespace {

bool ParseHex(const std::string& text, ScriptedPeer::Bytes& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const std::string pair = text.substr(i, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

} // namespace

bool RunPeerScript(ScriptedPeer& peer, std::istream& script, std::ostream& log)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line))
    {
        ++number;
        std::istringstream words(line);
        std::string op, a, b;
        words >> op >> a >> b;
        if (op.empty() || op[0] == '#')
            continue;
        ScriptedPeer::Bytes bytes;
        bool ok = true;
        if (op == "accept")
            ok = peer.Accept();
        else if (op == "handshake")
            ok = ParseHex(a, bytes) && peer.PlayHandshake(bytes);
        else if (op == "expect")
            ok = b.empty() ? peer.Expect(static_cast<uint16_t>(std::stoul(a)))
                           : ParseHex(b, bytes) && peer.Expect(static_cast<uint16_t>(std::stoul(a)), bytes);
        else if (op == "send")
            ok = ParseHex(b, bytes) && peer.Send(static_cast<uint16_t>(std::stoul(a)), bytes);
        else if (op == "game")
            ok = ParseHex(b, bytes) &&
                 peer.Send(11200, ScriptedPeer::GameToClient(static_cast<uint16_t>(std::stoul(a)), bytes));
        else if (op == "raw")
            ok = ParseHex(a, bytes) && peer.SendRaw(bytes);
        else if (op == "key")
        {
            if (a == "default")
                peer.UseDefaultKey();
            else if ((ok = ParseHex(a, bytes)))
                peer.SetKey(bytes);
        }
        else if (op == "silence")
            ok = peer.ExpectSilence(std::stoi(a));
        else if (op == "sleep")
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(a)));
        else if (op == "close")
            peer.Close();
        else if (op == "abort")
            peer.Abort();
        else if (op == "wait-close")
            ok = peer.WaitClosed();
        else
            ok = false;
        if (!ok)
        {
            log << "line " << number << ": " << line;
            for (const std::string& f : peer.Failures())
                log << " (" << f << ")";
            log << "\n";
            return false;
        }
    }
    return true;
}
