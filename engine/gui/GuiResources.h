// The resource manager and sound calls of the controls, in one place.
#pragma once

class IFrameTarget;

// The animation or texture resource of that name exists.
bool GuiFindAnimation(const char* resName);
bool GuiFindTexture(const char* resName);

// Fill a player from an animation's frames or from one texture region.
int GuiBindAnimation(IFrameTarget* player, const char* resName, int firstFrame, int frameCount);
int GuiBindTexture(IFrameTarget* player, const char* resName, int x, int y, int w, int h, int offsetX, int offsetY,
                   int alpha, int method);

// Plays the effect resource of that name; its channel, 0 when there is none.
unsigned GuiPlayEffect(const char* resName, int volume, int pan, float rate, int loop);
