// A scene's own named-state machine, owned and driven by the scene's root component.
// Separate from the actors' state machine. A failed registration or lookup throws: it
// ends the current operation, and the frame loop reports it.
#pragma once

#include "log/Debug.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Client::Framework::Scene {

template <class T>
class FSMState {
public:
    virtual ~FSMState() = default;

    // Entry.
    virtual void OnStart() = 0;
    // Once per update of the owner.
    virtual void OnUpdate() = 0;
    // Exit.
    virtual void OnDestroy() = 0;

    void RegisterEntity(T* owner) { entity = owner; }

    std::string stateName;
    T* entity = nullptr;
};

template <class T>
class SceneFSMController {
public:
    explicit SceneFSMController(T* owner) : Owner(owner) {}

    // Registers the state under a name; a name taken already throws.
    FSMState<T>* RegisterState(const std::string& state_name, std::shared_ptr<FSMState<T>> state) {
        state->RegisterEntity(Owner);
        if (!stateRef.emplace(state_name, state).second)
            throw std::invalid_argument("SceneFSMController: state [" + state_name + "] is registered already");
        state->stateName = state_name;
        return state.get();
    }
    void UnregisterState(const FSMState<T>& state) { stateRef.erase(state.stateName); }

    // A name that was never registered throws; nothing changes.
    void ChangeState(const std::string& state_name) {
        auto found = stateRef.find(state_name);
        if (found == stateRef.end()) throw std::out_of_range("SceneFSMController: no state [" + state_name + "]");
        ChangeState(found->second.get());
    }
    void ChangeState(FSMState<T>* NewState) {
        PreviousState = CurrentState;
        if (CurrentState) CurrentState->OnDestroy();
        CurrentState = NewState;
        if (NewState) {
            Debug::Log(NewState->stateName);
            NewState->OnStart();
        }
    }
    void RevertToPreviousState() {
        if (PreviousState) ChangeState(PreviousState);
    }
    void OnUpdate() {
        if (CurrentState) CurrentState->OnUpdate();
    }
    // The owner's wake step: forget the states without calling them.
    void Awake() {
        CurrentState = nullptr;
        PreviousState = nullptr;
    }

    T* Owner;
    FSMState<T>* CurrentState = nullptr;
    FSMState<T>* PreviousState = nullptr;
    std::map<std::string, std::shared_ptr<FSMState<T>>> stateRef;
};

} // namespace Client::Framework::Scene
