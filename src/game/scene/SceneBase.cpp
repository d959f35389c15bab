#include "game/scene/SceneBase.h"

#include "framework/core/Boot.h"

namespace Client::Game::Scene {

void SceneBase::Start() { Framework::Boot::Initialize(); }

} // namespace Client::Game::Scene
