// The server's settings file and options.
#include "tools/server/ServerSettings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/IniFile.h"
#include "framework/net/PacketKeySettings.h"

namespace {

// Fills a ServerSettings from an INI file and from command-line arguments, and writes a newly
// drawn packet key and IV into the client's and the server's INI files. Both sources write into
// the same object, and the loader takes the values already there as its defaults, so the later
// source wins where both set a field. WriteSession must run before the server's file is loaded if
// the new key, login value and port are to take effect in that load.
constexpr const char* kNetwork = "NETWORK";
constexpr const char* kTable = "TABLE";

// A number outside int falls back to def instead of being cut to the nearest limit; narrower
// ranges are left to the caller's clamp.
int Value(IIniFile& ini, const char* section, const char* key, int def)
{
    const long v = ini.GetLongValue(section, key, def, nullptr);
    return v < INT_MIN || v > INT_MAX ? def : static_cast<int>(v);
}

// A whole decimal number within [lo, hi].
bool Number(const char* text, long lo, long hi, long& out)
{
    // Without this check empty text would pass as 0, since strtol would return 0 with end already
    // at the terminator.
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // Requiring end to reach the terminator rejects trailing text: "80x" stops at the x. out stays
    // untouched on failure.
    if (errno != 0 || *end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// HOST:PORT, the host within message 15's address field.
bool MediaAddress(const std::string& text, std::string& host, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    long v = 0;
    // The index of the last colon is also the host's length, so the host has 1 to 31 characters.
    // For "host:8000" colon is 4 and the number is read from index 5.
    if (colon == std::string::npos || colon == 0 || colon > 31 || !Number(text.c_str() + colon + 1, 1, 65535, v))
        return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(v);
    return true;
}

} // namespace

// A key missing from the file keeps the value out already holds. On false, out may already be
// changed, because the packet key is loaded last.
bool LoadServerSettings(const char* iniPath, ServerSettings& out)
{
    IIniFile* ini = CreateIniFile();
    if (ini == nullptr)
        return false;
    if (!ini->LoadFile(iniPath, 0))
    {
        ini->Release();
        return false;
    }
    // Clamped before the cast, as 70000 would otherwise wrap to 4464 in 16 bits; here it becomes
    // 65535.
    out.port = static_cast<uint16_t>(std::clamp(Value(*ini, kNetwork, "Port", out.port), 0, 65535));
    out.loginValue = Value(*ini, kNetwork, "LoginValue", out.loginValue);
    out.clientVersion = Value(*ini, kNetwork, "ClientVersion", out.clientVersion);
    out.idleSeconds = Value(*ini, kNetwork, "IdleSeconds", out.idleSeconds);
    out.personChair = std::clamp(Value(*ini, kTable, "PersonChair", out.personChair), 0, 3);
    out.computersOnly = Value(*ini, kTable, "ComputersOnly", out.computersOnly) != 0;
    out.games = Value(*ini, kTable, "Games", out.games);
    out.startCountdown = Value(*ini, kTable, "StartCountdown", out.startCountdown);
    TableSettings& t = out.table;
    // The seed travels through int and back, so -1 in the file becomes 4294967295.
    t.seed = static_cast<uint32_t>(Value(*ini, kTable, "Seed", static_cast<int>(t.seed)));
    t.thinkMs = Value(*ini, kTable, "ThinkMs", t.thinkMs);
    t.turnSeconds = Value(*ini, kTable, "TurnSeconds", t.turnSeconds);
    t.roarSeconds = Value(*ini, kTable, "RoarSeconds", t.roarSeconds);
    t.baseScore = Value(*ini, kTable, "BaseScore", t.baseScore);
    t.trustAllowance = Value(*ini, kTable, "TrustAllowance", t.trustAllowance);
    t.nextGameMs = Value(*ini, kTable, "NextGameMs", t.nextGameMs);
    ini->Release();
    // The key and the IV: the client's own reader, so both ends agree.
    return LoadPacketKeySettings(iniPath);
}

namespace {

// High half of each byte first, so 0x3a gives "3a" and n bytes give 2n characters.
std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += digits[bytes[i] >> 4], out += digits[bytes[i] & 15];
    return out;
}

// Sets keys of section "NETWORK" in an INI file, keeping everything else.
bool SetNetworkKeys(const char* path, const std::vector<std::pair<const char*, std::string>>& values)
{
    IIniFile* ini = CreateIniFile();
    if (ini == nullptr)
        return false;
    (void)ini->LoadFile(path, 0); // a file that is not there yet starts empty
    for (const auto& [key, value] : values)
        ini->SetValue(kNetwork, key, value.c_str(), nullptr);
    // The result is kept rather than returned at once, so the document is emptied and released
    // after a failed save too.
    const bool saved = ini->Save(path) != 0;
    ini->Reset(); // the values leave memory with the document
    ini->Release();
    return saved;
}

} // namespace

// The client's file is written first. If that fails, the server's file is left alone; if the
// second write fails, the client's file already holds the new key and the two no longer match.
bool WriteSession(const char* clientConfig, const char* serverSettings, int32_t loginValue, std::string& error)
{
    std::random_device source;
    // 32 bytes of key followed by 16 of IV, filled by twelve 4-byte draws; the size must stay a
    // multiple of 4 or the last memcpy would run past the end.
    uint8_t secret[48];
    for (size_t i = 0; i < sizeof secret; i += 4)
    {
        const uint32_t v = source();
        std::memcpy(secret + i, &v, 4);
    }
    std::string key = Hex(secret, 32), iv = Hex(secret + 32, 16);
    std::memset(secret, 0, sizeof secret);
    // Failures are recorded here instead of returning early, so that key and iv are overwritten
    // below on either path.
    bool ok = true;
    if (!SetNetworkKeys(clientConfig, {{kPacketKeyName, key}, {kPacketIvName, iv}}))
    {
        error = std::string("cannot write ") + clientConfig;
        ok = false;
    }
    else if (!SetNetworkKeys(serverSettings, {{kPacketKeyName, key},
                                              {kPacketIvName, iv},
                                              {"LoginValue", std::to_string(loginValue)},
                                              {"Port", "0"}}))
    {
        error = std::string("cannot write ") + serverSettings;
        ok = false;
    }
    std::fill(key.begin(), key.end(), '0');
    std::fill(iv.begin(), iv.end(), '0');
    return ok;
}

// Arguments are applied from left to right, straight into out; on false, error is set and the
// options before the bad one remain applied.
bool ParseServerOptions(int argc, char** argv, ServerSettings& out, std::string& error)
{
    // One row per numeric option: its inclusive range and a captureless lambda that stores the
    // value. The range is checked before apply runs, so it must fit the field the lambda casts to.
    struct Option
    {
        const char* name;
        long lo, hi;
        void (*apply)(ServerSettings&, long);
    };
    static const Option options[] = {
        {"--port", 0, 65535, [](ServerSettings& s, long v) { s.port = static_cast<uint16_t>(v); }},
        {"--login-value", INT_MIN, INT_MAX, [](ServerSettings& s, long v) { s.loginValue = static_cast<int32_t>(v); }},
        {"--chair", 0, 3, [](ServerSettings& s, long v) { s.personChair = static_cast<int>(v); }},
        {"--games", 0, INT_MAX, [](ServerSettings& s, long v) { s.games = static_cast<int>(v); }},
        {"--seed", 0, UINT32_MAX, [](ServerSettings& s, long v) { s.table.seed = static_cast<uint32_t>(v); }},
        {"--think-ms", 0, 60000, [](ServerSettings& s, long v) { s.table.thinkMs = static_cast<int>(v); }},
        {"--turn-seconds", 1, 255, [](ServerSettings& s, long v) { s.table.turnSeconds = static_cast<int>(v); }},
        {"--start-countdown", 0, 255, [](ServerSettings& s, long v) { s.startCountdown = static_cast<int>(v); }},
        {"--stall-ms", 0, 600000, [](ServerSettings& s, long v) { s.hostile.stallMs = static_cast<int>(v); }},
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // The one option without a value, so it is handled before the check that a value follows.
        if (arg == "--computers-only")
        {
            out.computersOnly = true;
            continue;
        }
        // Comes before the name lookup, so an unknown option in last place is reported as lacking
        // a value.
        if (i + 1 >= argc)
        {
            error = arg + ": a value must follow";
            return false;
        }
        // The next argument is taken whatever it looks like: "--port --games" tries "--games" as
        // the port and fails as a number.
        const char* value = argv[++i];
        if (arg == "--settings")
        {
            // Position matters: with "--port 5000 --settings FILE" a Port in the file replaces
            // 5000, while in the reverse order 5000 stays.
            if (!LoadServerSettings(value, out))
            {
                error = std::string("cannot read the settings ") + value;
                return false;
            }
            continue;
        }
        if (arg == "--media")
        {
            if (!MediaAddress(value, out.mediaHost, out.mediaPort))
            {
                error = arg + ": not HOST:PORT: " + value;
                return false;
            }
            continue;
        }
        if (arg == "--hostile" || arg == "--hostile-at")
        {
            const bool known = arg == "--hostile" ? ParseHostileAct(value, out.hostile.act)
                                                  : ParseHostileStep(value, out.hostile.step);
            if (!known)
            {
                error = arg + ": not a known name: " + value;
                return false;
            }
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : options)
            if (arg == o.name)
                option = &o;
        long v = 0;
        if (option == nullptr)
        {
            error = "unknown option " + arg;
            return false;
        }
        if (!Number(value, option->lo, option->hi, v))
        {
            error = arg + ": not a number in range: " + value;
            return false;
        }
        option->apply(out, v);
    }
    return true;
}
