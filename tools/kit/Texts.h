// Text helpers of the kit builder: the system code page (GBK), the
// tab-separated tables of assets/, the settings file that keeps what the
// user had, and the password of the game pack.
#pragma once

#include <string>
#include <vector>

namespace kvkit {

// The UTF-8 text in GBK; false (and out untouched) when a character has no
// GBK form.
bool Utf8ToGbk(const std::string& utf8, std::string& out);

std::string ReadFile(const std::string& path, bool* ok = nullptr);

// The lines of a table: '#' lines and empty lines left out, every other
// line split at its tabs.
std::vector<std::vector<std::string>> ReadTable(const std::string& text);

// Sets key=value in [section] of an INI text, keeping every other line;
// a missing section or key is appended.
std::string SetIniValue(const std::string& ini, const std::string& section, const std::string& key,
                        const std::string& value);
// The value of key in [section], or empty.
std::string GetIniValue(const std::string& ini, const std::string& section, const std::string& key);
// Every key=value of defaults that ini lacks is added; present keys keep
// their values.
std::string AddMissingIniValues(const std::string& ini, const std::string& defaults);

// 18 ASCII letters.
bool IsPackPassword(const std::string& text);

} // namespace kvkit
