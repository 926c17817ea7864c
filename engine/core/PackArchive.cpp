// PackArchive: IPackArchive over minizip, reading from a file or a memory
// block, or writing a new or existing zip file.
//
// Entries are written raw: deflated and (with a password) encrypted here,
// then handed to minizip, whose own encryption is not the standard one on
// this build (see ZipCrypto.h).
#include "engine/core/PackArchive.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/CorePlatform.h"
#include "engine/core/FileLayer.h"
#include "engine/core/FileUtil.h"
#include "engine/core/ZipCrypto.h"
#include "engine/core/ZipData.h"
#include "engine/core/ZipMemory.h"
#include "engine/core/ZipReader.h"

namespace {

constexpr size_t kMaxField = 259;
constexpr const char* kArchiveComment = "Kelvane resource pack";

class PackArchive final : public IPackArchive {
public:
    ~PackArchive() override
    {
        // Closing here too keeps a writer that was never closed a valid zip.
        Close();
    }

    void Release() override { delete this; }

    int Open(const char* path, const char* password, int mode) override
    {
        if (!path || !*path || std::strlen(path) > kMaxField) return 0;
        if (password && std::strlen(password) > kMaxField) return 0;
        if (mode < 0 || mode > 2) return 0;
        Close();
        m_name = path;
        m_password = password ? password : "";
        if (mode == 0) {
            m_reader = zipreader::OpenReader(path, &m_archiveSize);
            return m_reader ? 1 : 0;
        }
        if (mode == 2) RememberExistingNames(path);
        zlib_filefunc64_def io = zipreader::PlatformFiles();
        m_writer = zipOpen2_64(path, mode == 1 ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP, nullptr, &io);
        if (!m_writer) m_written.clear();
        return m_writer ? 1 : 0;
    }

    int OpenMemory(const void* data, unsigned size, const char* password) override
    {
        if (!data || size == 0) return 0;
        if (password && std::strlen(password) > kMaxField) return 0;
        Close();
        m_name = "PackMemory";
        m_password = password ? password : "";
        m_memory.data = static_cast<const unsigned char*>(data);
        m_memory.size = size;
        m_memory.pos = 0;
        m_archiveSize = size;
        zlib_filefunc64_def io = zipmemory::Io(&m_memory);
        m_reader = unzOpen2_64("PackMemory", &io);
        return m_reader ? 1 : 0;
    }

    int Reserved1() override { return 1; }

    int Close() override
    {
        bool closed = false;
        bool ok = true;
        if (m_writer) {
            ok = zipClose(m_writer, kArchiveComment) == ZIP_OK;
            m_writer = nullptr;
            closed = true;
        }
        if (m_reader) {
            ok = unzClose(m_reader) == UNZ_OK && ok;
            m_reader = nullptr;
            closed = true;
        }
        m_index.Clear();
        m_written.clear();
        return (closed && ok) ? 1 : 0;
    }

    int Exists(const char* name) override { return FindAndCheck(name) ? 1 : 0; }

    unsigned GetEntryCrc(const char* name) override
    {
        return FindAndCheck(name) ? static_cast<unsigned>(m_info.crc) : 0;
    }

    unsigned GetEntrySize(const char* name) override
    {
        return FindAndCheck(name) ? static_cast<unsigned>(m_info.uncompressed_size) : 0;
    }

    int Reserved2(int, int) override { return 0; }

    unsigned ReadEntry(const char* name, void* buffer, unsigned size) override
    {
        if (!m_reader || !name || !*name || !buffer || size == 0) return 0;
        if (!FindAndCheck(name)) return 0;
        size_t entrySize = static_cast<size_t>(m_info.uncompressed_size);
        size_t count = std::min<size_t>(size, entrySize);
        // The whole entry is always read, so that its CRC proves the password
        // and the data even when the caller wants only the start.
        if (count == entrySize) {
            return zipreader::ReadCurrent(m_reader, m_archiveSize, m_info, PasswordOrNull(), buffer)
                       ? static_cast<unsigned>(count)
                       : 0;
        }
        std::vector<unsigned char> whole(entrySize);
        if (!zipreader::ReadCurrent(m_reader, m_archiveSize, m_info, PasswordOrNull(), whole.data())) return 0;
        std::memcpy(buffer, whole.data(), count);
        return static_cast<unsigned>(count);
    }

