// Building SDL events from injected input.
#include "engine/input/InputInjector.h"

#include "engine/input/ScreenCoordinates.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

// SDL numbers the middle button 2 and the right one 3, the reverse of Input's order, so these two
// need their own cases. Further buttons only shift by one: 3 becomes 4, SDL_BUTTON_X1.
Uint8 SdlButton(int button) {
    switch (button) {
    case Input::kLeftButton: return SDL_BUTTON_LEFT;
    case Input::kRightButton: return SDL_BUTTON_RIGHT;
    case Input::kMiddleButton: return SDL_BUTTON_MIDDLE;
    default: return static_cast<Uint8>(button + 1);
    }
}

// The length of the longest start of text, at most limit bytes, that ends between characters.
std::size_t WholeCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx), the cut
    // falls inside a character and moves back. With limit 31 and a two-byte character at 30 and
    // 31, the result is 30.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

template <std::size_t N>
void CopyText(char (&buffer)[N], std::string_view text) {
    // Zeroing the whole buffer and copying at most N - 1 bytes keeps a terminator at the end.
    std::memset(buffer, 0, N);
    std::memcpy(buffer, text.data(), std::min(text.size(), N - 1));
}

} // namespace

void InputInjector::MouseDown(int button, Vector2 pos) { Button(SDL_MOUSEBUTTONDOWN, button, pos); }

void InputInjector::MouseUp(int button, Vector2 pos) { Button(SDL_MOUSEBUTTONUP, button, pos); }

void InputInjector::MouseMove(Vector2 pos) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    // Turns y over: at a screen height of 600, y 0 becomes pixel row 599.
    const WindowPixel pixel = WindowPixelFromScreen(pos);
    event.motion.x = pixel.x;
    event.motion.y = pixel.y;
    input_.Queue(event);
}

void InputInjector::TouchBegin(std::int64_t fingerId, Vector2 pos) { Finger(SDL_FINGERDOWN, fingerId, pos); }
void InputInjector::TouchMove(std::int64_t fingerId, Vector2 pos) { Finger(SDL_FINGERMOTION, fingerId, pos); }
void InputInjector::TouchEnd(std::int64_t fingerId, Vector2 pos) { Finger(SDL_FINGERUP, fingerId, pos); }
void InputInjector::TouchCancel(std::int64_t fingerId, Vector2 pos) {
    Finger(Input::TouchCancelEventType(), fingerId, pos);
}

void InputInjector::KeyDown(SDL_Keycode key, bool repeat) { Key(SDL_KEYDOWN, key, repeat); }
void InputInjector::KeyUp(SDL_Keycode key) { Key(SDL_KEYUP, key); }

void InputInjector::Text(std::string_view utf8) {
    constexpr std::size_t capacity = sizeof(SDL_TextInputEvent::text) - 1;
    while (!utf8.empty()) {
        std::size_t piece = WholeCharacters(utf8, capacity);
        // Zero means that bytes 1 to 31 all look like continuation bytes. Without a forced step,
        // remove_prefix would take nothing and the loop would never end.
        if (piece == 0) piece = std::min(utf8.size(), capacity);  // not UTF-8: cut anywhere
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        CopyText(event.text.text, utf8.substr(0, piece));
        input_.Queue(event);
        utf8.remove_prefix(piece);
    }
}

// Queues exactly one event, even for empty text, where Text queues nothing. What doesn't fit is
// dropped, not sent in a further piece.
void InputInjector::Composition(std::string_view utf8, int cursor, int selectionLength) {
    SDL_Event event{};
    event.edit.type = SDL_TEXTEDITING;
    CopyText(event.edit.text, utf8.substr(0, WholeCharacters(utf8, sizeof(event.edit.text) - 1)));
    event.edit.start = cursor;
    event.edit.length = selectionLength;
    input_.Queue(event);
}

void InputInjector::Button(Uint32 type, int button, Vector2 pos) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = SdlButton(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Quick presses are not counted up into a double click.
    event.button.clicks = 1;
    const WindowPixel pixel = WindowPixelFromScreen(pos);
    event.button.x = pixel.x;
    event.button.y = pixel.y;
    input_.Queue(event);
}

void InputInjector::Finger(Uint32 type, std::int64_t fingerId, Vector2 pos) {
    SDL_Event event{};
    event.tfinger.type = type;
    // All injected fingers share one touch device and differ only by fingerId.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    // At 800 by 600, (200, 150) becomes (0.25, 0.75).
    const Vector2 normalised = FingerFromScreen(pos);
    event.tfinger.x = normalised.x;
    event.tfinger.y = normalised.y;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    input_.Queue(event);
}

void InputInjector::Key(Uint32 type, SDL_Keycode key, bool repeat) {
    SDL_Event event{};
    event.key.type = type;
    event.key.repeat = repeat ? 1 : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the keycode identifies the key; no scancode or modifiers are filled in.
    event.key.keysym.sym = key;
    input_.Queue(event);
}

} // namespace Engine
