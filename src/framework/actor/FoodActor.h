// An acorn on the field: it flies from where it is thrown, lies on the ground until a pet
// has eaten it, and is then only deactivated, to be thrown again.
#pragma once

#include "framework/actor/Base3DActor.h"

#include "engine/math/Vector.h"

#include <cstdint>
#include <functional>

namespace Client::Framework::Actor {

class FoodActor : public Base3DActor {
public:
    enum class State { FoodThrow = 0, FoodIdle = 1 };
    static const char* NameOf(State state);

    FoodActor();

    // No record; under the character root; then lying on the ground.
    void Initialize(Engine::Transform* transform);
    using Base3DActor::Initialize;
    void SetActive(bool active) override;
    // The acorn object's own active flag.
    bool IsActive();
    Engine::Vector3 GetPosition() override;
    void OnThrowFinish();
    // A pet has finished eating it.
    void Eated() { ++eated; }
    void ChangeState(State next);

    std::function<void()> onThrowFinish;
    std::int32_t eated = 0;
    Engine::Vector3 targetPosition{};
};

} // namespace Client::Framework::Actor
