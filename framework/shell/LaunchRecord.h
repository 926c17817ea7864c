// LaunchRecord: the 660 bytes that the starting program leaves in the
// shared-data library for the client: which game server to reach, how to log
// in and who the own user is. The client reads only the fields below; every
// other byte is carried as it came.
//
// The starting program writes the record, so its texts cannot be trusted to
// end inside their fields: every text is read within its field, terminated
// or not. The offsets are the one field list both directions use (the
// launcher in tools/ writes through the same setters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct LaunchRecord
{
    static constexpr size_t kSize = 660;

    // Offsets and sizes of the fields.
    static constexpr size_t kHost = 8, kHostSize = 32;           // game-server host, name or dotted address
    static constexpr size_t kPort = 40, kPortSize = 32;          // game-server port as decimal text
    static constexpr size_t kLoginValue = 72;                    // i32, a credential: never shown or logged
    static constexpr size_t kAreaId = 76;                        // i32, own area id
    static constexpr size_t kAccountNumber = 80;                 // i32, own account number
    static constexpr size_t kLoginName = 84, kLoginNameSize = 32;
    static constexpr size_t kSnapshotName = 404, kSnapshotNameSize = 256; // in video snapshot file names

    uint8_t bytes[kSize] = {};

    std::string GetHost() const { return Text(kHost, kHostSize); }
    std::string GetPortText() const { return Text(kPort, kPortSize); }
    // The port text as a number when it is one from 1 to 65535; any other
    // text gives 0, a port every connect refuses.
    int GetPort() const;
    int32_t GetLoginValue() const { return Int(kLoginValue); }
    uint32_t GetAreaId() const { return static_cast<uint32_t>(Int(kAreaId)); }
    uint32_t GetAccountNumber() const { return static_cast<uint32_t>(Int(kAccountNumber)); }
    std::string GetLoginName() const { return Text(kLoginName, kLoginNameSize); }
    std::string GetSnapshotName() const { return Text(kSnapshotName, kSnapshotNameSize); }

    // Setters of the starting program's side: a text must leave room for its
    // terminator (false, field untouched, when it does not).
    bool SetHost(const std::string& v) { return SetText(kHost, kHostSize, v); }
    bool SetPortText(const std::string& v) { return SetText(kPort, kPortSize, v); }
    void SetLoginValue(int32_t v) { SetInt(kLoginValue, v); }
    void SetAreaId(uint32_t v) { SetInt(kAreaId, static_cast<int32_t>(v)); }
    void SetAccountNumber(uint32_t v) { SetInt(kAccountNumber, static_cast<int32_t>(v)); }
    bool SetLoginName(const std::string& v) { return SetText(kLoginName, kLoginNameSize, v); }
    bool SetSnapshotName(const std::string& v) { return SetText(kSnapshotName, kSnapshotNameSize, v); }

private:
    std::string Text(size_t offset, size_t size) const
    {
        const char* p = reinterpret_cast<const char*>(bytes + offset);
        return std::string(p, strnlen(p, size));
    }
    bool SetText(size_t offset, size_t size, const std::string& v)
    {
        if (v.size() >= size || v.find('\0') != std::string::npos)
            return false;
        std::memset(bytes + offset, 0, size);
        std::memcpy(bytes + offset, v.data(), v.size());
        return true;
    }
    // The platform's byte order (little-endian), as the record was written.
    int32_t Int(size_t offset) const
    {
        int32_t v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    }
    void SetInt(size_t offset, int32_t v) { std::memcpy(bytes + offset, &v, sizeof v); }
};

static_assert(sizeof(LaunchRecord) == LaunchRecord::kSize);
