// A fresh process input fed through the injector, applied by the input frame system at
// the start of each frame, on a screen of the game's design size.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

namespace Testing {

class InputTestBase : public EngineTest {
protected:
    InputTestBase() {
        Engine::Screen::SetSize(640, 1136);
        input.Reset();
        loop.AddSystem(system);
    }
    ~InputTestBase() override { input.Reset(); }

    void Frame() { loop.RunFrames(1, 1.0f / 60.0f); }

    Engine::Input& input = Engine::Input::Main();
    Engine::InputInjector inject;
    Engine::InputSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
};

} // namespace Testing
