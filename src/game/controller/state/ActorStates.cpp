/*
 * Fills the machine with one instance per state, which all actors in that state share, so a state
 * must keep per-actor data in the actor it is handed. The keys must match the names ChangeState is
 * called with.
 */
#include "game/controller/state/ActorStates.h"

#include "game/controller/state/CatStates.h"
#include "game/controller/state/FSMManager.h"
#include "game/controller/state/FoodStates.h"

namespace Client::Game::Controller::State {

void RegisterActorStates(FSMManager& fsm) {
    fsm.AddState("CatInit", std::make_shared<CatInit>());
    fsm.AddState("CatIdle", std::make_shared<CatIdle>());
    fsm.AddState("CatMove", std::make_shared<CatMove>());
    fsm.AddState("CatEat", std::make_shared<CatEat>());
    fsm.AddState("CatEatEnd", std::make_shared<CatEatEnd>());
    fsm.AddState("CatTouch", std::make_shared<CatTouch>());
    fsm.AddState("FoodThrow", std::make_shared<FoodThrow>());
    fsm.AddState("FoodIdle", std::make_shared<FoodIdle>());
}

} // namespace Client::Game::Controller::State
