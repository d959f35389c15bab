// The root component of every scene. Its start hook is where a scene's own logic begins,
// after the application's one-time start-up.
#pragma once

#include "framework/core/SystemBehaviour.h"

namespace Client::Game::Scene {

class SceneBase : public Framework::SystemBehaviour {
protected:
    // Subclasses call this first thing in their own Start.
    void Start() override;
    // Does nothing; the main scene calls it every frame.
    void Update() override {}
};

} // namespace Client::Game::Scene
