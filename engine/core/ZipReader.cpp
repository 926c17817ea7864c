// Zip plumbing over minizip.
//
// minizip is used for the directory and to read each entry's raw bytes; the
// decryption, inflating and CRC check happen here. The Debian minizip's own
// decryption is not the standard one on a 64-bit build (see ZipCrypto.h), and
// it never checks a password: a wrong one would read as garbage.
#include "engine/core/ZipReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/core/CorePlatform.h"
#include "engine/core/ZipCrypto.h"
#include "engine/core/ZipData.h"

namespace zipreader {

namespace {

// minizip reads the directory a few bytes at a time; a stream opened for
// reading keeps a window of the file so that a scan of a large pack costs a
// handful of system calls instead of one per byte.
struct PlatformStream {
    core_platform::FileHandle file;
    // Sticky: once a write falls short it stays set, so FileError and the result of FileClose
    // report it even if later writes succeed.
    bool failed = false;
    // Only streams opened purely for reading use the window; the others go straight to the file,
    // so reads and writes cannot see stale buffered bytes.
    bool reading = false;
    int64_t windowStart = 0; // file offset of window[0]
    // Zero means no window is loaded. Otherwise the file's own offset stands at windowStart +
    // windowFill, ahead of what the caller has consumed.
    size_t windowFill = 0;
    size_t windowPos = 0;
    std::vector<unsigned char> window;

    // The offset the caller believes it is at: with windowStart 65536 and windowPos 100 it is
    // 65636, although the file itself may already be at 131072.
    int64_t Position() const { return windowStart + static_cast<int64_t>(windowPos); }
    // Drops the window; the file's own offset is then the stream's position.
    bool Settle()
    {
        if (windowFill == 0) return true;
        // The position is worked out before the fields are zeroed, because Position depends on
        // windowPos.
        int64_t pos = Position();
        windowFill = windowPos = 0;
        return core_platform::SeekFile(file, pos, 0) >= 0;
    }
};

// Both the size of the window and the threshold from which a read bypasses it.
constexpr size_t kReadWindow = 64 * 1024;

voidpf ZCALLBACK FileOpen(voidpf, const void* filename, int mode)
{
    const char* path = static_cast<const char*>(filename);
    if (!path || !*path) return nullptr;
    core_platform::FileHandle f = core_platform::kNoFile;
    const bool reading = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
    // Read-only is tested first, then EXISTING before CREATE, so a mode asking for an existing
    // file never reaches CreateForWrite, whatever other bits it carries.
    if (reading) f = core_platform::OpenForRead(path);
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) f = core_platform::OpenForReadWrite(path);
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE) f = core_platform::CreateForWrite(path);
    if (f == core_platform::kNoFile) return nullptr;
    auto* s = new PlatformStream{};
    s->file = f;
    s->reading = reading;
    return s;
}

// Copies from the window and refills it until size bytes are delivered or the file gives no more.
// The count may be short at the end of the file, and the caller learns of the end only from that.
uLong ZCALLBACK FileRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<PlatformStream*>(stream);
    if (!s->reading) return static_cast<uLong>(core_platform::ReadFile(s->file, buf, size));
    auto* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < size) {
        if (s->windowPos < s->windowFill) {
            size_t n = std::min<size_t>(size - done, s->windowFill - s->windowPos);
            std::memcpy(out + done, s->window.data() + s->windowPos, n);
            s->windowPos += n;
            done += n;
            continue;
        }
        // The window is used up here, so its end is both the stream's position and the file's
        // offset. windowStart has to move there before the fill is cleared, or Position would fall
        // back to the old window's start.
        s->windowStart = s->Position();
        s->windowFill = s->windowPos = 0;
        // Large reads (entry data) go straight to the caller's buffer.
        if (size - done >= kReadWindow) {
            size_t n = core_platform::ReadFile(s->file, out + done, size - done);
            // The bytes went around the window, so windowStart is advanced by hand to keep
            // Position in step with the file.
            s->windowStart += static_cast<int64_t>(n);
            done += n;
            break;
        }
        // Allocated at the first small read, so streams that write or only read large blocks never
        // pay for it.
        if (s->window.empty()) s->window.resize(kReadWindow);
        size_t n = core_platform::ReadFile(s->file, s->window.data(), kReadWindow);
        if (n == 0) break;
        s->windowFill = n;
    }
    return static_cast<uLong>(done);
}

