// The colour fade's time steps and its full-screen cover.
#include "framework/scene/SceneTransitions/ColorFadeTransition.h"

#include "engine/core/Time.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Client::Framework::Scene {

void ColorFadeTransition::Awake() {
    colorTexture = Engine::Texture::Solid(32, 32, Engine::Color::White(), "ColorFade");
    _cover = &gameObject().AddComponent<Engine::ScreenCover>();
    ShowCover();
}

void ColorFadeTransition::ShowCover() {
    if (_cover) _cover->color = {FadeColor.r, FadeColor.g, FadeColor.b, fadeAlpha};
}

float ColorFadeTransition::Advance() {
    CurrentTime = std::min(CurrentTime + Engine::Time::Main().deltaTime(), TargetTime);
    // A zero-length fade is over at once: it shows its end value rather than 0/0.
    if (TargetTime <= 0.0f) return 1.0f;
    return std::clamp(CurrentTime / TargetTime, 0.0f, 1.0f);
}

void ColorFadeTransition::OnFadeOut() {
    fadeAlpha = Advance();
    ShowCover();
}

void ColorFadeTransition::OnFadeIn() {
    fadeAlpha = 1.0f - Advance();
    ShowCover();
}

} // namespace Client::Framework::Scene
