// The shared launch options: what the parser takes and leaves, and what Launch applies
// or refuses.
#include "launch/LaunchOptions.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using App::LaunchOptions;
using Strings = std::vector<std::string>;

class LaunchOptionsTest : public Testing::EngineTest {
protected:
    LaunchOptionsTest() { PlayerPrefsEx::Reset(); }
    ~LaunchOptionsTest() override {
        Engine::Application::SetDevelopmentBuild(development_);
        Engine::Application::UseDefaultFolders();
        Settings::Apply(Settings{});
        PlayerPrefsEx::Reset();
        Engine::PlayerPrefs::UseMemory();
    }

    // Replaces a file of the same name. The folder must exist already: an ofstream creates no
    // directories and reports no failure here.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto file = dir_ / name;
        std::ofstream(file) << text;
        return file;
    }

    LaunchOptions OptionsIn(const std::filesystem::path& settings, bool given) {
        LaunchOptions options;
        options.dataDir = dir_ / "data";
        options.dataDirGiven = true;
        options.settingsFile = settings;
        options.settingsGiven = given;
        return options;
    }

    Testing::TempDir dir_;
    // Read while the fixture is built, before a test body can launch anything, so it holds the
    // value to go back to.
    bool development_ = Engine::Application::isDevelopmentBuild();
};

// One command line with the options expected from it. An empty optional means the option was not
// given, so the default path or an unset value is expected; rest lists the arguments left for the
// program itself, in order.
struct ParseCase {
    Strings args;
    std::optional<std::string> dataDir;
    std::optional<std::string> settings;
    std::optional<bool> development;
    std::optional<std::int64_t> clockStart;
    Strings rest;
    bool help = false;
};

