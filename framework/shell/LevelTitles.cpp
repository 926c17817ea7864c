// The level-title tables and the grade texts' parser.
#include "framework/shell/LevelTitles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/IniFile.h"
#include "framework/shell/LayoutIni.h"

namespace {

// Loads the layout INI's title grades into process-wide tables and answers lookups from them.
// LoadLevelTitles clears the tables first, then passes each key's text through ParseGradeText,
// which sorts it into a numbered entry, the fallback or nothing. FindLevelTitle walks one table by
// grade number and hands out a pointer into its strings, so a reload ends the life of earlier
// answers. Nothing here locks.
struct TitleTable {
    const char* section;
    std::map<int, std::pair<std::int64_t, std::string>> grades; // grade -> {threshold, title}
    std::string fallback;
};

// In the order they are read.
TitleTable g_tables[] = {{"RICHTITLE", {}, {}}, {"SCORETITLE", {}, {}}, {"EXPTITLE", {}, {}}};

// The enumerator's value is the index, so g_tables must keep the order of LevelTitleTable: kScore
// is 1 and picks "SCORETITLE".
TitleTable& Table(LevelTitleTable t) { return g_tables[static_cast<int>(t)]; }

// The blanks that end a word for sscanf's "%s".
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole decimal number with blanks around it, within 64 bits.
bool ParseThreshold(const std::string& text, std::int64_t& out)
{
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    // strtoll answers 0 without an error for text that has no digits, so a digit is demanded here
    // first; the sign itself is left for strtoll to read.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE)
        return false;
    while (IsBlank(*end))
        ++end;
    if (*end)
        return false;
    out = v;
    return true;
}

} // namespace

GradeText ParseGradeText(const char* text)
{
    GradeText out;
    if (!text)
        return out;
    const char* comma = std::strchr(text, ',');
    if (!comma || comma == text)
        return out;
    const std::string threshold(text, comma);
    const char* word = comma + 1;
    while (IsBlank(*word))
        ++word;
    std::size_t n = 0;
    while (word[n] && !IsBlank(word[n]))
        ++n;
    if (n == 0)
        return out;
    out.title.assign(word, n < kLevelTitleMaxBytes ? n : kLevelTitleMaxBytes);
    // An exact match: "+ ,Top" has the threshold "+ ", which ParseThreshold then refuses for want
    // of a digit.
    if (threshold == "+") {
        out.kind = GradeText::kFallback;
        return out;
    }
    if (!ParseThreshold(threshold, out.threshold)) {
        out.title.clear();
        return out;
    }
    out.kind = GradeText::kEntry;
    return out;
}

void LoadLevelTitles() { LoadLevelTitles(GetLayoutIni()); }

void LoadLevelTitles(IIniFile* ini)
{
    for (TitleTable& t : g_tables) {
        t.grades.clear();
        t.fallback.clear();
    }
    if (!ini)
        return;
    for (TitleTable& t : g_tables) {
        long count = ini->GetLongValue(t.section, "count", 0, nullptr);
        // Only the upper end needs a cap; a zero or negative count simply runs no loop.
        if (count > kLevelTitleMaxGrades)
            count = kLevelTitleMaxGrades;
        for (int i = 0; i < count; ++i) {
            const std::string key = "grade" + std::to_string(i);
            const char* value = ini->GetValue(t.section, key.c_str(), "", nullptr);
            // A missing key leaves a gap, and the grades after it are still read under their own
            // numbers.
            if (!value || !*value)
                continue;
            GradeText grade = ParseGradeText(value);
            // With several "+" grades the last one read wins.
            if (grade.kind == GradeText::kFallback)
                t.fallback = std::move(grade.title);
            else if (grade.kind == GradeText::kEntry)
                t.grades[i] = {grade.threshold, std::move(grade.title)};
        }
    }
}

const char* FindLevelTitle(LevelTitleTable table, std::int64_t value)
{
    const TitleTable& t = Table(table);
    // The map iterates by ascending grade number. With grade 0 at 100 and grade 1 at 500, the
    // value 100 gives grade 0, 101 gives grade 1 and 501 the fallback.
    for (const auto& [grade, entry] : t.grades)
        if (entry.first >= value)
            return entry.second.c_str();
    return t.fallback.c_str();
}
