// Who is in the herd: pets whose gauge has run out leave, bones turn into newcomers.
#include "game/scene/MainScene.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"

#include "framework/core/AMath.h"
#include "framework/resource/ObjectPool.h"
#include "framework/core/Utility.h"
#include "framework/view/Dialogs.h"

#include "engine/ui/EventSystem.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <algorithm>

namespace Client::Game::Scene {

using Actor::CatActor;
using Actor::ObjectManager;
using Model::CharactorParamModel;
using Model::GameConfig;
using Model::GrowthTimeModel;

// Works through the herd once. A pet with an empty gauge leaves, and its bones bring nobody; the
// others may trade their bones. The outcome is settled after the loop, from the totals: game over
// if all have left, otherwise the messages and the newcomers.
void MainScene::UpdateHungry() {
    // Leavers, bones handed out and the newcomers they bring are one save point.
    PlayerPrefsEx::SavePoint savePoint;
    auto& registry = ObjectManager::Instance();
    // A copy, so the loop and n stay fixed whatever SelfDestroyRequest does to the registry's
    // list. Leavers still count in n, so their room is not filled in this pass.
    const std::vector<CatActor*> herd = registry.GetCharaList();
    const auto n = static_cast<std::int32_t>(herd.size());
    std::string departedNames;
    std::int32_t departed = 0;
    std::int64_t newcomers = 0;
    for (CatActor* cat : herd) {
        if (!cat->ParamModel()) continue;
        CharactorParamModel& model = *cat->ParamModel();
        if (cat->GetCurrentHungry() <= 0) {
            departedNames += (departed == 0 ? "" : "、") + model.name;
            model.hungry = 0;
            model.Save();
            cat->DispNameParam(false);
            cat->DispHungryParam(false);
            cat->SelfDestroyRequest(true);
            ++departed;
        } else if (model.bone >= 1 && newcomers + 1 + n <= GameConfig::MAX_COUNT) {
            Debug::Log("bone & Clear before!! bone:" + std::to_string(model.bone) + " / log:" + std::to_string(model.boneLog));
            // The condition above asks only for room for one more, so a pet with several bones can
            // overshoot the limit. All its bones are spent here, and the total is cut after the
            // loop.
            newcomers += model.bone;
            model.bone = 0;
            model.Save();
            Debug::Log("bone & Clear!! bone:" + std::to_string(model.bone) + " / log:" + std::to_string(model.boneLog));
        }
    }
    // With a limit of 10, a herd of 8 and 5 bones, 5 + 8 = 13 is too many, so 2 come. A herd
    // already over the limit gives a negative count, which the check before CreateNewcomers stops.
    if (newcomers + n > GameConfig::MAX_COUNT) newcomers = GameConfig::MAX_COUNT - n;
    if (departed > 0) {
        // If all n left, none of them reached the bone branch, so returning here drops no
        // newcomers. An empty herd has no leavers and does not end the game.
        if (departed >= n) {
            ChangeState(State::GameOver);
            return;
        }
        ShowDepartures(departedNames);
    }
    if (newcomers <= 0) return;
    CreateNewcomers(static_cast<std::int32_t>(newcomers), n);
    UpdateDispName();
    ShowCurrentMessage("リスの子供がやってきました！名前をつけてあげましょう！");
}

void MainScene::ShowDepartures(const std::string& names) {
    ShowCurrentMessage(names + "がおなかをすかせてどこかに行ってしまいました…");
}

void MainScene::CreateNewcomers(std::int32_t count, std::int32_t herdSize) {
    for (std::int32_t i = 0; i < count; ++i) {
        // The search restarts from herdSize each time and relies on CreateCatData having listed
        // the previous id: with 0, 1, 2 and 4 taken and a herd of 3, two newcomers get 3 and 5.
        const std::int32_t id = NextFreeId(herdSize);
        const std::int32_t height =
            GameConfig::DEFAULT_HEIGHT + Framework::AMath::Rand(-GameConfig::RANDOM_HEIGHT, GameConfig::RANDOM_HEIGHT);
        NewPet pet = CreateCatData(id, height);
        CatActor* cat = SpawnCat(std::move(pet.param), std::move(pet.time));
        if (cat) ObjectManager::Instance().AddActor(*cat, ObjectManager::ActorType::Chara);
    }
}

std::int32_t MainScene::NextFreeId(std::int32_t from) const {
    const auto& ids = idListModel.idList;
    std::int32_t id = from;
    while (std::find(ids.begin(), ids.end(), id) != ids.end()) ++id;
    return id;
}

CatActor* MainScene::SpawnCat(std::shared_ptr<CharactorParamModel> model, std::shared_ptr<GrowthTimeModel> time) {
    CatActor* cat = Framework::ObjectPool::Instance().CreateObject<CatActor>(_parts.catTemplate);
    if (!cat) {
        Debug::LogError("the pet template made no pet");
        return nullptr;
    }
    Engine::Transform* root = _parts.charaRoot ? &_parts.charaRoot->transform() : nullptr;
    Engine::Transform* labels = _parts.uiRoot ? &_parts.uiRoot->transform() : nullptr;
    cat->Initialize(std::move(model), std::move(time), root, labels);
    cat->gameObject().SetActive(true);
    // A press that landed on the UI (a button, a toggle, a dialog's panel) is the UI's, not
    // the pet's behind it; the dialogs' dim lets presses through.
    cat->SetOnTouched([this](CatActor& touched) {
        // The handler holds a bare pointer to the scene, so the scene must still exist whenever a
        // pet is touched.
        if (!Engine::EventSystem::PressOnUi()) OnTouchedActor(touched);
    });
    cat->UpdateHeight(cat->GetCurrentHeight());
    return cat;
}

MainScene::NewPet MainScene::CreateCatData(std::int32_t id, std::int32_t initHeight) {
    PlayerPrefsEx::SavePoint savePoint;
    using Framework::Utility;
    // The second as the store keeps it, so that the record in hand is the one a load would give.
    const std::int64_t now = Utility::FromStoredTime(Utility::ToStoredTime(Utility::GetUnixTime()));
    NewPet pet{std::make_shared<CharactorParamModel>(id, "名無しのリス", GameConfig::DEFAULT_HUNGRY, initHeight, 0, 0),
               std::make_shared<GrowthTimeModel>(id, now)};
    pet.param->Save();
    pet.time->Save();
    idListModel.AddId(id);
    return pet;
}

// Runs after newcomers join, so that the label choice in force is applied again with them in the
// herd. The name toggle wins if both are set.
void MainScene::UpdateDispName() {
    if (dispNameToggle) OnClickedNameToggle(true);
    else if (dispHungryToggle) OnClickedParamToggle(true);
}

} // namespace Client::Game::Scene
