/*
 * Puts typed reads and writes on top of a guarded key-value layer and decides when the platform
 * store is flushed. A typed call first sees that the salts are loaded, then works through
 * EncryptedPlayerPrefs, and a write may end in Save(). Save() and the save points share a static
 * depth and a pending flag, which turn many flush requests into one. Wrapped values go through
 * JSON text, a record stream and Base64 when written, and back in reverse order when read.
 */
#include "save/PlayerPrefsEx.h"

#include "codec/Base64.h"
#include "codec/NrbfRecords.h"
#include "config/Settings.h"
#include "engine/storage/KeyValueStore.h"
#include "save/EncryptedPlayerPrefs.h"

#include <charconv>
#include <exception>
#include <utility>

void PlayerPrefsEx::Initialize() {
    if (initialized_) return;
    EncryptedPlayerPrefs::keys = Settings::Current().prefsSalts;
    initialized_ = true;
}

void PlayerPrefsEx::Reset() {
    initialized_ = false;
    EncryptedPlayerPrefs::Reset();
}

void PlayerPrefsEx::DeleteAll() { Engine::PlayerPrefs::DeleteAll(); }

bool PlayerPrefsEx::Save() {
    if (savePointDepth_ > 0) {
        // True here means the request was noted, not that anything reached the disk.
        flushWanted_ = true;
        return true;
    }
    return Engine::PlayerPrefs::Save();
}

bool PlayerPrefsEx::SavesFailing() { return Engine::PlayerPrefs::SavesFailing(); }

// The count is kept, not just a yes or no, so a save point opened while an exception is already
// unwinding can still end normally and flush.
PlayerPrefsEx::SavePoint::SavePoint() : exceptionsAtStart_(std::uncaught_exceptions()) { ++savePointDepth_; }

PlayerPrefsEx::SavePoint::~SavePoint() {
    // With two nested save points the inner end takes the depth from 2 to 1 and returns, leaving
    // the flush to the outer one.
    if (--savePointDepth_ > 0 || !flushWanted_) return;
    // flushWanted_ stays set on this path, so the next outermost save point that ends normally
    // flushes even if its own writes asked for nothing.
    if (std::uncaught_exceptions() > exceptionsAtStart_) return;
    flushWanted_ = false;
    // A failed flush keeps every change in memory; the next one writes them all together.
    Engine::PlayerPrefs::Save();
}

bool PlayerPrefsEx::HasKey(std::string_view key) {
    Initialize();
    return EncryptedPlayerPrefs::HasKey(key);
}

void PlayerPrefsEx::DeleteKey(std::string_view key) {
    Initialize();
    EncryptedPlayerPrefs::DeleteKey(key);
}

void PlayerPrefsEx::SetInt(std::string_view key, std::int32_t value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetInt(key, value);
    if (save) Save();
}

std::int32_t PlayerPrefsEx::GetInt(std::string_view key, std::int32_t def_value) {
    Initialize();
    return EncryptedPlayerPrefs::GetInt(key, def_value);
}

void PlayerPrefsEx::SetFloat(std::string_view key, float value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetFloat(key, value);
    if (save) Save();
}

float PlayerPrefsEx::GetFloat(std::string_view key) {
    Initialize();
    return EncryptedPlayerPrefs::GetFloat(key, 0.0f);
}

void PlayerPrefsEx::SetString(std::string_view key, std::string_view value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetString(key, value);
    if (save) Save();
}

std::string PlayerPrefsEx::GetString(std::string_view key) {
    Initialize();
    return EncryptedPlayerPrefs::GetString(key, "");
}

void PlayerPrefsEx::SetLong(std::string_view key, std::int64_t value, bool save) {
    SetString(key, std::to_string(value), save);
}

std::int64_t PlayerPrefsEx::GetLong(std::string_view key) {
    Initialize();
    // The "0" default parses as a number, so a missing key gives 0 without the warning below.
    const std::string text = EncryptedPlayerPrefs::GetString(key, "0");
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that doesn't fit: "12x" yields 12 with `end` at the x,
    // so the end check is what rejects it. Text beyond 64 bits sets `error`.
    if (error != std::errc() || end != text.data() + text.size()) {
        // A guarded text that is not a number: written by SetString under this key.
        Debug::LogWarning("GetLong " + std::string(key) + ": not a number: " + text);
        return 0;
    }
    return value;
}

std::string PlayerPrefsEx::Serialize(std::string_view text) {
    return Codec::Base64Encode(Codec::NrbfWriteString(text));
}

std::optional<std::string> PlayerPrefsEx::Deserialize(std::string_view str) {
    auto bytes = Codec::Base64Decode(str);
    if (!bytes) return std::nullopt;
    return Codec::NrbfReadString(*bytes);
}

void PlayerPrefsEx::WriteWrapped(std::string_view key, const nlohmann::json& json, bool logList, bool save) {
    // dump() throws on invalid UTF-8, which happens before SetString, so the earlier entry stays
    // untouched.
    const std::string text = json.dump();
    if (logList) Debug::Log("SaveList:" + text);
    SetString(key, Serialize(text), save);
}

std::optional<nlohmann::json> PlayerPrefsEx::ReadWrapped(std::string_view key, bool logList) {
    if (!HasKey(key)) return std::nullopt;
    auto text = Deserialize(GetString(key));
    if (!text) {
        Debug::LogWarning("Deserialize " + std::string(key) + ": not a wrapped text");
        return std::nullopt;
    }
    if (logList) Debug::Log("List:" + *text);
    Engine::JsonReader::Result read = Engine::JsonReader::Parse(*text);
    if (!read.ok()) {
        Debug::LogWarning("Deserialize " + std::string(key) + ": " + read.error);
        return std::nullopt;
    }
    // `value` is a member of a local, so without the move the whole JSON tree would be copied.
    return std::move(read.value);
}
