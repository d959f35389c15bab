// The scene's actor registry: the herd questions, the label groups and the touch on a pet.
#include "game/actor/ObjectManager.h"

#include "game/actor/CatActor.h"
#include "game/model/GameConfig.h"

#include "framework/core/AMath.h"
#include "framework/input/InputManager.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace Client::Game::Actor {

namespace {

// A pet without a record counts as 0, which keeps it out of the top-up choice in
// GetMostHungryActor.
std::int32_t StoredHunger(const CatActor* cat) { return cat->ParamModel() ? cat->ParamModel()->hungry : 0; }

} // namespace

// These names are the pool's keys. AddActor and GetActorList both go through here, so an actor is
// found under the key it was added with.
const char* ObjectManager::NameOf(ActorType type) { return type == ActorType::Chara ? "Chara" : "Food"; }

void ObjectManager::AddActor(Base3DActor& actor, ActorType type) { actorPool.AddActor(actor, NameOf(type)); }

void ObjectManager::OnUpdate() {
    actorPool.OnUpdate();
    touchActor();
}

// Tests the first touch only, and not whether it has just begun: a finger held on a pet raises
// OnTouchObject again on each pass.
void ObjectManager::touchActor() {
    auto& input = Framework::Input::InputManager::Instance();
    if (input.touchCount() == 0) return;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Vector2 screen = input.GetTouchPosition(0);
    const auto hit = Engine::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0.0f}));
    if (!hit) return;
    Engine::GameObject* parent = hit->collider->gameObject().parent();
    if (!parent) return;
    if (auto* cat = parent->GetComponent<CatActor>()) cat->OnTouchObject();
}

ObjectManager::ActorList* ObjectManager::GetActorList(ActorType type) { return actorPool.Find(NameOf(type)); }

// The cast gives null for a gone entry as well as for an actor that is no pet, so one test skips
// both.
std::vector<CatActor*> ObjectManager::GetCharaList() {
    std::vector<CatActor*> pets;
    if (ActorList* list = GetActorList(ActorType::Chara)) {
        for (const auto& entry : *list)
            if (auto* cat = dynamic_cast<CatActor*>(entry.get())) pets.push_back(cat);
    }
    return pets;
}

// Counts positions in the live list, gone entries included, so an index can differ from
// GetCharaList's. With {gone, A}, index 0 gives nullptr and index 1 gives A.
CatActor* ObjectManager::GetActorByIndex(int index) {
    ActorList* list = GetActorList(ActorType::Chara);
    // Out of range is the caller's fault; answering none beats reading past the list.
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
    return dynamic_cast<CatActor*>((*list)[static_cast<std::size_t>(index)].get());
}

// Skips pets without a record; if two share an id, the first listed wins.
CatActor* ObjectManager::GetActorByModelId(std::int32_t id) {
    for (CatActor* cat : GetCharaList())
        if (cat->ParamModel() && cat->ParamModel()->id == id) return cat;
    return nullptr;
}

CatActor* ObjectManager::GetMostHungryActor() {
    const std::vector<CatActor*> pets = GetCharaList();
    // Null when no pet was chosen yet or that pet has gone; no pet matches it then, and of two
    // pets the first is picked.
    const Base3DActor* recent = resentEatActor.get();
    if (pets.empty()) return nullptr;
    if (pets.size() == 1) return pets[0];
    // Two pets take turns.
    if (pets.size() == 2) return pets[0] == recent ? pets[1] : pets[0];

    // The stored gauge, not the drained one: a pet close to full gets its top-up first.
    std::vector<CatActor*> byHunger = pets;
    // Ascending and stable, so equal gauges keep list order and the search below stops at the
    // lowest gauge above 0. In units of HUNGRY_UNIT, gauges 0, 99 and 100 pick the 99 pet unless
    // it ate last; 0, 40 and 100 stop at 40, fail the test and fall to the random draw.
    std::stable_sort(byHunger.begin(), byHunger.end(),
                     [](const CatActor* a, const CatActor* b) { return StoredHunger(a) < StoredHunger(b); });
    auto fed =
        std::find_if(byHunger.begin(), byHunger.end(), [](const CatActor* cat) { return StoredHunger(cat) > 0; });
    if (fed != byHunger.end() && *fed != recent && StoredHunger(*fed) >= Model::GameConfig::HUNGRY_UNIT * 99)
        return *fed;
    // The draw covers the whole list, so it may land on the recent pet or on one at 0.
    const auto last = static_cast<std::int32_t>(pets.size()) - 1;
    return pets[static_cast<std::size_t>(Framework::AMath::Rand(0, last))];
}

void ObjectManager::DispName(bool toggle) {
    for (CatActor* cat : GetCharaList()) {
        cat->DispNameParam(toggle);
        if (toggle) cat->DispHungryParam(false);
    }
}

// The choice is not stored here: it reaches the pets listed at the time of the call, and one added
// later needs another call.
void ObjectManager::DispParam(bool toggle) {
    for (CatActor* cat : GetCharaList()) {
        cat->DispHungryParam(toggle);
        if (toggle) cat->DispNameParam(false);
    }
}

} // namespace Client::Game::Actor
