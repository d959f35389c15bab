/*
 * Gives an actor its record and parent, with a null parent passed on as none, and forwards each
 * frame to its state, if set.
 */
#include "framework/actor/Base3DActor.h"

#include "framework/actor/BaseFSM.h"

namespace Client::Framework::Actor {

void Base3DActor::Initialize(std::shared_ptr<IActorModel> model_, Engine::Transform* parent) {
    model = std::move(model_);
    destroyRequest = false;
    if (auto* object = cachedSceneObject()) object->SetParent(parent ? &parent->gameObject() : nullptr, true);
}

void Base3DActor::OnUpdate() {
    if (state) state->OnUpdate(*this);
}

} // namespace Client::Framework::Actor
