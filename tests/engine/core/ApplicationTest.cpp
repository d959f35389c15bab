// Application facts: the XDG folders, the language, the development flag, web addresses.
#include "engine/core/Application.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::Application;

// These tests change the environment of the whole process. SetUp records each variable they may
// touch and TearDown puts it back, with nullopt for one that was not set, since an empty value is
// not the same as a missing one.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME", "LANG", "LC_ALL", "LC_MESSAGES"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            else saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each folder has its own variable and its own fallback below HOME. Setting XDG_DATA_HOME moves
// only the data path, and the relative XDG_CONFIG_HOME leaves the settings file where it was.
TEST_F(ApplicationTest, FoldersFollowXdgWithHomeFallbacks) {
    setenv("HOME", "/home/player", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Application::DefaultPersistentDataPath(), "/home/player/.local/share/mimbleton");
    EXPECT_EQ(Application::DefaultSettingsFile(), "/home/player/.config/mimbleton/settings.json");
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);  // not absolute: ignored, as XDG asks
    EXPECT_EQ(Application::DefaultPersistentDataPath(), "/data/mimbleton");
    EXPECT_EQ(Application::DefaultSettingsFile(), "/home/player/.config/mimbleton/settings.json");
}

// LC_ALL and LC_MESSAGES take precedence over LANG in POSIX locales, so they are removed first.
// Region and encoding are dropped, ja_JP.UTF-8 giving ja, and the C locale, which names no
// language, gives en.
TEST_F(ApplicationTest, LanguageComesFromTheLocale) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case { const char* lang; const char* language; };
    for (Case c : {Case{"ja_JP.UTF-8", "ja"}, Case{"en_US.UTF-8", "en"}, Case{"C", "en"}, Case{"de", "de"}}) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.language) << c.lang;
    }
}

// The scheme alone does not decide: the https address in the list is refused for its space.
TEST_F(ApplicationTest, OnlyWebAddressesAreOpened) {
    Testing::ConsoleCapture console;
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "/usr/bin/xterm",
                                "https://example.org/a b", ""}) {
        EXPECT_FALSE(Application::OpenURL(refused)) << refused;
    }
    EXPECT_TRUE(console.Contains("refused"));
}

TEST_F(ApplicationTest, AHeadlessRunPrintsTheAddressInsteadOfOpeningIt) {
    Application::SetHeadless(true);
    Testing::ConsoleCapture console;
    // Capturing has to begin before the calls. The exact comparison at the end also shows that the
    // refused address adds nothing to stderr.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Application::OpenURL("https://example.org/?q=a+b"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    const std::string printed = testing::internal::GetCapturedStderr();
    // Headless is a static setting, so it is switched off again before the last check; the checks
    // in between are EXPECTs, which don't leave the test early.
    Application::SetHeadless(false);
    EXPECT_EQ(printed, "open-url: https://example.org/?q=a+b\n");
}

} // namespace
