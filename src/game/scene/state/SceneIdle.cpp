/*
 * The ordinary frame of play, shared with the tutorial; the actors update last, after any new
 * acorn and the hunger pass.
 */
#include "game/scene/state/SceneStates.h"

#include "game/actor/ObjectManager.h"
#include "game/scene/MainScene.h"

namespace Client::Game::Scene::State {

void PlayFrame(MainScene& scene) {
    if (scene.FoodAsked()) scene.CreateFoodObject();
    scene.UpdateHungry();
    Actor::ObjectManager::Instance().OnUpdate();
}

void SceneIdle::OnUpdate() { PlayFrame(*entity); }

} // namespace Client::Game::Scene::State
