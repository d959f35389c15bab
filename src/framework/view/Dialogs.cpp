// The dialog family: animated show / hide, fitted text frames, and the relays from the
// panels' buttons to the callbacks the scene hands in.
#include "framework/view/Dialogs.h"

#include "framework/view/NoCallbacks.h"
#include "log/Debug.h"

#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

#include <charconv>

namespace Client::Framework::View {
namespace {

// Space above and below the message, and the rest of the frame (buttons, borders).
constexpr float kMessageMargin = 20.0f;
constexpr float kFrameRest = 100.0f;

// The shortest text that reads back as the same float (60 -> "60", 12.5 -> "12.5").
std::string FloatText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

void Missing(const Engine::Component& dialog, const char* what) {
    Engine::Console::Report(Engine::LogLevel::Warning, "view", "dialog '" + dialog.name() + "' has no " + what);
}

// The rectangle of a text control, or nullptr (reported) when either is missing.
Engine::RectTransform* RectOf(const Engine::Component& dialog, const Engine::Ref<Engine::Text>& text,
                              const char* what) {
    Engine::RectTransform* rect = text ? text->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) Missing(dialog, what);
    return rect;
}

void Run(const IDialog::Callback& callback) {
    // A copy: the callback may replace itself while it runs.
    if (auto run = callback) run();
}

} // namespace

// ---- AnimationDialog

AnimationDialog::AnimationDialog() : onClicked(NoCompletion()), onClosed(NoCompletion()) {}

void AnimationDialog::Show(Callback closed) {
    if (closed) onClosed = std::move(closed);
    closing_ = false;
    SetActive(true);
    Play(openAnimation);
}

void AnimationDialog::Hide(Callback closed) {
    Debug::Log("Output!!");
    if (closed) onClosed = std::move(closed);
    AnimationObserver* observer = animation.get();
    if (!observer) {
        // Nothing will ever raise the end: close at once rather than stay stuck open.
        Missing(*this, "animation observer");
        Closed();
        return;
    }
    closing_ = true;
    // A handle, not `this`: the observer may outlive the dialog.
    observer->onCompleted = [self = RefTo<AnimationDialog>()] {
        if (AnimationDialog* dialog = self.get()) dialog->Closed();
    };
    observer->Play(closeAnimation);
}

bool AnimationDialog::IsActive() { return gameObject().activeSelf(); }

void AnimationDialog::OnClick() {
    Debug::Log("Closed");
    Run(onClicked);
}

void AnimationDialog::Closed() {
    closing_ = false;
    SetActive(false);
    if (!onClosed) return;
    Debug::Log("Output!!2");
    Run(onClosed);
}

void AnimationDialog::Play(const std::string& state) {
    if (AnimationObserver* observer = animation.get()) observer->Play(state);
    else Missing(*this, "animation observer");
}

// ---- TextDialog

void TextDialog::Show(const std::string& title, const std::string& message, Callback closed) {
    SetText(title, message);
    UpdateSize();
    AnimationDialog::Show(std::move(closed));
}

void TextDialog::SetText(const std::string& title, const std::string& message) {
    if (titleText) titleText->SetText(title);
    else Missing(*this, "title text");
    if (messageText) messageText->SetText(message);
    else Missing(*this, "message text");
}

void TextDialog::SetTextAnchor(Engine::TextAnchor anchor) {
    if (messageText) messageText->SetAlignment(anchor);
    else Missing(*this, "message text");
}

void TextDialog::UpdateSize() {
    Engine::RectTransform* message = RectOf(*this, messageText, "message rectangle");
    Engine::RectTransform* title = RectOf(*this, titleText, "title rectangle");
    if (!message || !title) return;
    Debug::Log("sizeDelta.y:" + FloatText(message->sizeDelta().y));
    if (!dialog) {
        Missing(*this, "frame rectangle");
        return;
    }
    const float height = title->sizeDelta().y + kMessageMargin + message->sizeDelta().y + kMessageMargin + kFrameRest;
    dialog->SetSizeDelta({dialog->sizeDelta().x, height});
}

// ---- YesNoDialog

YesNoDialog::YesNoDialog() : onClickedYesButton(NoCompletion()), onClickedNoButton(NoCompletion()) {}

void YesNoDialog::Show(const std::string& title, const std::string& message, Callback onClickedYes,
                       Callback onClickedNo) {
    onClickedYesButton = std::move(onClickedYes);
    onClickedNoButton = std::move(onClickedNo);
    TextDialog::Show(title, message, nullptr);
}

