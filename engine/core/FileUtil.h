// Whole-file helpers for the engine's service objects (INI, XML, archives):
// plain reads and writes through the platform, without the resource
// directory, the packs or the log.
#pragma once

#include <cstddef>
#include <string>

// Reads the whole file at path into data; false when it cannot be opened or
// read completely.
bool ReadWholeFile(const char* path, std::string& data);

// Creates (or truncates) the file at path and writes size bytes; false on any
// failure.
bool WriteWholeFile(const char* path, const void* data, size_t size);
