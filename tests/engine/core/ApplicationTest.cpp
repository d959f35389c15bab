// Application facts: the XDG folders, the language, the development flag, web addresses.
#include "engine/core/Application.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace {

using Engine::Application;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable is kept as nullopt, apart from one set to nothing, so TearDown can
        // unset it again. Values are copied into strings because a later setenv may invalidate the
        // pointer getenv returned.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "HOME", "LANG", "LC_ALL", "LC_MESSAGES", "PATH"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            else saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        // Restoring the environment alone would not undo SetPersistentDataPath, which wins over
        // the XDG variables.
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
    // With the variable set, the program's folder sits directly under it: /data/mimbleton, with no
    // .local/share between.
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
    // Both variables point elsewhere, so the equal paths below show that SetPersistentDataPath
    // overrides them.
    setenv("XDG_CACHE_HOME", "/cache", 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    Application::SetPersistentDataPath("/tmp/one");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/one");
    EXPECT_EQ(Application::temporaryCachePath(), "/tmp/one");
    EXPECT_EQ(Application::stateDataPath(), "/tmp/one");
}

TEST_F(ApplicationTest, LanguageComesFromTheLocale) {
    // Both outrank LANG in POSIX locales, so a value left from the shell would hide the one under
    // test.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case { const char* lang; const char* language; };
    // Only the part before the underscore counts: ja_JP.UTF-8 gives ja. The C locale names no
    // language and gives en.
    for (Case c : {Case{"ja_JP.UTF-8", "ja"}, Case{"en_US.UTF-8", "en"}, Case{"C", "en"}, Case{"de", "de"}}) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.language) << c.lang;
    }
}

TEST_F(ApplicationTest, OnlyWebAddressesAreOpened) {
    Testing::ConsoleCapture console;
    // A web scheme alone is not enough: the https address holding a space is refused too.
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
    // The fixture does not restore this switch, so the case does. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this line.
    Application::SetHeadless(false);
    // The whole of stderr is compared, so the refused file address must have printed nothing
    // there.
    EXPECT_EQ(printed, "open-url: https://example.org/?q=a+b\n");
}

// On the desktop the address goes to xdg-open, found on PATH; without it nothing could
// open, and the caller hears so. PATH holds only a test folder: no real browser starts.
TEST_F(ApplicationTest, TheDesktopOpensTheAddressThroughXdgOpenAndSaysWhenThereIsNone) {
    Testing::TempDir tools;
    const auto opened = tools.path() / "opened";
    setenv("PATH", tools.path().c_str(), 1);
    Testing::ConsoleCapture console;
    EXPECT_FALSE(Application::OpenURL("https://example.org/"));
    EXPECT_TRUE(console.Contains("no xdg-open on PATH"));

    const auto opener = tools.path() / "xdg-open";
    // The script writes to a .part file and renames it, so the wait below never sees a
    // half-written result. It calls mv by its full path because PATH holds only the test folder.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << opened.string() << ".part' && /bin/mv '" << opened.string()
                          << ".part' '" << opened.string() << "'\n";
    // A stream creates the file without the execute bit. The temporary stream has closed by now,
    // which matters because Linux refuses to run a file still open for writing.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    EXPECT_TRUE(Application::OpenURL("https://example.org/?q=1"));
    // xdg-open runs in a process nobody waits for.
    for (int i = 0; i < 500 && !std::filesystem::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 500 rounds of 10 ms, about five seconds. If the file never came,
    // line stays empty and the comparison fails instead of hanging.
    std::ifstream in(opened);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "https://example.org/?q=1");
}

} // namespace
