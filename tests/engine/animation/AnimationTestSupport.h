// What the animation tests share: a drawn component that records colour and sprite, an
// event receiver that logs, clip builders, and a fixture whose loop runs the systems.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AnimationTesting {

class Painted : public Engine::Component, public Engine::IColorTarget, public Engine::ISpriteTarget {
public:
    Engine::Color color() const override { return color_; }
    void SetColor(Engine::Color color) override { color_ = color; }
    std::shared_ptr<Engine::Sprite> sprite() const override { return sprite_; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) override { sprite_ = std::move(sprite); }

private:
    Engine::Color color_ = Engine::Color::White();
    std::shared_ptr<Engine::Sprite> sprite_;
};

// Logs "function:parameter@frame" and then runs `react`, if set.
class EventLog : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view function, std::string_view parameter) override {
        entries.push_back(fmt::format("{}:{}@{}", function, parameter, Engine::Time::Main().frameCount()));
        if (react) react(function, parameter);
    }

    std::vector<std::string> entries;
    std::function<void(std::string_view, std::string_view)> react;
};

// A clip that moves x from 0 to `length` (1 per second) with events named by their times.
inline std::shared_ptr<Engine::AnimationClip> Ramp(std::string name, float length, Engine::WrapMode wrap,
                                                   std::vector<Engine::AnimationEvent> events = {}) {
    auto clip = std::make_shared<Engine::AnimationClip>(std::move(name), length, wrap);
    clip->AddCurve(Engine::AnimationCurve::Numbers("", Engine::AnimatedProperty::LocalPosition,
                                                   {{0.0f, {0, 0, 0}}, {length, {length, 0, 0}}}));
    for (auto& event : events) clip->AddEvent(std::move(event));
    return clip;
}

// A clip that holds x at one value.
inline std::shared_ptr<Engine::AnimationClip> Hold(std::string name, float x, float length = 1.0f,
                                                   Engine::WrapMode wrap = Engine::WrapMode::Loop) {
    auto clip = std::make_shared<Engine::AnimationClip>(std::move(name), length, wrap);
    clip->AddCurve(Engine::AnimationCurve::Numbers("", Engine::AnimatedProperty::LocalPosition, {{0.0f, {x, 0, 0}}}));
    return clip;
}

class AnimationTest : public Testing::EngineTest {
protected:
    AnimationTest() { loop.AddSystem(system); }

    void Run(int frames, float dt = 0.1f) { loop.RunFrames(frames, dt); }

    Engine::World& world = Engine::World::Current();
    Engine::AnimationSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
};

} // namespace AnimationTesting
