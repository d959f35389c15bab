// The tamper check: digests as stored, values changed by other writers, salt indices.
#include "save/EncryptedPlayerPrefs.h"

#include "config/Settings.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>
#include <string>

namespace {

using Engine::PlayerPrefs;

// MD5 through OpenSSL's one-shot call, apart from the code under test.
std::string ReferenceMd5(const std::string& text) {
    // The buffer fits the largest digest OpenSSL produces; size then receives the real length, 16
    // bytes for MD5, which gives 32 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte comes first, so 0xAF becomes "af". Lower case matters, because
        // the stored check is compared with case.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

class EncryptedPlayerPrefsTest : public Testing::EngineTest {
protected:
    EncryptedPlayerPrefsTest() { PlayerPrefsEx::Reset(); }
    ~EncryptedPlayerPrefsTest() override {
        // Settings go back to their defaults first and Reset follows, the same order used wherever
        // this file changes them, so the next test doesn't start with this one's key.
        Settings::Apply(Settings{});
        PlayerPrefsEx::Reset();
    }

    // The digest of the nine pieces, built here by hand.
    static std::string Expected(const std::string& key, const std::string& tag, int salt, const std::string& value) {
        const Settings& settings = Settings::Current();
        // Five parts joined by four underscores make the nine pieces. For the Volume entry the
        // text is "Volume_float_", the private key, "_", the chosen salt, then "_250".
        return ReferenceMd5(key + "_" + tag + "_" + settings.prefsPrivateKey + "_" +
                            settings.prefsSalts[static_cast<std::size_t>(salt)] + "_" + value);
    }
};

TEST_F(EncryptedPlayerPrefsTest, StoresTheDigestOfTheNinePiecesAndTheSaltIndex) {
    struct Case { std::string key, tag, valueText; };
    PlayerPrefsEx::SetInt("ActorModelHeight3", -500000);
    PlayerPrefsEx::SetFloat("Volume", 0.25f);
    PlayerPrefsEx::SetString("ActorModelName3", "名無しのリス");
    PlayerPrefsEx::SetLong("Big", 9'000'000'000LL);
    // The value text is not always the stored value: a float is checked in thousandths, so 0.25
    // becomes "250". A long is stored as text and therefore carries the string tag.
    for (const Case& c : {Case{"ActorModelHeight3", "int", "-500000"}, Case{"Volume", "float", "250"},
                          Case{"ActorModelName3", "string", "名無しのリス"}, Case{"Big", "string", "9000000000"}}) {
        SCOPED_TRACE(c.key);
        // A missing index reads as -1 and stops at the assert, so Expected never indexes the salts
        // out of range.
        int salt = PlayerPrefs::GetInt(c.key + "_used_key", -1);
        ASSERT_GE(salt, 0);
        ASSERT_LT(salt, 5);
        EXPECT_EQ(PlayerPrefs::GetString(c.key + "_encryption_check"), Expected(c.key, c.tag, salt, c.valueText));
    }
    EXPECT_EQ(PlayerPrefs::GetString("Big"), "9000000000");
}

// If the five salts are equally likely, the chance that 200 writes miss a given one is 0.8 to the
// power 200, so a failure here points to the drawing and not to bad luck.
TEST_F(EncryptedPlayerPrefsTest, EverySaltGetsDrawn) {
    std::set<int> salts;
    for (int i = 0; i < 200; ++i) {
        PlayerPrefsEx::SetInt("k", i, false);
        salts.insert(PlayerPrefs::GetInt("k_used_key"));
        // Reading back at once proves that the check passes with whichever salt was just drawn.
        EXPECT_EQ(PlayerPrefsEx::GetInt("k", -1), i);
    }
    EXPECT_EQ(salts, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(EncryptedPlayerPrefsTest, AValueChangedOutsideTheGameReadsAsTheDefault) {
    struct Tamper { const char* what; void (*apply)(); };
    // Each change touches one of the three entries. The retyped value has the same digits but
    // another type, index 5 is the first past the five salts, and the last case stays in range but
    // picks a salt the digest wasn't made with.
    const Tamper tampers[] = {
        {"value rewritten", [] { PlayerPrefs::SetInt("K", 99); }},
        {"value retyped", [] { PlayerPrefs::SetString("K", "-3"); }},
        {"check removed", [] { PlayerPrefs::DeleteKey("K_encryption_check"); }},
        {"check upper-cased", [] {
             std::string check = PlayerPrefs::GetString("K_encryption_check");
             for (char& c : check) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             PlayerPrefs::SetString("K_encryption_check", check);
         }},
        {"salt index out of range", [] { PlayerPrefs::SetInt("K_used_key", 5); }},
        {"negative salt index", [] { PlayerPrefs::SetInt("K_used_key", -1); }},
        {"salt changed", [] { PlayerPrefs::SetInt("K_used_key", (PlayerPrefs::GetInt("K_used_key") + 1) % 5); }},
    };
    for (const Tamper& tamper : tampers) {
        SCOPED_TRACE(tamper.what);
        // Writing the value again renews all three entries, which undoes the previous case's
        // change.
        PlayerPrefsEx::SetInt("K", -3);
        ASSERT_EQ(PlayerPrefsEx::GetInt("K", 7), -3);
        tamper.apply();
        EXPECT_EQ(PlayerPrefsEx::GetInt("K", 7), 7);
        // HasKey reports that the entry exists, not that its check passes.
        EXPECT_TRUE(PlayerPrefsEx::HasKey("K"));
    }
}

TEST_F(EncryptedPlayerPrefsTest, AnEntryWrittenWithoutChecksReadsAsTheDefault) {
    PlayerPrefs::SetString("foreign", "hello");
    PlayerPrefs::SetInt("foreignInt", 4);
    EXPECT_EQ(PlayerPrefsEx::GetString("foreign"), "");
    EXPECT_EQ(PlayerPrefsEx::GetInt("foreignInt", 7), 7);
}

// The check covers whole thousandths, rounded down: 0.2504 and 0.2509 both give "250", while
// 0.2512 gives "251" and fails.
TEST_F(EncryptedPlayerPrefsTest, FloatCheckToleratesChangesBelowAThousandth) {
    PlayerPrefsEx::SetFloat("K", 0.2504f);
    PlayerPrefs::SetFloat("K", 0.2509f);
    EXPECT_FLOAT_EQ(PlayerPrefsEx::GetFloat("K"), 0.2509f);
    PlayerPrefs::SetFloat("K", 0.2512f);
    EXPECT_EQ(PlayerPrefsEx::GetFloat("K"), 0.0f);
}

// Rounding goes towards minus infinity, so -0.0001 gives "-1" and not "0". Past seven digits the
// text switches to an exponent with seven significant digits; changing this form would make stored
// floats fail their checks.
TEST_F(EncryptedPlayerPrefsTest, FloatValueTexts) {
    struct Case { float value; const char* text; };
    for (Case c : {Case{0.25f, "250"}, Case{0.0f, "0"}, Case{-0.0001f, "-1"}, Case{1.5f, "1500"},
                   Case{9999.999f, "9999999"}, Case{12345.678f, "1.234568E+07"}}) {
        EXPECT_EQ(EncryptedPlayerPrefs::FloatText(c.value), c.text) << c.value;
    }
}

TEST_F(EncryptedPlayerPrefsTest, ChangingTheKeyOrSaltsMakesStoredValuesReadAsDefaults) {
    PlayerPrefsEx::SetInt("K", 42);
    Settings changed;
    changed.prefsPrivateKey = "AAAAAAAAAAAAAAAAAAAA";
    Settings::Apply(changed);
    // Reset drops no stored entries: the value reads as the default under the changed key and is
    // 42 again once the first settings return.
    PlayerPrefsEx::Reset();
    EXPECT_EQ(PlayerPrefsEx::GetInt("K", -1), -1);

    Settings::Apply(Settings{});
    PlayerPrefsEx::Reset();
    EXPECT_EQ(PlayerPrefsEx::GetInt("K", -1), 42);
}

} // namespace
