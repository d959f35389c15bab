// The pet's six states: idling and looking about, moving (a wander or a run to an acorn),
// eating, the commit after eating, and the reaction to a touch. Each works on the CatActor
// it is handed; every timer, target and flag lives in that pet.
#pragma once

#include "framework/actor/BaseFSM.h"

namespace Client::Game::Controller::State {

// Kept for completeness: no flow of the game enters it, pets start in CatIdle.
class CatInit : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
};

// The hub: waits out a random time, then looks about or sets off; an acorn listed for the
// pet sends it running at once.
class CatIdle : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
    void OnDestroy(Framework::Actor::Base3DActor& self) override;
};

// A straight, linear move to the pet's target; then eating if an acorn waits there.
class CatMove : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
};

// 1.5 s facing the acorn, then the acorn is eaten.
class CatEat : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
    void OnDestroy(Framework::Actor::Base3DActor& self) override;
};

// Counts the acorn and commits the fuller gauge, once per acorn.
class CatEatEnd : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnDestroy(Framework::Actor::Base3DActor& self) override;
};

// One reaction clip, played to its end.
class CatTouch : public Framework::Actor::BaseFSM {
public:
    void OnStart(Framework::Actor::Base3DActor& self) override;
    void OnUpdate(Framework::Actor::Base3DActor& self) override;
    void OnDestroy(Framework::Actor::Base3DActor& self) override;
};

} // namespace Client::Game::Controller::State
