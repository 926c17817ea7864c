// The level titles: three tables of the layout INI ("RICHTITLE" for the
// wealth, "SCORETITLE" for the score, "EXPTITLE" for the experience) that
// turn a user's value into a title text for the user list. Each is read
// from the keys "count" and "grade0" to "grade<count - 1>", each grade a
// threshold, a comma and a title: the first grade (by number, not by
// threshold) whose threshold reaches the value gives its title; a grade
// with the threshold "+" gives the title for values above every threshold.
//
// The tables are process-wide, read once at start-up and then only read,
// on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class IIniFile;

enum class LevelTitleTable { kWealth, kScore, kExperience };

// A title keeps at most this many bytes.
inline constexpr std::size_t kLevelTitleMaxBytes = 127;
// Grades beyond this many in one section are not read: a layout has a
// handful, and a damaged count must not make start-up walk billions of keys.
inline constexpr long kLevelTitleMaxGrades = 4096;

// One "grade%d" text split into its parts.
struct GradeText {
    enum Kind { kSkipped, kFallback, kEntry };
    Kind kind = kSkipped;
    std::int64_t threshold = 0;
    std::string title; // at most kLevelTitleMaxBytes bytes
};

// Splits "threshold,title": the threshold is everything before the first
// comma, the title the first blank-free word after it (cut to its 127
// bytes). Skipped when text is null, either part is empty, or the
// threshold is neither "+" (the fallback) nor a whole decimal number that
// fits 64 bits (blanks around it allowed).
GradeText ParseGradeText(const char* text);

// Empties the three tables and their fallback titles, then reads them from
// the process's layout INI (nothing when there is none).
void LoadLevelTitles();
// The same from ini (null: the tables stay empty).
void LoadLevelTitles(IIniFile* ini);

// The title of value in table; the fallback title (often "") when no
// threshold reaches it. Never null; valid until the tables are read again.
const char* FindLevelTitle(LevelTitleTable table, std::int64_t value);