TEST_F(LaunchOptionsTest, ParsesBothFormsAndLeavesTheRest) {
    const ParseCase cases[] = {
        {{"--data-dir", "/d"}, "/d", {}, {}, {}, {}},
        {{"--data-dir=/d"}, "/d", {}, {}, {}, {}},
        {{"--settings", "/s.json"}, {}, "/s.json", {}, {}, {}},
        {{"--settings=/s.json"}, {}, "/s.json", {}, {}, {}},
        {{"--release"}, {}, {}, false, {}, {}},
        {{"--development"}, {}, {}, true, {}, {}},
        {{"--now", "1767225600"}, {}, {}, {}, 1767225600, {}},
        // The game's time range: unsigned 32-bit Unix seconds.
        {{"--now=0"}, {}, {}, {}, 0, {}},
        {{"--now=4294967295"}, {}, {}, {}, 4294967295, {}},
        {{"get", "k", "--type", "int", "--frobnicate=1", "-v"}, {}, {}, {}, {}, {"get", "k", "--type", "int", "--frobnicate=1", "-v"}},
        {{"set", "--data-dir", "/d", "k"}, "/d", {}, {}, {}, {"set", "k"}},
        // After "--" nothing is an option, not even ours.
        {{"--", "--release", "x"}, {}, {}, {}, {}, {"--", "--release", "x"}},
        // Help stays reachable from a command line with faults in it.
        {{"--now", "soon", "--help"}, {}, {}, {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto parsed = App::ParseLaunchOptions(c.args);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        const auto& o = parsed.options;
        // The default is asked for here rather than written out, because it depends on the machine
        // the test runs on.
        EXPECT_EQ(o.dataDir, c.dataDir ? std::filesystem::path(*c.dataDir)
                                       : Engine::Application::DefaultPersistentDataPath());
        EXPECT_EQ(o.settingsFile, c.settings ? std::filesystem::path(*c.settings)
                                             : Engine::Application::DefaultSettingsFile());
        EXPECT_EQ(o.settingsGiven, c.settings.has_value());
        // Compared as optionals: a flag that was not given is different from --release, which
        // gives false. Launch relies on that to leave the build flag alone.
        EXPECT_EQ(o.development, c.development);
        EXPECT_EQ(o.clockStart, c.clockStart);
        EXPECT_EQ(o.rest, c.rest);
        EXPECT_EQ(o.help, c.help);
    }
}

TEST_F(LaunchOptionsTest, RefusesMissingAndBadValues) {
    // The rows cover a value missing at the end of the line, an empty one, text, a fraction and
    // numbers out of range. The twenty nines do not fit even a signed 64-bit integer, so they must
    // be refused while being read, not by a later range check.
    const std::pair<Strings, std::string> cases[] = {
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--settings="}, "--settings needs a file"},
        {{"dump", "--now"}, "--now needs a value"},
        {{"--now", "soon"}, "'soon'"},
        {{"--now=12.5"}, "'12.5'"},
        {{"--now", "99999999999999999999"}, "Unix seconds"},
        {{"--release=yes"}, "--release takes no value"},
        {{"--now=-5"}, "from 0 to 4294967295, not '-5'"},
        {{"--now", "4294967296"}, "from 0 to 4294967295"},
        // The old name of --now is refused by name, in both forms.
        {{"--clock-start", "1767225600", "dump"}, "--clock-start is gone: --now UNIX_SECONDS"},
        {{"--clock-start=1767225600"}, "--clock-start is gone"},
    };
    for (const auto& [args, fragment] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto parsed = App::ParseLaunchOptions(args);
        EXPECT_FALSE(parsed.ok());
        // Only a fragment is compared, so the wording around it may change, but the option or the
        // faulty value has to be named.
        EXPECT_NE(parsed.error.find(fragment), std::string::npos) << parsed.error;
    }
}

TEST_F(LaunchOptionsTest, RefusesRepeatsAndContradictions) {
    // A repeat is refused even when both values agree, as with /a and with 1, and when its two
    // forms are mixed. The contradiction is tried in both orders, so neither flag can win by
    // coming last.
    const std::pair<Strings, std::string> cases[] = {
        {{"--data-dir", "/a", "--data-dir", "/b"}, "--data-dir given twice"},
        {{"--data-dir=/a", "get", "k", "--data-dir=/a"}, "--data-dir given twice"},
        {{"--settings", "/a.json", "--settings=/b.json"}, "--settings given twice"},
        {{"--now", "1", "--now", "1"}, "--now given twice"},
        {{"--release", "--release"}, "--release given twice"},
        {{"--development", "--development"}, "--development given twice"},
        {{"--development", "--release"}, "--development and --release"},
        {{"--release", "--development"}, "--development and --release"},
    };
    for (const auto& [args, fragment] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto parsed = App::ParseLaunchOptions(args);
        EXPECT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error.find(fragment), std::string::npos) << parsed.error;
    }
    // Help stays reachable, and what follows "--" is not an option.
    EXPECT_TRUE(App::ParseLaunchOptions(Strings{"--release", "--development", "--help"}).ok());
    // The second --release stands after "--", so it is an ordinary argument and does not count as
    // a repeat.
    EXPECT_TRUE(App::ParseLaunchOptions(Strings{"--release", "--", "--release"}).ok());
}

TEST_F(LaunchOptionsTest, LaunchAppliesEveryOption) {
    const std::string key = "Zz9Yy8Xx7Ww6Vv5Uu4Tt";
    auto options = OptionsIn(Write("settings.json", R"({"prefsPrivateKey": ")" + key + R"("})"), true);
    // The opposite of the current flag, so the check below cannot pass if Launch ignores the
    // option.
    options.development = !development_;
    options.clockStart = 2'000'000'000;

    const auto result = App::Launch(options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(Engine::Application::isDevelopmentBuild(), !development_);
    // Given a start, the clock runs on from it, so the time cannot be compared exactly: it must be
    // no earlier than the start and less than an hour past it, which leaves room for a slow
    // machine.
    EXPECT_FALSE(Engine::Clock::Main().frozen());
    EXPECT_GE(Engine::Clock::Main().UnixSeconds(), 2'000'000'000);
    EXPECT_LT(Engine::Clock::Main().UnixSeconds(), 2'000'000'000 + 3600);
    EXPECT_EQ(Settings::Current().prefsPrivateKey, key);
    EXPECT_EQ(Engine::Application::persistentDataPath(), dir_ / "data");
    EXPECT_EQ(Engine::PlayerPrefs::Store().file(), dir_ / "data" / "prefs.db");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "data" / "prefs.db"));
}

// The counterpart of the test above: an option left unset must leave its state as it was, here the
// build flag and a clock that is already frozen when the test begins.
TEST_F(LaunchOptionsTest, WithoutOverridesTheBuildFlagAndClockStay) {
    const auto result = App::Launch(OptionsIn(dir_ / "none.json", false));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(Engine::Application::isDevelopmentBuild(), development_);
    EXPECT_TRUE(Engine::Clock::Main().frozen());
    // A missing default settings file gives the built-in settings.
    EXPECT_EQ(Settings::Current().prefsPrivateKey, Settings{}.prefsPrivateKey);
}

TEST_F(LaunchOptionsTest, BadSettingsStopTheLaunchNamingFileAndKey) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"prefsSalts": 5})", "prefsSalts"},
        {R"({"prefsPrivateKey": "short"})", "prefsPrivateKey"},
        {"{not json", "not valid JSON"},
    };
    // All rounds write the same settings file, and the data folder must still be missing after
    // each, so the first launch that goes too far is caught in its own round.
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        const auto file = Write("settings.json", text);
        const auto result = App::Launch(OptionsIn(file, true));
        EXPECT_EQ(result.exitCode, App::kExitFailure);
        // The error has to lead the user to the place: it holds the full path as well as the key
        // or the kind of fault.
        EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(fragment), std::string::npos) << result.error;
        // Stopped before the store: nothing was created.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));
    }
}

