#include "game/scene/build/Templates.h"

#include "game/actor/CatActor.h"
#include "game/scene/build/UiParts.h"
#include "game/view/BodyFacing.h"
#include "game/view/CatParamView.h"
#include "game/view/CatView.h"

#include "framework/actor/FoodActor.h"
#include "framework/view/AnimationObserver.h"
#include "framework/view/LegacyAnimationObserver.h"
#include "game/controller/TapEffectManager.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Console.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resource/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Client::Game::Scene::Build {

namespace {

constexpr const char* kPetClips[] = {"idle", "idle2", "walk", "run", "touch", "touch2", "death", "eat"};
const Engine::Color kLabelInk = Engine::Color::White();
// The body picture's height in units of the pet's drawn scale: big enough to read on a phone.
constexpr float kBodySize = 1.4f;

Engine::GameObject& Child(Engine::GameObject& parent, const std::string& name, Engine::Vector3 position = {}) {
    Engine::GameObject& child = parent.world().CreateObject(name);
    child.SetParent(&parent, false);
    child.transform().SetLocalPosition(position);
    return child;
}

Engine::SpriteRenderer& AddSpriteRenderer(Engine::GameObject& object, const std::string& sprite) {
    auto& drawn = object.AddComponent<Engine::SpriteRenderer>();
    drawn.SetSprite(LoadSprite(sprite));
    return drawn;
}

void BuildPet(Engine::GameObject& pet) {
    auto& view = pet.AddComponent<View::CatView>();
    auto& actor = pet.AddComponent<Actor::CatActor>();
    actor.SetView(view);

    // Scale carries the size of the pet (its height), Size the size of the picture; the
    // clips play on Size, so that theirs stay relative to it.
    Engine::GameObject& size = Child(pet, "Scale");
    auto& collider = size.AddComponent<Engine::BoxCollider>();
    collider.center = {0, 0.45f * kBodySize, 0};
    collider.size = Engine::Vector3{0.8f, 0.9f, 0.8f} * kBodySize;
    Engine::GameObject& anchor = Child(size, "LabelAnchor", {0, 0.95f * kBodySize, 0});

    Engine::GameObject& picture = Child(size, "Size");
    picture.transform().SetLocalScale({kBodySize, kBodySize, kBodySize});
    auto& player = picture.AddComponent<Engine::Animation>();
    for (const char* clip : kPetClips)
        if (auto loaded = Engine::AnimationClip::Load(std::string("Animations/Squirrel/") + clip)) player.AddClip(loaded, clip);
    auto& observer = picture.AddComponent<Framework::View::LegacyAnimationObserver>();
    Engine::GameObject& body = Child(picture, "Body");
    AddSpriteRenderer(body, "Sprites/Squirrel:idle_0");
    body.AddComponent<View::BodyFacing>().heading = pet.ref();

    view.animation = observer.RefTo<Framework::View::LegacyAnimationObserver>();
    view.scaleTransform = size.ref();
    view.paramTransform = anchor.ref();
    view.paramViewTemplate = Engine::Template::Load(kLabelTemplate);
}

void BuildAcorn(Engine::GameObject& acorn) {
    acorn.AddComponent<Framework::Actor::FoodActor>();
    Engine::GameObject& body = Child(acorn, "Body");
    body.transform().SetLocalScale({70, 70, 70});
    AddSpriteRenderer(body, "Sprites/Acorn");
    // A flat picture seen edge-on would vanish: it stays square to the camera.
    body.AddComponent<View::BodyFacing>();
}

// One gauge: its caption and a bar that shrinks toward its left end.
Engine::RectTransform& Gauge(Engine::GameObject& group, const std::string& name, float y, Engine::Text*& caption,
                             Engine::Color fill) {
    Engine::World& world = group.world();
    caption = &AddLabel(world, name + "Text", group, {{0.5f, 0.5f}, {0, y + 14}, {200, 28}}, "",
                        {20, kLabelInk, Engine::TextAnchor::MiddleLeft});
    Engine::GameObject& back = UiElement(world, name + "Gauge", &group, {{0.5f, 0.5f}, {0, y - 10}, {180, 16}});
    AddImage(back, "Sprites/UI:gauge_back").raycastTarget = false;
    Engine::GameObject& bar = UiElement(world, name + "Bar", &back, {{0, 0.5f}, {0, 0}, {180, 16}, {0, 0.5f}});
    AddImage(bar, "Sprites/UI:gauge_fill", fill).raycastTarget = false;
    return *bar.GetComponent<Engine::RectTransform>();
}

void BuildLabelPanel(Engine::GameObject& panel) {
    Engine::World& world = panel.world();
    auto& rect = panel.AddComponent<Engine::RectTransform>();
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({220, 110});
    auto& view = panel.AddComponent<View::CatParamView>();

    // The labels are pictures over the field: a tap on one reaches the pet under it.
    Engine::GameObject& name = UiElement(world, "Name", &panel, {{0.5f, 0}, {0, 0}, {220, 72}, {0.5f, 0}});
    AddImage(name, "Sprites/UI:label_panel").raycastTarget = false;
    view.nameText = AddLabel(world, "NameText", name, {{0.5f, 0.5f}, {0, 14}, {210, 32}}, "",
                             {24, kLabelInk, Engine::TextAnchor::MiddleCenter})
                        .RefTo<Engine::Text>();
    view.nameText->SetHorizontalOverflow(Engine::HorizontalWrapMode::Ellipsis);  // a long name shows that it goes on
    view.weightText = AddLabel(world, "HeightText", name, {{0.5f, 0.5f}, {0, -16}, {210, 26}}, "",
                               {18, {1.0f, 0.9f, 0.6f, 1.0f}, Engine::TextAnchor::MiddleCenter})
                          .RefTo<Engine::Text>();

    Engine::GameObject& param = UiElement(world, "Param", &panel, {{0.5f, 0}, {0, 0}, {220, 110}, {0.5f, 0}});
    AddImage(param, "Sprites/UI:label_panel").raycastTarget = false;
    Engine::Text* hungry = nullptr;
    Engine::Text* stress = nullptr;
    view.hungryGuageSprite = Gauge(param, "Hungry", 22, hungry, {0.55f, 0.85f, 0.35f, 1}).RefTo<Engine::RectTransform>();
    view.stressGuageSprite = Gauge(param, "Stress", -26, stress, {0.95f, 0.55f, 0.35f, 1}).RefTo<Engine::RectTransform>();
    view.hungryText = hungry->RefTo<Engine::Text>();
    view.stressText = stress->RefTo<Engine::Text>();

    view.nameObject = name.ref();
    view.paramObject = param.ref();
    name.SetActive(false);
    param.SetActive(false);
}

// The tap effect's animator: one state, "Start", whose clip grows and fades the ring and
// then hides the effect, handing it back for the next touch. Without its clip the effect
// still hides after the same time, so that it is never stuck on the screen.
std::shared_ptr<const Engine::AnimatorController> TapEffectController() {
    constexpr float kFallbackLength = 0.4f;
    std::shared_ptr<Engine::AnimationClip> clip;
    if (auto loaded = Engine::AnimationClip::Load("Animations/TapEffect/Tap")) {
        clip = std::make_shared<Engine::AnimationClip>(*loaded);
    } else {
        Engine::Console::Report(Engine::LogLevel::Warning, "assets",
                                "no clip Animations/TapEffect/Tap: the tap effect does not move");
        clip = std::make_shared<Engine::AnimationClip>("Tap", kFallbackLength);
    }
    clip->AddEvent({clip->length(), "ActiveFalse", ""});
    auto controller = std::make_shared<Engine::AnimatorController>("TapEffect");
    controller->AddState(Controller::TapEffectManager::StartState, clip);
    return controller;
}

void BuildTapEffect(Engine::GameObject& effect) {
    auto& rect = effect.AddComponent<Engine::RectTransform>();
    rect.SetSizeDelta({128, 128});
    // Drawn over the controls but never in the way of a tap on them.
    AddImage(effect, "Sprites/UI:tap_ring").raycastTarget = false;
    effect.AddComponent<Engine::Animator>().SetController(TapEffectController());
    effect.AddComponent<Framework::View::AnimationObserver>();
}

} // namespace

void RegisterTemplates() {
    Engine::Template::Register(kLabelTemplate, BuildLabelPanel);
    Engine::Template::Register(kPetTemplate, BuildPet);
    Engine::Template::Register(kAcornTemplate, BuildAcorn);
    Engine::Template::Register(kTapEffectTemplate, BuildTapEffect);
}

} // namespace Client::Game::Scene::Build
