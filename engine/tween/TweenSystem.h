// The frame system that advances the shared tweens once a frame, by the frame's game time.
#pragma once

#include "engine/loop/FrameSystem.h"

namespace Engine {

class TweenSystem : public FrameSystem {
public:
    // After the updates and routines: advances TweenManager::Shared() by Time's scaled delta.
    // Add it before the AnimationSystem, so that clips are sampled after the tweens.
    void AfterUpdate() override;
};

} // namespace Engine
