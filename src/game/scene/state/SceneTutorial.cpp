/*
 * Leads a first game through its feeding lesson while ordinary play goes on underneath. Closing
 * the first message sets Eated, OnUpdate then polls EatedFish until the pets are full enough, and
 * closing the last message enters Idle.
 */
#include "game/scene/state/SceneStates.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/GameConfig.h"
#include "game/scene/MainScene.h"

namespace Client::Game::Scene::State {

using Model::GameConfig;

void SceneTutorial::OnStart() {
    step = Step::Dialog1;
    entity->ShowDialog("リスがお腹がすかせているみたい。餌をあげてみましょう！", [this] { step = Step::Eated; });
}

void SceneTutorial::OnUpdate() {
    if (step == Step::Eated) EatedFish();
    PlayFrame(*entity);
}

void SceneTutorial::EatedFish() {
    // A message still open (the renaming tip, a newcomer) closes first; its closing step
    // would be lost under the tutorial's.
    if (entity->DialogBusy()) return;
    // With a full gauge of 1000 the line is 900, and a single pet at 899 keeps the lesson waiting.
    const float line = static_cast<float>(GameConfig::HUNGRY_MAX_GAUGE) * 0.9f;
    for (Actor::CatActor* cat : Actor::ObjectManager::Instance().GetCharaList())
        if (cat->ParamModel() && static_cast<float>(cat->ParamModel()->hungry) < line) return;
    // Leaving Eated first stops the polling, so the closing messages are opened once.
    step = Step::Dialog2;
    MainScene* scene = entity;
    scene->ShowDialog("お腹が一杯になったみたい。えさは3日に1回はあげましょう！", [scene] {
        const std::string tip = "ちなみに、身長が" + std::to_string(GameConfig::BONE_HEIGHT / GameConfig::HEIGHT_UNIT) +
                                "cmくらいになると仲間がやってくるよ！あと少しがんばって育ててみましょう！";
        scene->ShowDialog(tip, [scene] {
            scene->RequestStoreReview(0);
            scene->ChangeState(MainScene::State::Idle);
        });
    });
}

} // namespace Client::Game::Scene::State
