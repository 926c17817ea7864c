// A fresh directory for one test, removed with everything in it afterwards.
// Built with std::filesystem so that the layer under test is checked
// against the real file system rather than against itself.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/Files.h"

namespace kvtest {

class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // A fresh directory inside parent (a Linux path).
    explicit TempDir(const std::filesystem::path& parent)
    {
        std::random_device rd;
        m_path = parent / ("kvplat-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Native() const { return m_path; }
    std::string NativeOf(const std::string& rel) const { return (m_path / rel).string(); }
    // The directory in Windows form with a trailing '\'.
    std::string Win() const { return plat::FromNativePath(m_path.c_str()) + "\\"; }
    std::string WinOf(const std::string& rel) const { return Win() + rel; }

    void Write(const std::string& rel, const std::string& bytes) const
    {
        auto p = m_path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& rel) const
    {
        std::ifstream in(m_path / rel, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void MakeDir(const std::string& rel) const { std::filesystem::create_directories(m_path / rel); }

private:
    std::filesystem::path m_path;
};

} // namespace kvtest
