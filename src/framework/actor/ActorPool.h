// The live actors, one list per kind, and the once-a-frame pass that runs each actor's
// state and then removes those that asked to go.
#pragma once

#include "framework/actor/Base3DActor.h"

#include "engine/scene/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace Client::Framework::Actor {

class ActorPool {
public:
    using ActorList = std::vector<Engine::Ref<Base3DActor>>;

    // Appends; the kind's list is made on first use and kept even when it empties.
    void AddActor(Base3DActor& actor, const std::string& type);
    // Hands a listed actor's object back to the object pool and drops its first entry.
    void DeleteActor(Base3DActor& actor, const std::string& type);
    // Every actor's state in kind order, then the removals, each list walked from its end.
    void OnUpdate();
    // The kind's live list, or nullptr when no actor of it was ever added.
    ActorList* Find(const std::string& type);

    // Kinds in the order they were first used.
    std::vector<std::pair<std::string, ActorList>> objectDict;
};

} // namespace Client::Framework::Actor
