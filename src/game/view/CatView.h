// A pet's body in the scene: plays its clips, scales the part that shows its size, and
// owns its label panel, made from a template through the object pool.
#pragma once

#include "framework/core/SystemBehaviour.h"
#include "framework/view/LegacyAnimationObserver.h"

#include "engine/resource/Template.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Client::Game::View {

class CatParamView;

class CatView : public Framework::SystemBehaviour {
public:
    using Callback = std::function<void()>;
    using KeyFrameCallback = std::function<void(const std::string&)>;

    CatView();

    // Makes the label panel under `paramParent`, following this view's anchor.
    void Initialize(Engine::Transform* paramParent);
    using SystemBehaviour::Initialize;

    // Cross-fades to the clip unless it is the current one (see the legacy observer).
    void SetAnimation(const std::string& key, KeyFrameCallback keyFrame, Callback completed);
    void SetAnimation(const std::string& key, Callback completed);
    void SetAnimation(const std::string& key);

    bool IsDispName() const;
    void DispName(bool disp);
    bool IsDispHungry() const;
    void DispHungry(bool disp);
    void SetName(const std::string& name);
    void SetHeight(std::int32_t currentHeight);
    void SetHungry(std::int32_t currentHungry);
    void SetStress(std::int32_t currentStress);
    // The size part's local scale becomes (scale, scale, scale).
    void SetScale(float scale);
    void OnTouched();

    // Set when the pet is built.
    std::shared_ptr<Engine::Template> paramViewTemplate;
    std::function<void(CatView&)> onTouched;
    Engine::Ref<Framework::View::LegacyAnimationObserver> animation;
    Engine::Ref<Engine::GameObject> paramTransform;
    Engine::Ref<Engine::GameObject> scaleTransform;
    // Made by Initialize.
    Engine::Ref<CatParamView> catParam;
};

} // namespace Client::Game::View
