// Command-line splitter with the launcher's quoting rules.
#include "engine/core/CommandLine.h"

namespace {

enum class SplitState { Outside, Quoted, Escape };

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> args;
    if (!commandLine || !*commandLine) return args;

    std::string current;
    auto endArgument = [&] {
        if (!current.empty()) args.push_back(current);
        current.clear();
    };

    SplitState state = SplitState::Outside;
    for (const char* p = commandLine; *p; ++p) {
        char c = *p;
        switch (state) {
        case SplitState::Outside:
            if (c == '"') state = SplitState::Quoted;
            else if (IsBlank(c)) endArgument();
            else current += c;
            break;
        case SplitState::Quoted:
            if (c == '"') state = SplitState::Outside;
            else if (c == '~') state = SplitState::Escape;
            else current += c;
            break;
        case SplitState::Escape:
            // Kept as the launcher does it: after an escape the state never
            // returns to plain quoting until a '"' or '~' is escaped.
            if (c == '"' || c == '~') {
                current += c;
                state = SplitState::Quoted;
            } else if (IsBlank(c)) {
                endArgument();
            } else {
                current += c;
            }
            break;
        }
    }
    endArgument();
    return args;
}
