// What an actor carries as its record. The framework only keeps it for the actor; the game
// says what it is (its pet record is one) and reads it as that.
#pragma once

namespace Client::Framework::Actor {

class IActorModel {
public:
    virtual ~IActorModel() = default;

protected:
    IActorModel() = default;
    IActorModel(const IActorModel&) = default;
    IActorModel& operator=(const IActorModel&) = default;
};

} // namespace Client::Framework::Actor
