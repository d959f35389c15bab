// The scene manager's calls and its per-frame steps.
#include "framework/scene/SceneManager.h"

#include "engine/scene/World.h"
#include "framework/scene/SceneTransitions/ColorFadeTransition.h"
#include "log/Debug.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Client::Framework::Scene {

void SceneManager::Awake() {
    // A duplicate must return here, or it would go on to mark its own object as surviving scene
    // loads.
    if (&Instance() != this) {
        gameObject().world().Destroy(*this);
        return;
    }
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void SceneManager::Initialize() {
    GameSingleton::Initialize();
    if (currentTransition) return;
    // GetTransition searches the children by object name, so this name is what lets the default
    // fade be found.
    Engine::GameObject& child = gameObject().world().CreateObject(DefaultTransitionName);
    child.SetParent(&gameObject(), true);
    child.AddComponent<ColorFadeTransition>();
}

Engine::GameObject* SceneManager::FindChild(const std::string& name) const {
    for (const auto& child : gameObject().children())
        if (child->name() == name && !child->destroyed()) return child.get();
    return nullptr;
}

SceneTransition* SceneManager::GetTransition(const std::string& transitionName) {
    if (!transitions.contains(transitionName)) {
        Engine::GameObject* child = FindChild(transitionName);
        if (!child) {
            Debug::Log("[" + transitionName + "]がありません");
            Debug::Assert(false, "Assert Failed!!");
            throw std::runtime_error("SceneManager: no transition [" + transitionName + "]");
        }
        gameObject().world().DontDestroyOnLoad(*child);
        SceneTransition* found = child->GetComponent<SceneTransition>();
        // The result is stored even when the component is missing, so later calls for that name
        // skip the child search and give nullptr again.
        transitions[transitionName] = found ? found->RefTo<SceneTransition>() : Engine::Ref<SceneTransition>();
    }
    return transitions[transitionName].get();
}

void SceneManager::Load(const std::string& targetScene, float fade_time, const std::string& transitionName) {
    // Set before the branch because UpdateFadeOut reads it when the fade ends. A Load during a
    // fade-out ignores its fade_time and transitionName.
    targetSceneName = targetScene;
    if (step == Step::FadeOut) {
        // The cover is on its way already; the running fade-out goes on.
        Engine::World::Current().LoadScene(targetScene);
        return;
    }
    FadeOut(fade_time, transitionName);
}

SceneTransition& SceneManager::Switch(const std::string& transitionName) {
    // A different transition is hidden first so that two covers are not up together. With the same
    // name the cover stays active, which keeps the screen covered between a fade-out and the next
    // fade-in.
    if (SceneTransition* current = currentTransition.get(); current && current->name() != transitionName) {
        current->SetActive(false);
        currentTransition.Reset();
    }
    SceneTransition* transition = GetTransition(transitionName);
    currentTransition = transition ? transition->RefTo<SceneTransition>() : Engine::Ref<SceneTransition>();
    Debug::Assert(transition != nullptr, fmt::format("SceneTransition [{}] is NOT FOUND", transitionName));
    if (!transition) throw std::runtime_error("SceneManager: [" + transitionName + "] has no SceneTransition");
    transition->SetActive(true);
    return *transition;
}

void SceneManager::FadeOut(float fade_time, const std::string& transitionName) {
    // The step changes only after Switch and the restart succeed, so a throw for an unknown name
    // leaves it as it was.
    Switch(transitionName).StartFadeOut(fade_time);
    step = Step::FadeOut;
}

void SceneManager::FadeIn(float fade_time, const std::string& transitionName) {
    if (SceneTransition* current = currentTransition.get())
        Debug::Log(std::string("FadeIn:") + (current->gameObject().activeSelf() ? "True" : "False"));
    Switch(transitionName).StartFadeIn(fade_time);
    // Replacing a running FadeOut step stops UpdateFadeOut, so the scene load it was leading to is
    // dropped.
    step = Step::FadeIn;
}

bool SceneManager::IsFading() const {
    const SceneTransition* current = currentTransition.get();
    // Exact comparison works because ColorFadeTransition caps the time at TargetTime: a 0.5 s fade
    // with 0.2 s frames goes 0.2, 0.4, 0.5. Another transition must also land exactly on its
    // target, or its fade never ends.
    return current && current->CurrentTime != current->TargetTime;
}

void SceneManager::Update() {
    switch (step) {
    case Step::FadeOut: UpdateFadeOut(); break;
    case Step::FadeIn: UpdateFadeIn(); break;
    case Step::Idle: case Step::Fading: break;
    }
}

// The cover stays up and opaque after the fade-out, so that the new scene starts covered.
void SceneManager::UpdateFadeOut() {
    // With no transition left to wait for, the load goes ahead at once.
    if (SceneTransition* current = currentTransition.get()) {
        current->OnFadeOut();
        if (current->CurrentTime != current->TargetTime) return;
    }
    // The name is empty after a plain FadeOut with no Load before it, which then only covers the
    // screen.
    if (!targetSceneName.empty()) Engine::World::Current().LoadScene(targetSceneName);
    // Without this the finished fade would request the load again on the next frame.
    step = Step::Idle;
}

void SceneManager::UpdateFadeIn() {
    if (SceneTransition* current = currentTransition.get()) {
        current->OnFadeIn();
        if (current->CurrentTime != current->TargetTime) return;
        current->SetActive(false);
    }
    step = Step::Idle;
    currentTransition.Reset();
    // Cleared so that a later FadeOut without a Load does not load this scene again.
    targetSceneName.clear();
}

} // namespace Client::Framework::Scene
