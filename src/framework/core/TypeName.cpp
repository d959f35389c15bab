/*
 * Demangles a type's name and turns each "::" into a dot; the short name is what follows the last
 * dot, or the whole name without one.
 */
#include "framework/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace Client::Framework {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string_view cpp = (status == 0 && demangled) ? demangled.get() : type.name();
    std::string dotted;
    dotted.reserve(cpp.size());
    for (std::size_t at = 0; at < cpp.size(); ++at) {
        if (cpp.compare(at, 2, "::") == 0) {
            dotted.push_back('.');
            ++at;
        } else {
            dotted.push_back(cpp[at]);
        }
    }
    return dotted;
}

std::string ShortTypeName(const std::string& fullName) {
    auto dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

} // namespace Client::Framework
