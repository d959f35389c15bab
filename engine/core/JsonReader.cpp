// A SAX handler that builds the value itself: nlohmann's parser is iterative, so the only
// depth is the one this handler allows, and a repeated key is caught as it is read.
#include "engine/core/JsonReader.h"

#include <utility>

namespace Engine {
namespace {

using Json = nlohmann::json;

// Receives the parser's events and grows result_.value in place. open_ holds the containers not
// yet closed, outermost first. Its pointers stay valid because only the innermost container gains
// elements: an array can't reallocate while one of its children is open. A handler that returns
// false stops the parse.
class Builder {
public:
    Builder(JsonReader::Result& result, std::size_t depthLimit) : result_(result), depthLimit_(depthLimit) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool value) { return Put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(Json(value)); }
    bool string(std::string& value) { return Put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& key) {
        Json& object = *open_.back().value;
        // Earlier values of this object are already in place, so a lookup finds the repeat before
        // its second value is read. For {"a":[{"b":1,"b":2}]} the loop adds "a", skips the array,
        // and repeatedKey ends as "a", "b".
        if (object.contains(key)) {
            // Each enclosing object's key names where the next level sits (arrays add none).
            for (std::size_t i = 0; i + 1 < open_.size(); ++i)
                if (open_[i].value->is_object()) result_.repeatedKey.push_back(open_[i].key);
            result_.repeatedKey.push_back(key);
            result_.error = "the key \"" + key + "\" is given twice";
            return false;
        }
        open_.back().key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        result_.error = "not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    struct Level {
        Json* value;
        std::string key;  // the key of the value being read, when this level is an object
    };

    // Puts a value where the parse stands (the root, the end of an array, or under the key read
    // last) and returns its final address, which Open keeps for the children.
    Json* Place(Json value) {
        if (open_.empty()) {
            result_.value = std::move(value);
            return &result_.value;
        }
        Json& parent = *open_.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return &(parent[open_.back().key] = std::move(value));
    }

    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json empty) {
        // Counts containers only. With a limit of 2, [[1]] is read, while the third bracket of
        // [[[1]]] finds two levels open and is refused; a limit of 0 leaves only bare scalars.
        if (open_.size() >= depthLimit_) {
            result_.error = "nested deeper than " + std::to_string(depthLimit_) + " levels";
            return false;
        }
        Json* placed = Place(std::move(empty));
        open_.push_back({placed, {}});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    JsonReader::Result& result_;
    std::size_t depthLimit_;
    std::vector<Level> open_;
};

} // namespace

JsonReader::Result JsonReader::Parse(std::string_view text, std::size_t depthLimit) {
    Result result;
    Builder builder(result, depthLimit);
    // The last two arguments make text after the value an error and let comments in the JSON be
    // skipped.
    const bool read = Json::sax_parse(text, &builder, Json::input_format_t::json, true, true);
    // A failure can come after part of the value was built, so the value is reset to null; a
    // message set by the handler is kept over the general one.
    if (!read || !result.error.empty()) {
        if (result.error.empty()) result.error = "not valid JSON";
        result.value = nullptr;
    }
    return result;
}

} // namespace Engine
