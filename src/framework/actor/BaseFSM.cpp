/*
 * Gives a state its name from its run-time class, and passes its diagnostics on only while logging
 * is set.
 */
#include "framework/actor/BaseFSM.h"

#include "framework/core/TypeName.h"
#include "log/Debug.h"

#include <typeinfo>

namespace Client::Framework::Actor {

void BaseFSM::Log(const std::string& str) {
    if (logging) Debug::Log(str);
}

std::string BaseFSM::stateName() const { return ShortTypeName(DemangledTypeName(typeid(*this))); }

} // namespace Client::Framework::Actor
