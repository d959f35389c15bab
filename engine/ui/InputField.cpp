// Editing a one-line field: the caret and the selection over whole characters (grapheme
// clusters), the frame's typed text and keys in their order, and the window of the text
// that fits the box.
#include "engine/ui/InputField.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenCoordinates.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"
#include "engine/text/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace Engine {
namespace {

const Color kSelectionTint{0.35f, 0.55f, 0.95f, 0.45f};
constexpr float kCaretWidth = 2.0f;

// The byte offset where each character starts (a flag or a kana with its voicing mark is
// one), and the text's length after the last.
std::vector<std::size_t> CharacterStarts(std::string_view text) { return GraphemeStarts(text); }

int CharacterCount(std::string_view text) { return static_cast<int>(CharacterStarts(text).size()) - 1; }

// The character boundary at or after a byte offset, as a character index.
int CharacterAtOrAfter(std::string_view text, std::size_t offset) {
    const std::vector<std::size_t> starts = CharacterStarts(text);
    return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
}

// Characters [from, to) of the text.
std::string Characters(std::string_view text, int from, int to) {
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const int count = static_cast<int>(starts.size()) - 1;
    from = std::clamp(from, 0, count);
    to = std::clamp(to, from, count);
    return std::string(text.substr(starts[static_cast<std::size_t>(from)],
                                   starts[static_cast<std::size_t>(to)] - starts[static_cast<std::size_t>(from)]));
}

// The first `characters` characters of the text, never cutting one in half.
std::string FirstCharacters(const std::string& text, std::size_t characters) {
    return Characters(text, 0, static_cast<int>(characters));
}

// Pasted text on one line: line breaks and tabs become spaces, other control characters go.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == '\t') line += ' ';
        else if (c >= 0x20 && c != 0x7F) line += static_cast<char>(c);
    }
    return line;
}

// A font of our own for measuring: the renderer's is out of reach of the scene, and the
// widths are the same for the same face and size.
FontLibrary& MeasuringFonts() {
    static FontLibrary fonts;
    return fonts;
}

// Where the pointer is: the first touch, else the mouse, as the event system follows it.
Vector2 PointerPosition() {
    const Input& input = Input::Main();
    return input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
}

bool PointerHeld() {
    const Input& input = Input::Main();
    if (input.touchCount() > 0) {
        const TouchPhase phase = input.GetTouch(0).phase;
        return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
    }
    return input.GetMouseButton(Input::kLeftButton);
}

// 0 left, 0.5 centre, 1 right: where the drawn line sits in the slack of its box.
float HorizontalShare(TextAnchor anchor) {
    switch (static_cast<int>(anchor) % 3) {
    case 1: return 0.5f;
    case 2: return 1.0f;
    default: return 0.0f;
    }
}

} // namespace

// Widths of text in the label's canvas units, as the canvas draws it.
class InputField::LabelMeasure {
public:
    explicit LabelMeasure(const Text& label) {
        for (const GameObject* up = &label.gameObject(); up; up = up->parent())
            if (const auto* canvas = up->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
                unit_ = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
                break;
            }
        pixels_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(label.fontSize()) * unit_)));
        TTF_Font* main = MeasuringFonts().MainFace(pixels_).font;
        lineHeight_ = main ? static_cast<float>(TTF_FontHeight(main)) / unit_ : static_cast<float>(label.fontSize()) * 1.2f;
    }

    // Each character in the face the canvas draws it with (Latin, Japanese, emoji).
    float Width(const std::string& text) const {
        if (text.empty()) return 0.0f;
        return TextWidth(MeasuringFonts(), text, pixels_) / unit_;
    }
    float lineHeight() const { return lineHeight_; }

private:
    float unit_ = 1.0f;
    int pixels_ = 1;
    float lineHeight_ = 0.0f;
};

void InputField::SetText(std::string text) {
    text = ValidUtf8(text);
    text_ = characterLimit_ > 0 ? FirstCharacters(text, static_cast<std::size_t>(characterLimit_)) : std::move(text);
    caret_ = anchor_ = CharacterCount(text_);
    scroll_ = 0;
    Show();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text ? text->RefTo<Text>() : Ref<Text>();
    // One line: the field scrolls what does not fit instead of wrapping it out of the box.
    if (text) text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Show();
}

