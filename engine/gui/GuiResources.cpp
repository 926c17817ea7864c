#include "engine/gui/GuiResources.h"

#include "engine/resource/ResourceManager.h"
#include "engine/sound/Sound.h"

bool GuiFindAnimation(const char* resName) { return GetAnimation(resName) != nullptr; }

bool GuiFindTexture(const char* resName) { return GetResource(RESOURCE_TEXTURE, resName) != 0; }

int GuiBindAnimation(IFrameTarget* player, const char* resName, int firstFrame, int frameCount)
{
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->CreateAnimation(player, resName, firstFrame, frameCount) : 0;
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
    if (!effect) return 0;
    return PlaySoundEffectEx(static_cast<SoundHandle>(effect), volume, pan, rate, loop);
}
