// The save store: the only way the game reads and writes saved state. Typed, guarded
// reads and writes over the platform store; a value that fails its check reads as the
// caller's default. `save` = true ends a write with a flush to disk, or, inside a save
// point, at the save point's end.
#pragma once

#include "log/Debug.h"

#include "engine/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class PlayerPrefsEx {
public:
    // One save point: the writes made while it lives reach the disk together, in one
    // flush when the outermost save point ends, so that a kill leaves each save point
    // whole or absent. Inside it, a write's `save` flag and Save() only ask for that flush.
    class SavePoint {
    public:
        SavePoint();
        ~SavePoint();
        SavePoint(const SavePoint&) = delete;
        SavePoint& operator=(const SavePoint&) = delete;

    private:
        // A save point cut short by an exception is not flushed half done: its writes
        // wait in memory for the next flush.
        int exceptionsAtStart_;
    };

    // On the first call only: fills the salt list from the settings.
    static void Initialize();
    static bool initialized() { return initialized_; }
    // Forgets the salts and the key, so the next call initialises again (tests, tool).
    static void Reset();

    // Removes every entry of the platform store, other writers' included, durably.
    static void DeleteAll();
    // Flushes the platform store; false when the write failed (it is retried later).
    // Inside a save point it only asks for the save point's flush.
    static bool Save();
    // Whether progress is not reaching the disk: the store could not be opened for
    // writing, or its last flush failed. Every later flush tries again.
    static bool SavesFailing();
    // Whether the value entry exists; the check is not consulted.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    static void SetInt(std::string_view key, std::int32_t value, bool save = true);
    static std::int32_t GetInt(std::string_view key, std::int32_t def_value = 0);
    static void SetFloat(std::string_view key, float value, bool save = true);
    static float GetFloat(std::string_view key);
    static void SetString(std::string_view key, std::string_view value, bool save = true);
    static std::string GetString(std::string_view key);
    // 64-bit values are kept as their decimal text.
    static void SetLong(std::string_view key, std::int64_t value, bool save = true);
    static std::int64_t GetLong(std::string_view key);

    // Lists and dictionaries are stored as JSON text wrapped by Serialize.
    template <class T>
    static void SetList(std::string_view key, const std::vector<T>& value, bool save = true);
    template <class T>
    static std::vector<T> GetList(std::string_view key);
    template <class K, class V>
    static void SetDict(std::string_view key, const std::map<K, V>& value, bool save = true);
    template <class K, class V>
    static std::map<K, V> GetDict(std::string_view key);
    // Objects are stored as their JSON text, not wrapped. A missing or rejected entry
    // gives a default-constructed T.
    template <class T>
    static void SetObject(std::string_view key, const T& obj, bool save = true);
    template <class T>
    static T GetObject(std::string_view key);

    // Wraps a text in a one-object record stream, in Base64.
    static std::string Serialize(std::string_view text);
    // Unwraps; nothing when the text is not Base64 or not a well-formed stream of a text.
    static std::optional<std::string> Deserialize(std::string_view str);

private:
    // The guarded text behind a list or dictionary key, unwrapped and parsed; nothing
    // when absent, rejected or malformed.
    static std::optional<nlohmann::json> ReadWrapped(std::string_view key, bool logList);
    static void WriteWrapped(std::string_view key, const nlohmann::json& json, bool logList, bool save);
    template <class K>
    static std::optional<K> ParseKey(const std::string& text);
    template <class K>
    static std::string KeyText(const K& key);

    static inline bool initialized_ = false;
    // Open save points, and whether one of their writes asked for a flush.
    static inline int savePointDepth_ = 0;
    static inline bool flushWanted_ = false;
};

template <class T>
void PlayerPrefsEx::SetList(std::string_view key, const std::vector<T>& value, bool save) {
    WriteWrapped(key, nlohmann::json(value), true, save);
}

template <class T>
std::vector<T> PlayerPrefsEx::GetList(std::string_view key) {
    auto json = ReadWrapped(key, true);
    if (!json) return {};
    try {
        return json->template get<std::vector<T>>();
    } catch (const nlohmann::json::exception& e) {
        Debug::LogWarning("GetList " + std::string(key) + ": " + e.what());
        return {};
    }
}

template <class K, class V>
void PlayerPrefsEx::SetDict(std::string_view key, const std::map<K, V>& value, bool save) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [k, v] : value) object[KeyText(k)] = v;
    WriteWrapped(key, object, false, save);
}

template <class K, class V>
std::map<K, V> PlayerPrefsEx::GetDict(std::string_view key) {
    auto json = ReadWrapped(key, false);
    if (!json) return {};
    try {
        if (!json->is_object()) throw nlohmann::json::type_error::create(302, "not a JSON object", nullptr);
        std::map<K, V> result;
        for (const auto& [text, value] : json->items()) {
            auto k = ParseKey<K>(text);
            if (!k) throw nlohmann::json::type_error::create(302, "bad key \"" + text + "\"", nullptr);
            result.emplace(std::move(*k), value.template get<V>());
        }
        return result;
    } catch (const nlohmann::json::exception& e) {
        Debug::LogWarning("GetDict " + std::string(key) + ": " + e.what());
        return {};
    }
}

template <class T>
void PlayerPrefsEx::SetObject(std::string_view key, const T& obj, bool save) {
    SetString(key, nlohmann::json(obj).dump(), save);
}

template <class T>
T PlayerPrefsEx::GetObject(std::string_view key) {
    // The stored text is outside input: bounded in depth, each key once.
    const Engine::JsonReader::Result read = Engine::JsonReader::Parse(GetString(key));
    if (!read.ok()) {
        Debug::LogWarning("GetObject " + std::string(key) + ": " + read.error);
        return T{};
    }
    try {
        return read.value.template get<T>();
    } catch (const nlohmann::json::exception& e) {
        Debug::LogWarning("GetObject " + std::string(key) + ": " + e.what());
        return T{};
    }
}

template <class K>
std::optional<K> PlayerPrefsEx::ParseKey(const std::string& text) {
    if constexpr (std::is_integral_v<K>) {
        K value{};
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    } else {
        return K(text);
    }
}

template <class K>
std::string PlayerPrefsEx::KeyText(const K& key) {
    if constexpr (std::is_integral_v<K>) return std::to_string(key);
    else return std::string(key);
}
