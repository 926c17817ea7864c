/*
 * Passes the controls' resource requests to the resource manager and the sound calls, and tells
 * one process-wide hook about names that were not found. Lookups report a miss directly. An
 * animation binding reports only after it failed, by searching the frames for absent textures,
 * while a texture binding reports nothing itself and leaves that to the preceding GuiFindTexture.
 */
#include "engine/gui/GuiResources.h"

#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sound/Sound.h"

namespace {

MissingResourceHook g_missingHook = nullptr;
void* g_missingContext = nullptr;

void ReportMissing(int kind, const char* resName)
{
    // A null name is passed on as an empty string, so the hook can read it without a check.
    if (g_missingHook) g_missingHook(g_missingContext, kind, resName ? resName : "");
}

} // namespace

void SetMissingResourceHook(MissingResourceHook hook, void* context)
{
    g_missingHook = hook;
    // Removing the hook drops the context too, so no stale pointer is kept.
    g_missingContext = hook ? context : nullptr;
}

bool GuiFindAnimation(const char* resName)
{
    const bool found = GetAnimation(resName) != nullptr;
    if (!found) ReportMissing(RESOURCE_ANIMATION, resName);
    return found;
}

bool GuiFindTexture(const char* resName)
{
    const bool found = GetResource(RESOURCE_TEXTURE, resName) != 0;
    if (!found) ReportMissing(RESOURCE_TEXTURE, resName);
    return found;
}

int GuiBindAnimation(IFrameTarget* player, const char* resName, int firstFrame, int frameCount)
{
    ResourceManager* manager = GetResourceManager();
    const int answer = manager ? manager->CreateAnimation(player, resName, firstFrame, frameCount) : 0;
    if (!answer && g_missingHook) {
        // Only the failure path looks for the reason: a frame's texture.
        IAnimation* animation = GetAnimation(resName);
        const int count = animation ? animation->GetFrameCount() : 0;
        // A negative start is raised to 0. The scan runs to the animation's last frame whatever
        // frameCount is, and reports a texture again for each frame that names it.
        for (int i = firstFrame < 0 ? 0 : firstFrame; i < count; ++i) {
            const IAnimationFrame* frame = animation->GetFrame(i);
            const char* texture = frame ? frame->GetTextureName() : nullptr;
            if (texture && !manager->GetObject(RESOURCE_TEXTURE, texture)) ReportMissing(RESOURCE_TEXTURE, texture);
        }
    }
    return answer;
}

int GuiBindTexture(IFrameTarget* player, const char* resName, int x, int y, int w, int h, int offsetX, int offsetY,
                   int alpha, int method)
{
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->CreateTextureAnimation(player, resName, x, y, w, h, offsetX, offsetY, alpha, method) : 0;
}

unsigned GuiPlayEffect(const char* resName, int volume, int pan, float rate, int loop)
{
    const ResourceObject effect = GetResource(RESOURCE_EFFECT, resName);
    // A zero resource object means not found, and 0 is also the answer for no channel.
    if (!effect) {
        ReportMissing(RESOURCE_EFFECT, resName);
        return 0;
    }
    return PlaySoundEffectEx(static_cast<SoundHandle>(effect), volume, pan, rate, loop);
}
