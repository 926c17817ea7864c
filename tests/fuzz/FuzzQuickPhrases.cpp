// The quick-phrase file ("Game\Emote.xml") against hostile documents: read
// into the dialog's four tables, every field checked to end inside it and
// every phrase cut for its row as the dialog shows it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/shell/uiEmoteDlg.h"

namespace {

bool Terminated(const char (&field)[256]) { return std::memchr(field, 0, sizeof field) != nullptr; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuickPhrase tables[kPhraseTables][kPhrasesPerTable];
    int counts[kPhraseTables] = {};
    // The dialog reads the entry up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int read = ReadQuickPhrases(text.c_str(), tables, counts);
    for (int t = 0; t < kPhraseTables; ++t) {
        if (counts[t] < 0 || counts[t] > kPhrasesPerTable || (!read && counts[t] != 0)) __builtin_trap();
        for (int i = 0; i < counts[t]; ++i) {
            const QuickPhrase& p = tables[t][i];
            if (!Terminated(p.say) || !Terminated(p.ogg_res) || !Terminated(p.ani_res)) __builtin_trap();
            if (TruncateDbcs(p.say, 26).size() > 29) __builtin_trap();
        }
    }
    return 0;
}
