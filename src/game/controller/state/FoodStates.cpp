/*
 * Runs an acorn from throw to removal. FoodThrow picks a landing point and starts a tween, whose
 * completion moves the acorn on to FoodIdle. FoodIdle then polls the `eated` counter and hides the
 * object once it is above zero.
 */
#include "game/controller/state/FoodStates.h"

#include "framework/actor/FoodActor.h"
#include "framework/core/AMath.h"

#include "engine/tween/TweenManager.h"

namespace Client::Game::Controller::State {

using Framework::AMath;
using Framework::Actor::FoodActor;

void FoodThrow::OnStart(Framework::Actor::Base3DActor& self) {
    auto& food = static_cast<FoodActor&>(self);
    food.eated = 0;
    const float tiltX = AMath::FRand(-90, 40, 1000);
    const float tiltZ = AMath::FRand(-60, 0, 1000);
    food.gameObject().transform().SetLocalEulerAngles({tiltX, 0, tiltZ});
    // The landing strip is the nearest fifth of the field's depth, and its half width starts at
    // 200 on the near edge.
    const float z = AMath::FRand(-1500, -900, 1000);
    const float h = AMath::Liner(z, -1500, 1500, 200, 1000);
    const float x = AMath::FRand(-h, h, 1000);
    // Set before the flight starts; CatIdle aims pets at this point.
    food.targetPosition = {x, 0, z};
    // The completion finds the acorn through a handle: it may be gone by then.
    Engine::Ref<FoodActor> acorn = food.RefTo<FoodActor>();
    Engine::TweenOptions options;
    options.ease = Engine::Ease::OutQuint;
    options.onComplete = [acorn] {
        if (FoodActor* landed = acorn.get()) {
            landed->OnThrowFinish();
            landed->ChangeState(FoodActor::State::FoodIdle);
        }
    };
    Engine::TweenManager::Shared().MoveLocal(food.gameObject(), food.targetPosition, 1.0f, options);
}

void FoodIdle::OnUpdate(Framework::Actor::Base3DActor& self) {
    auto& food = static_cast<FoodActor&>(self);
    if (food.eated <= 0) return;
    // Cleared before hiding, so the acorn does not count as eaten if it is activated again.
    food.eated = 0;
    food.gameObject().SetActive(false);
}

} // namespace Client::Game::Controller::State
