// Settings files: defaults, valid overrides, and files refused whole with the file and
// key named.
#include "config/Settings.h"

#include "engine/ads/MobileAds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a text has to be loaded before the next one is
    // written. The stream is a temporary that closes at the end of its statement, so the file is
    // complete when the path is returned.
    std::filesystem::path Write(const std::string& text) {
        auto file = dir / "settings.json";
        std::ofstream(file) << text;
        return file;
    }
    // Loading `text` is refused with a message that names the file and holds `named`.
    void ExpectRefused(const std::string& text, const std::string& named) {
        SCOPED_TRACE(text);
        auto file = Write(text);
        try {
            // Reaching the next line means that the file was accepted. Only a SettingsError counts
            // as a refusal; an exception of another type is not caught here and fails the test.
            Settings::Load(file, true);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(named), std::string::npos) << message;
        }
    }
    Testing::TempDir dir;
};

TEST_F(SettingsTest, AMissingDefaultFileGivesTheDefaultsAndAMissingChosenFileIsAnError) {
    // The last argument says whether the file must exist: false for the default place, where a
    // missing file gives the defaults, and true for a file somebody chose.
    Settings settings = Settings::Load(dir / "absent.json", false);
    EXPECT_EQ(settings.prefsPrivateKey, Settings{}.prefsPrivateKey);
    EXPECT_EQ(settings.prefsPrivateKey.size(), 20u);
    EXPECT_THROW(Settings::Load(dir / "absent.json", true), SettingsError);
}

// A setting the file leaves out keeps its default, and an unknown one is reported on the console
// but does not refuse the file.
TEST_F(SettingsTest, AValidFileOverridesWhatItNames) {
    Testing::ConsoleCapture console;
    auto file = Write(R"({"prefsPrivateKey": "abcdefghij0123456789", "laterSetting": 1})");
    Settings settings = Settings::Load(file, true);
    EXPECT_EQ(settings.prefsPrivateKey, "abcdefghij0123456789");
    EXPECT_EQ(settings.prefsSalts, Settings{}.prefsSalts);
    EXPECT_TRUE(console.Contains("unknown setting \"laterSetting\""));

    // Load builds its result from the defaults and this file alone, so nothing is carried over
    // from the file loaded before.
    settings = Settings::Load(Write(R"({"prefsSalts": ["aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"]})"), true);
    EXPECT_EQ(settings.prefsSalts[4], "eeeee");
}

TEST_F(SettingsTest, BadFilesAreRefusedNamingTheFileAndTheKey) {
    struct Case { const char* text; const char* key; };
    // The key that ends in "!" has the full 20 characters, so it is refused for the character and
    // not for its length. Nested objects are searched for repeated keys too, even under a setting
    // that is unknown.
    const Case cases[] = {
        {"{not json", ""},
        {"[1, 2]", ""},
        {R"({"prefsPrivateKey": 12})", "prefsPrivateKey"},
        {R"({"prefsPrivateKey": "short"})", "prefsPrivateKey"},
        {R"({"prefsPrivateKey": "abcdefghij012345678!"})", "prefsPrivateKey"},
        {R"({"prefsSalts": "aaaaa"})", "prefsSalts"},
        {R"({"prefsSalts": ["aaaaa", "bbbbb"]})", "prefsSalts"},
        {R"({"prefsSalts": ["aaaaa", "bbbbb", "ccccc", "ddddd", 5]})", "prefsSalts"},
        {R"({"prefsPrivateKey": "abcdefghij0123456789", "prefsSalts": ["ääääa", "b", "c", "d", "e"]})", "prefsSalts"},
        // The parser would keep the last of two equal keys without a word.
        {R"({"prefsPrivateKey": "abcdefghij0123456789", "prefsPrivateKey": "klmnopqrst0123456789"})",
         "\"prefsPrivateKey\": given twice"},
        {R"({"laterSetting": {"depth": 1, "depth": 2}})", "\"depth\" given twice"},
        {R"({"allowUnlockedDataFolder": "yes"})", "allowUnlockedDataFolder"},
        {R"({"allowUnlockedDataFolder": 1})", "allowUnlockedDataFolder"},
    };
    for (const Case& c : cases) ExpectRefused(c.text, c.key);
}

