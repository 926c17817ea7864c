// PackBuilder: minizip writing into memory through its I/O callbacks.
#include "tools/packbuilder/PackBuilder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include "engine/core/ZipCrypto.h"
#include "engine/core/ZipData.h"
#include "engine/core/ZipMemory.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>

namespace kvtools {

// Collects entries in memory and turns them into a zip archive. Each entry keeps the password in
// force when it was added, while the comment and time are read only in Build and so apply to the
// whole pack, whenever they were set. Build compresses and encrypts each entry itself and has
// minizip write the headers and directory around the finished bytes; WriteTo saves that result.
PackBuilder& PackBuilder::SetPassword(std::string password)
{
    m_password = std::move(password);
    return *this;
}

PackBuilder& PackBuilder::SetComment(std::string comment)
{
    m_comment = std::move(comment);
    return *this;
}

PackBuilder& PackBuilder::SetTime(const std::tm& time)
{
    m_time = time;
    return *this;
}

PackBuilder& PackBuilder::Add(std::string name, std::string data, PackMethod method)
{
    // The password is copied into the entry, so a later SetPassword does not change entries
    // already added.
    m_entries.push_back({std::move(name), std::move(data), method, m_password});
    return *this;
}

PackBuilder& PackBuilder::AddWithPassword(std::string name, std::string data, std::string password,
                                          PackMethod method)
{
    m_entries.push_back({std::move(name), std::move(data), method, std::move(password)});
    return *this;
}

std::string PackBuilder::Build() const
{
    std::string bytes;
    zipmemory::Block mem;
    mem.out = &bytes;
    // io refers to mem and mem to bytes, so both must outlive zf.
    zlib_filefunc64_def io = zipmemory::Io(&mem);

    zipFile zf = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) return std::string();

    bool ok = true;
    for (const PackEntry& e : m_entries) {
        zip_fileinfo info{};
        std::tm local{};
        if (m_time) {
            local = *m_time;
        } else {
            std::time_t now = std::time(nullptr);
            localtime_r(&now, &local);
        }
        // minizip takes the full year, so a tm_year of 124 becomes 2024, but it counts months from
        // 0 as std::tm does. Zip times hold seconds in steps of two: 37 is stored as 36.
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);

        // Compression and encryption are done here and the bytes written raw:
        // the Debian minizip's own encryption is not the standard one.
        uint32_t crc = PackCrc32(e.data);
        std::string body;
        int method = 0;
        int level = 0;
        if (e.method == PackMethod::Deflated) {
            method = Z_DEFLATED;
            level = Z_DEFAULT_COMPRESSION;
            // Raw deflate has no zlib header or trailer, which is the form a zip entry holds.
            if (!zipdata::RawDeflate(e.data.data(), e.data.size(), level, body)) {
                ok = false;
                break;
            }
        } else {
            body = e.data;
        }
        unsigned flagBase = 0;
        if (!e.password.empty()) {
            // Bit 0 of the entry's flags tells readers that it is encrypted.
            flagBase = 1;
            zipcrypto::Keys keys(e.password.c_str());
            uint8_t header[zipcrypto::kHeaderSize];
            // The header's filler comes from the entry itself, not the clock: the
            // same pack builds to the same bytes, so a wrong password that
            // happens to pass the check byte (1 in 256) does so on every run.
            zipcrypto::MakeHeader(keys, crc, PackCrc32(e.name) ^ static_cast<uint32_t>(body.size() * 2654435761u),
                                  header);
            // The cipher's key state runs on from the header into the data, so the body is encoded
            // after MakeHeader and the header put in front only then.
            keys.Encode(reinterpret_cast<uint8_t*>(&body[0]), body.size());
            body.insert(0, reinterpret_cast<const char*>(header), sizeof header);
        }
        // The 1 after level selects raw mode: minizip copies the bytes as they are, and the null
        // password keeps it from encrypting them again.
        if (zipOpenNewFileInZip4(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                 -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flagBase) != ZIP_OK) {
            ok = false;
            break;
        }
        if (!body.empty() && zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())) != ZIP_OK) {
            ok = false;
        }
        // Raw mode needs the plain data's size and CRC from here. For 1000 bytes deflated to 300
        // and encrypted, 1000 is passed, while minizip itself counts the 312 written, including
        // the 12-byte header.
        if (zipCloseFileInZipRaw(zf, static_cast<uLong>(e.data.size()), crc) != ZIP_OK) ok = false;
        if (!ok) break;
    }
    // Runs after a failure too, since it frees zf. On success it adds the central directory,
    // without which bytes is no complete zip.
    if (zipClose(zf, m_comment.empty() ? nullptr : m_comment.c_str()) != ZIP_OK) ok = false;
    return ok ? bytes : std::string();
}

bool PackBuilder::WriteTo(const std::string& hostPath) const
{
    // Built before the file is opened, so a failed build leaves an existing file untouched.
    std::string bytes = Build();
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

uint32_t PackCrc32(const std::string& data)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

} // namespace kvtools
