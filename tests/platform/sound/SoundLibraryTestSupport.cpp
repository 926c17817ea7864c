/*
 * Supports the sound tests: it loads the sound library and takes its entry points, makes test
 * sounds and measures captured output. Library fills one function pointer per export and unloads
 * the module when it is destroyed. Square makes samples that Encode turns into the bytes of a
 * sound file, and WriteHostFile stores them at a path from TempPath. UseAudioDriver can direct
 * SDL's output to a file, which ReadCapture loads as samples for LoudFrames and PeakLevels. Paths
 * come in two forms: host paths with slashes, and platform paths with a "Z:" drive and
 * backslashes, which PlatformPath makes from the first.
 */
#include "platform/sound/SoundLibraryTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Threads.h"

// libsndfile 1.2.0 leaks its Vorbis state when an Ogg file ends inside its
// headers (the open fails after vorbis_info_init). The damaged-file tests
// feed exactly that; the leak is the system library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // The sanitizer calls this hook by name and ignores each leak whose call stack contains the
    // given function.
    return "leak:vorbis_info_init\n";
}

namespace soundtest {

std::string ProgramDirectory()
{
    char buf[1024] = {};
    plat::DWORD n = plat::GetModuleFileNameA(nullptr, buf, sizeof buf);
    std::string path(buf, n);
    // Keeps the last backslash, so callers append a name directly. Without any backslash, npos + 1
    // wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string LibraryPath()
{
    return ProgramDirectory() + "Sound.dll";
}

std::string OtherVersionPath()
{
    return ProgramDirectory() + "sound-2.4\\Sound.dll";
}

std::string PartialLibraryPath()
{
    return ProgramDirectory() + "sound-partial\\Sound.dll";
}

// SDL reads these variables when it starts its audio, so call this before the library opens a
// device.
void UseAudioDriver(const char* driver, const std::string& file)
{
    plat::SetEnvironmentVariableA("SDL_AUDIODRIVER", driver);
    plat::SetEnvironmentVariableA("SDL_DISKAUDIOFILE", file.empty() ? nullptr : file.c_str());
}

// Fn is deduced from the slot, so the pointer type follows the member. The ASSERT leaves only this
// function; the constructor goes on and reports every missing export by name.
template <typename Fn> void TakeExport(plat::HMODULE m, Fn& slot, const char* name)
{
    slot = plat::GetProcAs<Fn>(m, name);
    ASSERT_NE(slot, nullptr) << name;
}

Library::Library()
{
    module = plat::LoadLibraryA(LibraryPath().c_str());
    if (module == nullptr) {
        // gtest's ASSERT macros cannot be used in a constructor, hence the plain failure and
        // return. No slot is filled in that case.
        ADD_FAILURE() << "cannot load " << LibraryPath();
        return;
    }
    TakeExport(module, init, snd::kInit);
    TakeExport(module, free, snd::kFree);
    TakeExport(module, errorCode, snd::kErrorGetCode);
    TakeExport(module, setConfig, snd::kSetConfig);
    TakeExport(module, getConfig, snd::kGetConfig);
    TakeExport(module, sampleLoad, snd::kSampleLoad);
    TakeExport(module, sampleCreate, snd::kSampleCreate);
    TakeExport(module, sampleCreateDone, snd::kSampleCreateDone);
    TakeExport(module, sampleGetInfo, snd::kSampleGetInfo);
    TakeExport(module, sampleGetChannel, snd::kSampleGetChannel);
    TakeExport(module, sampleFree, snd::kSampleFree);
    TakeExport(module, streamCreateFile, snd::kStreamCreateFile);
    TakeExport(module, streamFree, snd::kStreamFree);
    TakeExport(module, channelGetInfo, snd::kChannelGetInfo);
    TakeExport(module, channelGetLength, snd::kChannelGetLength);
    TakeExport(module, channelGetData, snd::kChannelGetData);
    TakeExport(module, channelSetAttributes, snd::kChannelSetAttributes);
    TakeExport(module, channelGetAttributes, snd::kChannelGetAttributes);
    TakeExport(module, channelSetFlags, snd::kChannelSetFlags);
    TakeExport(module, channelPlay, snd::kChannelPlay);
    TakeExport(module, channelStop, snd::kChannelStop);
    TakeExport(module, channelIsActive, snd::kChannelIsActive);
}

Library::~Library()
{
    // The slots point into the module, so no copy of them may be called after this.
    if (module != nullptr) plat::FreeLibrary(module);
}

bool Library::WaitUntilStopped(snd::Handle channel, int ms) const
{
    plat::DWORD start = plat::GetTickCount();
    // Every answer except kPlaying ends the wait with true, so true alone does not prove that the
    // sound ran to its end.
    while (channelIsActive(channel) == snd::kPlaying) {
        if (plat::GetTickCount() - start > static_cast<plat::DWORD>(ms)) return false;
        plat::Sleep(5);
    }
    return true;
}

std::vector<std::int16_t> Square(int frames, int chans, std::int16_t amplitude, int period)
{
    std::vector<std::int16_t> v(static_cast<std::size_t>(frames) * chans);
    for (int i = 0; i < frames; ++i) {
        // All channels get the same value. With period 4, frames 0 and 1 are -amplitude and frames
        // 2 and 3 +amplitude. An odd period is rounded down to even, and one below 2 would divide
        // by zero.
        for (int c = 0; c < chans; ++c)
            v[i * chans + c] = (i / (period / 2)) % 2 ? amplitude : -amplitude;
    }
    return v;
}

std::vector<std::uint8_t> Encode(
    snd::SoundFileKind kind, int chans, int freq, const std::vector<std::int16_t>& frames)
{
    std::vector<std::uint8_t> bytes = snd::EncodeSound(kind, chans, freq, frames);
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

// Builds the path from the running test's name, so tests do not share files, and deletes what an
// earlier run left there. "Z:\tmp\x" is returned as "/tmp/x".
std::string TempPath(const std::string& name)
{
    char temp[512] = {};
    plat::GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "kv-sound-tests";
    plat::CreateDirectoryA(dir.c_str(), nullptr);
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = t ? std::string(t->test_suite_name()) + "." + t->name() : "none";
    for (char& c : test) {
        // Names of parameterised tests contain slashes, which would otherwise be taken for
        // directories.
        if (c == '/') c = '_';
    }
    std::string path = dir + "\\" + test + "-" + name;
    plat::DeleteFileA(path.c_str());
    // Host form: SDL and the library open it with the system's own calls.
    std::string host = path.rfind("Z:", 0) == 0 ? path.substr(2) : path;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    return host;
}

// Expects an absolute host path: "/tmp/x" becomes "Z:\tmp\x".
std::string PlatformPath(const std::string& hostPath)
{
    std::string p = "Z:" + hostPath;
    for (char& c : p) {
        if (c == '/') c = '\\';
    }
    return p;
}

void WriteHostFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << hostPath;
}

std::vector<std::int16_t> ReadCapture(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd last byte is dropped, so 5 bytes give 2 samples. A file that cannot be opened gives
    // an empty result, the same as an empty capture.
    std::vector<std::int16_t> v(raw.size() / 2);
    if (!v.empty()) std::memcpy(v.data(), raw.data(), v.size() * 2); // an empty capture has no buffer
    return v;
}

// Counts in frames, not samples; one channel that is not zero makes a frame loud. For {0,0, 5,0,
// 0,0, 0,7} first is 1, count is 3 with the silent frame between, and loud is 2. All silence gives
// count 0.
Span LoudFrames(const std::vector<std::int16_t>& stereo)
{
    Span s;
    bool seen = false;
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (stereo[i] == 0 && stereo[i + 1] == 0) continue;
        if (!seen) s.first = i / 2;
        seen = true;
        last = i / 2;
        ++s.loud;
    }
    s.count = seen ? last - s.first + 1 : 0;
    return s;
}

Peaks PeakLevels(const std::vector<std::int16_t>& stereo)
{
    Peaks p;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        // Peaks are kept as int because the level of -32768 is 32768, which does not fit in 16
        // bits.
        p.left = std::max(p.left, std::abs(static_cast<int>(stereo[i])));
        p.right = std::max(p.right, std::abs(static_cast<int>(stereo[i + 1])));
    }
    return p;
}

} // namespace soundtest