    unsigned AddFile(const char* entryName, const char* diskPath) override
    {
        std::string data;
        if (!diskPath || !ReadWholeFile(diskPath, data) || data.empty()) return 0;
        if (data.size() > zipreader::kMaxEntrySize) return 0;
        return AddBuffer(entryName, data.data(), static_cast<unsigned>(data.size()));
    }

    unsigned AddBuffer(const char* entryName, const void* data, unsigned size) override
    {
        if (!m_writer || !entryName || !*entryName || !data || size == 0) return 0;
        // A name no reader of ours would find again.
        if (std::strlen(entryName) > zipreader::kMaxNameLength) return 0;
        // A name that climbs out of its folder would write outside wherever
        // the pack is unpacked.
        if (!IsContainedEntryName(entryName)) return 0;
        std::string normalized = zipreader::Normalize(entryName);
        if (m_written.count(normalized)) return 0;

        uint32_t crc = static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(data), size));
        std::string body;
        if (!zipdata::RawDeflate(data, size, Z_DEFAULT_COMPRESSION, body)) return 0;
        unsigned long flagBase = 0;
        if (!m_password.empty()) {
            flagBase = 1;
            zipcrypto::Keys keys(m_password.c_str());
            uint8_t header[zipcrypto::kHeaderSize];
            zipcrypto::MakeHeader(keys, crc, core_platform::TickCount() ^ (crc * 2654435761u), header);
            keys.Encode(reinterpret_cast<uint8_t*>(&body[0]), body.size());
            body.insert(0, reinterpret_cast<const char*>(header), sizeof header);
        }

        core_platform::LocalTime now = core_platform::Now();
        zip_fileinfo info{};
        info.tmz_date.tm_year = static_cast<uInt>(now.year);
        info.tmz_date.tm_mon = static_cast<uInt>(now.month - 1);
        info.tmz_date.tm_mday = static_cast<uInt>(now.day);
        info.tmz_date.tm_hour = static_cast<uInt>(now.hour);
        info.tmz_date.tm_min = static_cast<uInt>(now.minute);
        info.tmz_date.tm_sec = static_cast<uInt>(now.second);

        if (zipOpenNewFileInZip4(m_writer, entryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                 flagBase) != ZIP_OK) {
            return 0;
        }
        bool ok = zipWriteInFileInZip(m_writer, body.data(), static_cast<unsigned>(body.size())) == ZIP_OK;
        ok = zipCloseFileInZipRaw(m_writer, size, crc) == ZIP_OK && ok;
        if (!ok) return 0;
        m_written.insert(normalized);
        return size;
    }

    const char* GetEmptyText() override { return ""; }

private:
    const char* PasswordOrNull() const { return m_password.empty() ? nullptr : m_password.c_str(); }

    // Finds the entry and checks that it can be opened with the password; its
    // information is kept in m_info.
    bool FindAndCheck(const char* name)
    {
        if (!m_reader || !name || !*name) return false;
        if (!m_index.Locate(m_reader, zipreader::Normalize(name))) return false;
        if (!zipreader::CurrentInfo(m_reader, m_info)) return false;
        return zipreader::CanOpen(m_reader, m_archiveSize, m_info, PasswordOrNull());
    }

    // Adding to an existing zip: its names count as written, so no second
    // entry of the same name is ever added.
    void RememberExistingNames(const char* path)
    {
        unzFile reader = zipreader::OpenReader(path, nullptr);
        if (!reader) return;
        std::string name;
        for (int rc = unzGoToFirstFile(reader); rc == UNZ_OK; rc = unzGoToNextFile(reader)) {
            // A name too long to be read is one that AddBuffer never writes.
            if (zipreader::CurrentName(reader, name)) m_written.insert(zipreader::Normalize(name));
        }
        unzClose(reader);
    }

    unzFile m_reader = nullptr;
    uint64_t m_archiveSize = 0; // of the reader's file or block
    zipFile m_writer = nullptr;
    std::string m_name;
    std::string m_password;
    unz_file_info64 m_info{};
    zipreader::EntryIndex m_index;
    std::unordered_set<std::string> m_written;
    zipmemory::Block m_memory;
};

} // namespace

IPackArchive* CreatePackArchive()
{
    return new (std::nothrow) PackArchive();
}