void InputField::SetPlaceholder(Text* placeholder) {
    placeholder_ = placeholder ? placeholder->RefTo<Text>() : Ref<Text>();
    // One line inside the box, like the text it stands for: a long one is cut with "…".
    if (placeholder) placeholder->SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
    Show();
}

std::string InputField::selectedText() const {
    return Characters(text_, std::min(caret_, anchor_), std::max(caret_, anchor_));
}

void InputField::ActivateInputField() {
    if (focused_) return;
    focused_ = true;
    // The whole text selected: typing replaces it, Backspace clears it.
    anchor_ = 0;
    caret_ = CharacterCount(text_);
    dragging_ = false;
    RestartBlink();
    Input::Main().StartTextInput();
    if (EventSystem* events = EventSystem::current()) events->Select(this);
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    anchor_ = caret_;
    scroll_ = 0;
    dragging_ = false;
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

void InputField::OnPointerDown() {
    if (!focused_) return;
    RestartBlink();
    // While the input method composes, what it replaces stays as it is.
    if (!Input::Main().composition().text.empty()) return;
    caret_ = anchor_ = CharacterNearest(PointerPosition());
    dragging_ = true;
    Show();
}

int InputField::CharacterNearest(Vector2 screen) const {
    const Text* label = textComponent_.get();
    // While the input method composes, the caret is its own.
    if (!label || (focused_ && !Input::Main().composition().text.empty())) return caret_;
    const LabelMeasure measure(*label);
    const Rect box = RectTransform::FrameOf(label->gameObject()).rect;
    const Rect onScreen = label->gameObject().GetComponent<RectTransform>()->screenRect();
    const float pixelsPerUnit = box.width > 0.0f && onScreen.width > 0.0f ? onScreen.width / box.width : 1.0f;
    const float x = (screen.x - onScreen.x) / pixelsPerUnit;
    const int windowStart = focused_ ? scroll_ : 0;
    const float left = HorizontalShare(label->alignment()) * (box.width - measure.Width(shown_));
    const int shownCount = CharacterCount(shown_);
    int nearest = 0;
    float nearestDistance = std::abs(x - left);
    for (int at = 1; at <= shownCount; ++at) {
        const float distance = std::abs(x - (left + measure.Width(Characters(shown_, 0, at))));
        if (distance < nearestDistance) {
            nearest = at;
            nearestDistance = distance;
        }
    }
    return std::clamp(windowStart + nearest, 0, CharacterCount(text_));
}

int InputField::DragTarget(Vector2 screen) const {
    const int nearest = CharacterNearest(screen);
    const Text* label = textComponent_.get();
    if (!label || !Input::Main().composition().text.empty()) return nearest;
    // Held past an end of a scrolled entry: the window follows, a character a frame.
    const Rect onScreen = label->gameObject().GetComponent<RectTransform>()->screenRect();
    const int windowEnd = scroll_ + CharacterCount(shown_);
    if (screen.x < onScreen.x && nearest == scroll_) return std::max(0, scroll_ - 1);
    if (screen.x > onScreen.x + onScreen.width && nearest == windowEnd) return std::min(CharacterCount(text_), windowEnd + 1);
    return nearest;
}

void InputField::Update() {
    if (!focused_) return;
    Input& input = Input::Main();
    const std::string& typed = input.inputString();
    if (!input.keyPresses().empty() || !typed.empty() || input.composition().text != lastComposition_) RestartBlink();
    lastComposition_ = input.composition().text;
    if (dragging_) {
        // From where the press went down (the anchor) to where the pointer is now, or where
        // it came up.
        caret_ = DragTarget(PointerPosition());
        dragging_ = PointerHeld();
    }
    std::size_t used = 0;
    for (const KeyPress& press : input.keyPresses()) {
        if (press.textBefore > used) {
            Insert(typed.substr(used, press.textBefore - used));
            used = press.textBefore;
        }
        if (ApplyKey(press.key)) return;
    }
    if (used < typed.size()) Insert(typed.substr(used));
    Show();
}

bool InputField::ApplyKey(SDL_Keycode key) {
    Input& input = Input::Main();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        // The key that ends the edit does nothing else: Escape is not the game's back key,
        // Enter presses no dialog button. The end-edit listeners still see it pressed.
        DeactivateInputField();
        input.UseKeyDown(key);
        return true;
    }
    // While the input method composes, the editing keys are its own.
    if (!input.composition().text.empty()) return false;
    const int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    const int count = CharacterCount(text_);
    const bool shift = input.GetKey(SDLK_LSHIFT) || input.GetKey(SDLK_RSHIFT);
    const bool control = input.GetKey(SDLK_LCTRL) || input.GetKey(SDLK_RCTRL);
    if (control) {
        switch (key) {
        case SDLK_a:
            anchor_ = 0;
            caret_ = count;
            break;
        case SDLK_c:
            if (from != to) input.SetClipboardText(selectedText());
            break;
        case SDLK_x:
            if (from != to) {
                input.SetClipboardText(selectedText());
                Erase(true);
            }
            break;
        case SDLK_v: Insert(OneLine(input.ClipboardText())); break;
        default: break;
        }
        return false;
    }
    // With Shift the caret moves and the anchor stays: the selection grows or shrinks.
    auto move = [&](int collapsed, int extended) {
        if (shift) caret_ = std::clamp(extended, 0, count);
        else MoveCaret(collapsed);
    };
    switch (key) {
    case SDLK_BACKSPACE: Erase(true); break;
    case SDLK_DELETE: Erase(false); break;
    case SDLK_LEFT: move(from != to ? from : caret_ - 1, caret_ - 1); break;
    case SDLK_RIGHT: move(from != to ? to : caret_ + 1, caret_ + 1); break;
    case SDLK_HOME: move(0, 0); break;
    case SDLK_END: move(count, count); break;
    default: break;
    }
    return false;
}

