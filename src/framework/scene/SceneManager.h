// Moves the game from one scene to the next behind a full-screen fade. The leaving scene
// calls Load (fade out, then load); the arriving scene calls FadeIn when it is ready.
#pragma once

#include "engine/scene/Ref.h"
#include "framework/core/Singletons.h"
#include "framework/scene/SceneTransitions/SceneTransition.h"

#include <map>
#include <string>

namespace Engine {
class GameObject;
}

namespace Client::Framework::Scene {

class SceneManager : public Client::Framework::GameSingleton<SceneManager> {
public:
    static constexpr const char* DefaultTransitionName = "ColorFadeTransition";
    static constexpr float DefaultFadeTime = 0.5f;

    // What the per-frame hook is doing. Fading is never entered.
    enum class Step { Idle = 0, Fading = 1, FadeOut = 2, FadeIn = 3 };

    // Called once by Boot: makes the colour fade's object under the manager.
    void Initialize() override;

    // Fades out, then loads the scene. During a running fade-out the scene loads at once.
    void Load(const std::string& targetScene, float fade_time = DefaultFadeTime,
              const std::string& transitionName = DefaultTransitionName);
    void FadeOut(float fade_time = DefaultFadeTime, const std::string& transitionName = DefaultTransitionName);
    void FadeIn(float fade_time = DefaultFadeTime, const std::string& transitionName = DefaultTransitionName);
    // True while a fade runs; false while the screen waits covered for FadeIn.
    bool IsFading() const;
    // The transition on the manager's child of that name. A missing child logs, asserts
    // and throws; a child without a transition gives nullptr.
    SceneTransition* GetTransition(const std::string& transitionName);

    Engine::Ref<SceneTransition> currentTransition;
    std::string targetSceneName;
    std::map<std::string, Engine::Ref<SceneTransition>> transitions;
    Step step = Step::Idle;

protected:
    // Called when the component wakes: a second manager removes itself; the first survives loads.
    void Awake() override;
    // Called every frame, in every scene: advances the running fade.
    void Update() override;

private:
    // Steps shared by FadeOut and FadeIn: switch to the named transition and show it.
    SceneTransition& Switch(const std::string& transitionName);
    Engine::GameObject* FindChild(const std::string& name) const;
    void UpdateFadeOut();
    void UpdateFadeIn();
};

} // namespace Client::Framework::Scene
