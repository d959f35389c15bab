/*
 * Starts delayed callbacks as routines on one shared host component, which is made on demand and
 * marked to survive scene loads.
 */
#include "framework/core/RoutineCommon.h"

#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "framework/core/BehaviourEx.h"

namespace Client::Framework {
namespace {

Engine::Ref<BehaviourEx> g_host;

// The callback is taken by value so that the suspended routine owns it; a reference could dangle
// once the caller has returned.
Engine::Routine AfterOneFrame(std::function<void()> act) {
    co_await Engine::NextFrame();
    if (act) act();
}

Engine::Routine AfterSeconds(float seconds, std::function<void()> act) {
    co_await Engine::WaitSeconds(seconds);
    if (act) act();
}

} // namespace

BehaviourEx& RoutineCommon::Host() {
    if (BehaviourEx* host = g_host.get()) return *host;
    Engine::World& world = Engine::World::Current();
    Engine::GameObject& object = world.CreateObject("RoutineCommon");
    world.DontDestroyOnLoad(object);
    BehaviourEx& host = object.AddComponent<BehaviourEx>();
    // Kept as a reference that reads as null once the host is gone, which makes the next call
    // build a new one.
    g_host = host.RefTo<BehaviourEx>();
    return host;
}

void RoutineCommon::CallWaitForOneFrame(std::function<void()> act) { Host().StartRoutine(AfterOneFrame(std::move(act))); }

void RoutineCommon::CallWaitForSeconds(float seconds, std::function<void()> act) {
    if (seconds <= 0.0f) {
        if (act) act();
        return;
    }
    Host().StartRoutine(AfterSeconds(seconds, std::move(act)));
}

} // namespace Client::Framework
