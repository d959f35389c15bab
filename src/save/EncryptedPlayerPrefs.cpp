/*
 * Stores preferences as they are given, each with two companion entries: an MD5 digest and the
 * index of the salt that went into it. A setter writes the value and then its digest; a getter
 * reads the value, turns it into the same text, recomputes the digest and falls back to the
 * default on a mismatch. Both sides depend on the shared salts in keys and on the private key, so
 * entries written under other ones fail the check.
 */
#include "save/EncryptedPlayerPrefs.h"

#include "codec/Md5.h"
#include "config/Settings.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

std::optional<std::string> g_privateKey;

std::string Joined(std::string_view key, std::string_view suffix) {
    std::string joined(key);
    joined.append(suffix);
    return joined;
}

} // namespace

std::array<std::string, 5> EncryptedPlayerPrefs::keys;

// Copied from the settings on first use and kept until Reset, so a later change there has no
// effect before that. Reset also ends the life of the returned reference.
const std::string& EncryptedPlayerPrefs::privateKey() {
    if (!g_privateKey) g_privateKey = Settings::Current().prefsPrivateKey;
    return *g_privateKey;
}

void EncryptedPlayerPrefs::Reset() {
    g_privateKey.reset();
    keys = {};
}

std::string EncryptedPlayerPrefs::IntText(std::int32_t value) { return std::to_string(value); }

// Only the digest uses this text; the stored float keeps its full precision. 1.2345 gives "1234",
// so changes below a thousandth can go unnoticed, and 12345.678 gives "1.234568E+07".
std::string EncryptedPlayerPrefs::FloatText(float value) {
    // floor(value * 1000) in float, printed in general form with 7 significant digits,
    // so whole numbers below ten million print as plain digits.
    float scaled = std::floor(value * 1000.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(scaled));
    return text;
}

std::string EncryptedPlayerPrefs::Md5(std::string_view strToEncrypt) { return Codec::Md5Hex(strToEncrypt); }

// Hashes key_type_privateKey_salt_value. Changing the order, the separators or a type name would
// make the digests already stored fail.
std::string EncryptedPlayerPrefs::Digest(std::string_view key, std::string_view type, std::string_view salt,
                                         std::string_view value) {
    std::string input;
    // The 4 counts the underscores.
    input.reserve(key.size() + type.size() + privateKey().size() + salt.size() + value.size() + 4);
    input.append(key).append("_").append(type).append("_").append(privateKey()).append("_");
    input.append(salt).append("_").append(value);
    return Md5(input);
}

void EncryptedPlayerPrefs::SaveEncryption(std::string_view key, std::string_view type, std::string_view value) {
    const int count = static_cast<int>(keys.size());
    int index = static_cast<int>(std::floor(Engine::Random::Shared().Value() * static_cast<float>(count)));
    // A random value of exactly 1 would give index 5 of 5, one past the end; 0.5 gives 2.
    if (index >= count) index = count - 1;
    Engine::PlayerPrefs::SetString(Joined(key, kCheckSuffix), Digest(key, type, keys[static_cast<std::size_t>(index)], value));
    Engine::PlayerPrefs::SetInt(Joined(key, kSaltSuffix), index);
}

// A missing salt index reads as 0, but a missing digest still fails the check. The range test must
// come before keys is indexed, as the number comes from storage.
bool EncryptedPlayerPrefs::CheckEncryption(std::string_view key, std::string_view type, std::string_view value) {
    const std::int32_t index = Engine::PlayerPrefs::GetInt(Joined(key, kSaltSuffix), 0);
    if (index < 0 || index >= static_cast<std::int32_t>(keys.size())) return false;
    const std::string checkKey = Joined(key, kCheckSuffix);
    if (!Engine::PlayerPrefs::HasKey(checkKey)) return false;
    auto stored = Engine::PlayerPrefs::Store().Find(checkKey);
    // An entry of another type yields null here and so fails the check.
    const auto* digest = stored ? std::get_if<std::string>(&*stored) : nullptr;
    return digest && *digest == Digest(key, type, keys[static_cast<std::size_t>(index)], value);
}

// The type name is part of the digest, so a number saved here does not pass the check in GetFloat.
void EncryptedPlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Engine::PlayerPrefs::SetInt(key, value);
    SaveEncryption(key, "int", IntText(value));
}

void EncryptedPlayerPrefs::SetFloat(std::string_view key, float value) {
    Engine::PlayerPrefs::SetFloat(key, value);
    SaveEncryption(key, "float", FloatText(value));
}

void EncryptedPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Engine::PlayerPrefs::SetString(key, value);
    SaveEncryption(key, "string", value);
}

// A missing entry reads as 0 first; having no digest, it then gives defaultValue.
std::int32_t EncryptedPlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    std::int32_t value = Engine::PlayerPrefs::GetInt(key, 0);
    return CheckEncryption(key, "int", IntText(value)) ? value : defaultValue;
}

float EncryptedPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    float value = Engine::PlayerPrefs::GetFloat(key, 0.0f);
    return CheckEncryption(key, "float", FloatText(value)) ? value : defaultValue;
}

std::string EncryptedPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value = Engine::PlayerPrefs::GetString(key, "");
    return CheckEncryption(key, "string", value) ? value : std::string(defaultValue);
}

// Looks at the value alone, so it can be true where a getter still returns its default.
bool EncryptedPlayerPrefs::HasKey(std::string_view key) { return Engine::PlayerPrefs::HasKey(key); }

// Removes the companions too, so that no old digest outlives its value.
void EncryptedPlayerPrefs::DeleteKey(std::string_view key) {
    Engine::PlayerPrefs::DeleteKey(key);
    Engine::PlayerPrefs::DeleteKey(Joined(key, kCheckSuffix));
    Engine::PlayerPrefs::DeleteKey(Joined(key, kSaltSuffix));
}
