/*
 * Assembles the main scene's message, yes/no and text-entry dialogs. For each one, Panel makes a
 * hidden cover that carries the frame picture, the animator and the dialog component; AddTexts
 * then adds the title and message, and the build function places its own controls and wires them
 * to the dialog's handlers. The controls are children of the cover, not of the frame, so their
 * positions are worked out from the frame's edges. All the dialogs play their states from one
 * shared animator controller.
 */
#include "game/scene/build/DialogBuilder.h"

#include "game/scene/build/UiParts.h"

#include "framework/view/AnimationObserver.h"
#include "framework/view/Dialogs.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace Client::Game::Scene::Build {

namespace {

using namespace Framework::View;

constexpr Engine::Vector2 kPanelSize{560, 360};
const Engine::Color kInk{0.24f, 0.16f, 0.09f, 1.0f};

// Built on the first call and reused afterwards. A clip that fails to load is replaced by an empty
// one of length 0, so Idle, Open and Close all exist even without their animations.
std::shared_ptr<const Engine::AnimatorController> DialogController() {
    static std::shared_ptr<Engine::AnimatorController> controller = [] {
        auto made = std::make_shared<Engine::AnimatorController>("Dialog");
        for (const char* state : {"Idle", "Open", "Close"}) {
            auto clip = Engine::AnimationClip::Load(std::string("Animations/Dialog/") + state);
            if (!clip) clip = std::make_shared<Engine::AnimationClip>(state, 0.0f, Engine::WrapMode::Once);
            made->AddState(state, clip);
        }
        return made;
    }();
    return controller;
}

// A dimmed cover over the screen, holding the panel in its middle. The dim is only a
// picture: presses go through it, since the footer and the music toggle keep working while
// a message is open (the tutorial counts acorns thrown under its first message). The
// panel's frame takes presses: one on the panel is the dialog's, never the pets' behind it.
template <class Dialog>
Dialog& Panel(Engine::GameObject& canvas, const std::string& name) {
    Engine::World& world = canvas.world();
    Engine::GameObject& cover = UiFill(world, name, &canvas);
    AddImage(cover, "", {0, 0, 0, 0.35f}).raycastTarget = false;
    Engine::GameObject& frame = UiElement(world, "Frame", &cover, {{0.5f, 0.5f}, {0, 60}, kPanelSize});
    AddImage(frame, "Sprites/UI:panel");
    cover.AddComponent<Engine::Animator>().SetController(DialogController());
    auto& observer = cover.AddComponent<AnimationObserver>();
    auto& dialog = cover.AddComponent<Dialog>();
    dialog.animation = observer.template RefTo<AnimationObserver>();
    // Hidden only once its components are in place; the build functions go on adding children to
    // the inactive cover.
    cover.SetActive(false);
    return dialog;
}

// Scripts and the tests find the controls right under the dialog ("MessageDialog/OkButton"),
// so everything sits on the cover, placed around the middle of the frame.
Engine::GameObject& FrameOf(IDialog& dialog) { return dialog.gameObject(); }
// Both edges repeat the 60 by which Panel raises the frame, so the two places must change
// together. The top is 60 + 360 / 2 = 240 and the bottom 60 - 360 / 2 = -120.
constexpr float kFrameTop = 60 + kPanelSize.y / 2;
constexpr float kFrameBottom = 60 - kPanelSize.y / 2;

void AddTexts(TextDialog& dialog) {
    Engine::GameObject& frame = FrameOf(dialog);
    Engine::World& world = frame.world();
    // FrameOf gives the cover, so the picture itself has to be looked up, by the same name that
    // Panel gives it.
    dialog.dialog = frame.Find("Frame")->GetComponent<Engine::RectTransform>()->RefTo<Engine::RectTransform>();
    dialog.titleText = AddLabel(world, "Title", frame, {{0.5f, 0.5f}, {0, kFrameTop - 24}, {500, 40}, {0.5f, 1}}, "",
                                {30, kInk, Engine::TextAnchor::MiddleCenter})
                           .RefTo<Engine::Text>();
    // Both texts hang from their top edge: the title runs from 216 down to 176, and the message
    // takes over there and ends at 26.
    dialog.messageText = AddLabel(world, "Message", frame, {{0.5f, 0.5f}, {0, kFrameTop - 64}, {500, 150}, {0.5f, 1}}, "",
                                  {26, kInk, Engine::TextAnchor::MiddleCenter})
                             .RefTo<Engine::Text>();
}

Engine::Button& BottomButton(Engine::GameObject& frame, const std::string& name, float x, const std::string& look,
                             const std::string& caption) {
    // The row's height is -120 + 60 = -60. Paired buttons stand at -120 and 120; being 200 wide,
    // they keep a gap of 40 and stay inside the 560 of the frame.
    return AddButton(frame.world(), name, frame, {{0.5f, 0.5f}, {x, kFrameBottom + 60}, {200, 80}}, look, {}, caption);
}

} // namespace

