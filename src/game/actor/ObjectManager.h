// The scene's registry of actors: the kinds, the herd questions the game asks (a pet by
// index or record id, the pet for the next acorn), the label groups, and touches on pets.
#pragma once

#include "framework/actor/ActorPool.h"
#include "framework/core/Singletons.h"

#include <cstdint>
#include <vector>

namespace Client::Game::Actor {

class CatActor;

class ObjectManager : public Framework::SceneSingleton<ObjectManager> {
public:
    using Base3DActor = Framework::Actor::Base3DActor;
    using ActorList = Framework::Actor::ActorPool::ActorList;

    enum class ActorType { Chara = 0, Food = 1 };
    static const char* NameOf(ActorType type);

    void Initialize() override {}
    void AddActor(Base3DActor& actor, ActorType type);
    // The registry's pass, then the touch test.
    void OnUpdate();
    // A touch on a pet's collider (a direct child of the pet) raises the pet's touch.
    void touchActor();

    // The live list itself, or nullptr when no actor of the kind was ever added.
    ActorList* GetActorList(ActorType type);
    // The pets now listed, in list order (a snapshot; gone entries are left out).
    std::vector<CatActor*> GetCharaList();
    CatActor* GetActorByIndex(int index);
    CatActor* GetActorByModelId(std::int32_t id);
    // The pet that should get the next acorn, or nullptr with no pets.
    CatActor* GetMostHungryActor();

    // Switching one label group on switches the other off; off leaves the other alone.
    void DispName(bool toggle);
    void DispParam(bool toggle);

    Framework::Actor::ActorPool actorPool;
    // The pet chosen for the latest acorn; the main scene writes it.
    Engine::Ref<Base3DActor> resentEatActor;
};

} // namespace Client::Game::Actor
