// SpriteTouchEvent: its callbacks run in order on a touch beginning over a 2D collider,
// not on a held touch or one over empty space; removed callbacks stop; the camera falls
// back to the main one, and without any camera nothing runs.
#include "InputDriver.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Collider2D.h"
#include "framework/input/SpriteTouchEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Client::Framework::Input::SpriteTouchEvent;
using Client::Framework::Input::TouchCallback;

// A main camera one world unit per pixel, screen (320, 568) at world (0, 0), and a 40-unit
// sprite collider at world (100, 50), i.e. screen (420, 618).
class SpriteTouchEventTest : public Testing::InputManagerTestBase {
protected:
    SpriteTouchEventTest() : InputManagerTestBase(false) {
        Engine::World& world = Engine::World::Current();
        Engine::GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 568;
        Engine::GameObject& sprite = world.CreateObject("sprite");
        sprite.transform().SetLocalPosition({100, 50, 0});
        sprite.AddComponent<Engine::BoxCollider2D>().size = {40, 40};
        events = &world.CreateObject("buttons").AddComponent<SpriteTouchEvent>();
    }
    TouchCallback Record(std::string name) {
        return events->AddTouchCallback([this, name] { calls.push_back(name); });
    }
    void Click(Engine::Vector2 screen) {
        inject.MouseDown(0, screen);
        Frame();
        Frame();  // held: no new beginning
        inject.MouseUp(0, screen);
        Frame();
    }

    SpriteTouchEvent* events;
    std::vector<std::string> calls;
};

TEST_F(SpriteTouchEventTest, CallbacksRunInOrderOnceWhenATouchBeginsOverACollider) {
    Record("first");
    Record("second");
    Click({420, 618});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SpriteTouchEventTest, ATouchOverEmptySpaceRunsNothing) {
    Record("first");
    Click({100, 100});
    EXPECT_TRUE(calls.empty());
}

TEST_F(SpriteTouchEventTest, ARemovedCallbackNoLongerRuns) {
    Record("first");
    TouchCallback second = Record("second");
    Record("third");
    events->RemoveTouchCallback(second);
    events->RemoveTouchCallback(second);  // not present any more: nothing happens
    Click({420, 618});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(SpriteTouchEventTest, EqualLambdasAreStillDifferentCallbacks) {
    auto same = [this] { calls.push_back("same"); };
    events->AddTouchCallback(same);
    TouchCallback removable = events->AddTouchCallback(same);
    events->RemoveTouchCallback(removable);
    Click({420, 618});
    EXPECT_EQ(calls, (std::vector<std::string>{"same"}));
}

TEST_F(SpriteTouchEventTest, TheMainCameraIsTakenAtStart) {
    Record("first");
    Frame();
    EXPECT_EQ(events->camera.get(), Engine::Camera::main());
}

TEST_F(SpriteTouchEventTest, WithoutAnyCameraNothingRuns) {
    Engine::Camera::main()->gameObject().SetActive(false);
    Record("first");
    Click({420, 618});
    EXPECT_EQ(events->camera.get(), nullptr);
    EXPECT_TRUE(calls.empty());
}

} // namespace
