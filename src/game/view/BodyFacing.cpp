#include "game/view/BodyFacing.h"

#include "engine/camera/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace Client::Game::View {

void BodyFacing::Update() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Transform& view = camera->gameObject().transform();
    gameObject().transform().SetRotation(view.rotation());
    Engine::GameObject* pet = heading.get();
    auto* body = gameObject().GetComponent<Engine::SpriteRenderer>();
    if (!pet || !body) return;
    // The pictures face right; a heading with a leftward share on the screen mirrors them.
    const float side = Engine::Vector3::Dot(pet->transform().forward(), view.right());
    if (side < -0.01f) body->SetFlipX(true);
    else if (side > 0.01f) body->SetFlipX(false);
}

} // namespace Client::Game::View
