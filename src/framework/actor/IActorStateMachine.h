// The scene's actor state machine as the framework's actors see it. The game's FSMManager is
// the one machine; it names itself here, so that an acorn can switch state without the
// framework knowing the game.
#pragma once

#include <stdexcept>
#include <string>

namespace Client::Framework::Actor {

class Base3DActor;

class IActorStateMachine {
public:
    virtual ~IActorStateMachine() = default;

    // Ends the actor's state, then starts the one registered under `key`.
    virtual void ChangeState(Base3DActor& actor, const std::string& key) = 0;

    // The scene's machine, found (or made) by the game's finder. Without a finder there is no
    // machine to ask: a logic error, caught and reported by the frame loop like any failed step.
    static IActorStateMachine& Scene();

    using Finder = IActorStateMachine& (*)();
    // A plain pointer, so that it is set before any dynamic initialisation may read it.
    static inline Finder sceneFinder = nullptr;
};

inline IActorStateMachine& IActorStateMachine::Scene() {
    if (!sceneFinder) throw std::logic_error("IActorStateMachine: the scene has no actor state machine");
    return sceneFinder();
}

} // namespace Client::Framework::Actor