void InputField::Insert(const std::string& typed) {
    if (typed.empty()) return;
    const int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    const int count = CharacterCount(text_);
    const std::string before = Characters(text_, 0, from), after = Characters(text_, to, count);
    // What the input method or the keyboard sends is taken as text only where it is UTF-8.
    std::string piece = ValidUtf8(typed);
    // Counted in the text it joins: a voicing mark typed after a kana adds no character.
    if (characterLimit_ > 0) {
        int keep = CharacterCount(piece);
        while (keep > 0 && CharacterCount(before + FirstCharacters(piece, static_cast<std::size_t>(keep)) + after) > characterLimit_)
            --keep;
        piece = FirstCharacters(piece, static_cast<std::size_t>(keep));
    }
    if (piece.empty() && from == to) return;
    text_ = before + piece + after;
    caret_ = anchor_ = CharacterAtOrAfter(text_, before.size() + piece.size());
    Changed();
}

void InputField::Erase(bool backwards) {
    int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    const int count = CharacterCount(text_);
    if (from == to) {
        if (backwards) from = std::max(0, caret_ - 1);
        else to = std::min(count, caret_ + 1);
    }
    if (from == to) return;
    const std::string before = Characters(text_, 0, from);
    text_ = before + Characters(text_, to, count);
    // Where what is left joins into one character (two halves of a flag), the caret goes
    // before it.
    const std::vector<std::size_t> starts = CharacterStarts(text_);
    caret_ = anchor_ = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), before.size()) - starts.begin()) - 1;
    Changed();
}

void InputField::MoveCaret(int to) { caret_ = anchor_ = std::clamp(to, 0, CharacterCount(text_)); }

void InputField::Changed() { onValueChanged.Invoke(text_); }

void InputField::RestartBlink() { blinkStart_ = Time::Main().unscaledTime(); }

