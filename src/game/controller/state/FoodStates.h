// The acorn's two states: the throw (a one-second flight to a random landing point near the
// field's near side) and lying on the ground until eaten.
#pragma once

#include "framework/actor/BaseFSM.h"

namespace Client::Game::Controller::State {

class FoodThrow : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
};

class FoodIdle : public Framework::Actor::BaseFSM {
public:
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
};

} // namespace Client::Game::Controller::State
