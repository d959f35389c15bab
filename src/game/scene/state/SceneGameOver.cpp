/*
 * Shows the farewell message and starts a new game from that dialog's callback, not before.
 */
#include "game/scene/state/SceneStates.h"

#include "game/scene/MainScene.h"

namespace Client::Game::Scene::State {

void SceneGameOver::OnStart() {
    MainScene* scene = entity;
    scene->ShowDialog("リスが全員おなかを空かせてどこかに行ってしまいました…新しい場所に移動します",
                      [scene] { scene->StartNewGame(); });
}

} // namespace Client::Game::Scene::State
