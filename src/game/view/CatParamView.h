// A pet's label panel: a UI element that follows the pet on the screen and shows, in two
// groups switched on and off apart, its name and height, and its hunger and stress with a
// gauge bar each. Every number is pushed in by the pet.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>

namespace Engine {
class Camera;
class RectTransform;
class Text;
class Transform;
}

namespace Client::Game::View {

class CatParamView : public Framework::SystemBehaviour {
public:
    // Takes the scene's main camera and the anchor to follow.
    void Initialize(Engine::Transform* catParentTransform);
    using SystemBehaviour::Initialize;

    // The groups are shown or hidden by their own flag, not the hierarchy's.
    bool IsDispName() const;
    void DispName(bool disp);
    bool IsDispHungry() const;
    void DispHungry(bool disp);

    void SetName(const std::string& name);
    // "身長{0:F5}cm" with the height in centimetres.
    void SetHeight(std::int32_t height);
    // "おなか{0:D}%" / "ストレス{0:D}%" and the bar's width, both from the percent.
    void SetHungry(std::int32_t currentHungry);
    void SetStress(std::int32_t currentStress);

    // The whole percent of a gauge value, 0 to 100.
    static std::int32_t Percent(std::int32_t value);
    static std::string HeightText(std::int32_t height);

    // Set when the panel is built.
    Engine::Ref<Engine::GameObject> nameObject;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> weightText;
    Engine::Ref<Engine::GameObject> paramObject;
    Engine::Ref<Engine::Text> hungryText;
    Engine::Ref<Engine::RectTransform> hungryGuageSprite;
    Engine::Ref<Engine::Text> stressText;
    Engine::Ref<Engine::RectTransform> stressGuageSprite;
    // Taken by Initialize.
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::GameObject> catTransform;

protected:
    // Every frame: put the panel over the anchor's place on the screen.
    void Update() override;

private:
    static void ShowGauge(Engine::Text* text, Engine::RectTransform* bar, const char* label, std::int32_t value);
};

} // namespace Client::Game::View
