// The layout INI ("Layout.ini", or the layout data the game host supplies):
// made by the program's start-up and released at its end; the layout file
// reader, the splash window, the level titles and the video panels read
// their keys from it.
#pragma once

class IIniFile;

// The process's layout INI; null while there is none, and every key then
// reads its default.
IIniFile* GetLayoutIni();
// Observes ini (the start-up owns it); null forgets it.
void SetLayoutIni(IIniFile* ini);