TEST_F(SettingsTest, NestingDeeperThanAnyRealFileIsRefused) {
    // The brackets are balanced, so the text is well-formed JSON and only its depth can refuse it.
    // The second text is an array at the top, and the message must still be about depth, not about
    // the missing object. At 50000 levels, a reader that calls itself for each one could run out
    // of stack.
    ExpectRefused(R"({"laterSetting": )" + std::string(512, '[') + std::string(512, ']') + "}",
                  "nested deeper than 100 levels");
    ExpectRefused(std::string(50000, '[') + std::string(50000, ']'), "nested deeper than 100 levels");
}

// A settings file that is not a small regular file is refused at once, naming it: a FIFO
// would wait for a writer and a device would fill memory.
TEST_F(SettingsTest, WhatIsNotASmallRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    // Sparse: as large as a runaway file, without the disk it would take.
    std::ofstream(dir / "huge.json") << "{}";
    // One byte over the limit: 1024 * 1024 + 1 = 1048577, the number the message must give.
    std::filesystem::resize_file(dir / "huge.json", 1024 * 1024 + 1);
    // Two characters and 1048574 spaces make exactly 1048576 bytes, the largest size allowed.
    // Spaces after the object are valid JSON, so this file must load.
    std::ofstream(dir / "large.json") << "{}" << std::string(1024 * 1024 - 2, ' ');
    struct Case { std::filesystem::path file; const char* says; };
    const Case cases[] = {
        {dir / "fifo.json", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir / "folder.json", "is a folder, not a file"},
        {dir / "huge.json", "is 1048577 bytes, more than the 1048576 bytes allowed"},
    };
    // The message is checked for the path and for the reason, so a refusal on other grounds does
    // not pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Settings::Load(c.file, true);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    EXPECT_NO_THROW(Settings::Load(dir / "large.json", true));
}

TEST_F(SettingsTest, EqualKeysInDifferentObjectsAreNoRepeat) {
    Testing::ConsoleCapture console;
    // The name "depth" stands here four times, but each time in an object of its own: two in the
    // list, one at the top and one inside that. A check that kept one set of names for the whole
    // file would refuse it.
    const auto file = Write(R"({"laterSetting": [{"depth": 1}, {"depth": 2}], "depth": {"depth": 3}})");
    EXPECT_NO_THROW(Settings::Load(file, true));
}