TEST_F(LaunchOptionsTest, AnExplicitSettingsFileMustExist) {
    const auto missing = dir_ / "missing.json";
    const auto result = App::Launch(OptionsIn(missing, true));
    EXPECT_EQ(result.exitCode, App::kExitFailure);
    EXPECT_NE(result.error.find(missing.string()), std::string::npos) << result.error;

    // The same missing path is accepted once it is not marked as given, so the flag alone decides
    // between an error and the built-in settings.
    EXPECT_TRUE(App::Launch(OptionsIn(missing, false)).ok());
}

TEST_F(LaunchOptionsTest, AStoreThatCannotBeOpenedRunsInMemoryAndSaysSo) {
    Testing::ConsoleCapture console;
    const auto options = OptionsIn(dir_ / "none.json", false);
    // The folder and its lock are fine; the store is a link to itself.
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::create_symlink("prefs.db", dir_ / "data" / "prefs.db");
    EXPECT_TRUE(App::Launch(options).ok());
    EXPECT_FALSE(Engine::PlayerPrefs::Store().onDisk());
    EXPECT_TRUE(console.Contains("prefs.db"));  // the store's own report
}

// A file system without locks, as flock() answers on some network and FUSE ones.
int NoLocks(int, int) {
    errno = EOPNOTSUPP;
    return -1;
}

// A lock that can't be had stops the launch as a held one does, before the store is opened,
// with the file that stopped it named; only a file system without locks may be let through,
// by a setting.
TEST_F(LaunchOptionsTest, ALockThatCannotBeHadStopsTheLaunch) {
    const auto lockFile = dir_ / "data" / "prefs.lock";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool withoutLocks = false;
        const char* settings = "{}";
        const char* says = "";  // empty: the launch goes on
        // Root opens a file whatever its mode: the lock's own test has that case, in a child.
        bool rootPasses = false;
    };
    const Case cases[] = {
        {"the lock file is a folder", [&] { std::filesystem::create_directories(lockFile); }, false, "{}",
         "Is a directory; the store was not opened"},
        {"the lock file is closed to its player", [&] {
             std::ofstream(lockFile) << "";
             std::filesystem::permissions(lockFile, std::filesystem::perms::none);
         }, false, "{}", "Permission denied", true},
        {"no locks on its file system", [] {}, true, "{}", "the setting allowUnlockedDataFolder"},
        {"no locks, and the setting allows that", [] {}, true, R"({"allowUnlockedDataFolder": true})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootPasses && ::geteuid() == 0) continue;
        Engine::PlayerPrefs::UseMemory();
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
        c.make();
        const auto options = OptionsIn(Write("settings.json", c.settings), true);
        const auto old = c.withoutLocks ? Engine::DataFolderLock::ReplaceLockCall(&NoLocks) : nullptr;
        Testing::ConsoleCapture console;
        const auto launched = App::Launch(options);
        if (c.withoutLocks) Engine::DataFolderLock::ReplaceLockCall(old);

        if (*c.says) {
            EXPECT_EQ(launched.exitCode, App::kExitFailure);
            EXPECT_NE(launched.error.find("could not lock the data folder '" + (dir_ / "data").string() + "'"),
                      std::string::npos) << launched.error;
            EXPECT_NE(launched.error.find(lockFile.string()), std::string::npos) << launched.error;
            EXPECT_NE(launched.error.find(c.says), std::string::npos) << launched.error;
            EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "prefs.db"));
            EXPECT_TRUE(Engine::PlayerPrefs::Store().file().empty()) << "the store was opened";
        } else {
            ASSERT_TRUE(launched.ok()) << launched.error;
            EXPECT_TRUE(console.Contains("going on without the lock, as the setting allowUnlockedDataFolder allows"));
            Engine::PlayerPrefs::SetInt("acorns", 106);
            EXPECT_TRUE(Engine::PlayerPrefs::Save());
        }
    }
}

