// Checked reads of the animation files' JSON fields. Each read throws FormatError naming
// the field, so a loader can stop at the first fault and report where it was.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace Engine::AnimationJson {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text as a JSON object, or FormatError.
nlohmann::json ParseObject(std::string_view text);
// A field that must be there.
const nlohmann::json& Required(const nlohmann::json& object, const char* key, const std::string& where);
// A finite number.
float Number(const nlohmann::json& value, const std::string& where);
float Number(const nlohmann::json& object, const char* key, const std::string& where);
float Number(const nlohmann::json& object, const char* key, float fallback, const std::string& where);
std::string String(const nlohmann::json& object, const char* key, const std::string& where);
std::string String(const nlohmann::json& object, const char* key, const std::string& fallback,
                   const std::string& where);
bool Boolean(const nlohmann::json& object, const char* key, bool fallback, const std::string& where);
// An array field; an empty one when the field is absent and optional.
const nlohmann::json& Array(const nlohmann::json& object, const char* key, bool optional, const std::string& where);
// "where" of an element: "curves[2]".
std::string Item(const std::string& where, const char* key, std::size_t index);

} // namespace Engine::AnimationJson
