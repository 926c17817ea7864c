// Shared helpers of the engine core tests: a temporary folder, the
// platform's path form of a host path, whole-file reads and writes on the
// host, and a log captured into a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>

#include "engine/core/Log.h"

namespace coretest {

// "Z:" is the file system root and '\' the separator in the platform's form.
inline std::string WinPath(const std::filesystem::path& host)
{
    std::string s = host.string();
    for (char& c : s) {
        if (c == '/') c = '\\';
    }
    return "Z:" + s;
}

inline std::string UniqueName(const std::string& prefix)
{
    std::random_device rd;
    return prefix + std::to_string(rd()) + std::to_string(rd());
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir() : m_path(std::filesystem::temp_directory_path() / UniqueName("kv_core_"))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Host() const { return m_path; }
    std::string Win() const { return WinPath(m_path) + "\\"; }
    std::filesystem::path Host(const std::string& relative) const { return m_path / relative; }
    std::string Win(const std::string& relative) const { return WinPath(m_path / relative); }

private:
    std::filesystem::path m_path;
};

inline void WriteHostFile(const std::filesystem::path& path, const std::string& data)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The host path of a log file named in the platform's form.
inline std::filesystem::path HostOfWin(const std::string& win)
{
    std::string s = win.substr(2);
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return s;
}

// Opens the process's log under a unique base name (in the program's
// folder, as the log always is) and removes its files at the end.
class LogCapture {
public:
    LogCapture() : m_base(UniqueName("kvtest_log_"))
    {
        CloseLog();
        EXPECT_EQ(CreateLog(m_base.c_str(), 0, 0), 1);
        m_first = LogFilePath();
    }
    ~LogCapture()
    {
        CloseLog();
        std::error_code ec;
        std::filesystem::path dir = HostOfWin(m_first).parent_path();
        for (int i = 0; i < 8; ++i) std::filesystem::remove(dir / (m_base + "~" + std::to_string(i) + ".log"), ec);
    }
    const std::string& Base() const { return m_base; }
    std::filesystem::path Dir() const { return HostOfWin(m_first).parent_path(); }
    // What the current file holds so far.
    std::string Text() const { return ReadHostFile(HostOfWin(LogFilePath())); }
    bool Contains(const std::string& s) const { return Text().find(s) != std::string::npos; }

private:
    std::string m_base;
    std::string m_first;
};

// Rewrites the sizes that the local header and the directory record of the
// zip entry called name claim (the data stays as it is); false when the
// entry is not found.
inline bool ClaimEntrySizes(std::string& zip, const std::string& name, uint32_t compressed, uint32_t uncompressed)
{
    auto put32 = [&zip](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
    };
    int patched = 0;
    // Local header "PK\3\4": sizes at 18 and 22, name at 30. Directory record
    // "PK\1\2": sizes at 20 and 24, name at 46.
    for (const auto& [magic, sizesAt, nameAt] : {std::tuple{std::string("PK\x03\x04"), 18, 30},
                                                 std::tuple{std::string("PK\x01\x02"), 20, 46}}) {
        for (size_t at = zip.find(magic); at != std::string::npos; at = zip.find(magic, at + 4)) {
            if (zip.compare(at + nameAt, name.size(), name) != 0) continue;
            put32(at + sizesAt, compressed);
            put32(at + sizesAt + 4, uncompressed);
            ++patched;
            break;
        }
    }
    return patched == 2;
}

} // namespace coretest
