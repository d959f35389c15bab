// The main scene run headless from a store set up by the test, with the clock under the
// test's control: the fixture of the game's scenario tests.
#pragma once

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"
#include "game/scene/MainScene.h"
#include "game/scene/build/MainSceneBuilder.h"
#include "game/view/PetLocator.h"

#include "framework/actor/Base3DActor.h"
#include "framework/boot/Boot.h"
#include "framework/data/Heap.h"

#include "engine/core/Clock.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Testing {

class MainSceneTest : public EngineTest {
public:
    using CatActor = Client::Game::Actor::CatActor;
    using MainScene = Client::Game::Scene::MainScene;

    // Drawn every frame by default; without, frames are drawn on demand (a capture), as the
    // game's headless runs draw them.
    explicit MainSceneTest(bool drawEveryFrame = true) : harness{SmallScreen(), drawEveryFrame} {
        PlayerPrefsEx::Reset();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
    }
    // In a window, off screen (SDL's dummy driver) so that it opens wherever the tests run.
    explicit MainSceneTest(Engine::DisplayKind kind)
        : harness{OffScreen(SmallScreen()), Engine::DrawPolicy::EveryFrame, kind} {
        PlayerPrefsEx::Reset();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
    }

    // A pet in the store as a save `ago` seconds before now would leave it.
    static void StorePet(std::int32_t id, std::int32_t height, std::int32_t hungry, std::int64_t ago, std::int32_t bone = 0,
                         const std::string& name = "名無しのリス") {
        Client::Game::Model::CharactorParamModel(id, name, hungry, height, bone, 0).Save();
        Client::Game::Model::GrowthTimeModel(id, Now() - ago).Save();
        auto list = Client::Game::Model::IdListModel::Load();
        list.AddId(id);
    }

    static std::int64_t Now() { return Engine::Clock::Main().UnixSeconds(); }

protected:

    // Loads the scene and runs until its start-up has faded in.
    void Start() {
        harness.world().LoadScene("MainScene");
        harness.RunSeconds(1.0f);
    }

    // The pause step, as when the game goes to the background, and its flush.
    void SavePause() {
        harness.runtime().loop().SetPaused(true);
        PlayerPrefsEx::Save();
        harness.runtime().loop().SetPaused(false);
    }

    // As the player leaving and coming back `later` seconds on: the pause step saves,
    // the clock moves on, the process starts over.
    void ComeBackLater(double later) {
        harness.runtime().loop().SetPaused(true);
        PlayerPrefsEx::Save();
        Engine::Clock::Main().Advance(later);
        harness.world().Clear();
        Client::Framework::Boot::ResetProcess();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        Start();
    }

    MainScene& Scene() { return *harness.world().FindObjectOfType<MainScene>(); }
    std::string StateName() { return Scene().CurrentStateName(); }
    std::vector<CatActor*> Herd() { return Client::Game::Actor::ObjectManager::Instance().GetCharaList(); }

    Engine::GameObject* Object(const std::string& pathEnd) { return harness.FindEndingWith(pathEnd); }
    bool Shown(const std::string& pathEnd) {
        Engine::GameObject* object = Object(pathEnd);
        return object && object->activeInHierarchy();
    }
    std::string TextOf(const std::string& pathEnd) {
        Engine::GameObject* object = Object(pathEnd);
        auto* text = object ? object->GetComponent<Engine::Text>() : nullptr;
        return text ? text->text() : std::string("<no text at " + pathEnd + ">");
    }
    std::string Message() { return TextOf("MessageDialog/Message"); }

    // Clicks a control and lets its dialog animations run out.
    void Click(const std::string& pathEnd, float settle = 0.6f) {
        ASSERT_TRUE(harness.Click(pathEnd)) << pathEnd;
        harness.RunSeconds(settle);
    }
    void CloseMessage() { Click("MessageDialog/OkButton"); }
    void TapPet(std::int32_t id) {
        auto where = Client::Game::View::PetScreenPoint(id);
        ASSERT_TRUE(where) << "pet " << id << " is not on the screen";
        harness.Tap(*where);
    }

    // Half the layout's size on each side: the same picture, a quarter of the drawing work.
    static Engine::DisplayOptions SmallScreen() {
        Engine::DisplayOptions options;
        options.width = 320;
        options.height = 568;
        return options;
    }

    static Engine::DisplayOptions OffScreen(Engine::DisplayOptions options) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        return options;
    }

    Engine::Harness harness;
};

} // namespace Testing
