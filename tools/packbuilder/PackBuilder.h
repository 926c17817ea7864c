// kv_packbuilder: builds zip packs for tests and tools, independently of the
// engine's own archive code: entries stored or deflated, each with or without
// the traditional PKWARE password, written to a file or kept in memory.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace kvtools {

enum class PackMethod { Stored, Deflated };

struct PackEntry {
    std::string name;          // written as given (slashes and case kept)
    std::string data;
    PackMethod method = PackMethod::Deflated;
    std::string password;      // empty: not encrypted
};

class PackBuilder {
public:
    // The password every entry added afterwards gets (empty: none).
    PackBuilder& SetPassword(std::string password);
    PackBuilder& SetComment(std::string comment);
    // The date and time written into every entry (tm_year counts from 1900,
    // tm_mon from 0); without one, the local clock at Build. A fixed time
    // makes the same entries build to the same bytes.
    PackBuilder& SetTime(const std::tm& time);

    PackBuilder& Add(std::string name, std::string data, PackMethod method = PackMethod::Deflated);
    // An entry with its own password, whatever SetPassword said.
    PackBuilder& AddWithPassword(std::string name, std::string data, std::string password,
                                 PackMethod method = PackMethod::Deflated);

    const std::vector<PackEntry>& Entries() const { return m_entries; }

    // The whole zip file; empty when minizip fails.
    std::string Build() const;

    // Writes the zip to a file of the host (a plain Linux path); false on
    // failure.
    bool WriteTo(const std::string& hostPath) const;

private:
    std::vector<PackEntry> m_entries;
    std::string m_password;
    std::string m_comment = "kv_packbuilder";
    std::optional<std::tm> m_time;
};

// CRC-32 of data (zlib), for tests that check entry CRCs.
uint32_t PackCrc32(const std::string& data);

} // namespace kvtools
