// The player's input as the present frame sees it: mouse, fingers, keys, typed text and
// the window's quit / pause events. SDL events are queued as they arrive and applied all at
// once at the start of the frame (by InputSystem), so every query agrees for a whole frame.
#pragma once

#include "engine/input/ButtonStates.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"
#include "engine/math/Vector.h"

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_rect.h>

#include <string>
#include <vector>

namespace Engine {

// The IME text being composed and not yet committed.
struct TextComposition {
    std::string text;         // UTF-8
    int cursor = 0;           // in characters from the start of the text
    int selectionLength = 0;  // characters selected from the cursor on
};

// A key going down, or repeating while held, in the order of the frame's events.
struct KeyPress {
    SDL_Keycode key = SDLK_UNKNOWN;
    bool repeat = false;
    // How many bytes of the frame's committed text came before it.
    std::size_t textBefore = 0;
};

class Input {
public:
    static constexpr int kLeftButton = 0;
    static constexpr int kRightButton = 1;
    static constexpr int kMiddleButton = 2;

    // The process's input.
    static Input& Main();
    // SDL has no cancelled-touch event; this registered event type carries one, laid out as
    // an SDL_TouchFingerEvent.
    static Uint32 TouchCancelEventType();

    // Keeps an event for the start of the next frame. The runtime's event pump calls it.
    void Queue(const SDL_Event& event);
    // Called once at the start of each frame: forgets last frame's edges and applies the
    // queued events in order.
    void BeginFrame();
    // Forgets everything, queued events included (tests, shutdown).
    void Reset();

    // Buttons: 0 left, 1 right, 2 middle (3 and 4 the side buttons).
    bool GetMouseButton(int button) const { return mouseButtons_.held(button); }
    bool GetMouseButtonDown(int button) const { return mouseButtons_.wentDown(button); }
    bool GetMouseButtonUp(int button) const { return mouseButtons_.cameUp(button); }
    // Pixels, origin at the bottom-left of the screen.
    Vector2 mousePosition() const { return mousePosition_; }
    // How far the cursor moved this frame, in pixels (x right, y up).
    Vector2 mouseDelta() const { return mousePosition_ - mouseAtFrameStart_; }

    int touchCount() const { return static_cast<int>(touches_.touches().size()); }
    const std::vector<Touch>& touches() const { return touches_.touches(); }
    // The touch at an index below touchCount(); out of range: reported, and an empty touch.
    const Touch& GetTouch(int index) const;

    // By SDL keycode (SDLK_LSHIFT, SDLK_a, ...).
    bool GetKey(SDL_Keycode key) const { return keys_.held(key); }
    bool GetKeyDown(SDL_Keycode key) const { return keys_.wentDown(key); }
    // A control took this frame's press of the key (a text field's Escape): later readers
    // of the frame see no press.
    void UseKeyDown(SDL_Keycode key) { keys_.Use(key); }
    bool GetKeyUp(SDL_Keycode key) const { return keys_.cameUp(key); }
    // Every press and repeat of this frame, in order; GetKeyDown sees one edge a frame, a
    // text field needs them all (four quick Backspaces erase four characters).
    const std::vector<KeyPress>& keyPresses() const { return keyPresses_; }

    // Text typing, for name entry. Tells SDL when its video part is running.
    void StartTextInput();
    void StopTextInput();
    bool textInputActive() const { return textInputActive_; }
    // Where the input method's candidate window stands: the field being typed in, in window
    // pixels (origin top-left). Told to SDL when it changes and its video part is running.
    void SetTextInputRect(const SDL_Rect& area);
    const SDL_Rect& textInputRect() const { return textInputRect_; }
    // The clipboard: the system's while SDL's video part runs, else one of the process's own
    // (headless runs, tests). What is read from it is text: bytes that are not UTF-8 come
    // back as replacement characters.
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text);
    // The text committed this frame (UTF-8).
    const std::string& inputString() const { return inputString_; }
    const TextComposition& composition() const { return composition_; }

    // The window was asked to close this frame.
    bool quitRequested() const { return quitRequested_; }
    // Paused while in the background, minimised or without focus.
    bool paused() const { return inBackground_ || !focused_; }
    // paused() differs from what it was at the start of this frame.
    bool pauseChanged() const { return paused() != pausedAtFrameStart_; }
    bool inBackground() const { return inBackground_; }
    bool focused() const { return focused_; }

private:
    void Apply(const SDL_Event& event);
    void ApplyMouseButton(const SDL_MouseButtonEvent& event);
    void ApplyFinger(const SDL_TouchFingerEvent& event, TouchTracker::EventKind kind);
    void ApplyKey(const SDL_KeyboardEvent& event);
    void ApplyWindow(const SDL_WindowEvent& event);
    void ApplyEditing(const SDL_TextEditingEvent& event);

    std::vector<SDL_Event> queued_;
    ButtonStates mouseButtons_;
    Vector2 mousePosition_;
    Vector2 mouseAtFrameStart_;
    TouchTracker touches_;
    ButtonStates keys_;
    std::vector<KeyPress> keyPresses_;
    bool textInputActive_ = false;
    SDL_Rect textInputRect_{0, 0, 0, 0};
    std::string clipboard_;  // without a video part
    std::string inputString_;
    TextComposition composition_;
    bool quitRequested_ = false;
    bool inBackground_ = false;
    bool focused_ = true;
    bool pausedAtFrameStart_ = false;
};

} // namespace Engine
