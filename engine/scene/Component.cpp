/*
 * Gives components their name and active state, and hands their routines to the world's scheduler.
 */
#include "engine/scene/Component.h"

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace Engine {

const std::string& Component::name() const {
    static const std::string detached = "(detached)";
    return owner_ ? owner_->name() : detached;
}

void Component::Update() {}

void Component::OnGUI() {}

bool Component::isActiveAndEnabled() const {
    return owner_ && !removed_ && owner_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    // A routine refused here is destroyed without any of its body having run, since its coroutine
    // starts suspended.
    if (!owner_ || destroyRequested_ || removed_) return;
    owner_->world().routines().Start(weak_from_this(), std::move(routine));
}

} // namespace Engine
