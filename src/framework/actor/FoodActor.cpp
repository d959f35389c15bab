/*
 * Ties an acorn to its scene object and the state machine: Initialize gives no record and starts
 * FoodIdle, and ChangeState turns the enum into the machine's key.
 */
#include "framework/actor/FoodActor.h"

#include "framework/actor/IActorStateMachine.h"

namespace Client::Framework::Actor {

const char* FoodActor::NameOf(State state) { return state == State::FoodThrow ? "FoodThrow" : "FoodIdle"; }

FoodActor::FoodActor() : onThrowFinish([] {}) {}

void FoodActor::Initialize(Engine::Transform* transform) {
    Base3DActor::Initialize(nullptr, transform);
    ChangeState(State::FoodIdle);
}

void FoodActor::SetActive(bool active) { gameObject().SetActive(active); }

bool FoodActor::IsActive() { return gameObject().activeSelf(); }

Engine::Vector3 FoodActor::GetPosition() { return gameObject().transform().localPosition(); }

void FoodActor::OnThrowFinish() {
    // The member is public and may have been emptied since construction; calling an empty
    // std::function throws.
    if (onThrowFinish) onThrowFinish();
}

void FoodActor::ChangeState(State next) {
    IActorStateMachine::Scene().ChangeState(*this, NameOf(next));
}

} // namespace Client::Framework::Actor
