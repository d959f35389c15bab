/*
 * Reads fields from parsed animation JSON and turns each fault into a FormatError whose text
 * begins with the field's place. The typed readers go through Required for a field that must be
 * there and add their own type check. Callers build the place with Item as they go down into
 * arrays, and Field adds the key at the end.
 */
#include "engine/animation/AnimationJson.h"

#include "engine/core/JsonReader.h"

#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace Engine::AnimationJson {
namespace {

// At the top level the place is empty and the key stands alone: "length", but "curves[2].path"
// further down.
std::string Field(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

} // namespace

nlohmann::json ParseObject(std::string_view text) {
    JsonReader::Result read = JsonReader::Parse(text);
    if (!read.ok()) throw FormatError(read.error);
    if (!read.value.is_object()) throw FormatError("not a JSON object");
    return std::move(read.value);
}

// The result refers into the object passed in, so that object must outlive it.
const nlohmann::json& Required(const nlohmann::json& object, const char* key, const std::string& where) {
    if (!object.is_object()) throw FormatError(fmt::format("{}: expected an object", where.empty() ? "top" : where));
    auto it = object.find(key);
    if (it == object.end()) throw FormatError(Field(where, key) + ": missing");
    return *it;
}

float Number(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number()) throw FormatError(where + ": expected a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) throw FormatError(where + ": not a finite number");
    return static_cast<float>(number);
}

float Number(const nlohmann::json& object, const char* key, const std::string& where) {
    return Number(Required(object, key, where), Field(where, key));
}

float Number(const nlohmann::json& object, const char* key, float fallback, const std::string& where) {
    // The fallback covers only an absent field; one that is present with the wrong type still
    // throws.
    return object.contains(key) ? Number(object, key, where) : fallback;
}

std::string String(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto& value = Required(object, key, where);
    if (!value.is_string()) throw FormatError(Field(where, key) + ": expected a string");
    return value.get<std::string>();
}

std::string String(const nlohmann::json& object, const char* key, const std::string& fallback,
                   const std::string& where) {
    return object.contains(key) ? String(object, key, where) : fallback;
}

bool Boolean(const nlohmann::json& object, const char* key, bool fallback, const std::string& where) {
    if (!object.contains(key)) return fallback;
    const auto& value = object.at(key);
    if (!value.is_boolean()) throw FormatError(Field(where, key) + ": expected true or false");
    return value.get<bool>();
}

const nlohmann::json& Array(const nlohmann::json& object, const char* key, bool optional, const std::string& where) {
    // Static, because the function returns a reference and the empty array must outlive the call.
    static const nlohmann::json empty = nlohmann::json::array();
    // Something that is not an object falls through to Required and is refused, instead of passing
    // as an object without the field.
    if (optional && object.is_object() && !object.contains(key)) return empty;
    const auto& value = Required(object, key, where);
    if (!value.is_array()) throw FormatError(Field(where, key) + ": expected an array");
    return value;
}

// Places nest: "curves[2]" with key "keys" and index 0 gives "curves[2].keys[0]".
std::string Item(const std::string& where, const char* key, std::size_t index) {
    return fmt::format("{}[{}]", Field(where, key), index);
}

} // namespace Engine::AnimationJson
