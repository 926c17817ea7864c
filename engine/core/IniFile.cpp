// IniFile: IIniFile over SimpleIni, with the options fixed as the engine
// uses them (code-page text, one value per key, multi-line values, blanks
// around '=').
//
// The Debian SimpleIni differs from the one the engine was written against in
// four places, adapted here at the call: its template bodies are compiled only
// where SI_IMPLEMENTATION is defined, it needs a converter choice (plain 8-bit
// text: no conversion), it ends written multi-line values with its own
// tag (rewritten to the engine's "SI-END-OF-MULTILINE-TEXT"), and it counts a
// missing section as -1 keys (the engine answers 0).
#include "engine/core/IniFile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/FileUtil.h"

namespace {

constexpr const char* kLibraryEndTag = "END_OF_TEXT";
constexpr const char* kEndTag = "SI-END-OF-MULTILINE-TEXT";
constexpr size_t kMaxPath = 259;

// Collects SimpleIni's output with the platform's line ends and the engine's
// multi-line end tag. A content line that reads exactly like the library's
// tag is taken for the tag: the library's own output is ambiguous there too.
class IniWriter : public CSimpleIniA::OutputWriter {
public:
    explicit IniWriter(std::string& out) : m_out(out) {}

    void Write(const char* text) override
    {
        if (std::strcmp(text, "\n") == 0) {
            m_out += "\r\n";
            m_atLineStart = true;
            return;
        }
        if (!m_inMultiLine && std::strncmp(text, "<<<", 3) == 0 &&
            std::strncmp(text + 3, kLibraryEndTag, std::strlen(kLibraryEndTag)) == 0) {
            m_out += "<<<";
            m_out += kEndTag;
            m_out += "\r\n";
            m_inMultiLine = true;
            m_atLineStart = true;
            return;
        }
        if (m_inMultiLine && m_atLineStart && std::strcmp(text, kLibraryEndTag) == 0) {
            m_out += kEndTag;
            m_inMultiLine = false;
            m_atLineStart = false;
            return;
        }
        m_out += text;
        m_atLineStart = false;
    }

private:
    std::string& m_out;
    bool m_inMultiLine = false;
    bool m_atLineStart = true;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EqualsNoCase(const char* a, size_t n, const char* b)
{
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Whether SimpleIni's line form carries the value back as exactly this one
// value. A single line goes out after " = " and must not read as the start
// of the multi-line form; a value with a line break or blanks at either end
// goes out in the multi-line form, none of whose lines may read as its end
// tag. A carriage return has no form at all: the reader ends a line there.
bool IsWritableValue(const char* value)
{
    if (!value || !*value) return true;
    if (std::strchr(value, '\r')) return false;
    size_t length = std::strlen(value);
    bool multiLine = std::strchr(value, '\n') || IsBlank(value[0]) || IsBlank(value[length - 1]);
    if (!multiLine) return std::strncmp(value, "<<<", 3) != 0;
    for (const char* line = value;;) {
        const char* end = std::strchr(line, '\n');
        size_t n = end ? static_cast<size_t>(end - line) : std::strlen(line);
        while (n > 0 && IsBlank(line[n - 1])) --n; // the reader drops them before it compares
        if (EqualsNoCase(line, n, kEndTag) || EqualsNoCase(line, n, kLibraryEndTag)) return false;
        if (!end) return true;
        line = end + 1;
    }
}

// A key or section name that would write as a line of another meaning (a
// line break, a key holding '=' or starting like a section or a comment, a
// section name holding ']') is refused.
bool IsWritableKey(const char* key)
{
    if (!key) return true; // the section alone
    const char* first = key;
    while (IsBlank(*first)) ++first;
    if (!*first || *first == '[' || *first == ';' || *first == '#') return false;
    return std::strpbrk(key, "\r\n=") == nullptr;
}

bool IsWritableSection(const char* section) { return std::strpbrk(section, "\r\n]") == nullptr; }

class IniFile final : public IIniFile {
public:
    IniFile() { ApplyOptions(); }

    void Release() override { delete this; }

    void Reset() override
    {
        m_doc.Reset();
    }

    int LoadFile(const char* path, int utf8) override
    {
        std::string data;
        if (!path || !ReadWholeFile(path, data)) {
            m_lastError = "cannot open file ";
            m_lastError += path ? path : "";
            return 0;
        }
        return LoadMemory(data.data(), static_cast<unsigned>(data.size()), utf8);
    }

    int LoadMemory(const char* data, unsigned length, int utf8) override
    {
        // SimpleIni takes the text mode only while nothing is loaded.
        m_doc.SetUnicode(utf8 == 1);
        ApplyOptions();
        if (!data) return 0;
        SI_Error rc = m_doc.LoadData(data, length);
        return rc >= 0 ? 1 : 0;
    }

    int SetFileName(const char* path) override
    {
        if (!path || !*path || std::strlen(path) > kMaxPath) return 0;
        m_fileName = path;
        return 1;
    }

    int Save(const char* path) override
    {
        const char* target = (path && *path) ? path : m_fileName.c_str();
        if (!*target) return 0;
        // Only a value loaded from another file can hold what the line form
        // cannot carry (a line that reads as the end tag): such a document
        // is not written at all, rather than written as other keys.
        if (!AllValuesWritable()) return 0;
        std::string out;
        IniWriter writer(out);
        if (m_doc.Save(writer, true) < 0) return 0;
        return WriteWholeFile(target, out.data(), out.size()) ? 1 : 0;
    }

    int Delete(const char* section, const char* key, int removeEmptySection) override
    {
        if (!section) return 0;
        return m_doc.Delete(section, key, removeEmptySection != 0) ? 1 : 0;
    }

    int SetValue(const char* section, const char* key, const char* value, const char* comment) override
    {
        if (!section || !IsWritableName(section, key) || !IsWritableValue(value)) return 0;
        std::string fixedComment;
        return m_doc.SetValue(section, key, value, CommentText(comment, fixedComment)) >= 0 ? 1 : 0;
    }

    const char* GetValue(const char* section, const char* key, const char* def, int* hasMultiple) override
    {
        bool multiple = false;
        const char* v = m_doc.GetValue(section, key, def, &multiple);
        if (hasMultiple) *hasMultiple = multiple ? 1 : 0;
        return v;
    }

    int SetLongValue(const char* section, const char* key, long value, const char* comment, int hex) override
    {
        if (!section || !IsWritableName(section, key)) return 0;
        std::string fixedComment;
        return m_doc.SetLongValue(section, key, value, CommentText(comment, fixedComment), hex != 0, true) >= 0 ? 1
                                                                                                                 : 0;
    }

    long GetLongValue(const char* section, const char* key, long def, int* hasMultiple) override
    {
        bool multiple = false;
        long v = m_doc.GetLongValue(section, key, def, &multiple);
        if (hasMultiple) *hasMultiple = multiple ? 1 : 0;
        return v;
    }

    int SetBoolValue(const char* section, const char* key, int value, const char* comment) override
    {
        if (!section || !IsWritableName(section, key)) return 0;
        std::string fixedComment;
        return m_doc.SetBoolValue(section, key, value != 0, CommentText(comment, fixedComment), true) >= 0 ? 1 : 0;
    }

    int GetBoolValue(const char* section, const char* key, int def, int* hasMultiple) override
    {
        bool multiple = false;
        bool v = m_doc.GetBoolValue(section, key, def != 0, &multiple);
        if (hasMultiple) *hasMultiple = multiple ? 1 : 0;
        return v ? 1 : 0;
    }

    int GetSectionCount() override
    {
        CSimpleIniA::TNamesDepend sections;
        m_doc.GetAllSections(sections);
        return static_cast<int>(sections.size());
    }

    int GetKeyCount(const char* section) override
    {
        int n = m_doc.GetSectionSize(section);
        return n < 0 ? 0 : n;
    }

    int GetValueCount(const char* section, const char* key) override
    {
        CSimpleIniA::TNamesDepend values;
        if (!section || !key || !m_doc.GetAllValues(section, key, values)) return 0;
        return static_cast<int>(values.size());
    }

    const char* GetEmptyText() override { return ""; }

private:
    void ApplyOptions()
    {
        m_doc.SetMultiKey(false);
        m_doc.SetMultiLine(true);
        m_doc.SetSpaces(true);
    }

    static bool IsWritableName(const char* section, const char* key)
    {
        return IsWritableSection(section) && IsWritableKey(key);
    }

    bool AllValuesWritable() const
    {
        CSimpleIniA::TNamesDepend sections;
        m_doc.GetAllSections(sections);
        for (const auto& section : sections) {
            const CSimpleIniA::TKeyVal* keys = m_doc.GetSection(section.pItem);
            if (!keys) continue;
            for (const auto& entry : *keys) {
                if (!IsWritableValue(entry.second)) return false;
            }
        }
        return true;
    }

    // SimpleIni insists that every comment line starts with ';' or '#'; a
    // caller's plain line is turned into a comment rather than written out
    // where the next load would read it as a key. The reader ends a line at
    // a carriage return as well as at a line feed.
    static const char* CommentText(const char* comment, std::string& fixed)
    {
        if (!comment || !*comment) return nullptr;
        fixed.clear();
        bool lineStart = true;
        for (const char* p = comment; *p; ++p) {
            bool lineEnd = *p == '\n' || *p == '\r';
            if (lineStart && *p != ';' && *p != '#' && !lineEnd) fixed += "; ";
            fixed += *p;
            lineStart = lineEnd;
        }
        return fixed.c_str();
    }

    std::string m_lastError;
    std::string m_fileName;
    CSimpleIniA m_doc;
};

} // namespace

IIniFile* CreateIniFile()
{
    return new (std::nothrow) IniFile();
}
