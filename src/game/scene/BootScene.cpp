/*
 * Start sets a countdown that Update drains by the frame's delta time; once it runs out, Update
 * winds it far up again before asking SceneManager for the next scene.
 */
#include "game/scene/BootScene.h"

#include "framework/scene/SceneManager.h"
#include "log/Logger.h"

#include "engine/core/Time.h"

namespace Client::Game::Scene {

void BootScene::Start() {
    Logger::Log("BootScene");
    SceneBase::Start();
    interval = 1.0f;
}

void BootScene::Update() {
    interval -= Engine::Time::Main().deltaTime();
    if (interval > 0) return;
    // Far beyond any boot: one request only.
    interval = 100.0f;
    Framework::Scene::SceneManager::Instance().Load(nextScene, 0.5f, "ColorFadeTransition");
}

} // namespace Client::Game::Scene
