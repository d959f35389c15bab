// The frame system that makes the queued input events this frame's input, before any
// component's Update reads it.
#pragma once

#include "engine/input/Input.h"
#include "engine/loop/FrameSystem.h"

namespace Engine {

class InputSystem : public FrameSystem {
public:
    explicit InputSystem(Input& input = Input::Main()) : input_(input) {}

    // At the start of every frame: apply what arrived since the last one.
    void BeforeUpdate() override { input_.BeginFrame(); }

private:
    Input& input_;
};

} // namespace Engine
