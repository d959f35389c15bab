// The dotted full name of a type ("Client.Framework.Debugging.DebugLogWindow") and its
// short name, as the singletons log and name their objects.
#pragma once

#include <string>
#include <typeinfo>

namespace Client::Framework {

std::string DemangledTypeName(const std::type_info& type);
std::string ShortTypeName(const std::string& fullName);

template <class T>
std::string FullTypeName() {
    return DemangledTypeName(typeid(T));
}

} // namespace Client::Framework
