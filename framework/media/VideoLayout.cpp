// The video panels' layout keys and placement by alignment words.
#include "framework/media/VideoLayout.h"

#include <cstring>

#include "engine/core/IniFile.h"
#include "engine/gui/GUI.h"

namespace {

// Places the parts of a video panel from built-in defaults that an ini section can override key by
// key. VideoLayout::Read asks for keys made of a part's name and a suffix, such as BtnProp.Offset,
// and falls back to the table for each one missing. PlaceByAlignment turns a pair of alignment
// words and an offset into a control's position in its panel.
struct PartDefaults {
    const char* name;
    const char* horizontal;
    const char* vertical;
    const char* offset;
};

// Indexed by VideoPart, so the rows must keep that order; the names also form the ini keys.
constexpr PartDefaults kParts[VP_COUNT] = {
    {"BtnProp", "LEFT", "BOTTOM", "10,-42"},        {"BtnOpen", "RIGHT", "BOTTOM", "-30,-42"},
    {"BtnClose", "RIGHT", "BOTTOM", "-30,-42"},     {"BtnPhoto", "RIGHT", "BOTTOM", "-30,-42"},
    {"BtnOpenAudio", "RIGHT", "BOTTOM", "-30,-42"}, {"BtnCloseAudio", "RIGHT", "BOTTOM", "-30,-42"},
    {"Text", "CENTEREX", "BOTTOM", "0,-22"},        {"uiVoice", "CENTEREX", "BOTTOM", "0,0"},
};

constexpr const char* kSection = "VIDEO";

const char* Value(IIniFile* ini, const std::string& key, const char* def)
{
    // Without an ini file every lookup gives its default, so Read accepts null.
    return ini ? ini->GetValue(kSection, key.c_str(), def, nullptr) : def;
}

bool Shown(IIniFile* ini, const char* part)
{
    // The match is exact: a missing key shows the part, while "true" or "1" hides it.
    return std::strcmp(Value(ini, std::string(part) + ".Render", "TRUE"), "TRUE") == 0;
}

// The coordinate for one word, or false for a word outside the lists.
bool Align(const char* word, const char* low, const char* lowCn, const char* high, const char* highCn, int span,
           int extent, int d, int* out)
{
    // On a null or unknown word *out keeps the value the caller put there.
    if (!word) return false;
    // With span 160, extent 20 and d 0, CENTER gives 80, the control's near edge on the middle,
    // and CENTEREX gives 70, the control itself centred. The high word does not subtract the
    // extent, so d must be negative to stay inside: -30 gives 130.
    if (!std::strcmp(word, low) || !std::strcmp(word, lowCn))
        *out = d;
    else if (!std::strcmp(word, "CENTER") || !std::strcmp(word, "中"))
        *out = span / 2 + d;
    else if (!std::strcmp(word, "CENTEREX") || !std::strcmp(word, "居中"))
        *out = (span - extent) / 2 + d;
    else if (!std::strcmp(word, high) || !std::strcmp(word, highCn))
        *out = span + d;
    else
        return false;
    return true;
}

} // namespace

VideoLayout::VideoLayout()
{
    for (int i = 0; i < VP_COUNT; ++i)
        parts[i] = VideoPartPlace{kParts[i].horizontal, kParts[i].vertical, ParseIntPair(kParts[i].offset)};
}

VideoLayout VideoLayout::Read(IIniFile* ini)
{
    VideoLayout layout;
    layout.border = ParseIntQuad(Value(ini, "Canvas.Border", "10,8,10,47"));
    for (int i = 0; i < VP_COUNT; ++i) {
        const std::string name = kParts[i].name;
        layout.parts[i].horizontal = Value(ini, name + ".HorAlign", kParts[i].horizontal);
        layout.parts[i].vertical = Value(ini, name + ".VerAlign", kParts[i].vertical);
        layout.parts[i].offset = ParseIntPair(Value(ini, name + ".Offset", kParts[i].offset));
    }
    // The Render key is read for these four parts only.
    layout.showProp = Shown(ini, "BtnProp");
    layout.showPhoto = Shown(ini, "BtnPhoto");
    layout.showVoice = Shown(ini, "uiVoice");
    layout.showText = Shown(ini, "Text");
    return layout;
}

const char* VideoPartName(VideoPart part) { return part >= 0 && part < VP_COUNT ? kParts[part].name : ""; }

void PlaceByAlignment(GUI* panel, GUI* control, const char* horizontal, const char* vertical, int dx, int dy)
{
    if (!panel || !control) return;
    // Starting from the current position leaves an axis unmoved when its word is not recognised.
    int x = control->GetX(), y = control->GetY();
    Align(horizontal, "LEFT", "左", "RIGHT", "右", panel->GetWidth(), control->GetWidth(), dx, &x);
    Align(vertical, "TOP", "上", "BOTTOM", "下", panel->GetHeight(), control->GetHeight(), dy, &y);
    control->SetPosition(x, y);
}

int ChooseVideoSizeMode(int frameworkWidth)
{
    // Tested from the widest down: 1100 fails the first test and gives 2, and anything below 1024
    // gives 3.
    if (frameworkWidth >= 1152) return 1;
    if (frameworkWidth >= 1024) return 2;
    return 3;
}
