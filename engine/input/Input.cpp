// Applying queued SDL events to the state of the frame.
#include "engine/input/Input.h"

#include "engine/core/Console.h"
#include "engine/input/ScreenCoordinates.h"
#include "engine/text/Utf8.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>

namespace Engine {
namespace {

// SDL numbers left, middle, right from 1; the game numbers left, right, middle from 0.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Input::kLeftButton;
    case SDL_BUTTON_RIGHT: return Input::kRightButton;
    case SDL_BUTTON_MIDDLE: return Input::kMiddleButton;
    default: return sdlButton - 1;  // the side buttons X1, X2 as 3 and 4
    }
}

// The text of a fixed-size event buffer, even when it lacks its terminating zero; bytes
// that are not UTF-8 come through as replacement characters, never as what they resemble.
template <std::size_t N>
std::string BoundedText(const char (&text)[N]) {
    // strnlen stops at N, so a buffer filled to its last byte is not read past its end.
    return ValidUtf8(std::string_view(text, strnlen(text, N)));
}

} // namespace

Input& Input::Main() {
    static Input input;
    return input;
}

// The static keeps the first number reserved; registering again on each call would give a
// different type, and Apply would no longer match events queued earlier.
Uint32 Input::TouchCancelEventType() {
    // Registering needs no SDL_Init; it only reserves a number.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void Input::Queue(const SDL_Event& event) { queued_.push_back(event); }

void Input::BeginFrame() {
    mouseButtons_.BeginFrame();
    // Taken before the events are applied, so mouseDelta() is the net movement: x going 100, 130,
    // 120 within one frame gives 20.
    mouseAtFrameStart_ = mousePosition_;
    keys_.BeginFrame();
    keyPresses_.clear();
    touches_.BeginFrame();
    inputString_.clear();
    quitRequested_ = false;
    // Also read before the events: focus lost and regained within one frame leaves pauseChanged()
    // false.
    pausedAtFrameStart_ = paused();
    // The queue is emptied before anything is applied, so an event is applied in one frame only.
    // The clear() gives the moved-from vector a known empty state.
    std::vector<SDL_Event> events = std::move(queued_);
    queued_.clear();
    for (const SDL_Event& event : events) Apply(event);
}

void Input::Reset() {
    // Must come before the assignment, which resets textInputActive_: StopTextInput tests that
    // flag to decide whether SDL has to be told.
    StopTextInput();
    *this = Input();
}

const Touch& Input::GetTouch(int index) const {
    // Static because a reference is returned; a local Touch would be gone by the time the caller
    // read it.
    static const Touch none{};
    if (index >= 0 && index < touchCount()) return touches_.touches()[static_cast<std::size_t>(index)];
    Console::Report(LogLevel::Error, "input", fmt::format("no touch {} (touchCount {})", index, touchCount()));
    return none;
}

void Input::StartTextInput() {
    textInputActive_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::SetTextInputRect(const SDL_Rect& area) {
    // A field may report its area every frame; SDL hears only of a change.
    if (SDL_RectEquals(&area, &textInputRect_)) return;
    textInputRect_ = area;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetTextInputRect(&textInputRect_);
}

std::string Input::ClipboardText() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return ValidUtf8(clipboard_);
    char* text = SDL_GetClipboardText();
    std::string read = text ? ValidUtf8(text) : std::string();
    // SDL allocates the returned text, so it is copied into a string first and then freed here.
    SDL_free(text);
    return read;
}

void Input::SetClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
    else clipboard_ = text;
}

void Input::StopTextInput() {
    if (textInputActive_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    textInputActive_ = false;
    composition_ = {};
}

void Input::Apply(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: mousePosition_ = ScreenFromWindowPixel({event.motion.x, event.motion.y}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: ApplyMouseButton(event.button); break;
    case SDL_FINGERDOWN: ApplyFinger(event.tfinger, TouchTracker::EventKind::Begin); break;
    case SDL_FINGERMOTION: ApplyFinger(event.tfinger, TouchTracker::EventKind::Move); break;
    case SDL_FINGERUP: ApplyFinger(event.tfinger, TouchTracker::EventKind::End); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: ApplyKey(event.key); break;
    case SDL_TEXTINPUT:
        inputString_ += BoundedText(event.text.text);
        composition_ = {};  // the composed text was committed
        break;
    case SDL_TEXTEDITING: ApplyEditing(event.edit); break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quitRequested_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: inBackground_ = true; break;
    case SDL_APP_DIDENTERFOREGROUND: inBackground_ = false; break;
    case SDL_WINDOWEVENT: ApplyWindow(event.window); break;
    default:
        // The cancel type is a number known only at run time, so it cannot be a case label.
        if (event.type == TouchCancelEventType()) ApplyFinger(event.tfinger, TouchTracker::EventKind::Cancel);
        break;
    }
}

void Input::ApplyMouseButton(const SDL_MouseButtonEvent& event) {
    mousePosition_ = ScreenFromWindowPixel({event.x, event.y});
    const int button = ButtonIndex(event.button);
    if (event.type == SDL_MOUSEBUTTONDOWN) mouseButtons_.Press(button);
    else mouseButtons_.Release(button);
}

void Input::ApplyFinger(const SDL_TouchFingerEvent& event, TouchTracker::EventKind kind) {
    // Finger fractions become pixels here: on an 800 by 600 screen (0.5, 0.25) becomes (400, 450).
    touches_.Apply({kind, static_cast<std::int64_t>(event.fingerId), ScreenFromFinger({event.x, event.y})});
}

void Input::ApplyKey(const SDL_KeyboardEvent& event) {
    if (event.type == SDL_KEYDOWN) {
        keys_.Press(event.keysym.sym);
        // Repeats are recorded too, though Press ignores them as edges. The size places the key
        // within the typed text: "ab", Backspace, "c" in one frame stores 2 while inputString_
        // ends as "abc".
        keyPresses_.push_back({event.keysym.sym, event.repeat != 0, inputString_.size()});
    } else {
        keys_.Release(event.keysym.sym);
    }
}

void Input::ApplyWindow(const SDL_WindowEvent& event) {
    // Focus and background are separate flags and paused() looks at both: a window restored
    // without focus stays paused until FOCUS_GAINED arrives.
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: inBackground_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: inBackground_ = false; break;
    default: break;
    }
}

void Input::ApplyEditing(const SDL_TextEditingEvent& event) {
    // Each editing event replaces the composition whole, unlike committed text, which is appended.
    composition_.text = BoundedText(event.text);
    composition_.cursor = event.start;
    composition_.selectionLength = event.length;
}

} // namespace Engine
