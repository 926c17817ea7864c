// The resource manager and sound calls of the controls, in one place.
#pragma once

class IFrameTarget;

// The animation or texture resource of that name exists; a binding asks
// this first, and a name that is not there goes to the missing-resource
// hook.
bool GuiFindAnimation(const char* resName);
bool GuiFindTexture(const char* resName);

// Fill a player from an animation's frames or from one texture region. An
// animation that fails for a texture of one of its frames reports that
// texture to the missing-resource hook.
int GuiBindAnimation(IFrameTarget* player, const char* resName, int firstFrame, int frameCount);
int GuiBindTexture(IFrameTarget* player, const char* resName, int x, int y, int w, int h, int offsetX, int offsetY,
                   int alpha, int method);

// Plays the effect resource of that name; its channel, 0 when there is none
// (a missing effect goes to the missing-resource hook).
unsigned GuiPlayEffect(const char* resName, int volume, int pan, float rate, int loop);

// Told of every resource name that a binding or an effect asked for and did
// not find: its kind (RESOURCE_TEXTURE, RESOURCE_ANIMATION or
// RESOURCE_EFFECT) and the name as asked. Called on the user-interface
// thread; null (the default) tells nobody. The tests install a recorder to
// prove a resource kit complete; the program runs without one.
using MissingResourceHook = void (*)(void* context, int kind, const char* resName);
void SetMissingResourceHook(MissingResourceHook hook, void* context);