void YesNoDialog::OnClickedYes() { Run(onClickedYesButton); }

void YesNoDialog::OnClickedNo() { Run(onClickedNoButton); }

// ---- InputTextDialog

// The observers' shared do-nothing text callback fits the decide callback too.
InputTextDialog::InputTextDialog() : onClickedDecide(NoKeyFrame()) {}

void InputTextDialog::Show(const std::string& defaultText, DecideCallback decided) {
    SetDefaultText(defaultText);
    onClickedDecide = std::move(decided);
    AnimationDialog::Show(nullptr);
    // The player types at once: the field takes the keyboard with the old name selected,
    // as a click on it does (a field still focused from before starts its edit afresh).
    if (Engine::InputField* field = inputField.get()) {
        field->DeactivateInputField();
        field->ActivateInputField();
    }
}

void InputTextDialog::SetDefaultText(const std::string& text) {
    if (defaultTextField) defaultTextField->SetText(text);
    else Missing(*this, "placeholder text");
    if (inputField) inputField->SetText(text);
    else Missing(*this, "input field");
    OnTextChange();
}

void InputTextDialog::SetTitle(const std::string& title) {
    if (titleText) titleText->SetText(title);
    else Missing(*this, "title text");
}

std::string InputTextDialog::GetInputText() {
    // The field's own text: its label shows only the part of a long entry that fits.
    if (inputField) {
        if (!inputField->text().empty()) return inputField->text();
    } else if (inputTextField && !inputTextField->text().empty()) {
        return inputTextField->text();
    }
    return defaultTextField ? defaultTextField->text() : std::string();
}

void InputTextDialog::OnTextChange() {
    Engine::Button* button = decideButton.get();
    if (!button) return;
    const bool enabled = !inputField || !inputField->text().empty();
    button->SetInteractable(enabled);
    // Faded while it cannot be pressed: the picture and its caption.
    const float alpha = enabled ? 1.0f : 0.45f;
    auto fade = [alpha](Engine::IColorTarget* target) {
        if (!target) return;
        Engine::Color color = target->color();
        color.a = alpha;
        target->SetColor(color);
    };
    fade(button->gameObject().GetComponent<Engine::Image>());
    fade(button->gameObject().GetComponentInChildren<Engine::Text>());
}

bool InputTextDialog::FieldEmpty() { return inputField && inputField->text().empty(); }

void InputTextDialog::OnEndEdit() {
    // Only Enter decides; Escape or a press elsewhere just ends the edit.
    const Engine::Input& input = Engine::Input::Main();
    if (!IsActive() || !(input.GetKeyDown(SDLK_RETURN) || input.GetKeyDown(SDLK_KP_ENTER))) return;
    if (FieldEmpty()) {
        // Nothing to decide yet: the player goes on typing.
        inputField->ActivateInputField();
        return;
    }
    OnTextDecide();
}

void InputTextDialog::OnTextDecide() {
    if (FieldEmpty()) return;
    if (auto decided = onClickedDecide) decided(GetInputText());
    Hide(nullptr);
}

void InputTextDialog::OnClickedCancel() {
    Run(onClickedNoButton);
    Hide(nullptr);
}

// ---- DialogBase

DialogBase::DialogBase() : onClicked(NoCompletion()), onClosed(NoCompletion()) {}

void DialogBase::Show(Callback closed) {
    if (closed) onClosed = std::move(closed);
    _tween.Kill();
    cachedTransform()->SetLocalScale({0, 0, 0});
    SetActive(true);
    _tween = Engine::TweenManager::Shared().ScaleLocal(*cachedSceneObject(), {1, 1, 1}, openTime);
}

void DialogBase::Hide(Callback closed) {
    if (closed) onClosed = std::move(closed);
    _tween.Kill();
    Engine::TweenOptions options;
    options.onComplete = [self = RefTo<DialogBase>()] {
        if (DialogBase* dialog = self.get()) dialog->Closed();
    };
    _tween = Engine::TweenManager::Shared().ScaleLocal(*cachedSceneObject(), {0, 0, 0}, openTime, options);
}

bool DialogBase::IsActive() { return gameObject().activeSelf(); }

void DialogBase::OnClick() { Run(onClicked); }

void DialogBase::Closed() {
    SetActive(false);
    Run(onClosed);
}

} // namespace Client::Framework::View