uLong ZCALLBACK FileWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<PlatformStream*>(stream);
    // A loaded window would leave the file's offset ahead of the stream's position, and the bytes
    // would land in the wrong place; the write is given up if the offset cannot be restored.
    if (!s->Settle()) {
        s->failed = true;
        return 0;
    }
    size_t n = core_platform::WriteFile(s->file, buf, size);
    if (n != size) s->failed = true;
    return static_cast<uLong>(n);
}

ZPOS64_T ZCALLBACK FileTell(voidpf, voidpf stream)
{
    auto* s = static_cast<PlatformStream*>(stream);
    // With a window loaded the file's own offset is too far ahead to be the answer, so the
    // position is computed and no system call is made.
    if (s->windowFill != 0) return static_cast<ZPOS64_T>(s->Position());
    int64_t pos = core_platform::SeekFile(s->file, 0, 1);
    if (pos >= 0 && s->reading) s->windowStart = pos;
    return pos < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos);
}

long ZCALLBACK FileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<PlatformStream*>(stream);
    int o = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? 1 : 2;
    if (s->windowFill != 0) {
        // Stays -1 for a seek from the end, which no window can contain since windowStart is not
        // negative; such a seek goes on to the file.
        int64_t target = -1;
        if (o == 0) target = static_cast<int64_t>(offset);
        else if (o == 1) target = s->Position() + static_cast<int64_t>(offset);
        // A seek inside the window only moves within it.
        if (target >= s->windowStart && target <= s->windowStart + static_cast<int64_t>(s->windowFill)) {
            s->windowPos = static_cast<size_t>(target - s->windowStart);
            return 0;
        }
        // A relative seek is turned into an absolute one, since the file's offset is at the
        // window's end and not at the stream's position. With a window of 65536 bytes from 0 and
        // windowPos 100, moving by 70000 must reach 70100, not 135536.
        if (o == 1) {
            offset = static_cast<ZPOS64_T>(target);
            o = 0;
        }
        s->windowFill = s->windowPos = 0;
    }
    int64_t pos = core_platform::SeekFile(s->file, static_cast<int64_t>(offset), o);
    if (pos < 0) return -1;
    s->windowStart = pos;
    return 0;
}

int ZCALLBACK FileClose(voidpf, voidpf stream)
{
    auto* s = static_cast<PlatformStream*>(stream);
    // Flushed before the handle is closed, so that data the system could not write out still turns
    // the result into -1.
    bool flushed = core_platform::FlushFile(s->file);
    core_platform::CloseFile(s->file);
    int rc = (s->failed || !flushed) ? -1 : 0;
    delete s;
    return rc;
}

int ZCALLBACK FileError(voidpf, voidpf stream)
{
    return static_cast<PlatformStream*>(stream)->failed ? 1 : 0;
}

bool KnownMethod(const unz_file_info64& info)
{
    return info.compression_method == 0 || info.compression_method == Z_DEFLATED;
}

// What the entry's data can give: a stored entry is as large as its data, a
// deflated one at most kMaxDeflateRatio times its data.
bool SizesPlausible(const unz_file_info64& info)
{
    uint64_t header = (info.flag & 1) ? zipcrypto::kHeaderSize : 0;
    // Checked before the subtraction, which would otherwise wrap to a huge body size for an
    // encrypted entry shorter than its header.
    if (info.compressed_size < header) return false;
    uint64_t body = info.compressed_size - header;
    // The header is not part of the content: an encrypted stored entry of 5 bytes has a compressed
    // size of 17.
    if (info.compression_method == 0) return info.uncompressed_size == body;
    // The product cannot overflow because CanOpen limits compressed_size before it calls this;
    // keep that order. A body of 100 bytes may claim at most 103200.
    return info.uncompressed_size <= body * kMaxDeflateRatio;
}

