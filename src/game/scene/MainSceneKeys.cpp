// Playing by keyboard: each footer control has a key, and the dialog on top takes Tab
// (its next button), Enter (the focused one) and Escape (its "no") before the game does.
#include "game/scene/MainScene.h"

#include "game/common/FooterView.h"
#include "game/scene/KeyBindings.h"
#include "game/scene/build/UiParts.h"

#include "framework/view/Dialogs.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

#include <SDL_keycode.h>

#include <array>
#include <vector>

namespace Client::Game::Scene {
namespace {

// The focus ring, in the dialogs' ink.
const Engine::Color kFocusInk{0.24f, 0.16f, 0.09f, 0.9f};

// The active descendant of that name, depth first.
Engine::GameObject* FindActive(Engine::GameObject& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (!child->activeSelf()) continue;
        if (child->name() == name) return child.get();
        if (Engine::GameObject* found = FindActive(*child, name)) return found;
    }
    return nullptr;
}

// The dialog's controls in Tab order; its "no" answer last.
std::vector<Engine::GameObject*> Stops(Framework::View::IDialog& dialog) {
    static constexpr std::array<std::string_view, 6> kOrder{"InputField", "DecideButton", "CancelButton",
                                                            "YesButton",  "NoButton",     "OkButton"};
    std::vector<Engine::GameObject*> stops;
    for (std::string_view name : kOrder)
        if (Engine::GameObject* stop = dialog.gameObject().Find(name); stop && stop->activeSelf()) stops.push_back(stop);
    return stops;
}

Engine::InputField* FieldOf(Engine::GameObject* stop) { return stop ? stop->GetComponent<Engine::InputField>() : nullptr; }

// A press on the control, as a click makes it; a disabled one stays as it is.
bool Press(Engine::GameObject* control) {
    if (!control || !control->activeInHierarchy()) return false;
    for (const auto& component : control->components())
        if (auto* handler = dynamic_cast<Engine::IPointerHandler*>(component.get()))
            if (!dynamic_cast<Engine::InputField*>(handler)) {
                if (!handler->interactable()) return true;
                handler->OnPointerClick();
                return true;
            }
    return false;
}

bool TypingAName() {
    if (Engine::EventSystem* events = Engine::EventSystem::current())
        if (Engine::InputField* field = events->selected(); field && field->isFocused()) return true;
    return false;
}

} // namespace

Framework::View::IDialog* MainScene::OpenDialog() {
    // The one built last covers the others.
    for (Framework::View::IDialog* dialog : std::initializer_list<Framework::View::IDialog*>{
             _parts.inputTextDialog.get(), _parts.commonDialog.get(), _parts.tutorialDialog.get()})
        if (dialog && dialog->IsActive() && dialog->gameObject().activeInHierarchy()) return dialog;
    return nullptr;
}

bool MainScene::AnswerDialogNo() {
    Framework::View::IDialog* dialog = OpenDialog();
    if (!dialog) return false;
    // One on its way out was answered already: a second quick Escape neither answers it
    // again nor quits.
    if (dialog->IsClosing()) return true;
    const std::vector<Engine::GameObject*> stops = Stops(*dialog);
    if (!stops.empty()) Press(stops.back());
    return true;
}

