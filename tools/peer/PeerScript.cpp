// The script interpreter of the scripted peer.
#include "tools/peer/PeerScript.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/FrameworkStep.h"
#include "tools/peer/ScriptedPeer.h"

namespace {

// Empty text succeeds with no bytes, which is how a step without its optional payload sends or
// expects an empty one.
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
        // Both characters must have been consumed: for "4g" the conversion stops after the 4 and
        // the text is refused.
        if (end != pair.c_str() + 2)
            return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

constexpr unsigned long kMaxCommand = 65535;
// The largest 32-bit int, so the casts of n to int in the steps below lose nothing.
constexpr unsigned long kMaxMilliseconds = 2147483647;

} // namespace

bool ParsePeerNumber(const std::string& text, unsigned long max, unsigned long& out)
{
    // Ten digits cannot overflow the 64-bit sum, so the range check below sees the true value.
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long long v = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    // Compared before narrowing, so 4294967296 is refused and cannot wrap to 0 where unsigned long
    // has 32 bits. On failure out keeps its old value.
    if (v > max)
        return false;
    out = static_cast<unsigned long>(v);
    return true;
}

// Each line is split into a step name and up to two arguments; the arguments are checked first,
// then one call on the peer does the work. Only the kept message lasts from line to line, set by
// "expect-game" and sent by "echo-game".
bool RunPeerScript(ScriptedPeer& peer, std::istream& script, std::ostream& log)
{
    std::string line;
    int number = 0;
    uint16_t keptId = 0;
    ScriptedPeer::Bytes kept;
    bool haveKept = false;
    while (std::getline(script, line))
    {
        ++number;
        std::istringstream words(line);
        std::string op, a, b;
        // Missing arguments stay empty, which the steps use to tell their optional forms apart.
        // Words after the third are ignored here; "framework" splits the line again for itself.
        words >> op >> a >> b;
        if (op.empty() || op[0] == '#')
            continue;
        ScriptedPeer::Bytes bytes;
        std::string why;
        // The numeric argument a, checked before the step runs.
        unsigned long n = 0;
        // Must come first in a step's && chain: it fills n, and a failure keeps the peer from
        // being called. A missing argument is refused as well, being empty.
        auto numberIn = [&](unsigned long max) {
            if (ParsePeerNumber(a, max, n))
                return true;
            why = "'" + a + "' is not a number from 0 to " + std::to_string(max);
            return false;
        };
        auto hexIn = [&](const std::string& text) {
            if (ParseHex(text, bytes))
                return true;
            why = "'" + text + "' is not hex";
            return false;
        };
        // Meaningful only after numberIn(kMaxCommand) has succeeded; the cast then keeps the whole
        // value.
        const auto command = [&] { return static_cast<uint16_t>(n); };
        bool ok = true;
        if (op == "accept")
            ok = a.empty() ? peer.Accept() : numberIn(kMaxMilliseconds) && peer.Accept(static_cast<int>(n));
        else if (op == "handshake")
            ok = hexIn(a) && peer.PlayHandshake(bytes);
        else if (op == "expect")
            ok = numberIn(kMaxCommand) &&
                 (b.empty() ? peer.Expect(command()) : hexIn(b) && peer.Expect(command(), bytes));
        else if (op == "send")
            ok = numberIn(kMaxCommand) && hexIn(b) && peer.Send(command(), bytes);
        else if (op == "game")
            ok = numberIn(kMaxCommand) && hexIn(b) &&
                 peer.Send(11200, ScriptedPeer::GameToClient(command(), bytes));
        else if (op == "framework")
        {
            // This step can have more fields than op, a and b hold, so the line is read afresh.
            std::istringstream all(line);
            std::vector<std::string> fields;
            std::string word;
            all >> word; // the step's name
            while (all >> word)
                fields.push_back(word);
            uint16_t id = 0;
            // The builder's fields become bytes first, are then wrapped with their id, and go out
            // in one 11200 frame.
            ok = BuildFrameworkStep(fields, id, bytes, why) && peer.Send(11200, fwmsg::Carry(id, bytes));
        }
        else if (op == "expect-game")
        {
            // Without data the peer writes the client's message straight into kept, and does so
            // only on success.
            ok = numberIn(kMaxCommand) &&
                 (b.empty() ? peer.ExpectToServer(command(), &kept) : hexIn(b) && peer.ExpectToServer(command(), bytes));
            if (ok)
            {
                // The peer has just found the client's data equal to these bytes, so they stand
                // for the message itself.
                if (!b.empty())
                    kept = bytes;
                keptId = command();
                haveKept = true;
            }
        }
        else if (op == "echo-game")
        {
            // The message stays kept after sending, so several "echo-game" steps can repeat it.
            ok = haveKept && peer.SendToClient(keptId, kept);
            if (!haveKept)
                why = "no message kept yet";
        }
        else if (op == "raw")
            ok = ParseHex(a, bytes) && peer.SendRaw(bytes);
        else if (op == "key")
        {
            if (a == "default")
                peer.UseDefaultKey();
            else
                ok = hexIn(a) && peer.SetKey(bytes); // a refused key fails the step
        }
        else if (op == "silence")
            ok = numberIn(kMaxMilliseconds) && peer.ExpectSilence(static_cast<int>(n));
        else if (op == "sleep")
        {
            if ((ok = numberIn(kMaxMilliseconds)))
                std::this_thread::sleep_for(std::chrono::milliseconds(n));
        }
        else if (op == "close")
            peer.Close();
        else if (op == "abort")
            peer.Abort();
        else if (op == "wait-close")
            ok = peer.WaitClosed();
        else if (op == "serve")
            ok = (a.empty() || numberIn(kMaxMilliseconds)) && peer.Serve(static_cast<int>(n), &log);
        else
        {
            ok = false;
            why = "no such step";
        }
        if (!ok)
        {
            log << "line " << number << ": " << line;
            if (!why.empty())
                log << " (" << why << ")";
            // The peer's own list explains failures that happened on the connection, where why is
            // empty. The list is never cleared, so a peer used before this script also shows its
            // earlier entries.
            for (const std::string& f : peer.Failures())
                log << " (" << f << ")";
            log << "\n";
            return false;
        }
    }
    return true;
}