TextDialog& BuildMessageDialog(Engine::GameObject& canvas) {
    auto& dialog = Panel<TextDialog>(canvas, "MessageDialog");
    AddTexts(dialog);
    auto& ok = BottomButton(FrameOf(dialog), "OkButton", 0, "Sprites/UI:button_plain", "OK");
    // The listener keeps this bare pointer, which suits a button that sits on the dialog's own
    // cover.
    TextDialog* target = &dialog;
    ok.onClick.AddListener([target] { target->OnClick(); });
    return dialog;
}

YesNoDialog& BuildYesNoDialog(Engine::GameObject& canvas) {
    auto& dialog = Panel<YesNoDialog>(canvas, "YesNoDialog");
    AddTexts(dialog);
    YesNoDialog* target = &dialog;
    BottomButton(FrameOf(dialog), "YesButton", -120, "Sprites/UI:button_yes", "はい")
        .onClick.AddListener([target] { target->OnClickedYes(); });
    BottomButton(FrameOf(dialog), "NoButton", 120, "Sprites/UI:button_no", "いいえ")
        .onClick.AddListener([target] { target->OnClickedNo(); });
    return dialog;
}

InputTextDialog& BuildInputTextDialog(Engine::GameObject& canvas) {
    auto& dialog = Panel<InputTextDialog>(canvas, "InputTextDialog");
    AddTexts(dialog);
    Engine::GameObject& frame = FrameOf(dialog);
    Engine::World& world = frame.world();
    // This title is set once at build time, over the empty one that AddTexts leaves.
    dialog.titleText->SetText("名前を入力してください");
    Engine::GameObject& box = UiElement(world, "InputField", &frame, {{0.5f, 0.5f}, {0, 70}, {440, 72}});
    AddImage(box, "Sprites/UI:input_frame");
    auto& typed = AddLabel(world, "Text", box, {{0.5f, 0.5f}, {0, 0}, {410, 60}}, "",
                           {28, kInk, Engine::TextAnchor::MiddleLeft});
    // Same rectangle and size as the typed text, so the hint stands exactly where the input will
    // appear.
    auto& hint = AddLabel(world, "Placeholder", box, {{0.5f, 0.5f}, {0, 0}, {410, 60}}, "",
                          {28, {0.55f, 0.5f, 0.45f, 1}, Engine::TextAnchor::MiddleLeft});
    auto& field = box.AddComponent<Engine::InputField>();
    field.SetTextComponent(&typed);
    field.SetPlaceholder(&hint);
    InputTextDialog* target = &dialog;
    // Both listeners drop the text they are handed; the dialog gets its own references to the
    // field and its labels below.
    field.onValueChanged.AddListener([target](const std::string&) { target->OnTextChange(); });
    field.onEndEdit.AddListener([target](const std::string&) { target->OnEndEdit(); });
    dialog.inputField = field.RefTo<Engine::InputField>();
    dialog.inputTextField = typed.RefTo<Engine::Text>();
    dialog.defaultTextField = hint.RefTo<Engine::Text>();
    auto& decide = BottomButton(frame, "DecideButton", -120, "Sprites/UI:button_yes", "決定");
    decide.onClick.AddListener([target] { target->OnTextDecide(); });
    // The dialog keeps a reference to this button, unlike the cancel button, which is only wired
    // to its handler.
    dialog.decideButton = decide.RefTo<Engine::Button>();
    BottomButton(frame, "CancelButton", 120, "Sprites/UI:button_no", "キャンセル")
        .onClick.AddListener([target] { target->OnClickedCancel(); });
    return dialog;
}

} // namespace Client::Game::Scene::Build
