// Showing and reusing the tap effects.
#include "game/controller/TapEffectManager.h"

#include "framework/input/InputManager.h"
#include "framework/resource/ResourceManager.h"

#include "engine/camera/Camera.h"
#include "engine/resource/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "log/Debug.h"

namespace Client::Game::Controller {

using Framework::Input::InputManager;
using Framework::View::AnimationObserver;

// Reacts only in the Began phase, so holding or moving a finger starts no further effects. If no
// effect can be found or made, the touch simply shows none.
void TapEffectManager::Update() {
    if (InputManager::Instance().phase() != InputManager::Touch::Began) return;
    AnimationObserver* effect = FreeEffect();
    if (!effect) effect = CreateEffect();
    if (!effect) return;
    // Being active is also what marks the effect as taken, so FreeEffect will not hand it out
    // again until it is hidden.
    effect->gameObject().SetActive(true);
    if (auto* rect = effect->gameObject().GetComponent<Engine::RectTransform>())
        rect->SetPivotScreenPosition(TouchScreenPoint());
    // A reused effect has already played to its end, so it is sent back to the start state each
    // time.
    effect->Play(StartState);
}

// Returns the first inactive effect in creation order. Entries whose effect has gone are passed
// over but stay in the list.
AnimationObserver* TapEffectManager::FreeEffect() {
    for (const auto& entry : touchEffectList)
        if (AnimationObserver* effect = entry.get(); effect && !effect->gameObject().activeSelf()) return effect;
    return nullptr;
}

// Returns nullptr, after logging, when the template is not available or its instance has no
// AnimationObserver.
AnimationObserver* TapEffectManager::CreateEffect() {
    auto effectTemplate = Framework::Resource::ResourceManager::Instance().Get<Engine::Template>(effectTemplateName);
    if (!effectTemplate) {
        Debug::LogError("[" + effectTemplateName + "] is no tap effect template");
        return nullptr;
    }
    Engine::GameObject& object = effectTemplate->Instantiate(gameObject().world());
    object.SetParent(&gameObject(), false);
    auto* effect = object.GetComponent<AnimationObserver>();
    if (!effect) {
        Debug::LogError("Expected to find component of type AnimationObserver but found none", &object);
        return nullptr;
    }
    // Only an effect with an observer is listed, which lets FreeEffect offer it for later touches.
    touchEffectList.push_back(effect->RefTo<AnimationObserver>());
    return effect;
}

// Both paths read touch 0, so the effect is placed at the first touch.
Engine::Vector2 TapEffectManager::TouchScreenPoint() const {
    const InputManager& input = InputManager::Instance();
    Engine::Camera* camera = uiCamera.get();
    if (!camera) return input.GetTouchPosition(0);
    // Into the UI camera's world and back: the point on its canvas plane under the touch.
    const Engine::Vector2 world = input.GetTouchScreenPosition(0, camera);
    const Engine::Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
    return {screen.x, screen.y};
}

} // namespace Client::Game::Controller
