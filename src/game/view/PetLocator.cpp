/*
 * Finds a pet's actor by record id and projects the centre of the first box collider among its
 * direct children to the screen, giving nothing if any link in that chain is missing.
 */
#include "game/view/PetLocator.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace Client::Game::View {

std::optional<Engine::Vector2> PetScreenPoint(std::int32_t id) {
    Actor::CatActor* cat = Actor::ObjectManager::Instance().GetActorByModelId(id);
    Engine::Camera* camera = Engine::Camera::main();
    if (!cat || !camera || !cat->gameObject().activeInHierarchy()) return std::nullopt;
    // Aim at the collider the touch test casts against.
    for (const auto& child : cat->gameObject().children())
        if (const auto* box = child->GetComponent<Engine::BoxCollider>()) {
            // The centre is in the child's local space, so it becomes a world point before the
            // camera projects it.
            const Engine::Vector3 point = camera->WorldToScreenPoint(child->transform().TransformPoint(box->center));
            // A point with z at or below 0 is not in front of the camera, so its x and y would
            // mislead.
            if (point.z <= 0) return std::nullopt;
            return Engine::Vector2{point.x, point.y};
        }
    return std::nullopt;
}

} // namespace Client::Game::View
