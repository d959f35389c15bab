// Every behaviour state of the pets and the acorns, registered under its name.
#pragma once

namespace Client::Game::Controller::State {

class FSMManager;

// A new instance of each, with the switch log on.
void RegisterActorStates(FSMManager& fsm);

} // namespace Client::Game::Controller::State
