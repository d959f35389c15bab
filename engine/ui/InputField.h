// A one-line text field. A click gives it the keyboard; typed text (Japanese through the
// system's input method, the composition shown as it is made) is kept exactly as typed and
// never interpreted. Enter, Escape or a press elsewhere ends the edit.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine {

class Text;

class InputField : public Component, public IPointerHandler {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without telling the listeners.
    void SetText(std::string text);
    // Most characters (not bytes) the field holds; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

    // The label that shows the text, and the one shown while the field is empty.
    void SetTextComponent(Text* text);
    void SetPlaceholder(Text* placeholder);

    bool isFocused() const { return focused_; }
    // Takes the keyboard (text input on).
    void ActivateInputField();
    // Gives the keyboard back and tells the end-edit listeners.
    void DeactivateInputField();

    bool interactable() const override { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    void OnPointerClick() override { ActivateInputField(); }

protected:
    // While focused, every frame: take the typed text and the editing keys.
    void Update() override;
    void OnDestroy() override;

private:
    void Append(const std::string& typed);
    void EraseLastCharacter();
    void Show();

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    bool interactable_ = true;
    Ref<Text> textComponent_;
    Ref<Text> placeholder_;
};

} // namespace Engine
