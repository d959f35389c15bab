// A bare component: the host that RoutineCommon runs its delayed calls on.
#pragma once

#include "engine/scene/Component.h"

namespace Client::Framework {

class BehaviourEx : public Engine::Component {};

} // namespace Client::Framework
