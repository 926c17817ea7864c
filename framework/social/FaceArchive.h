// Faces: the 96 small pictures players put into chat lines. In a line a
// face is the six-character code "/em" and its number in three digits
// (/em000 to /em095); the chat page shows it as a GIF file that the face
// store extracts once per run from the archive "Emotion.Ani" into the
// "Faces" folder of the resource directory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class IPackArchive;

// Faces there are.
constexpr int kFaceCount = 96;

// "/em%03d" of index, in one shared buffer that the next call overwrites.
const char* GetFaceCode(int index);

class FaceArchive {
public:
    FaceArchive();
    ~FaceArchive();
    FaceArchive(const FaceArchive&) = delete;
    FaceArchive& operator=(const FaceArchive&) = delete;

    // Opens the zip file (mode as the pack reader takes it: 0 to read)
    // without a password; 1, or 0 with no archive kept.
    int Open(const char* path, int mode);

    // Makes sure the face file at path exists, written from the archive's
    // entry the first time in this run, and answers whether it can be shown
    // (the entry was read; a failed write still answers true). Only the
    // entry's own file in the "Faces" folder of the resource directory is
    // ever written: any other path, an entry name that would leave the
    // folder, or a path longer than the platform's 259 characters answers
    // false without touching the disk.
    bool ExtractFace(const char* path, const char* entryName);

    // Creates every folder on the path, one per backslash; the last
    // creation's answer (0 for a path without a backslash).
    static int CreateDirectories(const char* path);

private:
    struct ArchiveRelease {
        void operator()(IPackArchive* archive) const;
    };

    // Face file path (lower case) -> CRC of the entry it was written from
    // (0: not written).
    std::map<std::string, unsigned> m_written;
    std::unique_ptr<IPackArchive, ArchiveRelease> m_pArchive;
    std::vector<unsigned char> m_buffer;
};
