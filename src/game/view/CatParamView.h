// A pet's label panel: a UI element that follows the pet on the screen and shows, in two
// groups switched on and off apart, its name and height, and its hunger and stress with a
// gauge bar each. Every number is pushed in by the pet. Panels that share a parent are kept
// apart and in depth order by that parent's CatParamArranger.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class Camera;
struct RectFrame;
class RectTransform;
class Text;
class Transform;
}

namespace Client::Game::View {

class CatParamView : public Framework::SystemBehaviour {
public:
    // Takes the scene's main camera and the anchor to follow. Under a parent, it also gives
    // the parent the arranger that places the panels together.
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
    // The hunger bar's colour at a percent: green, amber below 30, red below 15, so that the
    // pet about to leave stands out.
    static Engine::Color HungryColor(std::int32_t percent);
    static constexpr std::int32_t HungryAmberBelow = 30;
    static constexpr std::int32_t HungryRedBelow = 15;

    // Where the panel wants to be this frame: its pivot over the anchor (screen pixels), the
    // screen rectangle its shown groups then cover (empty when none shows), and the anchor's
    // distance from the camera. Nothing while the camera or the anchor is missing.
    struct Placement {
        Engine::Vector2 pivot;
        Engine::Rect shown;
        float depth = 0;
    };
    std::optional<Placement> Wanted() const;
    // The same, given the frame of the panel's parent (its arranger's, for every panel).
    std::optional<Placement> Wanted(const Engine::RectFrame& parentFrame) const;
    // Puts the panel's pivot at a screen point.
    void PlaceAt(Engine::Vector2 pivot);
    void PlaceAt(Engine::Vector2 pivot, const Engine::RectFrame& parentFrame);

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
    // Every frame: put the panel over the anchor's place on the screen, unless an arranger
    // places it.
    void Update() override;

private:
    static void ShowGauge(Engine::Text* text, Engine::RectTransform* bar, const char* label, std::int32_t value);

    // What the labels show now, and in which label: they are set every frame, but their
    // texts are made anew only when that changes.
    struct Shown {
        const void* label = nullptr;
        std::int32_t value = 0;
        bool Same(const void* now, std::int32_t next) const { return label && label == now && value == next; }
    };
    Shown _shownHeight, _shownHungry, _shownStress;
};

} // namespace Client::Game::View
