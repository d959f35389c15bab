// The main scene's four states. Init builds the herd from the store and reports what
// happened while the game was closed; Idle is normal play; Tutorial is the first game's
// lesson; GameOver ends a game whose pets have all left and starts a fresh one.
#pragma once

#include "framework/scene/SceneFSMController.h"

#include <cstdint>

namespace Client::Game::Scene {
class MainScene;
}

namespace Client::Game::Scene::State {

using MainSceneState = Framework::Scene::FSMState<MainScene>;

class SceneInit : public MainSceneState {
public:
    enum class Result { Normal, Tutorial, GameOver };

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override {}
    Result CreateCharacter();

private:
    struct StoredHerd;
    void Loaded();
    // The pass over the id list that places the living pets; returns the growth in height units.
    std::int64_t PlaceHerd(StoredHerd& stored, std::int64_t now, std::int32_t& living, std::int32_t& departed);
    Result ReportGrowth(std::int64_t growth);
};

class SceneIdle : public MainSceneState {
public:
    void OnStart() override {}
    void OnUpdate() override;
    void OnDestroy() override {}
};

class SceneGameOver : public MainSceneState {
public:
    void OnStart() override;
    void OnUpdate() override {}
    void OnDestroy() override {}
};

class SceneTutorial : public MainSceneState {
public:
    enum class Step { Dialog1 = 0, Eated = 1, Dialog2 = 2 };

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override {}
    void EatedFish();

    Step step = Step::Dialog1;
};

// What Idle and Tutorial both do every frame: a requested acorn, the roster, the actors.
void PlayFrame(MainScene& scene);

} // namespace Client::Game::Scene::State
