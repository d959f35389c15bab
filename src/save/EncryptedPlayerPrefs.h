// The tamper check under the save store. Beside every value K it keeps a salted MD5 of
// key, type and value (K + "_encryption_check") and the index of the salt
// (K + "_used_key"), so that a value changed outside the game reads as the default.
// Values themselves stay in the clear.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class EncryptedPlayerPrefs {
public:
    static constexpr std::string_view kCheckSuffix = "_encryption_check";
    static constexpr std::string_view kSaltSuffix = "_used_key";

    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // Draws a salt and stores the digest and the salt's index.
    static void SaveEncryption(std::string_view key, std::string_view type, std::string_view value);
    // Whether the stored digest matches key, type and value.
    static bool CheckEncryption(std::string_view key, std::string_view type, std::string_view value);
    static std::string Md5(std::string_view strToEncrypt);

    // The value texts the digests are made of.
    static std::string IntText(std::int32_t value);
    static std::string FloatText(float value);

    // The salt list, filled by PlayerPrefsEx::Initialize.
    static std::array<std::string, 5> keys;
    // Forgets the key and the salts, so that the next use takes them from the settings
    // again (a restart within the process: tests, the store tool).
    static void Reset();

private:
    static const std::string& privateKey();
    static std::string Digest(std::string_view key, std::string_view type, std::string_view salt, std::string_view value);
};
