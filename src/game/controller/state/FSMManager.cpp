#include "game/controller/state/FSMManager.h"

#include "log/Debug.h"

#include <fmt/format.h>

namespace Client::Game::Controller::State {

namespace {

// Set before main, so the scene's machine is found (or made) the first time an actor asks.
[[maybe_unused]] const bool kNamedAsSceneMachine = (Framework::Actor::IActorStateMachine::sceneFinder =
                                                        []() -> Framework::Actor::IActorStateMachine& {
                                                            return FSMManager::Instance();
                                                        },
                                                    true);

} // namespace

FSMManager::BaseFSM* FSMManager::GetState(const std::string& key) const {
    auto found = fsmList.find(key);
    return found == fsmList.end() ? nullptr : found->second.get();
}

void FSMManager::ChangeState(Base3DActor& actor, const std::string& key) {
    if (actor.state) {
        _debugPrintf(actor, "OnDestroy");
        actor.state->OnDestroy(actor);
    }
    actor.state = GetState(key);
    if (!actor.state) {
        // Every caller passes a registered key; an unknown one leaves the actor idle
        // rather than pointing at nothing.
        Debug::LogError("FSMManager: no state [" + key + "]");
        return;
    }
    _debugPrintf(actor, "OnStart");
    actor.state->OnStart(actor);
}

void FSMManager::_debugPrintf(const Base3DActor& actor, const std::string& func) const {
    if (!Debug::isDebugBuild() || !logging || !actor.state) return;
    Debug::Log(fmt::format("[{0}] {1}.{2}", actor.uniqId, actor.state->stateName(), func));
}

} // namespace Client::Game::Controller::State