// Maps each file directly in the folder to its bytes, so comparing two results shows a file added,
// removed or changed. It does not go into subfolders, and it throws if the folder is missing.
std::map<std::filesystem::path, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        files[item.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Two copies of the game on one data folder: the second, another process here, is refused
// before it reads or writes anything, while the first lives; once the first is killed the
// system has released its lock. A read-only launch runs beside it all along.
TEST_F(LaunchOptionsTest, ASecondGameOnTheSameFolderIsRefused) {
    const auto options = OptionsIn(dir_ / "none.json", false);
    // The child launches, writes one value and reports a letter. 'R' comes only after the flush
    // has succeeded, so from then on the value is on disk and the later checks have something to
    // find.
    Testing::HoldingChild first([&options] {
        const bool ok = App::Launch(options).ok();
        Engine::PlayerPrefs::SetInt("acorns", 106);
        return ok && Engine::PlayerPrefs::Save() ? 'R' : 'X';
    });
    ASSERT_EQ(first.state(), 'R');

    const auto before = FilesIn(dir_ / "data");
    const auto second = App::Launch(options);
    EXPECT_EQ(second.exitCode, App::kExitFailure);
    EXPECT_EQ(second.error, "the game is already running with the data folder '" + (dir_ / "data").string() + "'");
    EXPECT_TRUE(FilesIn(dir_ / "data") == before) << "the refused game changed the data folder";
    // The value was set in the child's memory and in the file, not in this process, so finding it
    // here would mean the refused launch had opened the store after all.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("acorns")) << "the refused game read the herd";

    // A copy that differs only in its access, so the success that follows is due to reading alone
    // while the first game still holds the folder.
    auto reading = options;
    reading.storeAccess = App::StoreAccess::ReadOnly;
    ASSERT_TRUE(App::Launch(reading).ok());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("acorns"), 106);

    // The kill must have succeeded before the next launch, which asks for full access with the
    // same options that were refused earlier.
    ASSERT_TRUE(first.Kill());
    const auto after = App::Launch(options);
    ASSERT_TRUE(after.ok()) << after.error;
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("acorns"), 106);
    // Reading the value would also work without write access; this shows that the new game can
    // save to the store it took over.
    EXPECT_FALSE(Engine::PlayerPrefs::SavesFailing());
}

// The tool's reads: nothing is made for a store that isn't there, and its faults stop the launch.
TEST_F(LaunchOptionsTest, AReadOnlyLaunchNeedsAStoreAndMakesNothing) {
    auto options = OptionsIn(dir_ / "none.json", false);
    options.storeAccess = App::StoreAccess::ReadOnly;
    const auto missing = App::Launch(options);
    EXPECT_EQ(missing.exitCode, App::kExitFailure);
    // The whole message is compared, path included: a mistyped folder is reported as such instead
    // of becoming a new, empty store.
    EXPECT_EQ(missing.error, "no store at '" + (dir_ / "data" / "prefs.db").string() + "'");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));

    std::filesystem::create_directories(dir_ / "data");
    Write("data/prefs.db", "not a database, but long enough to have a header");
    // The options are unchanged and only the file is new, so the different error comes from its
    // contents. With read-only access a bad store stops the launch, where a game's launch may go
    // on in memory.
    const auto corrupt = App::Launch(options);
    EXPECT_EQ(corrupt.exitCode, App::kExitFailure);
    EXPECT_NE(corrupt.error.find("is corrupt"), std::string::npos) << corrupt.error;
    // One file means the corrupt store stands alone, with no journal, lock or replacement next to
    // it.
    EXPECT_EQ(FilesIn(dir_ / "data").size(), 1u) << "something was made beside the corrupt store";
}

} // namespace
