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

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "HOME", "LANG", "LC_ALL", "LC_MESSAGES"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            else saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        Application::UseDefaultFolders();
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ApplicationTest, FoldersFollowXdgWithHomeFallbacks) {
    setenv("HOME", "/home/player", 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(name);
    Application::UseDefaultFolders();
    EXPECT_EQ(Application::persistentDataPath(), "/home/player/.local/share/mimbleton");
    EXPECT_EQ(Application::temporaryCachePath(), "/home/player/.cache/mimbleton");
    EXPECT_EQ(Application::stateDataPath(), "/home/player/.local/state/mimbleton");
    EXPECT_EQ(Application::DefaultSettingsFile(), "/home/player/.config/mimbleton/settings.json");
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_CACHE_HOME", "/cache", 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);  // not absolute: ignored, as XDG asks
    Application::UseDefaultFolders();
    EXPECT_EQ(Application::persistentDataPath(), "/data/mimbleton");
    EXPECT_EQ(Application::temporaryCachePath(), "/cache/mimbleton");
    EXPECT_EQ(Application::stateDataPath(), "/state/mimbleton");
    EXPECT_EQ(Application::DefaultSettingsFile(), "/home/player/.config/mimbleton/settings.json");
}

TEST_F(ApplicationTest, OneDataFolderHoldsTheCachesAndLogsToo) {
    setenv("XDG_CACHE_HOME", "/cache", 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    Application::SetPersistentDataPath("/tmp/one");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/one");
    EXPECT_EQ(Application::temporaryCachePath(), "/tmp/one");
    EXPECT_EQ(Application::stateDataPath(), "/tmp/one");
}

TEST_F(ApplicationTest, LanguageComesFromTheLocale) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case { const char* lang; const char* language; };
    for (Case c : {Case{"ja_JP.UTF-8", "ja"}, Case{"en_US.UTF-8", "en"}, Case{"C", "en"}, Case{"de", "de"}}) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.language) << c.lang;
    }
}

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
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Application::OpenURL("https://example.org/?q=a+b"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    const std::string printed = testing::internal::GetCapturedStderr();
    Application::SetHeadless(false);
    EXPECT_EQ(printed, "open-url: https://example.org/?q=a+b\n");
}

} // namespace
