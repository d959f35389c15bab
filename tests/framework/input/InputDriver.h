// Test support for the input manager: fresh engine input applied by a local frame loop,
// the manager on the phone or the mouse path, and a "finger" that is a real touch on the
// phone path and the left mouse button otherwise, so one scenario runs on both.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/World.h"
#include "framework/input/InputManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Testing {

class InputManagerTestBase : public EngineTest {
protected:
    using InputManager = Client::Framework::Input::InputManager;

    explicit InputManagerTestBase(bool phone) : phone_(phone) {
        Engine::Screen::SetSize(640, 1136);
        Engine::Input::Main().Reset();
        loop.AddSystem(system);
        manager = &InputManager::Instance();
        manager->SetPhone(phone);
    }
    ~InputManagerTestBase() override { Engine::Input::Main().Reset(); }

    void Frame() { loop.RunFrames(1, 1.0f / 60.0f); }

    // Finger 0 on the phone path, the left button on the mouse path.
    void Press(Engine::Vector2 pos, std::int64_t finger = 0) {
        if (phone_) inject.TouchBegin(finger, pos);
        else inject.MouseDown(0, pos);
    }
    void MoveTo(Engine::Vector2 pos, std::int64_t finger = 0) {
        if (phone_) inject.TouchMove(finger, pos);
        else inject.MouseMove(pos);
    }
    void Release(Engine::Vector2 pos, std::int64_t finger = 0) {
        if (phone_) inject.TouchEnd(finger, pos);
        else inject.MouseUp(0, pos);
    }

    bool phone_;
    Engine::InputInjector inject;
    Engine::InputSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
    InputManager* manager = nullptr;
};

// Names the instances of tests run on both paths.
inline std::string PathName(const ::testing::TestParamInfo<bool>& param) { return param.param ? "Phone" : "Mouse"; }

} // namespace Testing
