// Synthetic input for tests and the scenario harness. Each call builds the SDL event the
// platform would send and queues it, so injected input takes the same path as real input;
// it takes effect at the start of the next frame. Positions are screen pixels, origin
// bottom-left. No SDL subsystem needs to be running.
#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <string_view>

namespace Engine {

class InputInjector {
public:
    explicit InputInjector(Input& input = Input::Main()) : input_(input) {}

    // Buttons as Input numbers them: 0 left, 1 right, 2 middle. The cursor moves to pos.
    void MouseDown(int button, Vector2 pos);
    void MouseUp(int button, Vector2 pos);
    void MouseMove(Vector2 pos);

    void TouchBegin(std::int64_t fingerId, Vector2 pos);
    void TouchMove(std::int64_t fingerId, Vector2 pos);
    void TouchEnd(std::int64_t fingerId, Vector2 pos);
    void TouchCancel(std::int64_t fingerId, Vector2 pos);

    // A repeat is the press the system sends again while the key is held.
    void KeyDown(SDL_Keycode key, bool repeat = false);
    void KeyUp(SDL_Keycode key);
    // Committed text; long text is sent in pieces, as SDL does, cut between characters.
    void Text(std::string_view utf8);
    // The IME composition in progress. SDL's event holds at most 31 bytes; longer text is
    // cut at the last whole character that fits.
    void Composition(std::string_view utf8, int cursor, int selectionLength = 0);

private:
    void Button(Uint32 type, int button, Vector2 pos);
    void Finger(Uint32 type, std::int64_t fingerId, Vector2 pos);
    void Key(Uint32 type, SDL_Keycode key, bool repeat = false);

    Input& input_;
};

} // namespace Engine
