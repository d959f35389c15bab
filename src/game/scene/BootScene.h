// The first scene's root: runs the start-up, waits a second, then fades over to the
// main scene, once.
#pragma once

#include "game/scene/SceneBase.h"

#include <string>

namespace Client::Game::Scene {

class BootScene : public SceneBase {
public:
    std::string nextScene = "MainScene";
    float interval = 0;

protected:
    void Start() override;
    void Update() override;
};

} // namespace Client::Game::Scene