bool InputField::BlinkOn() const {
    const double since = Time::Main().unscaledTime() - blinkStart_;
    return since < 0.0 || std::fmod(since, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
}

void InputField::Show() {
    // The composition in progress shows at the caret, over the selection it will replace,
    // until the input method commits it.
    const std::string composing = focused_ ? Input::Main().composition().text : std::string();
    const int count = CharacterCount(text_);
    const int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    std::string full = text_;
    int caretShown = focused_ ? caret_ : 0;
    int selectionFrom = from, selectionTo = to;
    if (!composing.empty()) {
        full = Characters(text_, 0, from) + composing + Characters(text_, to, count);
        // The input method counts its cursor in code points.
        const std::vector<CodePoint> points = DecodeUtf8(composing);
        const auto cursor = static_cast<std::size_t>(std::clamp(Input::Main().composition().cursor, 0, static_cast<int>(points.size())));
        const std::size_t cursorByte = cursor < points.size() ? points[cursor].offset : composing.size();
        caretShown = CharacterAtOrAfter(full, Characters(text_, 0, from).size() + cursorByte);
        selectionFrom = selectionTo = 0;
    }
    if (Text* placeholder = placeholder_.get()) placeholder->gameObject().SetActive(full.empty());
    Text* label = textComponent_.get();
    if (!label) {
        shown_ = full;
        return;
    }
    // The window of whole characters that fits the box, with the caret inside it.
    const LabelMeasure measure(*label);
    const Rect frame = RectTransform::FrameOf(label->gameObject()).rect;
    const float box = frame.width;
    // The character boundaries once: each width below is of a run of whole characters.
    const std::vector<std::size_t> starts = CharacterStarts(full);
    const int length = static_cast<int>(starts.size()) - 1;
    auto width = [&](int a, int b) {
        const auto first = starts[static_cast<std::size_t>(a)], last = starts[static_cast<std::size_t>(b)];
        return measure.Width(full.substr(first, last - first));
    };
    int start = 0, end = length;
    if (box > 0.0f) {
        start = std::clamp(focused_ ? scroll_ : 0, 0, std::max(caretShown, 0));
        while (start < caretShown && width(start, caretShown) > box) ++start;
        while (start > 0 && width(start - 1, length) <= box) --start;
        end = start;
        while (end < length && width(start, end + 1) <= box) ++end;
        end = std::max(end, caretShown);
    }
    if (focused_) {
        scroll_ = start;
        PlaceInputMethodWindow();
    }
    shown_ = Characters(full, start, end);
    label->SetText(shown_);
    PlaceMarks(measure, frame, start, caretShown, selectionFrom, selectionTo, shown_);
}

void InputField::PlaceInputMethodWindow() {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Rect area = rect->screenRect();
    const WindowPixel topLeft = WindowPixelFromScreen({area.x, area.y + area.height});
    Input::Main().SetTextInputRect({topLeft.x, topLeft.y, static_cast<int>(std::lround(area.width)),
                                    static_cast<int>(std::lround(area.height))});
}

void InputField::PlaceMarks(const LabelMeasure& measure, const Rect& box, int windowStart, int caretShown, int selectionFrom,
                            int selectionTo, const std::string& shown) {
    Text* label = textComponent_.get();
    GameObject* caret = focused_ ? Mark(caretMark_, "Caret") : caretMark_.get();
    GameObject* selection = focused_ ? Mark(selectionMark_, "Selection") : selectionMark_.get();
    const bool selecting = selectionFrom != selectionTo;
    if (caret) caret->SetActive(focused_ && !selecting && BlinkOn());
    if (selection) selection->SetActive(focused_ && selecting);
    if (!focused_ || !label) return;

    const float drawn = measure.Width(shown);
    const float left = HorizontalShare(label->alignment()) * (box.width - drawn);
    // The line's middle: at the top, middle or bottom of the box as the label aligns it.
    const int vertical = static_cast<int>(label->alignment()) / 3;
    const float slack = std::max(0.0f, box.height - measure.lineHeight()) / 2;
    const float middle = vertical == 0 ? slack : vertical == 2 ? -slack : 0.0f;
    const int shownCount = CharacterCount(shown);
    auto offset = [&](int at) {
        return left + measure.Width(Characters(shown, 0, std::clamp(at - windowStart, 0, shownCount)));
    };
    auto place = [&](GameObject* mark, float x, float width) {
        auto* rect = mark->GetComponent<RectTransform>();
        rect->SetAnchoredPosition({x, middle});
        rect->SetSizeDelta({width, measure.lineHeight()});
    };
    if (selecting && selection) {
        const float a = offset(selectionFrom), b = offset(selectionTo);
        place(selection, a, std::max(b - a, kCaretWidth));
    } else if (caret) {
        place(caret, offset(caretShown) - kCaretWidth / 2, kCaretWidth);
        if (Image* image = caret->GetComponent<Image>()) image->SetColor(label->color());
    }
}

GameObject* InputField::Mark(Ref<GameObject>& mark, const char* name) {
    if (GameObject* made = mark.get()) return made;
    Text* label = textComponent_.get();
    if (!label) return nullptr;
    GameObject& object = gameObject().world().CreateObject(name);
    object.SetParent(&label->gameObject(), false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0.5f});
    rect.SetAnchorMax({0, 0.5f});
    rect.SetPivot({0, 0.5f});
    auto& image = object.AddComponent<Image>();
    image.raycastTarget = false;
    image.SetColor(std::string_view(name) == "Selection" ? kSelectionTint : label->color());
    mark = object.ref();
    return &object;
}

} // namespace Engine
