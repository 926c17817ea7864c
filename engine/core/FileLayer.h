// The file layer: every resource file is read through here. A name is
// looked for on disk first (relative to the resource directory), then, for
// relative names, in the attached zip packs, so a loose file overrides the
// pack entry of the same name. Pack entry names match without regard to case
// and to the slash style.
#pragma once

// The whole file as a heap buffer the caller frees with FreeFileData; *size
// receives the byte count. diskOnly: never look into the packs. Null when the
// file is found nowhere (the reason is logged).
[[nodiscard]] void* LoadFile(const char* path, unsigned* size, bool diskOnly);

// The entry from the packs (packName null or empty: all packs, in attach
// order; otherwise only that pack). Freed with FreeFileData.
[[nodiscard]] void* LoadFromPacks(const char* name, unsigned* size, const char* packName);

// Frees a buffer of LoadFile or LoadFromPacks; null is ignored.
void FreeFileData(void* buffer);

// Attaches a zip pack (made absolute against the resource directory) with
// its password (null or empty: none). reopenPerLookup closes the pack between
// lookups. 0 for a pack that is attached already or cannot be opened.
int AttachPack(const char* path, const char* password, int reopenPerLookup);

// Detaches every pack; 1.
int DetachAllPacks();

// With a pattern ('*' and '?'), starts a search and answers the first file's
// name (without directory); with null, the next one; null at the end. One
// search for the whole process; the text is valid until the next call.
const char* FindFiles(const char* pattern);

// Turns every '/' into '\' in place; answers text.
char* ToBackslashes(char* text);

// Upper case and '\' (the form pack entry names are compared in).
void NormalizeEntryName(const char* name, char* out, unsigned outSize);

// Whether an entry name stays below the folder it is written out to: not
// empty, no drive, no leading separator, no "." or ".." segment.
bool IsContainedEntryName(const char* name);
