// Shared pieces of the kit's tests.
#include "tools/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/PackArchive.h"
#include "engine/render/HandlePool.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Files.h"
#include "tools/kit/Texts.h"

// POSIX leaves it to the program to declare environ; the kit builder is started with this
// environment.
extern char** environ;

namespace kittest {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The list's text, as LoadFile would find it once the packs are attached.
std::string ListText(const std::string& pack, const std::string& list)
{
    // The temporary password string lives until the whole return expression is done, so its
    // c_str() stays valid during the call. Moving the pointer into a variable first would leave it
    // dangling.
    return ReadPackEntry(pack, list, pack == "Game.Dat" ? KitPassword().c_str() : nullptr);
}

// Set by LoadKit, so that test programs which never load the kit shut nothing down.
bool g_loaded = false;

// What LoadKit started ends with the test program.
class KitEnvironment : public ::testing::Environment {
public:
    // Runs once after all tests and undoes LoadKit in reverse: the resources were loaded last and
    // go first, then the packs, then the sound.
    void TearDown() override
    {
        if (!g_loaded) return;
        DestroyResourceManager();
        DetachAllPacks();
        ShutdownSound();
    }
};
// Initialised before main, so the environment is registered before the tests run. GoogleTest owns
// the object from then on and it must not be deleted here.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

int LoadList(const std::string& text, const char* password)
{
    return LoadResourceList(text.data(), static_cast<unsigned>(text.size()), password, 0);
}

} // namespace

std::string KitDir() { return KV_KIT_DIR; }

// The trailing backslash lets callers append a pack name directly.
std::string KitSystemDir() { return plat::FromNativePath(KV_KIT_DIR) + "\\"; }

std::string KitPassword() { return kvkit::GetIniValue(KitFile("Config.ini"), "GAME", "PackPassword"); }

std::string KitFile(const std::string& relative)
{
    std::string native = relative;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return ReadHost(KitDir() + "/" + native);
}

// Returns the whole entry, or an empty string if the archive cannot be made or opened, the entry
// is absent or empty, or the read comes up short. Callers cannot tell these cases apart. It uses
// an archive of its own, so it works whether or not the pack is attached.
std::string ReadPackEntry(const std::string& pack, const std::string& entry, const char* password)
{
    IPackArchive* archive = CreatePackArchive();
    if (!archive) return std::string();
    std::string out;
    if (archive->Open((KitSystemDir() + pack).c_str(), password, 0)) {
        const unsigned size = archive->GetEntrySize(entry.c_str());
        if (size > 0) {
            out.resize(size);
            // A partial read is thrown away, so callers never see half an entry.
            if (archive->ReadEntry(entry.c_str(), &out[0], size) != size) out.clear();
        }
        (void)archive->Close();  // a reader: nothing to lose
    }
    // Needed on the failed path as well, which is why it stands outside the block that closes the
    // archive.
    archive->Release();
    return out;
}

const LoadedKit& LoadKit()
{
    // The static makes the load happen once per test program, at the first call. Failed
    // expectations inside are therefore reported in whichever test calls first, while later
    // callers just get the stored results.
    static LoadedKit kit = [] {
        LoadedKit k;
        // Set before anything starts, so the teardown runs even when a later step fails.
        g_loaded = true;
        // Another test in the same program may have set up the pools already, and then they are
        // kept.
        if (GetHandlePool(POOL_TEXTURE).Capacity() == 0) {
            EXPECT_EQ(InitHandlePools(), 1);
        }
        soundtest::UseAudioDriver("dummy");
        EXPECT_EQ(InitSound(soundtest::LibraryPath().c_str(), 44100), 1);
        SetResourceDirectory(KitSystemDir().c_str());
        // Watches from before the first pack until the pending resources are loaded, so k.log
        // covers all three lists.
        restest::LogWatch log;
        const std::string password = KitPassword();
        EXPECT_EQ(AttachPack("Emotion.Dat", nullptr, 0), 1);
        k.emotionList = LoadList(ListText("Emotion.Dat", "Emotion.xml"), nullptr);
        // This pack is the only one with a password, and it is needed both to attach it and to
        // load its list.
        EXPECT_EQ(AttachPack("Game.Dat", password.c_str(), 0), 1);
        k.gameList = LoadList(ListText("Game.Dat", "Game.xml"), password.c_str());
        EXPECT_EQ(AttachPack("Framework.Dat", nullptr, 0), 1);
        k.frameworkList = LoadList(ListText("Framework.Dat", "Framework.xml"), nullptr);
        k.pending = LoadAllPendingResources(nullptr, 1124, 1);
        k.log = log.Lines();
        return k;
    }();
    return kit;
}

