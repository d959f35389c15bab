// The modal-looking panels over the main screen: a message with a title, a yes/no question
// and a one-line text input, on a base that animates them open and closed.
#pragma once

#include "framework/core/RectTransformBehaviour.h"
#include "framework/view/AnimationObserver.h"

#include "engine/scene/Ref.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Engine {
class Button;
class InputField;
class RectTransform;
}

namespace Client::Framework::View {

class IDialog : public UIImageBehaviour {
public:
    using Callback = std::function<void()>;

    // Makes the panel active and starts opening it; a non-empty onClosed replaces the stored one.
    virtual void Show(Callback onClosed) = 0;
    // Starts closing the panel; it goes inactive and reports through onClosed once closed.
    virtual void Hide(Callback onClosed) = 0;
    // Whether the panel's own object is active (its own flag, not the hierarchy's).
    virtual bool IsActive() = 0;
    // Whether it is on its way out: still shown, but answered already.
    virtual bool IsClosing() { return false; }
};

// Opens and closes with the animator states named by openAnimation / closeAnimation; the
// close clip must raise the observer's end event, the open clip must not.
class AnimationDialog : public IDialog {
public:
    Callback onClicked;
    Callback onClosed;
    Engine::Ref<AnimationObserver> animation;
    std::string openAnimation = "Open";
    std::string closeAnimation = "Close";

    AnimationDialog();

    void Show(Callback onClosed) override;
    void Hide(Callback onClosed) override;
    bool IsActive() override;
    bool IsClosing() override { return closing_; }
    // Bound to the panel's button: relays the click (the scene decides what it means).
    void OnClick();

private:
    bool closing_ = false;
    // When the close clip ends: the panel goes, then the stored onClosed hears of it.
    void Closed();
    void Play(const std::string& state);
};

// A title and a message; the frame's height follows the two text rectangles.
class TextDialog : public AnimationDialog {
public:
    Engine::Ref<Engine::RectTransform> dialog;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> messageText;

    using AnimationDialog::Show;
    void Show(const std::string& title, const std::string& message, Callback onClosed);
    void SetText(const std::string& title, const std::string& message);
    void SetTextAnchor(Engine::TextAnchor anchor);
    // Frame height = title + message heights + 140 (20 above and below the message, 100
    // for the rest); the width stays.
    void UpdateSize();
};

// A question with two buttons. Neither button hides the panel: the callbacks do that.
class YesNoDialog : public TextDialog {
public:
    Callback onClickedYesButton;
    Callback onClickedNoButton;

    YesNoDialog();

    using TextDialog::Show;
    // Either callback may be empty; the stored onClosed stays in place.
    void Show(const std::string& title, const std::string& message, Callback onClickedYes, Callback onClickedNo);
    // Bound to the two buttons: run the stored callback, if any.
    void OnClickedYes();
    void OnClickedNo();
};

// One line of text input, opened pre-filled with the current value; its field has the
// keyboard as soon as it opens.
class InputTextDialog : public YesNoDialog {
public:
    using DecideCallback = std::function<void(const std::string&)>;

    DecideCallback onClickedDecide;
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::Text> inputTextField;
    Engine::Ref<Engine::Text> defaultTextField;
    // Kept from being pressed (and drawn faded) while the field is empty: an empty name is
    // not a name, and deciding would silently keep the old one.
    Engine::Ref<Engine::Button> decideButton;

    InputTextDialog();

    using YesNoDialog::Show;
    void Show(const std::string& defaultText, DecideCallback onClickedDecide);
    // The placeholder and the field's content both become the text.
    void SetDefaultText(const std::string& text);
    void SetTitle(const std::string& title);
    // What the player typed (the whole entry, not only the part its label shows), or the
    // placeholder (the opening value) when that is empty.
    std::string GetInputText();
    // Bound to the field's change event: the decide button follows whether the field is
    // empty; the text is read only on decide.
    void OnTextChange();
    // Bound to the field's end-edit event: an edit ended by Enter (Return or the keypad's)
    // decides, as the decide button does, or on an empty field gives the keyboard back to
    // it; Escape or a press elsewhere only ends the edit.
    void OnEndEdit();
    // Bound to the decide button: hands over the text, then closes; nothing while the field
    // is empty.
    void OnTextDecide();
    // Bound to the cancel button: runs the no-callback, then closes.
    void OnClickedCancel();

private:
    bool FieldEmpty();
};

// Opens and closes by scaling the panel from and to nothing over openTime seconds.
class DialogBase : public IDialog {
public:
    Callback onClicked;
    Callback onClosed;
    float openTime = 0.25f;

    DialogBase();

    void Show(Callback onClosed) override;
    void Hide(Callback onClosed) override;
    bool IsActive() override;
    void OnClick();

private:
    void Closed();

    // The running open or close tween; a new one replaces it so a stale close cannot
    // deactivate a panel that was shown again.
    Engine::TweenHandle _tween;
};

} // namespace Client::Framework::View
