/*
 * Takes the game from loading to its first playable state. Once the templates are in, the id list
 * is read, the herd is built from the stored records, and the outcome picks the next state. The
 * absence is settled on the way: a pet whose gauge would have run out is marked as departed, while
 * the others are spawned and their growth added up. News of departures goes before news of growth.
 */
#include "game/scene/state/SceneStates.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthRule.h"
#include "game/model/GrowthTimeModel.h"
#include "game/scene/MainScene.h"

#include "framework/core/Utility.h"
#include "framework/resource/ResourceManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/view/Dialogs.h"
#include "log/Debug.h"
#include "log/Logger.h"
#include "save/PlayerPrefsEx.h"

#include <fmt/format.h>

#include <map>
#include <optional>

namespace Client::Game::Scene::State {

using Actor::ObjectManager;
using Model::CharactorParamModel;
using Model::GameConfig;
using Model::GrowthTimeModel;

// The listed pets' records, each read from the store once at start (or, for a pet made at
// start, never: it is in hand).
struct SceneInit::StoredHerd {
    // An empty optional records that the load found nothing, so that id is not read again.
    std::map<std::int32_t, std::optional<CharactorParamModel>> params;
    std::map<std::int32_t, std::optional<GrowthTimeModel>> times;

    // The reference points into the map, so PlaceHerd's change to a record lands in the kept copy.
    std::optional<CharactorParamModel>& Param(std::int32_t id) {
        auto found = params.find(id);
        if (found == params.end()) found = params.emplace(id, CharactorParamModel::Load(id)).first;
        return found->second;
    }
    std::optional<GrowthTimeModel>& Time(std::int32_t id) {
        auto found = times.find(id);
        if (found == times.end()) found = times.emplace(id, GrowthTimeModel::Load(id)).first;
        return found->second;
    }
};

void SceneInit::OnStart() {
    auto& resources = Framework::Resource::ResourceManager::Instance();
    resources.LoadTemplates({"Prefabs/Objects/TapEffect"});
    // Building the herd waits for this callback, which uses this state, so the state must still
    // exist by then.
    resources.ResourcesLoaded([this] { Loaded(); });
}

void SceneInit::OnUpdate() { ObjectManager::Instance().OnUpdate(); }

void SceneInit::Loaded() {
    entity->LoadIdList();
    Result result;
    {
        // What the absence did to the herd is one save point.
        PlayerPrefsEx::SavePoint savePoint;
        result = CreateCharacter();
    }
    Framework::Scene::SceneManager::Instance().FadeIn(0.5f, "ColorFadeTransition");
    const MainScene::State next = result == Result::Tutorial   ? MainScene::State::Tutorial
                                  : result == Result::GameOver ? MainScene::State::GameOver
                                                               : MainScene::State::Idle;
    Logger::Log(std::string("nextScene:") + MainScene::NameOf(next));
    entity->ChangeState(next);
}

SceneInit::Result SceneInit::CreateCharacter() {
    const std::int64_t now = Framework::Utility::GetUnixTime();
    // One pet still listed with a gauge is enough to go on with this game.
    StoredHerd stored;
    bool anyListed = false;
    for (std::int32_t id : entity->ListedIds()) {
        const auto& model = stored.Param(id);
        // Tests the gauge as stored, before the absence is taken off, and stops at the first hit;
        // PlaceHerd reads the later records.
        if ((anyListed = model && model->hungry > 0)) break;
    }
    bool fresh = false;
    if (!anyListed) {
        entity->ClearIdList();
        const MainScene::NewPet pet = entity->CreateCatData(0, GameConfig::TUTORIAL_HEIGHT);
        // Assigned, not emplaced: the search above may have kept a record for id 0, with an empty
        // gauge or none at all, which must give way to the new pet's.
        stored.params[0] = *pet.param;
        stored.times[0] = *pet.time;
        fresh = true;
    }
    std::int32_t living = 0;
    std::int32_t departed = 0;
    const std::int64_t growth = PlaceHerd(stored, now, living, departed);
    // With no pet left the departures get no message of their own: game over takes precedence.
    if (living == 0) return Result::GameOver;
    if (departed > 0) {
        entity->ShowCurrentMessage(std::to_string(departed) + "匹のリスがおなかをすかせてどこかに行ってしまいました…");
        return fresh ? Result::Tutorial : Result::Normal;
    }
    if (fresh) return Result::Tutorial;
    entity->UpdateHungry();
    // If a dialog is up after the hunger pass, the growth report gives way to it.
    if (entity->HasCurrentDialog()) return Result::Normal;
    return ReportGrowth(growth);
}

std::int64_t SceneInit::PlaceHerd(StoredHerd& stored, std::int64_t now, std::int32_t& living, std::int32_t& departed) {
    std::int64_t growth = 0;
    std::int32_t leftInStore = 0;
    for (std::int32_t id : entity->ListedIds()) {
        // A store holding more pets than a herd has room for: the first ones come, the
        // others stay in the store untouched.
        if (living >= GameConfig::MAX_COUNT) {
            ++leftInStore;
            continue;
        }
        auto& model = stored.Param(id);
        if (!model) continue;
        Debug::Log(fmt::format("Load model id:{}/height:{}/hungry:{}", id, model->height, model->hungry));
        const auto& time = stored.Time(id);
        // A pet lacking either record is passed over and counts as neither living nor departed.
        if (!time) continue;
        if (model->hungry <= 0) continue;
        // Multiplied in 64 bits, since a long absence can make a large product. A gauge of 300
        // with 300 drained leaves 0, which already means departed.
        const std::int64_t drained = std::int64_t{GameConfig::HUNGRY_DEC_PARAM} * Model::GrowthRule::Steps(*time, now);
        if (model->hungry - drained <= 0) {
            // Saved as zero so that the check above skips this pet at the next start and its
            // departure is reported once.
            model->hungry = 0;
            model->Save();
            ++departed;
            continue;
        }
        ++living;
        const std::int32_t storedHeight = model->height;
        Actor::CatActor* cat = entity->SpawnCat(std::make_shared<CharactorParamModel>(*model),
                                                std::make_shared<GrowthTimeModel>(*time));
        if (!cat) continue;
        // Growth is the height after spawning less the stored one: 1200 against 1150 adds 50
        // units.
        growth += std::int64_t{cat->GetCurrentHeight()} - storedHeight;
        ObjectManager::Instance().AddActor(*cat, ObjectManager::ActorType::Chara);
    }
    if (leftInStore > 0)
        Debug::LogWarning(fmt::format("the store lists {} more pets than a herd holds; they stay in the store",
                                      leftInStore));
    return growth;
}

SceneInit::Result SceneInit::ReportGrowth(std::int64_t growth) {
    // Nothing holds the slot here: the message takes it, and leaves it when closed.
    const double centimetres = static_cast<double>(growth) / GameConfig::HEIGHT_UNIT;
    entity->ShowCurrentMessage(fmt::format("前回から\n{:.5f}cm\n成長したよ！", centimetres));
    return Result::Normal;
}

} // namespace Client::Game::Scene::State