// Whether the entry's data, as the directory claims it, ends inside the
// archive.
bool DataInside(unzFile reader, uint64_t archiveSize, const unz_file_info64& info)
{
    int method = 0;
    int level = 0;
    // The last argument asks for raw mode: no password or inflating is involved, and opening makes
    // minizip read the local header, which is what tells where the data begins.
    if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) return false;
    ZPOS64_T start = unzGetCurrentFileZStreamPos64(reader);
    unzCloseCurrentFile(reader);
    // Compared by subtraction after start is known to fit; start + compressed_size could wrap for
    // a forged size and seem to lie inside.
    return start <= archiveSize && info.compressed_size <= archiveSize - start;
}

// The raw bytes of the current entry (encryption header included).
bool ReadRaw(unzFile reader, const unz_file_info64& info, std::vector<unsigned char>& raw, size_t limit)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) return false;
    // The limit lets CanOpen fetch just the 12 header bytes, while ReadCurrent passes the full
    // compressed size.
    size_t want = static_cast<size_t>(std::min<uint64_t>(info.compressed_size, limit));
    raw.resize(want);
    size_t got = 0;
    bool ok = true;
    while (got < want) {
        // Read in pieces of at most 1 MiB, as minizip takes the length as an unsigned int and
        // returns the count as an int.
        unsigned chunk = static_cast<unsigned>(std::min<size_t>(want - got, 1u << 20));
        int n = unzReadCurrentFile(reader, raw.data() + got, chunk);
        // Zero counts as failure too: the data ended before the promised size, and going on would
        // loop forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        got += static_cast<size_t>(n);
    }
    unzCloseCurrentFile(reader);
    return ok;
}

} // namespace

zlib_filefunc64_def PlatformFiles()
{
    // opaque stays null, since each stream's state lives in the PlatformStream that FileOpen makes
    // and FileClose deletes.
    zlib_filefunc64_def io{};
    io.zopen64_file = FileOpen;
    io.zread_file = FileRead;
    io.zwrite_file = FileWrite;
    io.ztell64_file = FileTell;
    io.zseek64_file = FileSeek;
    io.zclose_file = FileClose;
    io.zerror_file = FileError;
    return io;
}

unzFile OpenReader(const char* path, uint64_t* archiveSize)
{
    if (!path || !*path) return nullptr;
    // Opened once just to measure it; minizip then opens the path again through PlatformFiles with
    // a handle of its own.
    core_platform::FileHandle f = core_platform::OpenForRead(path);
    if (f == core_platform::kNoFile) return nullptr;
    int64_t size = core_platform::FileSize(f);
    core_platform::CloseFile(f);
    if (size < 0) return nullptr;
    if (archiveSize) *archiveSize = static_cast<uint64_t>(size);
    zlib_filefunc64_def io = PlatformFiles();
    return unzOpen2_64(path, &io);
}

