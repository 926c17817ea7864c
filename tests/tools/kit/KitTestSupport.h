// Shared pieces of the kit's tests: where the kit is, its password, the kit
// loaded once per process through the engine (packs, lists, every pending
// resource, the sound library), the resources its lists declare, and 16-bit
// WAV files read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kittest {

// The program's directory, where the build writes the kit (a host path).
std::string KitDir();
// The same in the platform's form, with a trailing '\'.
std::string KitSystemDir();
// The game pack's password as the kit's Config.ini holds it.
std::string KitPassword();
// A file of the kit, whole; empty when it is not there.
std::string KitFile(const std::string& relative);

// The kit attached and loaded as the program does at start-up: Emotion.Dat
// with Emotion.xml, Game.Dat with Game.xml (the password), Framework.Dat
// with Framework.xml, then every pending resource and every sound.
struct LoadedKit {
    int emotionList = 0, gameList = 0, frameworkList = 0, pending = 0;
    std::vector<std::string> log;  // what the engine logged meanwhile
};
const LoadedKit& LoadKit();

// One resource a list of the kit declares.
struct Listed {
    int kind;          // RESOURCE_TEXTURE, RESOURCE_ANIMATION or RESOURCE_EFFECT
    std::string name;  // qualified
    std::string file;  // its file in the pack
};
// The resources of a list (read from the pack, with the password for
// Game.Dat).
std::vector<Listed> ListedResources(const std::string& pack, const std::string& list);
std::vector<Listed> AllListed();

// A pack entry read through the engine's archive object; empty when it
// cannot be read (with the password given, or none).
std::string ReadPackEntry(const std::string& pack, const std::string& entry, const char* password);

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
    double Seconds() const { return rate ? static_cast<double>(samples.size()) / channels / rate : 0; }
};
// A RIFF WAVE file of 16-bit PCM; false for anything else.
bool ReadWav(const std::string& bytes, Wav& out);

// Runs the kit builder into outDir with the password file; its exit code,
// and what it printed in output.
int RunKitBuilder(const std::string& outDir, const std::string& passwordFile, std::string& output);

} // namespace kittest
