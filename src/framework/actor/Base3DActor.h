// Every moving thing on the field, pets and acorns alike: an id, the current behaviour
// state, the record (the game's pet record; none for acorns) and a request to be removed.
#pragma once

#include "framework/core/TransformBehaviour.h"
#include "framework/actor/IActorModel.h"

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

namespace Client::Framework::Actor {

class BaseFSM;

class Base3DActor : public View::TransformBehaviour {
public:
    Base3DActor() : uniqId(incrementId++) {}

    // Stores the record, clears the removal request and puts the actor under `parent`.
    virtual void Initialize(std::shared_ptr<IActorModel> model, Engine::Transform* parent);
    using TransformBehaviour::Initialize;
    // Runs the current state's per-frame step.
    virtual void OnUpdate();
    virtual bool IsDestory() { return destroyRequest; }
    virtual Engine::Vector3 GetPosition() { return {}; }
    virtual void SelfDestroyRequest(bool request) { destroyRequest = request; }
    virtual void OnTouchObject() {}

    // The next id to hand out; the first actor of the program gets 1.
    static inline std::int32_t incrementId = 1;
    std::int32_t uniqId;
    // Set only by FSMManager::ChangeState.
    BaseFSM* state = nullptr;
    std::shared_ptr<IActorModel> model;
    bool destroyRequest = false;
};

} // namespace Client::Framework::Actor
