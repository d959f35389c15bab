// Lists an object's public fields as "name=value" lines and logs them. C++ has no
// reflection, so a type that wants dumping names its fields in VisitPublicFields:
//   template <class F> void VisitPublicFields(F&& field) const { field("id", id); ... }
#pragma once

#include "log/Debug.h"
#include "log/LogText.h"

#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework {

class VarDump {
public:
    template <class T>
    static std::vector<std::string> Dump(const T& obj) {
        std::vector<std::string> lines;
        obj.VisitPublicFields([&lines](std::string_view name, const auto& value) {
            lines.push_back(std::string(name) + "=" + LogText::Of(value));
        });
        for (const auto& line : lines) Debug::Log(line);
        return lines;
    }
};

} // namespace Client::Framework