// Changes only ASCII letters, independent of the locale, and leaves other bytes alone:
// "gui/Main.xml" becomes "GUI\MAIN.XML". Lookups work only if both sides went through this.
std::string Normalize(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        if (c == '/') c = '\\';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string Normalize(const char* name)
{
    return Normalize(std::string_view(name ? name : ""));
}

bool CurrentName(unzFile reader, std::string& name)
{
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // Must come before the second call: minizip would cut a longer name to the buffer, yet
    // size_filename would still give the full length and the assign would read past the buffer.
    if (info.size_filename > kMaxNameLength) return false;
    // minizip fills the buffer without a terminator when the name fills it:
    // the length comes from the record, never from the bytes.
    char buffer[kMaxNameLength + 1];
    if (unzGetCurrentFileInfo64(reader, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    name.assign(buffer, info.size_filename);
    return true;
}

// The name must already be normalized. On success the match is the reader's current entry; on
// failure the reader may be left on some other entry. Recorded positions belong to one archive, so
// the index has to be cleared before it serves another.
bool EntryIndex::Locate(unzFile reader, const std::string& normalizedName)
{
    auto it = m_positions.find(normalizedName);
    if (it != m_positions.end() && unzGoToFilePos64(reader, &it->second) == UNZ_OK) return true;
    // After a full scan an unrecorded name is known to be absent, so repeated misses cost one hash
    // lookup and not a walk through the directory.
    if (m_complete && it == m_positions.end()) return false;

    std::string name;
    for (int rc = unzGoToFirstFile(reader); rc == UNZ_OK; rc = unzGoToNextFile(reader)) {
        if (!CurrentName(reader, name)) {
            // CurrentName fails both for an overlong name and for an unreadable record; reading
            // the record alone tells them apart, so the first is skipped and the second ends the
            // search.
            unz_file_info64 info;
            if (!CurrentInfo(reader, info)) return false;
            continue; // a name too long to be one of ours
        }
        std::string normalized = Normalize(name);
        unz64_file_pos pos;
        if (unzGetFilePos64(reader, &pos) != UNZ_OK) return false;
        // emplace keeps the first position of a duplicate name, which agrees with the scan
        // stopping at the first match.
        m_positions.emplace(normalized, pos);
        if (normalized == normalizedName) return true;
    }
    m_complete = true;
    return false;
}

void EntryIndex::Clear()
{
    m_positions.clear();
    m_complete = false;
}

bool CurrentInfo(unzFile reader, unz_file_info64& info)
{
    return unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
}

// Runs the cheap tests on the directory record first, then those that read the archive. It opens
// and closes the current entry, so no entry may be open on the reader when it is called.
bool CanOpen(unzFile reader, uint64_t archiveSize, const unz_file_info64& info, const char* password)
{
    // The 64 spare bytes leave room for the encryption header on a stored entry of the largest
    // size.
    if (!KnownMethod(info) || info.uncompressed_size > kMaxEntrySize || info.compressed_size > kMaxEntrySize + 64)
        return false;
    if (!SizesPlausible(info) || !DataInside(reader, archiveSize, info)) return false;
    if (!(info.flag & 1)) return true;
    if (!password || !*password) return false;
    std::vector<unsigned char> head;
    if (info.compressed_size < zipcrypto::kHeaderSize || !ReadRaw(reader, info, head, zipcrypto::kHeaderSize))
        return false;
    zipcrypto::Keys keys(password);
    keys.Decode(head.data(), zipcrypto::kHeaderSize);
    // One byte is compared, so about one wrong password in 256 gets through here; the CRC in
    // ReadCurrent is what catches those.
    return head[zipcrypto::kHeaderSize - 1] ==
           zipcrypto::CheckByte(static_cast<unsigned>(info.flag), static_cast<uint32_t>(info.crc),
                                static_cast<uint32_t>(info.dosDate));
}

// out must have room for info.uncompressed_size bytes. It is untouched when CanOpen refuses, but
// after a later failure it may hold partial or wrong data, so its content counts only when the
// result is true.
bool ReadCurrent(unzFile reader, uint64_t archiveSize, const unz_file_info64& info, const char* password,
                 void* out)
{
    if (!CanOpen(reader, archiveSize, info, password)) return false;
    std::vector<unsigned char> raw;
    if (!ReadRaw(reader, info, raw, static_cast<size_t>(info.compressed_size))) return false;

    const unsigned char* body = raw.data();
    size_t bodySize = raw.size();
    if (info.flag & 1) {
        zipcrypto::Keys keys(password);
        // The keys depend on every byte before them, so decoding starts afresh at the header and
        // runs through it into the data; only then are the 12 header bytes skipped.
        keys.Decode(raw.data(), raw.size());
        body += zipcrypto::kHeaderSize;
        bodySize -= zipcrypto::kHeaderSize;
    }

    size_t size = static_cast<size_t>(info.uncompressed_size);
    if (info.compression_method == 0) {
        if (bodySize != size) return false;
        if (size) std::memcpy(out, body, size);
    } else if (!zipdata::RawInflate(body, bodySize, out, size)) {
        return false;
    }
    // The narrowing to uInt loses nothing, because CanOpen has held the size to kMaxEntrySize.
    uint32_t crc = static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(out), static_cast<uInt>(size)));
    return crc == static_cast<uint32_t>(info.crc);
}

} // namespace zipreader
