// The registry's lists and its once-a-frame pass: every actor runs its state first, and
// only then are the ones that asked to go handed back to the object pool.
#include "framework/actor/ActorPool.h"

#include "framework/resource/ObjectPool.h"

#include <algorithm>

namespace Client::Framework::Actor {

void ActorPool::AddActor(Base3DActor& actor, const std::string& type) {
    ActorList* list = Find(type);
    if (!list) list = &objectDict.emplace_back(type, ActorList{}).second;
    list->push_back(actor.RefTo<Base3DActor>());
}

void ActorPool::DeleteActor(Base3DActor& actor, const std::string& type) {
    ActorList* list = Find(type);
    if (!list) return;
    auto listed = std::find_if(list->begin(), list->end(), [&](const auto& entry) { return entry.get() == &actor; });
    if (listed == list->end()) return;
    ObjectPool::Instance().DestroyPool(actor.gameObject());
    list->erase(listed);
}

void ActorPool::OnUpdate() {
    // Walked by index: a state that breaks the rule and adds an actor must not leave us
    // reading a reallocated list.
    for (std::size_t kind = 0; kind < objectDict.size(); ++kind) {
        for (std::size_t i = 0; i < objectDict[kind].second.size(); ++i) {
            // A handle whose object the scene has already destroyed has nothing to run.
            if (Base3DActor* actor = objectDict[kind].second[i].get()) actor->OnUpdate();
        }
    }
    // From the end, so that a removal never shifts an entry still to be looked at.
    for (auto& [type, list] : objectDict) {
        for (std::size_t i = list.size(); i-- > 0;) {
            Base3DActor* actor = list[i].get();
            if (actor && actor->IsDestory()) DeleteActor(*actor, type);
        }
    }
}

ActorPool::ActorList* ActorPool::Find(const std::string& type) {
    auto found =
        std::find_if(objectDict.begin(), objectDict.end(), [&](const auto& kind) { return kind.first == type; });
    return found == objectDict.end() ? nullptr : &found->second;
}

} // namespace Client::Framework::Actor