TEST_F(SettingsTest, TheWordSettingsTakeOnlyTheirOwnWords) {
    EXPECT_EQ(Settings{}.reviewFailure, "none");
    EXPECT_EQ(Settings{}.renderer, "auto");
    struct Case {
        std::string key;
        std::vector<std::string> words;
        // A pointer to a member lets one loop read whichever field belongs to the key.
        std::string Settings::*field;
    };
    const std::vector<Case> cases{{"reviewFailure", {"none", "request", "launch"}, &Settings::reviewFailure},
                                  {"renderer", {"auto", "software", "accelerated"}, &Settings::renderer}};
    for (const Case& c : cases) {
        for (const std::string& word : c.words) {
            const Settings settings = Settings::Load(Write("{\"" + c.key + "\": \"" + word + "\"}"), true);
            EXPECT_EQ(settings.*c.field, word);
        }
        // These go into the file as they stand, so 7 is a number and null is null, while the other
        // two carry their own quotes and are strings. "Auto" differs from an allowed word only in
        // its capital, so the words are matched by case.
        for (const char* bad : {"7", "\"sometimes\"", "\"Auto\"", "null"}) {
            try {
                Settings::Load(Write("{\"" + c.key + "\": " + bad + "}"), true);
                ADD_FAILURE() << c.key << " " << bad;
            } catch (const SettingsError& e) {
                // The message must hold the word setting and the key in quotes; the name of the
                // key alone is not enough.
                EXPECT_NE(std::string(e.what()).find("setting \"" + c.key + "\""), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(SettingsTest, TheHomepageIsAWebAddress) {
    EXPECT_EQ(Settings{}.homepage, "https://mimbleton.github.io/");
    // Both http and https are taken, and the address is kept as written, with its query.
    for (const char* page : {"https://example.org/mimbleton?from=tweet", "http://example.org"}) {
        const Settings settings = Settings::Load(Write(std::string(R"({"homepage": ")") + page + "\"}"), true);
        EXPECT_EQ(settings.homepage, page);
    }
    // Refused are a scheme other than the two for the web, an address without a host, with or
    // without a path after it, a space inside the host, and a value that is not a string.
    for (const char* bad : {R"({"homepage": ""})", R"({"homepage": "file:///etc/passwd"})", R"({"homepage": "https://"})",
                            R"({"homepage": "https:///path"})", R"({"homepage": "https://a b"})", R"({"homepage": 3})"}) {
        try {
            Settings::Load(Write(bad), true);
            ADD_FAILURE() << bad;
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("setting \"homepage\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsTest, TheAdvertSettingsAreReadAndReachTheAdvertLayer) {
    const Settings defaults;
    EXPECT_EQ(defaults.adsFillRate, 1.0);
    EXPECT_GE(defaults.adsLoadSeconds, 0.0);
    EXPECT_GT(defaults.adsPlaySeconds, 0.0);
    EXPECT_TRUE(defaults.adsAppId.empty() && defaults.adsBannerId.empty() && defaults.adsInterstitialId.empty() &&
                defaults.adsRewardId.empty());

    // Zero is allowed for the fill rate and the loading time, but not for the playing time, which
    // has to be above zero as the next test shows.
    Settings settings = Settings::Load(Write(R"({"adsFillRate": 0, "adsLoadSeconds": 0, "adsPlaySeconds": 0.5,
        "adsAppId": "ca-app-pub-1~2", "adsBannerId": "ca-app-pub-1/3", "adsInterstitialId": "ca-app-pub-1/4",
        "adsRewardId": "ca-app-pub-1/5"})"), true);
    EXPECT_EQ(settings.adsFillRate, 0.0);
    EXPECT_EQ(settings.adsLoadSeconds, 0.0);
    EXPECT_EQ(settings.adsPlaySeconds, 0.5);
    EXPECT_EQ(settings.adsAppId, "ca-app-pub-1~2");
    EXPECT_EQ(settings.adsRewardId, "ca-app-pub-1/5");

    // Loading only returns values; Apply is what hands them to the advert layer. That layer's
    // state is static and outlives this test.
    Settings::Apply(settings);
    const auto environment = Engine::Ads::MobileAds::environment();
    EXPECT_EQ(environment.applicationId, "ca-app-pub-1~2");
    EXPECT_EQ(environment.fillRate, 0.0);
    EXPECT_EQ(environment.playSeconds, 0.5);
    EXPECT_FALSE(Engine::Ads::MobileAds::testMode());
    // Applying the defaults, whose ids are empty, brings test mode back and keeps this test's ids
    // from reaching tests that run later in the same program.
    Settings::Apply(Settings{});
    EXPECT_TRUE(Engine::Ads::MobileAds::testMode());
}

TEST_F(SettingsTest, AdvertValuesOfTheWrongKindOrOutOfRangeAreRefusedByName) {
    struct Case { const char* text; const char* key; };
    // The cases mix wrong kinds with wrong ranges. Values are not converted, so the string "1" is
    // no number and true is not 1. A fill rate must lie from 0 to 1, and the times have an upper
    // limit as well, which 1e300 passes.
    const Case cases[] = {
        {R"({"adsFillRate": 7})", "adsFillRate"},
        {R"({"adsFillRate": -0.1})", "adsFillRate"},
        {R"({"adsFillRate": "1"})", "adsFillRate"},
        {R"({"adsLoadSeconds": -1})", "adsLoadSeconds"},
        {R"({"adsLoadSeconds": true})", "adsLoadSeconds"},
        {R"({"adsPlaySeconds": -5})", "adsPlaySeconds"},
        {R"({"adsPlaySeconds": 0})", "adsPlaySeconds"},
        {R"({"adsPlaySeconds": 1e300})", "adsPlaySeconds"},
        {R"({"adsAppId": 12})", "adsAppId"},
        {R"({"adsRewardId": null})", "adsRewardId"},
    };
    // The key is looked for with its quotes, so the message has to name the setting itself and not
    // just contain the word.
    for (const Case& c : cases) ExpectRefused(c.text, std::string("\"") + c.key + "\"");
}

} // namespace
