#include "game/scene/SceneBase.h"

#include "framework/boot/Boot.h"

#include "engine/tween/TweenManager.h"

namespace Client::Game::Scene {

namespace {

// The game's part of the start-up: the tweens, then the advert and analytics services
// once they exist.
void GameInitialize() { Engine::TweenManager::Shared().KillAll(); }

} // namespace

void SceneBase::Start() { Framework::Boot::Instance().Initialize(GameInitialize); }

} // namespace Client::Game::Scene