void MainScene::MoveKeyFocus(Framework::View::IDialog& dialog, int step) {
    const std::vector<Engine::GameObject*> stops = Stops(dialog);
    if (stops.empty()) return;
    const int count = static_cast<int>(stops.size());
    // A button that cannot be pressed now (決定 on an empty name) is passed over.
    auto pressable = [](Engine::GameObject* stop) {
        if (FieldOf(stop)) return true;
        for (const auto& component : stop->components())
            if (auto* handler = dynamic_cast<Engine::IPointerHandler*>(component.get())) return handler->interactable();
        return false;
    };
    for (int tried = 0; tried < count; ++tried) {
        keyFocus = ((keyFocus + step) % count + count) % count;
        if (pressable(stops[static_cast<std::size_t>(keyFocus)])) break;
    }
    Engine::GameObject* focused = stops[static_cast<std::size_t>(keyFocus)];
    // The field has the keyboard while it is the focus, and only then.
    for (Engine::GameObject* stop : stops)
        if (Engine::InputField* field = FieldOf(stop); field && stop != focused) field->DeactivateInputField();
    if (Engine::InputField* field = FieldOf(focused)) field->ActivateInputField();
    Engine::GameObject* mark = keyFocusMark.get();
    if (FieldOf(focused)) {
        if (mark) mark->SetActive(false);
        return;
    }
    if (!mark) {
        // A ring just inside the button's edge.
        mark = &Build::UiFill(focused->world(), "KeyFocus", focused);
        struct Edge {
            const char* name;
            Engine::Vector2 anchorMin, anchorMax, pivot, size;
        };
        constexpr float kWidth = 5.0f;
        const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kWidth}},
                              {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kWidth}},
                              {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kWidth, 0}},
                              {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kWidth, 0}}};
        for (const Edge& edge : edges) {
            Engine::GameObject& line = Build::UiFill(focused->world(), edge.name, mark);
            auto* rect = line.GetComponent<Engine::RectTransform>();
            rect->SetAnchorMin(edge.anchorMin);
            rect->SetAnchorMax(edge.anchorMax);
            rect->SetPivot(edge.pivot);
            rect->SetSizeDelta(edge.size);
            rect->SetAnchoredPosition({0, 0});
            Build::AddImage(line, "", kFocusInk).raycastTarget = false;
        }
        keyFocusMark = mark->ref();
    }
    mark->SetParent(focused, false);
    mark->SetActive(true);
}

void MainScene::PressKeyFocus(Framework::View::IDialog& dialog) {
    const std::vector<Engine::GameObject*> stops = Stops(dialog);
    if (stops.empty()) return;
    Engine::GameObject* focused = stops[static_cast<std::size_t>(std::clamp(keyFocus, 0, static_cast<int>(stops.size()) - 1))];
    // On the name field (its edit over), Enter decides, as it does while typing; on an
    // empty one it gives the field the keyboard back.
    if (Engine::InputField* field = FieldOf(focused)) {
        if (field->text().empty() || stops.size() < 2) {
            field->ActivateInputField();
            return;
        }
        focused = stops[1];
    }
    Press(focused);
}

void MainScene::HandleKeys() {
    Engine::Input& input = Engine::Input::Main();
    Framework::View::IDialog* dialog = OpenDialog();
    if (dialog != keyDialog.get()) {
        // A dialog newly on top starts at its first control, unmarked.
        keyDialog = dialog ? dialog->RefTo<Framework::View::IDialog>() : Engine::Ref<Framework::View::IDialog>();
        keyFocus = 0;
        if (Engine::GameObject* mark = keyFocusMark.get()) mark->SetActive(false);
    }
    if (dialog && !dialog->IsClosing()) {
        if (input.GetKeyDown(SDLK_TAB)) {
            const bool back = input.GetKey(SDLK_LSHIFT) || input.GetKey(SDLK_RSHIFT);
            MoveKeyFocus(*dialog, back ? -1 : 1);
            return;
        }
        // While a name is typed, Enter is the field's.
        if (!TypingAName() && (input.GetKeyDown(SDLK_RETURN) || input.GetKeyDown(SDLK_KP_ENTER))) {
            PressKeyFocus(*dialog);
            return;
        }
    }
    // Letters typed into a name are the name's; a shortcut with Ctrl or Alt is someone else's.
    if (TypingAName() || input.GetKey(SDLK_LCTRL) || input.GetKey(SDLK_RCTRL) || input.GetKey(SDLK_LALT) ||
        input.GetKey(SDLK_RALT))
        return;
    Engine::GameObject* footer = _parts.footerView ? &_parts.footerView->gameObject() : nullptr;
    Engine::GameObject* canvas = footer ? footer->parent() : nullptr;
    if (!canvas) return;
    for (const KeyBinding* binding = KeyBindingsBegin(); binding != KeyBindingsEnd(); ++binding)
        if (!binding->control.empty() && input.GetKeyDown(binding->key)) Press(FindActive(*canvas, binding->control));
}

} // namespace Client::Game::Scene
