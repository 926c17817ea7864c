// How a video panel lays out its parts: the layout INI's section "VIDEO"
// (the canvas border, each part's alignment words and offset, the parts
// that are shown at all), the placement of one control by its alignment
// words, and the size mode the framework picks by its own width.
#pragma once

#include <string>

#include "engine/core/Parse.h"

class GUI;
class IIniFile;

// The placed parts, in the order of the section's key table.
enum VideoPart : int {
    VP_PROP = 0,      // "BtnProp"
    VP_OPEN,          // "BtnOpen"
    VP_CLOSE,         // "BtnClose"
    VP_PHOTO,         // "BtnPhoto"
    VP_OPEN_AUDIO,    // "BtnOpenAudio"
    VP_CLOSE_AUDIO,   // "BtnCloseAudio"
    VP_TEXT,          // "Text": the name
    VP_VOICE,         // "uiVoice": the voice meter
    VP_COUNT,
};

struct VideoPartPlace {
    std::string horizontal; // ".HorAlign"
    std::string vertical;   // ".VerAlign"
    IntPair offset;         // ".Offset"
};

struct VideoLayout {
    IntQuad border{10, 8, 10, 47}; // "Canvas.Border": left, top, right, bottom
    VideoPartPlace parts[VP_COUNT];
    // ".Render" of "BtnProp", "BtnPhoto", "uiVoice" and "Text": only the
    // exact text "TRUE" shows the part.
    bool showProp = true;
    bool showPhoto = true;
    bool showVoice = true;
    bool showText = true;

    VideoLayout(); // the defaults of the section
    // The section as ini holds it, each key absent its default; null: the
    // defaults.
    static VideoLayout Read(IIniFile* ini);
};

// The key prefix of a part ("BtnProp", ...).
const char* VideoPartName(VideoPart part);

// Moves control inside panel: horizontally "LEFT"/"左" to dx, "CENTER"/"中"
// to half the panel's width + dx, "CENTEREX"/"居中" to (panel width -
// control width) / 2 + dx, "RIGHT"/"右" to the panel's width + dx;
// vertically "TOP"/"上", "CENTER"/"中", "CENTEREX"/"居中", "BOTTOM"/"下"
// likewise with the heights. Words are compared exactly; a word outside the
// lists leaves that coordinate as it is.
void PlaceByAlignment(GUI* panel, GUI* control, const char* horizontal, const char* vertical, int dx, int dy);

// The size mode for a framework of that width when the game chooses none:
// 1 from 1,152 pixels, 2 from 1,024, else 3.
int ChooseVideoSizeMode(int frameworkWidth);
