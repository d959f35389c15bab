// The one way JSON from outside (files, the store, the network) becomes a value: nested no
// deeper than any real file, each key once per object, in time linear in the text.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonReader {
public:
    // Real files nest a handful of levels; hostile ones thousands, which would cost every
    // recursive walk of the value its stack.
    static constexpr std::size_t DefaultDepthLimit = 100;

    struct Result {
        nlohmann::json value;         // null unless ok()
        std::string error;            // empty when the text was read
        std::vector<std::string> repeatedKey;  // the keys from the top down to a key given twice
        bool ok() const { return error.empty(); }
    };

    static Result Parse(std::string_view text, std::size_t depthLimit = DefaultDepthLimit);
};

} // namespace Engine
