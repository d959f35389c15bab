// The effect shown at every new touch: a ring on the UI canvas that grows, fades and hides
// itself. Finished effects are reused, so the list only grows to the most seen at once.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/view/AnimationObserver.h"

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace Engine {
class Camera;
}

namespace Client::Game::Controller {

class TapEffectManager : public Framework::SceneSingleton<TapEffectManager> {
public:
    // The state of the effect's animator that plays it; its clip hides the effect at its end.
    static constexpr const char* StartState = "Start";

    // The resource path of the effect template (loaded by the main scene's start-up).
    std::string effectTemplateName;
    // The camera of the UI canvas. None for a canvas drawn straight over the screen, whose
    // units are the screen's: the effect then goes to the touch's screen point itself.
    Engine::Ref<Engine::Camera> uiCamera;
    // Every effect made so far, in order; an inactive one is free for the next touch.
    std::vector<Engine::Ref<Framework::View::AnimationObserver>> touchEffectList;

    // A tap as the pointer reports it; the effect follows touches, not taps.
    void OnTap(Engine::Vector2 /*screen*/) {}

protected:
    // Every frame: on a touch that began, shows a free effect (or a new one) at the touch.
    void Update() override;

private:
    Framework::View::AnimationObserver* FreeEffect();
    Framework::View::AnimationObserver* CreateEffect();
    // Where the effect goes, in screen pixels, origin bottom-left.
    Engine::Vector2 TouchScreenPoint() const;
};

} // namespace Client::Game::Controller
