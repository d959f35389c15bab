// The scene's registry of actor behaviour states, keyed by name, and the one place where
// any actor switches state.
#pragma once

#include "framework/actor/Base3DActor.h"
#include "framework/actor/BaseFSM.h"
#include "framework/actor/IActorStateMachine.h"
#include "framework/core/Singletons.h"

#include <map>
#include <memory>
#include <string>

namespace Client::Game::Controller::State {

// The framework's actors (the acorn) reach it as the scene's IActorStateMachine.
class FSMManager : public Framework::SceneSingleton<FSMManager>, public Framework::Actor::IActorStateMachine {
public:
    using BaseFSM = Framework::Actor::BaseFSM;
    using Base3DActor = Framework::Actor::Base3DActor;

    // A second registration under a key replaces the first.
    template <class T>
    void AddState(const std::string& key, std::shared_ptr<T> fsm) {
        fsmList[key] = std::move(fsm);
    }
    // False for the empty key, whatever is registered under it.
    bool IsState(const std::string& key) const { return !key.empty() && fsmList.contains(key); }
    BaseFSM* GetState(const std::string& key) const;
    // Ends the actor's state, then stores and starts the one under `key`. A start may
    // switch again at once; the nested switch ends the state whose start is running.
    void ChangeState(Base3DActor& actor, const std::string& key) override;
    // The switch log line "[uniqId] State.func", in a development build with logging on.
    void _debugPrintf(const Base3DActor& actor, const std::string& func) const;

    bool logging = false;
    std::map<std::string, std::shared_ptr<BaseFSM>> fsmList;
};

} // namespace Client::Game::Controller::State
