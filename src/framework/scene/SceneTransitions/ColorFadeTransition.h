// The colour fade: a full-screen cover in FadeColor whose opacity follows the fade
// linearly, laid over everything else by the renderer (an Engine::ScreenCover).
#pragma once

#include "engine/math/Color.h"
#include "framework/scene/SceneTransitions/SceneTransition.h"

#include <memory>

namespace Engine {
class ScreenCover;
class Texture;
}

namespace Client::Framework::Scene {

class ColorFadeTransition : public SceneTransition {
public:
    void OnFadeIn() override;
    void OnFadeOut() override;

    // Stretched over the screen under the tint; the black tint hides its own pixels.
    std::shared_ptr<Engine::Texture> colorTexture;
    // 0 clear to 1 opaque.
    float fadeAlpha = 0.0f;
    // Only r, g and b are used; the opacity is fadeAlpha.
    Engine::Color FadeColor{0.0f, 0.0f, 0.0f, 1.0f};

protected:
    // Called when the component wakes: makes the cover's texture and the cover.
    void Awake() override;

private:
    // Advances the fade by one frame and returns how far it has got, 0 to 1.
    float Advance();
    // The cover follows fadeAlpha and FadeColor.
    void ShowCover();

    Engine::ScreenCover* _cover = nullptr;
};

} // namespace Client::Framework::Scene
