// What the scheduler asks of whatever a routine was started on: the scene's components
// answer it, so routines need not know scenes.
#pragma once

#include <string>

namespace Engine {

class RoutineOwner {
public:
    // Gone or going: its routines end.
    virtual bool RoutineOwnerGone() const = 0;
    // Inactive for now: its routines wait.
    virtual bool RoutineOwnerActive() const = 0;
    // The name a failing routine is reported with.
    virtual const std::string& RoutineOwnerName() const = 0;

protected:
    ~RoutineOwner() = default;
};

} // namespace Engine
