// The zip plumbing shared by the file layer and PackArchive: minizip over the
// platform's files or over a memory block, the per-archive entry index, and
// reading one entry whole with its password and CRC checked.
#pragma once

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zipreader {

// Entries larger than this are refused: a damaged or hostile directory can
// name any size, and the whole entry is held in memory.
constexpr uint64_t kMaxEntrySize = 256u * 1024u * 1024u;

// Entry names are normalised in 260-character buffers: an entry whose name
// is longer is no entry at all (the rest of the archive stays readable).
constexpr size_t kMaxNameLength = 259;

// Deflate cannot give more than this many bytes per compressed byte; an
// entry that claims more is damaged or hostile.
constexpr uint64_t kMaxDeflateRatio = 1032;

// minizip I/O over the platform's files (paths in the platform's form).
zlib_filefunc64_def PlatformFiles();

// Opens the zip at path; *archiveSize receives the file's size, which bounds
// what its directory may claim.
unzFile OpenReader(const char* path, uint64_t* archiveSize);

// Upper case and '\': the form entry names are compared in.
std::string Normalize(std::string_view name);
std::string Normalize(const char* name);

// The current entry's name with the length its directory record gives (any
// byte may be in it); false for a name longer than kMaxNameLength or a
// record that cannot be read.
bool CurrentName(unzFile reader, std::string& name);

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

// Whether the current entry can be opened: a known method; sizes within the
// limit, that its data can give (stored: as large as its data; deflated: at
// most kMaxDeflateRatio times) and whose data lies inside the archive of
// archiveSize bytes; for an encrypted entry, a password whose check byte
// matches. So a small archive never makes a large allocation.
bool CanOpen(unzFile reader, uint64_t archiveSize, const unz_file_info64& info, const char* password);

// Reads the current entry whole into out (info.uncompressed_size bytes),
// decrypting it with password and checking its CRC. An entry that CanOpen
// refuses, a wrong password, a damaged entry or a short read answers false.
bool ReadCurrent(unzFile reader, uint64_t archiveSize, const unz_file_info64& info, const char* password,
                 void* out);

} // namespace zipreader
