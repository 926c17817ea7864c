// IIniFile: the engine's configuration-file object (sections of keys with
// text values), made by CreateIniFile and ended with Release. The syntax is
// SimpleIni's: one value per key, "<<<TAG" multi-line values, keys and
// sections matched without regard to case, " = " when saving.
#pragma once

class IIniFile {
public:
    virtual ~IIniFile() = default;
    virtual void Release() = 0;

    // Empties the document (sections, keys, loaded text).
    virtual void Reset() = 0;
    // Reads the file and merges it into the document; 0 when it cannot be
    // opened or parsed. utf8 = 1 on the first load selects UTF-8 text.
    [[nodiscard]] virtual int LoadFile(const char* path, int utf8) = 0;
    [[nodiscard]] virtual int LoadMemory(const char* data, unsigned length, int utf8) = 0;
    // The file Save(null) writes to; 0 for a null or empty path.
    virtual int SetFileName(const char* path) = 0;
    // Writes the document to path (null or empty: the stored file name).
    virtual int Save(const char* path) = 0;
    // A null key deletes the whole section; removeEmptySection drops a
    // section that the deletion leaves empty.
    virtual int Delete(const char* section, const char* key, int removeEmptySection) = 0;
    // Adds or replaces; comment (or null) goes above a new key.
    virtual int SetValue(const char* section, const char* key, const char* value, const char* comment) = 0;
    // The value, or def when the section or key is absent. The text is owned
    // by the document and valid until it changes.
    virtual const char* GetValue(const char* section, const char* key, const char* def, int* hasMultiple) = 0;
    // "%ld", or "0x%lx" when hex is non-zero.
    virtual int SetLongValue(const char* section, const char* key, long value, const char* comment, int hex) = 0;
    // Decimal or "0x" hexadecimal; def when absent or not a number.
    virtual long GetLongValue(const char* section, const char* key, long def, int* hasMultiple) = 0;
    // "true" or "false".
    virtual int SetBoolValue(const char* section, const char* key, int value, const char* comment) = 0;
    virtual int GetBoolValue(const char* section, const char* key, int def, int* hasMultiple) = 0;
    virtual int GetSectionCount() = 0;
    // 0 for a section that is absent.
    virtual int GetKeyCount(const char* section) = 0;
    virtual int GetValueCount(const char* section, const char* key) = 0;
    // The object keeps no error state it reports: always "".
    virtual const char* GetEmptyText() = 0;
};

// A new, empty INI object; null when it cannot be made.
[[nodiscard]] IIniFile* CreateIniFile();
