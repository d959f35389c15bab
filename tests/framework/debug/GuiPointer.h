// The pointer as the window system sends it (pixels from the top left), through the
// runtime's event pump: the GUI sees it first, the game only when the GUI does not keep it.
#pragma once

#include "engine/runtime/Harness.h"

#include <SDL.h>

namespace Testing {

inline void GuiPointer(Engine::Harness& harness, Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&event);
    harness.runtime().PumpEvents();
    harness.RunFrames(1);
}

// A move there, a press and a release, a frame each.
inline void GuiClick(Engine::Harness& harness, float x, float y) {
    GuiPointer(harness, SDL_MOUSEMOTION, x, y);
    GuiPointer(harness, SDL_MOUSEBUTTONDOWN, x, y);
    GuiPointer(harness, SDL_MOUSEBUTTONUP, x, y);
}

} // namespace Testing
