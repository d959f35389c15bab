// The colour fade's time steps and its full-screen cover.
#include "framework/scene/SceneTransitions/ColorFadeTransition.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Client::Framework::Scene {

void ColorFadeTransition::Awake() { colorTexture = Engine::Texture::Solid(32, 32, Engine::Color::White(), "ColorFade"); }

float ColorFadeTransition::Advance() {
    CurrentTime = std::min(CurrentTime + Engine::Time::Main().deltaTime(), TargetTime);
    // A zero-length fade is over at once: it shows its end value rather than 0/0.
    if (TargetTime <= 0.0f) return 1.0f;
    return std::clamp(CurrentTime / TargetTime, 0.0f, 1.0f);
}

void ColorFadeTransition::OnFadeOut() { fadeAlpha = Advance(); }

void ColorFadeTransition::OnFadeIn() { fadeAlpha = 1.0f - Advance(); }

void ColorFadeTransition::OnGUI() {
    if (fadeAlpha <= 0.0f) return;
    // Without an open GUI frame (no GUI system, as in most tests) there is nothing to draw into.
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || !context->WithinFrameScope) return;
    const ImU32 tint = ImGui::ColorConvertFloat4ToU32({FadeColor.r, FadeColor.g, FadeColor.b, fadeAlpha});
    const ImVec2 screen{static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height())};
    ImGui::GetForegroundDrawList()->AddRectFilled({0.0f, 0.0f}, screen, tint);
}

} // namespace Client::Framework::Scene
