// The zip plumbing shared by the file layer and PackArchive: minizip over the
// platform's files or over a memory block, the per-archive entry index, and
// reading one entry whole with its password and CRC checked.
#pragma once

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace zipreader {

// Entries larger than this are refused: a damaged or hostile directory can
// name any size, and the whole entry is held in memory.
constexpr uint64_t kMaxEntrySize = 256u * 1024u * 1024u;

// minizip I/O over the platform's files (paths in the platform's form).
zlib_filefunc64_def PlatformFiles();

unzFile OpenReader(const char* path);

// Upper case and '\': the form entry names are compared in.
std::string Normalize(const char* name);

// Normalised entry name -> position in the zip directory, filled as lookups
// scan the archive.
class EntryIndex {
public:
    // Makes the entry named normalizedName the reader's current entry: the
    // recorded position first, else a scan from the first entry that records
    // every name it passes and stops at the match.
    bool Locate(unzFile reader, const std::string& normalizedName);
    void Clear();

private:
    std::unordered_map<std::string, unz64_file_pos> m_positions;
    bool m_complete = false;
};

// Information of the reader's current entry.
bool CurrentInfo(unzFile reader, unz_file_info64& info);

// Whether the current entry can be opened: a known method, a size within the
// limit and, for an encrypted entry, a password whose check byte matches.
bool CanOpen(unzFile reader, const unz_file_info64& info, const char* password);

// Reads the current entry whole into out (info.uncompressed_size bytes),
// decrypting it with password and checking its CRC. A wrong password, a
// damaged entry or a short read answers false.
bool ReadCurrent(unzFile reader, const unz_file_info64& info, const char* password, void* out);

} // namespace zipreader
