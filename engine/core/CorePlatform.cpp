// TEMPORARY stand-in until the platform layer lands (replaced before landing).
#include "engine/core/CorePlatform.h"


#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace core_platform {

static std::string ToHost(const char* p)
{
    std::string s(p);
    if (s.size() >= 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') s.erase(0, 2);
    for (char& c : s) if (c == '\\') c = '/';
    std::filesystem::path out = s.size() && s[0] == '/' ? std::filesystem::path("/") : std::filesystem::path(".");
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty()) continue;
        std::error_code ec;
        if (!std::filesystem::exists(out / part, ec)) {
            for (auto& e : std::filesystem::directory_iterator(out, ec)) {
                std::string n = e.path().filename().string();
                if (strcasecmp(n.c_str(), part.c_str()) == 0) { part = n; break; }
            }
        }
        out /= part;
    }
    return out.string();
}

void* ProgramModule() { return reinterpret_cast<void*>(1); }
std::string ModuleFileName(void*)
{
    std::string p = std::filesystem::read_symlink("/proc/self/exe").string();
    for (char& c : p) if (c == '/') c = '\\';
    return "Z:" + p;
}
bool IsDirectory(const char* path)
{
    std::error_code ec;
    return std::filesystem::is_directory(ToHost(path), ec);
}
uint32_t TickCount()
{
    return static_cast<uint32_t>(std::time(nullptr) * 1000);
}
LocalTime Now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
FileHandle OpenForRead(const char* path)
{
    std::FILE* f = std::fopen(ToHost(path).c_str(), "rb");
    return f ? reinterpret_cast<FileHandle>(f) : kNoFile;
}
FileHandle CreateForWrite(const char* path)
{
    std::FILE* f = std::fopen(ToHost(path).c_str(), "wb");
    return f ? reinterpret_cast<FileHandle>(f) : kNoFile;
}
FileHandle OpenForReadWrite(const char* path)
{
    std::FILE* f = std::fopen(ToHost(path).c_str(), "r+b");
    return f ? reinterpret_cast<FileHandle>(f) : kNoFile;
}
int64_t SeekFile(FileHandle file, int64_t offset, int origin)
{
    std::FILE* f = reinterpret_cast<std::FILE*>(file);
    if (std::fseek(f, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END) != 0) return -1;
    return std::ftell(f);
}
int64_t FileSize(FileHandle file)
{
    std::FILE* f = reinterpret_cast<std::FILE*>(file);
    long pos = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, pos, SEEK_SET);
    return size;
}
size_t ReadFile(FileHandle file, void* buffer, size_t size) { return std::fread(buffer, 1, size, reinterpret_cast<std::FILE*>(file)); }
size_t WriteFile(FileHandle file, const void* buffer, size_t size) { return std::fwrite(buffer, 1, size, reinterpret_cast<std::FILE*>(file)); }
bool FlushFile(FileHandle file) { return std::fflush(reinterpret_cast<std::FILE*>(file)) == 0; }
void CloseFile(FileHandle file) { std::fclose(reinterpret_cast<std::FILE*>(file)); }
FileHandle ConsoleOutput() { return reinterpret_cast<FileHandle>(stdout); }
Lock::Lock() : m_impl(new std::recursive_mutex) {}
Lock::~Lock() { delete static_cast<std::recursive_mutex*>(m_impl); }
void Lock::Enter() { static_cast<std::recursive_mutex*>(m_impl)->lock(); }
void Lock::Leave() { static_cast<std::recursive_mutex*>(m_impl)->unlock(); }
int ShowBox(const char*, const char*, BoxStyle style) { return style == BOX_STYLE_YES_NO_ERROR ? BOX_NO : BOX_OK; }
void ExitProcess(int code) { std::exit(code); }

} // namespace core_platform
