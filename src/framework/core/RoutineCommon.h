// Delayed calls: run a callback in the next frame or after seconds of game time. They
// run on one host object that survives scene loads, so a pending call outlives a
// scene change; a waiting call cannot be cancelled.
#pragma once

#include <functional>

namespace Client::Framework {

class BehaviourEx;

class RoutineCommon {
public:
    static void CallWaitForOneFrame(std::function<void()> act);
    // At once, before returning, when seconds <= 0.
    static void CallWaitForSeconds(float seconds, std::function<void()> act);

private:
    // The host, created on first use (and again if the world was cleared).
    static BehaviourEx& Host();
};

} // namespace Client::Framework
