// The engine services the resource manager stands on, in one place: the
// log, the file layer and packs, the XML object, textures and the sound
// module.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/FileLayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Parse.h"
#include "engine/core/XmlDocument.h"
#include "engine/render/Texture.h"
#include "engine/sound/Sound.h"
