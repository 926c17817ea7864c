// Helpers of the resource tests: a scratch resource directory, files that
// the engine can load (TGA images), a recording
// animation player and a window on the log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resource/PlayerFrame.h"
#include "engine/resource/ResourceManager.h"

namespace restest {

// A fresh directory made the resource directory; removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : ScratchDirectory(std::filesystem::temp_directory_path()) {}
    // Inside parent (a Linux path): ProgramDirectoryNative() for one that
    // stands for the program's directory, whose modules must load.
    explicit ScratchDirectory(const std::filesystem::path& parent);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Writes bytes to the relative path (folders made as needed).
    void Write(const std::string& relative, const std::string& bytes) const;
    // The system (Windows) form of the relative path inside the directory.
    std::string SystemPath(const std::string& relative) const;
    const std::filesystem::path& Native() const { return m_native; }

private:
    std::filesystem::path m_native;
};

// The program's own directory (Linux form): modules load only from inside it.
std::filesystem::path ProgramDirectoryNative();

// An uncompressed 32-bit TGA of the given size filled with one colour.
std::string TgaImage(int width, int height, std::uint32_t argb = 0xFF336699);

// The lines the log received since the watch was made. Without a log, the
// watch opens one of its own and closes and removes it at the end.
class LogWatch {
public:
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    std::vector<std::string> Lines() const;
    bool Saw(const std::string& text) const;  // some line holds text

private:
    std::string Text() const;

    std::string m_file;  // native path of the log file watched
    std::size_t m_start = 0;
    bool m_owned = false;
};

// Hands the manager a new entry for file; Add's answer.
int Declare(ResourceManager& manager, int kind, const char* name, const char* file, int loaded = 0);

// The width of the manager's texture of that name (0 when there is none).
int TextureWidth(ResourceManager& manager, const char* name);

// The animation player's side that the resource manager fills, recorded.
class RecordingPlayer : public IFrameTarget {
public:
    ~RecordingPlayer();
    void Clear() override;
    void AppendFrame(PlayerFrame* record) override;
    void SetBox(int width, int height, int clip) override;

    std::vector<PlayerFrame*> frames;
    int width = 0;
    int height = 0;
    int clip = 0;
    int clears = 0;
};

}  // namespace restest
