// The face store: face codes, and the GIF files written from "Emotion.Ani"
// into the resource directory's "Faces" folder, once per run each.
#include "framework/social/FaceArchive.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/FileStream.h"
#include "engine/core/Log.h"
#include "engine/core/PackArchive.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kMaxPath = 259;
// A face is a small GIF: an entry claiming more is not read into memory.
constexpr unsigned kMaxFaceBytes = 16u << 20;

// Lower case, one character at a time: the trail byte of a double-byte
// character stays as it is (it may look like a capital letter), so that
// the path still names the folders it named.
std::string LowerPath(const char* path)
{
    std::string out;
    for (const char* p = path; *p;) {
        const char* next = plat::CharNextA(p);
        if (next == p + 1 && *p >= 'A' && *p <= 'Z')
            out += static_cast<char>(*p - 'A' + 'a');
        else
            out.append(p, static_cast<std::size_t>(next - p));
        p = next;
    }
    return out;
}

// Runs of backslashes as one, so that the chat writer's "dir\\Faces\x"
// (the resource directory ends with one) compares as the folder it is.
std::string FoldSeparators(const std::string& path)
{
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && !out.empty() && out.back() == '\\' && i > 0)
            continue;
        out += path[i];
    }
    return out;
}

} // namespace

const char* GetFaceCode(int index)
{
    static char code[16];
    std::snprintf(code, sizeof code, "/em%03d", index);
    return code;
}

void FaceArchive::ArchiveRelease::operator()(IPackArchive* archive) const
{
    if (archive) {
        archive->Close();
        archive->Release();
    }
}

FaceArchive::FaceArchive() = default;
FaceArchive::~FaceArchive() = default;

int FaceArchive::Open(const char* path, int mode)
{
    m_pArchive.reset(CreatePackArchive());
    if (!m_pArchive || !m_pArchive->Open(path, nullptr, mode)) {
        m_pArchive.reset();
        return 0;
    }
    return 1;
}

int FaceArchive::CreateDirectories(const char* path)
{
    int answer = 0;
    if (!path)
        return answer;
    for (const char* p = path; *p; p = plat::CharNextA(p)) {
        if (*p != '\\')
            continue;
        std::string part(path, static_cast<std::size_t>(p - path));
        answer = plat::CreateDirectoryA(part.c_str(), nullptr) ? 1 : 0;
    }
    return answer;
}

bool FaceArchive::ExtractFace(const char* path, const char* entryName)
{
    if (!path || !*path)
        return false;
    if (std::strlen(path) > kMaxPath) {
        LogPrintf(LOG_INFO, "face path too long (%u bytes)", static_cast<unsigned>(std::strlen(path)));
        return false;
    }
    const std::string lower = LowerPath(path);
    LogPrintf(LOG_INFO, "face path = %s", lower.c_str());
    // The path must be the entry's own file in the faces folder.
    const std::string folder = LowerPath((std::string(GetResourceDirectory()) + "\\Faces\\").c_str());
    if (!entryName || !IsContainedEntryName(entryName) || std::strpbrk(entryName, "\\/") ||
        FoldSeparators(lower) != FoldSeparators(folder + LowerPath(entryName))) {
        LogPrintf(LOG_INFO, "face path refused: %s", lower.c_str());
        return false;
    }
    // The map knows a file by its lower-case path; on disk the path is used
    // as given, so that a missing folder is made as "Faces" (the same
    // folder on a file system that ignores case).
    const bool exists = plat::GetFileAttributesA(path) != plat::INVALID_FILE_ATTRIBUTES;
    auto known = m_written.find(lower);
    if (exists && known != m_written.end())
        return known->second != 0;
    unsigned crc = 0;
    if (m_pArchive && m_pArchive->Exists(entryName)) {
        const unsigned size = m_pArchive->GetEntrySize(entryName);
        if (size > kMaxFaceBytes) {
            LogPrintf(LOG_INFO, "face entry too large: %s", entryName);
        } else if (m_buffer.size() < size)
            m_buffer.resize(size);
        if (size > 0 && size <= kMaxFaceBytes && m_pArchive->ReadEntry(entryName, m_buffer.data(), size) == size) {
            CreateDirectories(path);
            if (IFileStream* file = OpenFileStream(path, 1 | FS_CREATE)) {
                (void)file->Write(m_buffer.data(), size);
                file->Close();
                file->Release();
            }
            crc = m_pArchive->GetEntryCrc(entryName);
        }
    }
    m_written[lower] = crc;
    return crc != 0;
}
