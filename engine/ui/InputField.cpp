#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `characters` characters of the text, never cutting one in half.
std::string FirstCharacters(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i])) {
            if (seen == characters) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

} // namespace

void InputField::SetText(std::string text) {
    text_ = characterLimit_ > 0 ? FirstCharacters(text, static_cast<std::size_t>(characterLimit_)) : std::move(text);
    Show();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text ? text->RefTo<Text>() : Ref<Text>();
    Show();
}

void InputField::SetPlaceholder(Text* placeholder) {
    placeholder_ = placeholder ? placeholder->RefTo<Text>() : Ref<Text>();
    Show();
}

void InputField::ActivateInputField() {
    if (focused_) return;
    focused_ = true;
    Input::Main().StartTextInput();
    if (EventSystem* events = EventSystem::current()) events->Select(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    Input::Main().StopTextInput();
    if (EventSystem* events = EventSystem::current(); events && events->selected() == this) events->Select(nullptr);
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::OnDestroy() {
    if (focused_) {
        focused_ = false;
        Input::Main().StopTextInput();
    }
}

void InputField::Update() {
    if (!focused_) return;
    Input& input = Input::Main();
    if (!input.inputString().empty()) Append(input.inputString());
    if (input.GetKeyDown(SDLK_BACKSPACE)) EraseLastCharacter();
    if (input.GetKeyDown(SDLK_RETURN) || input.GetKeyDown(SDLK_KP_ENTER) || input.GetKeyDown(SDLK_ESCAPE)) {
        // The field's Escape ends the edit and nothing else: not the game's back key.
        input.UseKeyDown(SDLK_ESCAPE);
        DeactivateInputField();
        return;
    }
    Show();
}

void InputField::Append(const std::string& typed) {
    std::string next = text_ + typed;
    if (characterLimit_ > 0) next = FirstCharacters(next, static_cast<std::size_t>(characterLimit_));
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
}

void InputField::EraseLastCharacter() {
    if (text_.empty()) return;
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && IsContinuationByte(text_[cut])) --cut;
    text_.erase(cut);
    onValueChanged.Invoke(text_);
}

void InputField::Show() {
    // The composition in progress shows after the committed text until the IME commits it.
    const std::string composing = focused_ ? Input::Main().composition().text : std::string();
    const std::string shown = text_ + composing;
    if (Text* label = textComponent_.get()) label->SetText(shown);
    if (Text* placeholder = placeholder_.get()) placeholder->gameObject().SetActive(shown.empty());
}

} // namespace Engine
