// A one-line text field. A click gives it the keyboard and selects its whole text, so that
// typing replaces it; typed text (Japanese through the system's input method, the
// composition shown at the caret as it is made) is kept exactly as typed and never
// interpreted. A blinking caret shows where typing goes; a press inside the focused field puts
// it at the nearest character and a drag selects, Left, Right, Home and End move it (with
// Shift they select), Backspace and Delete erase; Ctrl+A selects all, Ctrl+C, Ctrl+X and
// Ctrl+V copy, cut and paste. A text too long for the box scrolls inside it, the caret kept
// in view.
// Enter, Escape or a press elsewhere ends the edit.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

#include <SDL_keycode.h>

#include <string>

namespace Engine {

class GameObject;
class Text;
struct Rect;

class InputField : public Component, public IPointerHandler {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without telling the listeners; the caret goes to
    // its end.
    void SetText(std::string text);
    // Most characters (as a reader counts them: a flag is one) the field holds; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

    // The label that shows the text, and the one shown while the field is empty. Both are
    // kept to one line: what does not fit the text's width scrolls out of it, a placeholder
    // too wide is cut with "…".
    void SetTextComponent(Text* text);
    void SetPlaceholder(Text* placeholder);

    // In characters from the start of the text. The selection runs between the anchor and
    // the caret; empty when they meet.
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    // The selected text, empty when nothing is selected.
    std::string selectedText() const;
    // What the label shows now: the part of the text (with the composition) that fits.
    const std::string& shownText() const { return shown_; }

    // The caret is on for this long, then off for as long, in unscaled frame time; each key
    // press, typed text or press on the field shows it steadily again from the start.
    static constexpr double kCaretBlinkSeconds = 0.5;
    // The caret position (in characters) nearest to a screen point (pixels, origin
    // bottom-left), over what the label shows now; the caret itself while composing.
    int CharacterNearest(Vector2 screen) const;

    bool isFocused() const { return focused_; }
    // Takes the keyboard (text input on) and selects the whole text.
    void ActivateInputField();
    // Gives the keyboard back and tells the end-edit listeners.
    void DeactivateInputField();

    bool interactable() const override { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Inside the focused field: the caret to the nearest character, and a drag from there
    // selects up to the pointer until it comes up. A press that gives the field the keyboard
    // selects the whole text on its click instead.
    void OnPointerDown() override;
    void OnPointerClick() override { ActivateInputField(); }

protected:
    // While focused, every frame: the typed text and every key press, in their order.
    void Update() override;
    void OnDestroy() override;

private:
    // Whether the key ended the edit.
    bool ApplyKey(SDL_Keycode key);
    void Insert(const std::string& typed);
    // Erases the selection, or else the character before (backwards) or after the caret.
    void Erase(bool backwards);
    void MoveCaret(int to);
    // Where a drag puts the caret: the nearest character, or one past the window's end
    // when held beyond it, so that a long entry scrolls under the pointer.
    int DragTarget(Vector2 screen) const;
    void Changed();
    // The caret shows steadily from now, its blink starting over.
    void RestartBlink();
    bool BlinkOn() const;
    void Show();
    // The input method's candidate window goes to the field's box.
    void PlaceInputMethodWindow();
    // Widths of text as the canvas draws the label.
    class LabelMeasure;
    // The caret and the selection marks, children of the label, made when first needed;
    // measured as Show measured the window (the label's box and font).
    void PlaceMarks(const LabelMeasure& measure, const Rect& box, int windowStart, int caretShown, int selectionFrom,
                    int selectionTo, const std::string& shown);
    GameObject* Mark(Ref<GameObject>& mark, const char* name);

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    int scroll_ = 0;  // the first character shown
    std::string shown_;
    int characterLimit_ = 0;
    bool focused_ = false;
    bool interactable_ = true;
    bool dragging_ = false;          // a press on the focused field, until it comes up
    double blinkStart_ = 0.0;        // unscaled time the caret last came on steadily
    std::string lastComposition_;    // to tell when the input method changes it
    Ref<Text> textComponent_;
    Ref<Text> placeholder_;
    Ref<GameObject> caretMark_;
    Ref<GameObject> selectionMark_;
};

} // namespace Engine
