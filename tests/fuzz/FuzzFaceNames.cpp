// The face archive ("Emotion.Ani") and the names the face store is asked
// for, against hostile archives and names: the input is an entry name, a
// face file path (both up to a zero byte) and then the archive's bytes.
// Whatever they hold, nothing is written anywhere but as a file directly in
// the "Faces" folder of the resource directory, and the faces that the chat
// writer asks for ("N.gif" into that folder) never leave it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "framework/social/FaceArchive.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

fs::path g_dir;      // the resource directory, in the host's form
std::string g_res;   // the same in the system's form, ending in a backslash

// The text up to the next zero byte (or the end), and the cursor past it.
std::string Take(const uint8_t*& data, size_t& size)
{
    std::string out;
    while (size > 0 && *data != 0) out += static_cast<char>(*data++), --size;
    if (size > 0) ++data, --size;
    return out;
}

// Every file under the directory is the archive or a file directly in the
// Faces folder; the folder is emptied for the next input.
void CheckAndClear()
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(g_dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (it->is_directory()) {
            if (p != g_dir / "Faces") __builtin_trap();
            continue;
        }
        if (p != g_dir / "Emotion.Ani" && p.parent_path() != g_dir / "Faces") __builtin_trap();
    }
    fs::remove_all(g_dir / "Faces", ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = fs::temp_directory_path() / ("kv-fuzz-faces-" + std::to_string(std::random_device{}()));
    fs::create_directories(g_dir);
    g_res = plat::FromNativePath(g_dir.c_str()) + "\\";
    SetResourceDirectory(g_res.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    const std::string entry = Take(data, size);
    const std::string path = Take(data, size);
    {
        std::ofstream out(g_dir / "Emotion.Ani", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        FaceArchive faces;
        if (faces.Open(MakeFullPath("Emotion.Ani", nullptr), 0)) {
            (void)faces.ExtractFace(path.c_str(), entry.c_str());
            (void)faces.ExtractFace((g_res + "Faces\\" + entry).c_str(), entry.c_str());
            for (int face = 0; face < 4; ++face) {
                const std::string name = std::to_string(face) + ".gif";
                (void)faces.ExtractFace((g_res + "\\Faces\\" + name).c_str(), name.c_str());
                // Twice: the second time comes from what the run wrote.
                (void)faces.ExtractFace((g_res + "\\Faces\\" + name).c_str(), name.c_str());
            }
        }
    }
    CheckAndClear();
    return 0;
}