std::vector<Listed> ListedResources(const std::string& pack, const std::string& list)
{
    std::vector<Listed> out;
    const std::string text = ListText(pack, list);
    // The kit's lists: one "resources" element per namespace, one element
    // per resource, each on its own line.
    auto attribute = [](const std::string& line, const std::string& name) {
        // Finds name=" in the line and returns what stands before the next quote. With resname at
        // position 9 the value starts at 9 + 7 + 2 = 18, past the equals sign and the opening
        // quote. A missing attribute gives an empty string.
        const size_t at = line.find(name + "=\"");
        if (at == std::string::npos) return std::string();
        const size_t from = at + name.size() + 2;
        return line.substr(from, line.find('"', from) - from);
    };
    // Carried from line to line: each resource takes the namespace of the last "resources" element
    // above it, giving names of the form namespace.resname.
    std::string ns;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<resources ") != std::string::npos) {
            ns = attribute(line, "name");
            continue;
        }
        // The space after each tag name keeps longer element names that merely begin the same way
        // from matching.
        for (const auto& [tag, kind] : {std::pair<const char*, int>{"<texture ", RESOURCE_TEXTURE},
                                        {"<animation ", RESOURCE_ANIMATION}, {"<effect ", RESOURCE_EFFECT}}) {
            if (line.find(tag) != std::string::npos)
                out.push_back({kind, ns + "." + attribute(line, "resname"), attribute(line, "filename")});
        }
    }
    return out;
}

std::vector<Listed> AllListed()
{
    std::vector<Listed> all;
    // The same packs in the same order as in LoadKit.
    for (const auto& [pack, list] : std::vector<std::pair<std::string, std::string>>{
             {"Emotion.Dat", "Emotion.xml"}, {"Game.Dat", "Game.xml"}, {"Framework.Dat", "Framework.xml"}}) {
        const std::vector<Listed> some = ListedResources(pack, list);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// Walks the chunks of a RIFF file until the sample data and accepts only uncompressed 16-bit
// sound. On false, out may already hold some of the format fields, so callers must not use it.
bool ReadWav(const std::string& bytes, Wav& out)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    // Builds the little-endian numbers byte by byte. The casts to unsigned char matter: a plain
    // char may be signed, and a byte such as 0xFF would then spread over the higher bits.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    bool format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than the file has ends the parse, so the reads and the
        // copy below stay inside the buffer.
        if (body + size > bytes.size()) return false;
        // The 16 bytes asked for cover the last field read, the two bytes at offset 14.
        if (id == "fmt " && size >= 16) {
            if (u16(body) != 1) return false;  // PCM
            out.channels = static_cast<int>(u16(body + 2));
            out.rate = static_cast<int>(u32(body + 4));
            out.bits = static_cast<int>(u16(body + 14));
            format = true;
        } else if (id == "data") {
            // The format chunk has to come before the data, as the samples cannot be interpreted
            // without it.
            if (!format || out.bits != 16) return false;
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), bytes.data() + body, out.samples.size() * 2);
            return out.channels > 0 && out.rate > 0;
        }
        // Chunks are padded to even length and the pad byte is not counted in the size. A chunk
        // with its body at 20 and size 5 is followed by the next at 26.
        at = body + size + (size & 1);
    }
    return false;
}

int RunKitBuilder(const std::string& outDir, const std::string& passwordFile, std::string& output)
{
    const std::string log = outDir + ".output";
    std::vector<std::string> args = {KV_KITBUILD, "--assets", KV_KIT_ASSETS, "--out", outDir, "--password-file", passwordFile};
    // These pointers lead into the strings of args, so args must not change until the program is
    // started. The closing null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The order counts: standard output goes to the log first, and then standard error is made a
    // copy of it. The other way round, errors would still go to the test's own output.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // -1 stands for every run without an exit code: not started, not waited for, or ended by a
    // signal. In the first two cases output is left as it was.
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Read only after the builder has ended, so the log is complete, and then the file is removed.
    output = ReadHost(log);
    std::remove(log.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kittest
