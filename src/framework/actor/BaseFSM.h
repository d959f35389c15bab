// The base of every actor behaviour state. A state is one shared, stateless object that
// serves every actor in it; what belongs to one actor lives in the actor.
#pragma once

#include <string>

namespace Client::Framework::Actor {

class Base3DActor;

class BaseFSM {
public:
    BaseFSM() = default;
    virtual ~BaseFSM() = default;

    // Once, when `self` enters the state.
    virtual void OnStart(Base3DActor& self) { (void)self; }
    // Every frame while `self` is in the state.
    virtual void OnUpdate(Base3DActor& self) { (void)self; }
    // Once, when `self` leaves the state.
    virtual void OnDestroy(Base3DActor& self) { (void)self; }
    // State-local diagnostics, through the debug log when `logging` is on.
    virtual void Log(const std::string& str);

    // The concrete class's short name ("CatIdle"), which is also its registry key.
    std::string stateName() const;

    bool logging = true;
};

} // namespace Client::Framework::Actor
