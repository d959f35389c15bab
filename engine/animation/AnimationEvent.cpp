/*
 * Delivers one clip event to the receiver components of an object, in component order, and keeps a
 * throwing receiver from stopping the rest.
 */
#include "engine/animation/AnimationEvent.h"

#include "engine/core/Console.h"
#include "engine/scene/GameObject.h"

#include <exception>
#include <fmt/format.h>

namespace Engine {

void SendAnimationEvent(GameObject& object, const AnimationEvent& event) {
    // A copy: a receiver may add or remove components.
    const auto components = object.components();
    for (const auto& component : components) {
        auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component.get());
        // Checked just before each call, so a component that an earlier receiver disabled or
        // destroyed during this same event is passed over.
        if (!receiver || component->destroyRequested() || !component->isActiveAndEnabled()) continue;
        try {
            receiver->OnAnimationEvent(event.function, event.parameter);
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "animation",
                            fmt::format("event '{}' on '{}' failed: {}", event.function, object.name(), e.what()));
        } catch (...) {
            // Something thrown that is not a std::exception carries no message to report.
            Console::Report(LogLevel::Error, "animation",
                            fmt::format("event '{}' on '{}' failed", event.function, object.name()));
        }
    }
}

} // namespace Engine
