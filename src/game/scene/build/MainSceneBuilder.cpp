#include "game/scene/build/MainSceneBuilder.h"

#include "game/common/FooterView.h"
#include "game/controller/TapEffectManager.h"
#include "game/scene/MainScene.h"
#include "game/scene/build/DialogBuilder.h"
#include "game/scene/build/Templates.h"
#include "game/scene/build/UiParts.h"

#include "framework/debug/DebugLogWindow.h"
#include "framework/debug/MainSceneDebug.h"
#include "framework/view/Dialogs.h"

#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resource/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Client::Game::Scene::Build {

namespace {

using Engine::Vector2;
using Engine::Vector3;

// Behind the field's near side and above it, looking down over the field.
constexpr Vector3 kCameraPosition{0, 1150, -2900};
constexpr float kCameraPitch = 21;
constexpr float kFieldOfView = 52;
const Engine::Color kFooterInk = Engine::Color::White();
// The dark edge that keeps white letters readable on the leaves, the wood and the pale sky.
const Engine::Color kEdgeInk{0.27f, 0.15f, 0.06f, 0.9f};
constexpr int kEdgeWidth = 3;
// The strip under the footer where the banner advert stands: its adaptive height, 56 dp,
// on the 360 dp across that the layout's 640 units are.
constexpr float kBannerSpace = 100;

Engine::Camera& BuildCamera(Engine::World& world) {
    Engine::GameObject& object = world.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetLocalPosition(kCameraPosition);
    object.transform().SetLocalEulerAngles({kCameraPitch, 0, 0});
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.nearClipPlane = 10;
    camera.farClipPlane = 30000;
    camera.backgroundColor = {0.62f, 0.83f, 0.95f, 1};
    return camera;
}

// A flat picture scaled to `width` world units, drawn under everything of a higher layer.
Engine::GameObject& Backdrop(Engine::World& world, const std::string& name, const std::string& sprite, float width,
                             int layer) {
    Engine::GameObject& object = world.CreateObject(name);
    auto& drawn = object.AddComponent<Engine::SpriteRenderer>();
    drawn.SetSprite(LoadSprite(sprite));
    drawn.SetSortingLayer(layer);
    const float scale = drawn.sprite() && drawn.sprite()->size().x > 0 ? width / drawn.sprite()->size().x : width;
    object.transform().SetLocalScale({scale, scale, scale});
    return object;
}

Engine::GameObject& BuildField(Engine::World& world, const Engine::Camera& camera) {
    // The sky stands square to the camera far behind the field, the ground lies flat under it.
    const Engine::Transform& eye = camera.gameObject().transform();
    Engine::GameObject& sky = Backdrop(world, "Sky", "Sprites/Sky", 9000, -2);
    // Raised so that its line of trees stands on the far edge of the field.
    sky.transform().SetLocalPosition(eye.position() + eye.forward() * 14000.0f + eye.up() * 4700.0f);
    sky.transform().SetLocalRotation(eye.rotation());
    Engine::GameObject& ground = Backdrop(world, "Field", "Sprites/Field", 4200, -1);
    ground.transform().SetLocalPosition({0, 0, 300});
    ground.transform().SetLocalEulerAngles({90, 0, 0});

    Engine::GameObject& root = world.CreateObject("CharaRoot");
    return root;
}

Engine::GameObject& BuildCanvas(Engine::World& world) {
    // The event system sits under the debug menu, which switches it off while it is open so
    // that taps on the menu do not reach the game (the menu draws only in a development build).
    Engine::GameObject& debugMenu = world.CreateObject("DebugMenu");
    debugMenu.AddComponent<Framework::Debugging::MainSceneDebug>();
    Engine::GameObject& events = world.CreateObject("EventSystem");
    events.SetParent(&debugMenu, false);
    events.AddComponent<Engine::EventSystem>();
    world.CreateObject("DebugLogWindow").AddComponent<Framework::Debugging::DebugLogWindow>();
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>().SetReferenceResolution({kCanvasWidth, kCanvasHeight});
    canvas.AddComponent<Engine::RectTransform>();
    return canvas;
}

Common::FooterView& BuildFooter(Engine::World& world, Engine::GameObject& canvas) {
    Engine::GameObject& space =
        UiElement(world, "BannerSpace", &canvas, {{0.5f, 0}, {0, 0}, {kCanvasWidth, kBannerSpace}, {0.5f, 0}});
    AddImage(space, "", {0.43f, 0.27f, 0.14f, 1});
    Engine::GameObject& bar =
        UiElement(world, "Footer", &canvas, {{0.5f, 0}, {0, kBannerSpace}, {kCanvasWidth, 220}, {0.5f, 0}});
    AddImage(bar, "Sprites/UI:footer_bar");
    auto& footer = bar.AddComponent<Common::FooterView>();
    Common::FooterView* view = &footer;

    footer.infomationText = AddLabel(world, "InfomationText", bar, {{0, 1}, {24, -30}, {180, 40}, {0, 0.5f}},
                                     Common::FooterView::CountText(0), {24, kFooterInk, Engine::TextAnchor::MiddleLeft})
                                .RefTo<Engine::Text>();
    footer.eatedCount = AddLabel(world, "EatedCount", bar, {{1, 1}, {-20, -30}, {430, 40}, {1, 0.5f}},
                                 Common::FooterView::DayEatText(1, 0), {22, kFooterInk, Engine::TextAnchor::MiddleRight})
                            .RefTo<Engine::Text>();
    footer.infomationText->SetOutline(kEdgeInk, kEdgeWidth);
    footer.eatedCount->SetOutline(kEdgeInk, kEdgeWidth);
    // Large counts shrink the line rather than run off the bar or wrap out of sight.
    for (Engine::Text* line : {footer.infomationText.get(), footer.eatedCount.get()}) {
        line->SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
        line->SetBestFit(12);
    }

    const std::string button = "Sprites/UI:button";
    AddButton(world, "EatButton", bar, {{0.5f, 0}, {0, 92}, {150, 150}}, button, "Sprites/UI:icon_acorn")
        .onClick.AddListener([view] { view->OnClickEatButton(); });
    auto& name = AddToggle(world, "NameToggle", bar, {{0.5f, 0}, {-248, 88}, {112, 112}}, button, "Sprites/UI:icon_name",
                           "Sprites/UI:toggle_on");
    name.onClick.AddListener([view] { view->OnClickNameToggle(); });
    auto& param = AddToggle(world, "ParamToggle", bar, {{0.5f, 0}, {-130, 88}, {112, 112}}, button,
                            "Sprites/UI:icon_param", "Sprites/UI:toggle_on");
    param.onClick.AddListener([view] { view->OnClickParamToggle(); });
    footer.nameToggle = name.RefTo<Engine::Toggle>();
    footer.paramToggle = param.RefTo<Engine::Toggle>();
    AddButton(world, "TweetButton", bar, {{0.5f, 0}, {130, 88}, {112, 112}}, button, "Sprites/UI:icon_tweet")
        .onClick.AddListener([view] { view->OnClickedTwitterButton(); });
    AddButton(world, "CenterButton", bar, {{0.5f, 0}, {248, 88}, {112, 112}}, button, "Sprites/UI:icon_center")
        .onClick.AddListener([view] { view->OnClickedMovieButton(); });

    auto& reset = AddButton(world, "ResetButton", bar, {{1, 1}, {-70, 62}, {100, 100}}, button, "Sprites/UI:icon_reset");
    reset.onClick.AddListener([view] { view->OnClickedResetButton(); });
    auto& ranking = AddButton(world, "RankingButton", bar, {{0, 1}, {70, 62}, {100, 100}}, button,
                              "Sprites/UI:icon_ranking");
    ranking.onClick.AddListener([view] { view->OnClickedRankingButton(); });
    footer.resetButton = reset.gameObject().ref();
    footer.rankingButton = ranking.gameObject().ref();
    return footer;
}

void BuildTopControls(Engine::World& world, Engine::GameObject& canvas, MainScene::Parts& scene) {
    auto& music = AddToggle(world, "BGMToggle", canvas, {{0, 1}, {56, -56}, {84, 84}}, "", "Sprites/UI:music_on",
                            "Sprites/UI:music_off");
    scene.bgmToggle = music.RefTo<Engine::Toggle>();
    auto& movie = AddButton(world, "MovieButton", canvas, {{1, 1}, {-86, -92}, {140, 140}}, "Sprites/UI:video_button");
    scene.movieButton = movie.gameObject().ref();
    // Shown by the advert duty once a rewarded video is ready.
    movie.gameObject().SetActive(false);
    scene.interText = AddLabel(world, "InterText", canvas, {{0.5f, 1}, {0, -44}, {440, 44}}, "",
                               {24, Engine::Color::White(), Engine::TextAnchor::MiddleCenter})
                          .RefTo<Engine::Text>();
    scene.interText->SetOutline(kEdgeInk, kEdgeWidth);
}

} // namespace

