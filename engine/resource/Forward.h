// Forward declarations of engine/resource, for headers that only pass these
// types around.
#pragma once

class IAnimation;       // an animation resource (Animation.h)
class IAnimationFrame;  // one frame of it
class Animation;
class AnimationFrame;
class FrameRecordPool;  // the free PlayerFrame records (PlayerFrame.h)
class IFrameTarget;     // what binding fills in an animation player
class ResourceManager;  // the store of named resources (ResourceManager.h)
struct PlayerFrame;     // one frame as a player holds it
struct ResourceEntry;   // one resource of the manager