void BuildMainScene(Engine::World& world) {
    RegisterTemplates();
    const Engine::Camera& camera = BuildCamera(world);
    Engine::GameObject& charaRoot = BuildField(world, camera);
    Engine::GameObject& canvas = BuildCanvas(world);
    Engine::GameObject& labels = UiFill(world, "ParamRoot", &canvas);

    Engine::GameObject& root = world.CreateObject("MainScene");
    auto& mainScene = root.AddComponent<MainScene>();
    MainScene::Parts scene;
    scene.charaRoot = charaRoot.ref();
    scene.uiRoot = labels.ref();
    scene.catTemplate = Engine::Template::Load(kPetTemplate);
    scene.foodTemplate = Engine::Template::Load(kAcornTemplate);
    scene.bgm = Engine::AudioClip::Load("Audio/BGM");
    scene.footerView = BuildFooter(world, canvas).RefTo<Common::FooterView>();
    BuildTopControls(world, canvas, scene);
    // Dialogs last: they cover everything else on the canvas.
    scene.tutorialDialog = BuildMessageDialog(canvas).RefTo<Framework::View::TextDialog>();
    scene.commonDialog = BuildYesNoDialog(canvas).RefTo<Framework::View::YesNoDialog>();
    scene.inputTextDialog = BuildInputTextDialog(canvas).RefTo<Framework::View::InputTextDialog>();
    mainScene.TakeParts(std::move(scene));
    // The tap effects go over everything, dialogs included.
    auto& tapEffects = UiFill(world, "TapEffectManager", &canvas).AddComponent<Controller::TapEffectManager>();
    tapEffects.effectTemplateName = kTapEffectTemplate;
}

std::vector<std::string> MainScenePictures() {
    return {"Sprites/Squirrel", "Sprites/Sky", "Sprites/Field", "Sprites/UI"};
}

} // namespace Client::Game::Scene::Build
