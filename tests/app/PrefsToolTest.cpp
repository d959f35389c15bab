// mimbleton-prefs run in-process on a temporary data folder: each command's effect on the
// store file, and the command lines it must refuse without touching anything.
#include "prefs/PrefsTool.h"

#include "mimbleton/GameMain.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/TextFile.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/ChildProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "launch/LaunchOptions.h"
#include "save/PlayerPrefsEx.h"
#include "ToolTest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Strings = std::vector<std::string>;

namespace fs = std::filesystem;

// Every file under a folder with its bytes: a command that changes nothing leaves it equal.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    // A missing folder and an empty one both give an empty map, so a test that must notice a
    // folder being created has to snapshot its parent instead.
    if (!fs::exists(folder)) return files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        // The check follows links, so a link to a file is recorded with its target's bytes.
        // Folders get an entry of their own, which makes even a new empty folder break the
        // equality.
        if (!item.is_regular_file()) {
            // Never opened: a FIFO would wait for a writer.
            files[item.path()] = item.is_directory() ? "(folder)" : "(other)";
            continue;
        }
        std::ifstream in(item.path(), std::ios::binary);
        files[item.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

using Testing::Outcome;

// Fixture that calls the tool's entry function in-process and hands back exit code, stdout and
// stderr apart from each other. The tests pass state from one run to the next through the files in
// the data folder, which is why a value that reads back proves it was stored.
class PrefsToolTest : public Testing::ToolTest {
protected:

    // Runs the tool on the test's data folder, as a fresh process would start.
    Outcome Run(Strings args) { return RunIn(data_, std::move(args)); }
    // The data folder goes in front of the given arguments, since a test may pass "--", after
    // which an option would be taken as a plain value. For example, {"get", "k"} runs as
    // --data-dir, the path, get, k. The arguments are taken by value, so the insertion never
    // reaches the caller's list.
    Outcome RunIn(const fs::path& data, Strings args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = App::RunPrefsTool(args, out, err);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    // For steps a test only builds on. ASSERT_EQ returns from this helper alone, not from the test
    // that called it, so the test's later lines still run after a failed step.
    void Ok(const Strings& args) {
        const auto outcome = Run(args);
        ASSERT_EQ(outcome.code, 0) << ::testing::PrintToString(args) << ": " << outcome.err;
    }

    // An empty path stands for the test's own data folder. A nonzero exit is only recorded, and
    // the parse still follows; output that is not JSON then throws and fails the test.
    nlohmann::json Dump(const fs::path& data = {}) {
        const auto outcome = RunIn(data.empty() ? data_ : data, {"dump"});
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        return nlohmann::json::parse(outcome.out);
    }

    Testing::ConsoleCapture console_;  // the store's and the game's logs
};

// Each case overwrites the same key, so besides the round trip this covers a key that changes its
// type between writes. Set passes the type as two arguments and get as one with an equals sign,
// which exercises both spellings.
TEST_F(PrefsToolTest, SetThenGetRoundTripsEveryType) {
    struct Case {
        std::string type, value, printed;
    };
    // The whole numbers include type limits: 2147483647 is the largest 32-bit int and
    // -9223372036854775808 the smallest 64-bit one. 0.1 must come back as typed, not with the
    // extra digits of its nearest float, and a list comes back as compact JSON, without the spaces
    // of the input.
    const Case cases[] = {
        {"int", "-42", "-42"},
        {"int", "2147483647", "2147483647"},
        {"float", "3.25", "3.25"},
        {"float", "0.1", "0.1"},
        {"string", "ミンブルの森", "ミンブルの森"},
        {"string", "two words", "two words"},
        {"long", "5000000000", "5000000000"},
        {"long", "-9223372036854775808", "-9223372036854775808"},
        {"list", R"([1, "two", {"x": 3}])", R"([1,"two",{"x":3}])"},
        {"list", "[]", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + c.value);
        Ok({"set", "k", c.value, "--type", c.type});
        const auto got = Run({"get", "k", "--type=" + c.type});
        EXPECT_EQ(got.code, 0) << got.err;
        EXPECT_EQ(got.out, c.printed + "\n");
    }
}

TEST_F(PrefsToolTest, GetOfAMissingKeyPrintsTheDefault) {
    Ok({"set", "other", "1", "--type", "int"});  // a store without the key: a missing store is a fault
    const std::pair<std::string, std::string> cases[] = {
        {"int", "0"}, {"float", "0"}, {"string", ""}, {"long", "0"}, {"list", "[]"}};
    // A missing key is no error: get exits with 0 and prints the type's default, which for a
    // string is just the line end and for a list an empty array.
    for (const auto& [type, printed] : cases) {
        const auto got = Run({"get", "nothing", "--type", type});
        EXPECT_EQ(got.code, 0) << got.err;
        EXPECT_EQ(got.out, printed + "\n") << type;
    }
}

TEST_F(PrefsToolTest, AValueAfterDoubleDashMayLookLikeAnOption) {
    // The double dash ends the options, so the tool's own --type has to come before it, and
    // --release is then stored as plain text.
    Ok({"set", "motto", "--type", "string", "--", "--release"});
    EXPECT_EQ(Run({"get", "motto", "--type", "string"}).out, "--release\n");
}

TEST_F(PrefsToolTest, RawWritesReadAsTheDefaultAndFailVerify) {
    Ok({"set", "coins", "100", "--type", "int"});
    Ok({"set", "name", "ミンブル", "--type", "string"});
    Ok({"set", "speed", "1.5", "--type", "float"});
    const auto clean = Run({"verify"});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.out, "");

    // Another writer changes a guarded value and adds one with no check at all.
    Ok({"raw-set", "coins", "999", "--type", "int"});
    Ok({"raw-set", "gems", "7.5", "--type", "float"});
    // The raw write replaced only the value, so the check stored beside coins still belongs to 100
    // and get falls back to the default 0 instead of printing 999. The gems entry has no check to
    // pass, so 7.5 reads as 0 too, while the untouched name still reads as written.
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "0\n");
    EXPECT_EQ(Run({"get", "gems", "--type", "float"}).out, "0\n");
    EXPECT_EQ(Run({"get", "name", "--type", "string"}).out, "ミンブル\n");

    // Failing keys go to stdout, one to a line and in key order, and turn the exit code to 1. The
    // values that pass, name and speed, are not mentioned.
    const auto verify = Run({"verify"});
    EXPECT_EQ(verify.code, 1);
    EXPECT_EQ(verify.out, "coins\ngems\n");
}

TEST_F(PrefsToolTest, DumpShowsAGuardedIntAsThreeTypedEntries) {
    Ok({"set", "coins", "42", "--type", "int"});
    Ok({"raw-set", "ratio", "0.1", "--type", "float"});
    Ok({"raw-set", "name", "ミンブル", "--type", "string"});
    const auto dump = Run({"dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    // Pretty-printed and UTF-8 as it is, not \u escapes.
    EXPECT_EQ(dump.out.rfind("{\n  \"coins\": {\n    \"type\": \"int\",", 0), 0u) << dump.out;
    EXPECT_NE(dump.out.find("\"ミンブル\""), std::string::npos) << dump.out;

    const auto json = nlohmann::json::parse(dump.out);
    // Three entries for the guarded coins and one each for ratio and name, since raw-set adds no
    // check: 3 + 1 + 1 = 5.
    ASSERT_EQ(json.size(), 5u) << dump.out;
    EXPECT_EQ(json["coins"], (nlohmann::json{{"type", "int"}, {"value", 42}}));
    EXPECT_EQ(json["coins_encryption_check"]["type"], "string");
    EXPECT_EQ(json["coins_encryption_check"]["value"].get<std::string>().size(), 32u);  // MD5 hex
    EXPECT_EQ(json["coins_used_key"]["type"], "int");
    // Only the range is pinned, 0 to 4, so the test holds whichever of the five indexes the write
    // used.
    EXPECT_GE(json["coins_used_key"]["value"].get<int>(), 0);
    EXPECT_LT(json["coins_used_key"]["value"].get<int>(), 5);
    // Compared as a double: the stored 32-bit float must be dumped as its short form 0.1. Widened
    // as it is, it would read about 0.100000001 and differ.
    EXPECT_EQ(json["ratio"], (nlohmann::json{{"type", "float"}, {"value", 0.1}}));
    EXPECT_EQ(json["name"]["type"], "string");
}

TEST_F(PrefsToolTest, DeleteAndClearAreDurable) {
    Ok({"set", "a", "1", "--type", "int"});
    Ok({"set", "b", "2", "--type", "int"});
    Ok({"delete", "a"});
    // Two guarded ints make six entries. Deleting a must take its check and its key index along
    // with the value, which leaves the three of b; a leftover companion would show in the count.
    const auto left = Dump();
    EXPECT_FALSE(left.contains("a"));
    EXPECT_FALSE(left.contains("a_encryption_check"));
    EXPECT_FALSE(left.contains("a_used_key"));
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(Run({"get", "b", "--type", "int"}).out, "2\n");

    // A raw entry is added first so that clear is seen to drop unguarded entries as well as
    // guarded ones.
    Ok({"raw-set", "other", "x", "--type", "string"});
    Ok({"clear"});
    EXPECT_EQ(Dump(), nlohmann::json::object());
}

// Exit code 2 marks a wrong command line, where a fault while carrying out a valid one gives 1.
// The message must name the mistake and point to the help, and stdout stays empty so that a pipe
// reads nothing.
TEST_F(PrefsToolTest, BadCommandLinesWriteNothing) {
    // Several numbers sit just past a limit: 2147483648 is one more than the largest int and
    // 9223372036854775808 one more than the largest long, while 1e39 exceeds the largest float,
    // about 3.4e38. A bad number is thus refused, not wrapped or clamped.
    const std::pair<Strings, std::string> cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"dump", "--force"}, "unknown option '--force'"},
        {{"dump", "extra"}, "unexpected argument 'extra'"},
        {{"get"}, "get needs a KEY"},
        {{"get", "k"}, "get needs --type"},
        {{"get", "k", "--type"}, "--type needs a value"},
        {{"get", "k", "--type", "int", "--type=float"}, "--type given twice"},
        {{"get", "k", "--type", "double"}, "unknown type 'double'"},
        {{"set", "k", "--type", "int"}, "set needs a KEY and a VALUE"},
        {{"set", "k", "1", "2", "--type", "int"}, "unexpected argument '2'"},
        {{"set", "k", "12x", "--type", "int"}, "'12x' is not a whole number"},
        {{"set", "k", "2147483648", "--type", "int"}, "not a whole number"},
        {{"set", "k", "1.0", "--type", "int"}, "not a whole number"},
        {{"set", "k", "nan", "--type", "float"}, "not a finite number"},
        {{"set", "k", "1e39", "--type", "float"}, "not a finite number"},
        {{"set", "k", "9223372036854775808", "--type", "long"}, "not a whole 64-bit number"},
        {{"set", "k", R"({"a": 1})", "--type", "list"}, "not a JSON array"},
        {{"set", "k", "[1,", "--type", "list"}, "not a JSON array"},
        {{"raw-set", "k", "5", "--type", "long"}, "raw-set writes only"},
        {{"delete", "k", "--type", "int"}, "delete takes no --type"},
        {{"delete", ""}, "KEY must not be empty"},
        {{"--now", "later", "dump"}, "--now needs a whole number"},
    };
    for (const auto& [args, fragment] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto outcome = Run(args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("mimbleton-prefs --help"), std::string::npos) << outcome.err;
        // No store file may appear even for commands that would write one, so the arguments have
        // to be checked in full before the store is opened.
        EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
    }
}

TEST_F(PrefsToolTest, HelpAndVersionGoToStdout) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: mimbleton-prefs", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);

    // The version request wins over the command beside it: with no store in the folder, a dump
    // that really ran would fail with exit code 1.
    const auto version = Run({"dump", "--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "mimbleton-prefs " + Engine::Application::version() + "\n");
    EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
}

TEST_F(PrefsToolTest, ABadSettingsFileStopsTheToolBeforeTheStore) {
    const auto file = dir_ / "settings.json";
    std::ofstream(file) << R"({"prefsSalts": ["a"]})";
    // The command itself is valid, so the exit code is 1 and not 2. The message has to name both
    // the file and the field, and the store must not have been created by the time the settings
    // are refused.
    const auto outcome = Run({"--settings", file.string(), "set", "k", "1", "--type", "int"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find(file.string()), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("prefsSalts"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
}

TEST_F(PrefsToolTest, ValuesCheckedUnderOtherSettingsFailVerify) {
    Ok({"set", "coins", "5", "--type", "int"});
    const auto file = dir_ / "settings.json";
    std::ofstream(file) << R"({"prefsPrivateKey": "Zz9Yy8Xx7Ww6Vv5Uu4Tt"})";
    // The check was made with another private key, so under this one it does not match and the 5
    // reads as 0. Nothing is rewritten by that: the later run with the usual settings gets the 5
    // back.
    EXPECT_EQ(Run({"--settings", file.string(), "get", "coins", "--type", "int"}).out, "0\n");
    EXPECT_EQ(Run({"--settings=" + file.string(), "verify"}).out, "coins\n");
    // And the tool picks its own settings up again on the next run.
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "5\n");
}

TEST_F(PrefsToolTest, AStoreThatCannotBeOpenedIsAFault) {
    // The folder and its lock are fine; the store is a link to itself.
    fs::create_directories(data_);
    // A relative link target is resolved from the link's own folder, so this link leads to itself
    // and opening it fails for any user, even one that file permissions would not stop.
    fs::create_symlink("prefs.db", data_ / "prefs.db");
    const auto outcome = Run({"set", "k", "1", "--type", "int"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find("prefs.db"), std::string::npos) << outcome.err;
}

// dump, get and verify only look: whatever state the store is in, they create, move and
// change nothing (no -wal or -shm, no .corrupt-N, no folder), and a store they can't read
// is a fault, not an empty store.
TEST_F(PrefsToolTest, ReadCommandsChangeNothing) {
    // One state of the store. The make function builds it at the given path, code is the exit code
    // expected of each read command, and says must occur in stderr. An empty says is found in any
    // text, so it checks nothing.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        int code;
        const char* says;
        const char* coins = nullptr;  // what get prints, where it matters
    };
    // 5000 equal bytes can't begin with a database header, so this is a file that was never a
    // store, unlike the damaged one below.
    const auto garbage = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(5000, '\x5a');
    };
    const auto damaged = [](const fs::path& file) {
        {
            // The inner block closes the store before the file is damaged, so that its pages are
            // in the file and no open connection writes over the damage. The 2000 entries make the
            // file long enough to have pages at the place that is hit.
            Engine::KeyValueStore store(file);
            for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
        }
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites bytes 12288 to 20479, that is 8192 bytes from offset 3 * 4096. The start of
        // the file stays intact, so it still looks like a store and the corruption shows only when
        // the later pages are read. Opening for both reading and writing keeps the rest of the
        // file.
        io.seekp(3 * 4096);
        io << std::string(2 * 4096, 'Z');
    };
    // A store the game left with its last saves in the journal; with `restored`, the file
    // was then put back from an older copy, so that the journal is not its own.
    Testing::TempDir staging;
    // The coins tell which copy was read: the saved older file holds 5, the live file then gets 6,
    // and the journal holds 7. A reader that uses a matching journal prints 7; one that finds the
    // older file beside a foreign journal must leave the journal out and print 5.
    const auto leftWithJournal = [&](const fs::path& file, bool restored) {
        const auto made = staging / "data";
        fs::remove_all(made);
        ASSERT_EQ(RunIn(made, {"set", "coins", "5", "--type", "int"}).code, 0);
        fs::copy_file(made / "prefs.db", staging / "older.db", fs::copy_options::overwrite_existing);
        ASSERT_EQ(RunIn(made, {"set", "coins", "6", "--type", "int"}).code, 0);
        // With the game's connection open, the next write stays in the journal.
        Engine::KeyValueStore game(made / "prefs.db");
        ASSERT_EQ(RunIn(made, {"set", "coins", "7", "--type", "int"}).code, 0);
        fs::create_directories(file.parent_path());
        // Copied while the game's connection is still open, because SQLite folds the journal into
        // the file and deletes it when the last connection closes. The -shm file is left behind on
        // purpose: a reader would normally create it, and here it must not.
        for (const std::string suffix : {"", "-wal"}) fs::copy_file(made / ("prefs.db" + suffix), file.string() + suffix);
        // The older file replaces the store after the journal is in place, so the pair no longer
        // belongs together.
        if (restored) fs::copy_file(staging / "older.db", file, fs::copy_options::overwrite_existing);
    };
    // The two journal cases and the stray -journal are readable stores and must exit with 0, the
    // foreign journal with a warning on stderr. A missing store is told apart from a corrupt one,
    // and an empty folder counts as missing.
    const Case cases[] = {
        {"no store", [](const fs::path&) {}, 1, "no store at"},
        {"left with its journal and no -shm", [&](const fs::path& file) { leftWithJournal(file, false); }, 0, "",
         "7\n"},
        {"beside a journal of another copy", [&](const fs::path& file) { leftWithJournal(file, true); }, 0,
         "-wal' was written on another copy of", "5\n"},
        {"with a stray -journal",
         [this](const fs::path& file) {
             Ok({"set", "coins", "5", "--type", "int"});
             std::ofstream(file.string() + "-journal", std::ios::binary) << std::string(600, '\x01');
         },
         0, ""},
        {"an empty folder", [](const fs::path& file) { fs::create_directories(file.parent_path()); }, 1, "no store at"},
        {"garbage", garbage, 1, "is corrupt"},
        {"damaged pages", damaged, 1, "is corrupt"},
        {"a folder in its place", [](const fs::path& file) { fs::create_directories(file); }, 1, "is corrupt"},
        {"an intact store", [this](const fs::path&) { Ok({"set", "coins", "5", "--type", "int"}); }, 0, ""},
    };
    // The export target lies in a temporary folder of its own, so a successful export doesn't show
    // up as a change in the snapshots below.
    Testing::TempDir elsewhere;
    const auto exported = elsewhere / "herd.json";
    const Strings commands[] = {{"dump"}, {"get", "coins", "--type", "int"}, {"verify"}, {"export", exported.string()}};
    for (const auto& c : cases) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ": " + command.front());
            // The state is built anew for each command, not just for each case, so a change made
            // by one command can't hide behind or spoil the next. The snapshot is taken after the
            // build and covers the parent, where a newly made data folder would show.
            fs::remove_all(data_);
            fs::create_directories(data_.parent_path());
            c.make(data_ / "prefs.db");
            const auto before = Snapshot(dir_.path());
            const auto outcome = Run(command);
            EXPECT_EQ(outcome.code, c.code) << outcome.err;
            EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
            if (c.code != 0) {
                EXPECT_NE(outcome.err.find((data_ / "prefs.db").string()), std::string::npos) << outcome.err;
            }
            EXPECT_TRUE(Snapshot(dir_.path()) == before) << "a read command changed the data folder";
            if (c.coins && command.front() == "get") {
                EXPECT_EQ(outcome.out, c.coins);
            }
            // An export file may exist only after an export that succeeded; a failed one must not
            // leave an empty or partial file. It is removed at once so that the next round starts
            // without it.
            EXPECT_EQ(fs::exists(exported), command.front() == "export" && c.code == 0);
            fs::remove(exported);
        }
    }
}

// While the game runs (it holds the folder's lock), the tool's writes are refused with the
// game's own message and write nothing, and its reads still work.
TEST_F(PrefsToolTest, WritesAreRefusedWhileTheGameRunsAndReadsStillWork) {
    Ok({"set", "coins", "5", "--type", "int"});
    // The lock is taken in the same process that runs the tool, and the tool must still find the
    // folder held. A lock that counts per process would let the writes through here.
    Engine::DataFolderLock game(data_);
    ASSERT_TRUE(game.locked()) << game.error();
    // Taken once the lock is held, so whatever locking leaves in the folder is in both snapshots
    // and only the tool's own changes can make them differ.
    const auto before = Snapshot(data_);
    const Strings writes[] = {
        {"set", "coins", "6", "--type", "int"}, {"raw-set", "coins", "6", "--type", "int"}, {"delete", "coins"}, {"clear"}};
    for (const auto& command : writes) {
        SCOPED_TRACE(command.front());
        const auto outcome = Run(command);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, "mimbleton-prefs: the game is already running with the data folder '" + data_.string() + "'\n");
        EXPECT_TRUE(Snapshot(data_) == before) << "a refused write changed the data folder";
    }
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "5\n");
    EXPECT_EQ(Run({"verify"}).code, 0);
    EXPECT_TRUE(Dump().contains("coins"));
    // Moving a herd: export only reads; import writes, and waits for the game to end.
    const auto file = dir_ / "herd.json";
    Ok({"export", file.string()});
    const auto import = Run({"import", file.string()});
    EXPECT_EQ(import.code, 1);
    EXPECT_NE(import.err.find("the game is already running with the data folder"), std::string::npos) << import.err;
    // This also rules out a backup copy: an import must get the lock before it sets the old store
    // aside.
    EXPECT_TRUE(Snapshot(data_) == before) << "a refused import changed the data folder";

    // The same write that was refused now goes through, which shows that the lock alone was in the
    // way and that a refusal leaves no lasting block.
    game.Release();
    Ok({"set", "coins", "6", "--type", "int"});
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "6\n");
}

// A lock that can't be had refuses the tool's writes as the game's lock does, naming the file;
// reads take no lock and still work.
TEST_F(PrefsToolTest, WritesAreRefusedWhenTheLockCannotBeHad) {
    Ok({"set", "coins", "5", "--type", "int"});
    const auto lockFile = Engine::DataFolderLock::FileIn(data_);
    fs::remove(lockFile);
    // A folder in place of the lock file can't be opened as one, so locking fails although nobody
    // holds the folder. The tool must then refuse, not go on unlocked, and must not claim that a
    // game is running.
    fs::create_directories(lockFile);
    const auto before = Snapshot(data_);
    const auto refused = Run({"set", "coins", "6", "--type", "int"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err.rfind("mimbleton-prefs: could not lock the data folder '" + data_.string() + "'", 0), 0u)
        << refused.err;
    EXPECT_NE(refused.err.find(lockFile.string()), std::string::npos) << refused.err;
    EXPECT_TRUE(Snapshot(data_) == before) << "a refused write changed the data folder";
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "5\n");
}

// A game that started while its folder was read-only and had no lock file holds the folder
// itself: once the folder is writable again, the tool's writes still wait for the game.
TEST_F(PrefsToolTest, WritesWaitForAGameThatStartedOnAReadOnlyFolder) {
    Ok({"set", "coins", "5", "--type", "int"});
    fs::remove(Engine::DataFolderLock::FileIn(data_));
    // Read-only mounts need rights that a machine may not grant. The body then returns a reason,
    // which becomes a skip after the call, and the checks inside are collected in findings instead
    // of using EXPECT.
    const auto skip = Testing::RunWithPrivateMounts([&](Testing::Findings& findings) {
        std::string why;
        if (!Testing::MountReadOnly(data_, why)) return findings.Skip(why);
        App::LaunchOptions game;
        game.dataDir = data_;
        game.settingsFile = dir_ / "none.json";
        // The game runs in a child that reports one letter and then stays alive, holding the
        // folder, until it is killed. R means that it launched and found its store read-only; X
        // covers a failed launch as well as a store that opened writable, where the test would
        // prove nothing.
        Testing::HoldingChild running([&game] {
            const bool ok = App::Launch(game).ok();
            return ok && Engine::PlayerPrefs::Store().status() == Engine::KeyValueStore::Status::ReadOnly ? 'R' : 'X';
        });
        findings.Expect(running.state() == 'R', "the game did not start on the read-only folder");
        // The order matters: the game had to start while the folder refused writes, and the folder
        // must accept them before the tool tries. Otherwise the write would fail because of the
        // mount, not because of the game.
        if (!Testing::MountWritable(data_)) return findings.Skip(Testing::Errno("could not remount read-write"));

        const auto refused = Run({"set", "coins", "6", "--type", "int"});
        findings.Expect(refused.code == 1, "set while the game runs: exit " + std::to_string(refused.code));
        findings.Expect(refused.err.find("the game is already running with the data folder") != std::string::npos,
                        "set while the game runs: " + refused.err);
        findings.Expect(Run({"get", "coins", "--type", "int"}).out == "5\n", "the refused write changed the store");

        // The child gets no chance to tidy up, so the write that follows also shows that the hold
        // ends with the process and leaves nothing to clear by hand.
        findings.Expect(running.Kill(), "the game could not be stopped");
        const auto later = Run({"set", "coins", "6", "--type", "int"});
        findings.Expect(later.code == 0, "set once the game is gone: " + later.err);
        findings.Expect(Run({"get", "coins", "--type", "int"}).out == "6\n", "the write once the game is gone was lost");
    });
    if (skip) GTEST_SKIP() << *skip;
}

// Moving a herd: export writes every entry exactly, import into another folder gives the
// same store, and the game started on it plays the same herd.
TEST_F(PrefsToolTest, AnExportedHerdImportedElsewherePlaysTheSame) {
    // The same value is passed to the game as --now and used for the pets' last update, 60 lower.
    // The run therefore doesn't depend on the real clock, by which the time since that update
    // would differ from day to day.
    constexpr std::int64_t now = 1798761600;
    for (const std::string id : {"0", "1"}) {
        Ok({"set", "ActorModelName" + id, "くるみ" + id, "--type", "string"});
        Ok({"set", "ActorModelHungry" + id, "9000000", "--type", "int"});
        Ok({"set", "ActorModelHeight" + id, "1500000", "--type", "int"});
        Ok({"set", "ActorModelBone" + id, "0", "--type", "int"});
        Ok({"set", "ActorModelStress" + id, "0", "--type", "int"});
        Ok({"set", "LastUpdateTime" + id, std::to_string(now - 60), "--type", "int"});
    }
    Ok({"set", "IdList", "0,1", "--type", "string"});
    Ok({"set", "TutorialName", "1", "--type", "int"});
    {
        // The edges of each type, as another writer may leave them.
        Engine::KeyValueStore store(data_ / "prefs.db");
        // Written straight to the store, past the guard, so these five entries carry no checks.
        // That is why verify lists exactly them after the import, while the guarded pet values
        // pass.
        store.SetInt("Lowest", std::numeric_limits<std::int32_t>::min());
        store.SetInt("Highest", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("Tenth", 0.1f);
        // JSON has no number for infinity, so this entry gets through only if export writes
        // another form for it that import takes back.
        store.SetFloat("Beyond", -std::numeric_limits<float>::infinity());
        store.SetString("Empty", "");
    }
    const auto file = dir_ / "herd.json";
    const auto exported = Run({"export", file.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "");

    const auto moved = dir_ / "other";
    const auto imported = RunIn(moved, {"import", file.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.err.find("kept as"), std::string::npos) << "an empty folder has nothing to keep aside";
    // Compares whole stores, check entries included: the import must carry the checks over as they
    // are, not compute new ones.
    EXPECT_EQ(Dump(moved), Dump());
    // Under the same settings every guarded value still passes its check; only the raw ones fail.
    EXPECT_EQ(RunIn(moved, {"verify"}).out, "Beyond\nEmpty\nHighest\nLowest\nTenth\n");

    // The game on the new folder finds both pets, names and all, and keeps them.
    const auto tree = dir_ / "tree.json";
    const auto script = dir_ / "look.txt";
    // The dump is taken at 3 and the quit follows at 3.5, so the game is still running when its
    // tree is written.
    std::ofstream(script) << "at 3 dump " << tree.string() << "\nat 3.5 quit\n";
    std::ostringstream out, err;
    ASSERT_EQ(App::RunGame({"--headless", "--now", std::to_string(now), "--data-dir", moved.string(), "--script",
                            script.string()},
                           out, err),
              0)
        << err.str();
    // Both settings are static and outlive the run. The quit request that ended this game would
    // otherwise still stand for whatever runs next in the same process.
    Engine::Application::ClearQuitRequest();
    Engine::Application::SetDevelopmentBuild(true);
    std::ifstream in(tree);
    const std::string dump((std::istreambuf_iterator<char>(in)), {});
    // Searched with the quotes, so the name must stand as a whole string in the tree and
    // unescaped. The tool's reads after it show that the game also kept the names and the list in
    // the store.
    EXPECT_NE(dump.find("\"くるみ0\""), std::string::npos);
    EXPECT_NE(dump.find("\"くるみ1\""), std::string::npos);
    EXPECT_EQ(RunIn(moved, {"get", "IdList", "--type", "string"}).out, "0,1\n");
    EXPECT_EQ(RunIn(moved, {"get", "ActorModelName1", "--type", "string"}).out, "くるみ1\n");
}

// A program with the store open (the web page) exports it as the tool does, and keeps it.
TEST_F(PrefsToolTest, TheOpenStoreExportsAsTheToolDoesAndStaysOpen) {
    Ok({"set", "ActorModelName0", "くるみ", "--type", "string"});
    Ok({"set", "total_eat_count", "3", "--type", "int"});
    const auto file = dir_ / "herd.json";
    Ok({"export", file.string()});
    const auto store = data_ / "prefs.db";
    Engine::PlayerPrefs::Open(store);
    std::ifstream in(file, std::ios::binary);
    // Compared byte for byte with the tool's file, so either kind of export can be imported in
    // place of the other.
    EXPECT_EQ(App::ExportText(), std::string(std::istreambuf_iterator<char>(in), {}));
    Engine::PlayerPrefs::SetInt("After", 1);
    EXPECT_TRUE(Engine::PlayerPrefs::Save());
    EXPECT_EQ(Engine::PlayerPrefs::Store().file(), store);
    // Lets go of the file before the dump reads it, so the value 1 has to come from disk and not
    // from the open store.
    Engine::PlayerPrefs::UseMemory();
    EXPECT_EQ(Dump()["After"]["value"], 1) << "saved to the file it had open";
}

TEST_F(PrefsToolTest, ImportKeepsTheOldStoreAsideAndReplacesItWhole) {
    Ok({"set", "coins", "5", "--type", "int"});
    Ok({"set", "old", "gone soon", "--type", "string"});
    const auto old = Dump();
    // What an import killed while keeping the store aside left: no backup, and the next
    // import clears it away.
    std::ofstream(data_ / "prefs.db.keeping-1") << "half a copy";
    std::ofstream(data_ / "prefs.db.keeping-1-wal") << "half a journal";
    const auto file = dir_ / "new.json";
    // The new coins entry comes without check entries. The exact comparison below therefore also
    // proves that the old store's check and key index for coins are gone: an import replaces, it
    // doesn't merge.
    std::ofstream(file) << R"({"coins": {"type": "int", "value": 7}, "speed": {"type": "float", "value": 1.5}})";
    const auto imported = Run({"import", file.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const auto aside = data_ / "prefs.db.before-import-1";
    EXPECT_NE(imported.err.find("the store before the import is kept as '" + aside.string() + "'"), std::string::npos)
        << imported.err;
    EXPECT_EQ(Dump(), nlohmann::json::parse(R"({"coins": {"type": "int", "value": 7},
                                               "speed": {"type": "float", "value": 1.5}})"));
    // The copy aside is a store of its own, with every old entry.
    fs::create_directories(dir_ / "aside");
    // The tool looks for prefs.db in a data folder, so the copy is given that name in a folder of
    // its own. Only the one file is copied; the backup must be complete without a journal beside
    // it.
    fs::copy_file(aside, dir_ / "aside" / "prefs.db");
    EXPECT_EQ(Dump(dir_ / "aside"), old);
    for (const char* left : {"prefs.db.keeping-1", "prefs.db.keeping-1-wal", "prefs.db.before-import-1-wal"})
        EXPECT_FALSE(fs::exists(data_ / left)) << left;

    // A second import keeps the first one's result under the next number.
    ASSERT_EQ(Run({"import", file.string()}).code, 0);
    // The first backup has to survive, since it is the only copy of the original store: the number
    // goes up instead of the file being replaced.
    EXPECT_TRUE(fs::exists(data_ / "prefs.db.before-import-1"));
    EXPECT_TRUE(fs::exists(data_ / "prefs.db.before-import-2"));
}

// Export writes a new file or replaces a regular one, whole; it never writes over the store's
// own files, nor into a device, a FIFO or a folder, and a refusal changes nothing anywhere.
TEST_F(PrefsToolTest, ExportWritesOnlyARegularFileOutsideTheStore) {
    Ok({"set", "coins", "5", "--type", "int"});
    const auto store = data_ / "prefs.db";
    {
        // Saves still in the journal, as while the game runs.
        Engine::KeyValueStore game(store);
        // The flush puts the note in the journal, and the files are copied while the connection is
        // open, as closing it would remove -wal and -shm.
        game.SetString("note", "x");
        ASSERT_TRUE(game.Flush());
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(store.string() + suffix, dir_ / ("running.db" + std::string(suffix)));
    }
    // Puts the side files back after the close, so that the cases and the link below find them on
    // disk with no connection open.
    for (const std::string suffix : {"-wal", "-shm"})
        fs::copy_file(dir_ / ("running.db" + suffix), store.string() + suffix);
    const auto elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "old.json") << "old";
    // A mode unlike the usual default, so that the check at the end can tell whether replacing the
    // file kept its permissions.
    fs::permissions(elsewhere / "old.json", fs::perms(0640));
    // A hard link has a path of its own with nothing to resolve, so it can be recognised only by
    // comparing the file's identity, not its name.
    fs::create_hard_link(store, elsewhere / "hard-link.json");
    fs::create_symlink(store, elsewhere / "link.json");
    fs::create_symlink(store.string() + "-wal", elsewhere / "link-to-wal.json");
    fs::create_directories(elsewhere / "folder");
    // The export must look at the file's kind before opening it: opening a FIFO for writing waits
    // for a reader, and the test would hang.
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0644), 0);
    struct Case {
        std::string target;
        bool written;
        const char* says;
    };
    // Store files are refused through each route: by exact path, by a path with a dot in it,
    // through symbolic links and through a hard link. Names that don't exist yet, such as the
    // -journal file or the next backup, are refused as well, so the data folder itself is no ban:
    // herd.json inside it is written.
    const Case cases[] = {
        {store.string(), false, "is a file of the save store"},
        {store.string() + "-wal", false, "is a file of the save store"},
        {store.string() + "-shm", false, "is a file of the save store"},
        {store.string() + "-journal", false, "is a file of the save store"},
        {(data_ / "prefs.lock").string(), false, "is a file of the save store"},
        {(data_ / "prefs.db.before-import-1").string(), false, "is a file of the save store"},
        {(data_ / "." / "prefs.db").string(), false, "is a file of the save store"},
        {(elsewhere / "hard-link.json").string(), false, "is a file of the save store"},
        {(elsewhere / "link.json").string(), false, "is a file of the save store"},
        {(elsewhere / "link-to-wal.json").string(), false, "is a file of the save store"},
        {"/dev/null", false, "is not a regular file"},
        {(elsewhere / "fifo").string(), false, "is not a regular file"},
        {(elsewhere / "folder").string(), false, "is not a regular file"},
        {(elsewhere / "missing" / "herd.json").string(), false, "could not write"},
        {(elsewhere / "new.json").string(), true, ""},
        {(elsewhere / "old.json").string(), true, ""},
        {(data_ / "herd.json").string(), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto before = Snapshot(dir_.path());
        const auto outcome = Run({"export", c.target});
        EXPECT_EQ(outcome.code, c.written ? 0 : 1) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        if (!c.written) {
            EXPECT_NE(outcome.err.find("nothing written"), std::string::npos) << outcome.err;
            EXPECT_TRUE(Snapshot(dir_.path()) == before) << "a refused export changed a file";
            continue;
        }
        std::ifstream in(c.target);
        const auto json = nlohmann::json::parse(in);
        EXPECT_EQ(json["note"]["value"], "x");
        EXPECT_TRUE(json.contains("coins"));
        // A name with .export- in it would be a temporary file left behind by a successful export.
        for (const auto& [path, bytes] : Snapshot(dir_.path()))
            EXPECT_EQ(path.filename().string().find(".export-"), std::string::npos) << path;
    }
    EXPECT_EQ(fs::status(elsewhere / "old.json").permissions(), fs::perms(0640))
        << "the export changed who may read it";
    // If the export replaced its target by renaming a new file over it, run with enough rights it
    // would turn the device into a plain file; this shows that it is still a device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Run({"get", "coins", "--type", "int"}).out, "5\n");
}

// A file that is not a whole, well-typed store changes nothing at all, and creates no folder.
TEST_F(PrefsToolTest, AFileThatIsNotAWholeStoreImportsNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // A valid entry that would change coins from 5 to 1. It stands before the fault in the object
    // cases, so an import that wrote entries as it read them would be caught by the snapshot.
    const std::string good = R"("coins": {"type": "int", "value": 1})";
    // The int cases lie one past each end of the range, 2147483648 and -2147483649. Repeated keys
    // need a check of their own, because a JSON parser commonly keeps one of the values without a
    // word. The 50000 brackets must be stopped by the depth limit of 100, before deep recursion
    // can exhaust the stack.
    const Case cases[] = {
        {"not JSON", "{" + good + ",", "is not valid JSON"},
        {"not UTF-8", "{\"name\": {\"type\": \"string\", \"value\": \"\xff\"}}", "is not valid JSON"},
        {"an array", "[]", "must hold one JSON object"},
        {"a bare entry", "{" + good + R"(, "x": 5})", "the key 'x': must be {\"type\""},
        {"no value", "{" + good + R"(, "x": {"type": "int"}})", "the key 'x': must be"},
        {"more than type and value", "{" + good + R"(, "x": {"type": "int", "value": 1, "check": 2}})", "must be"},
        {"unknown type", "{" + good + R"(, "x": {"type": "long", "value": 1}})", "the key 'x': unknown type \"long\""},
        {"a type that is no text", "{" + good + R"(, "x": {"type": 1, "value": 1}})", "unknown type 1"},
        {"an int as text", "{" + good + R"(, "x": {"type": "int", "value": "1"}})", "must be a whole number"},
        {"an int with a fraction", "{" + good + R"(, "x": {"type": "int", "value": 1.5}})", "must be a whole number"},
        {"an int too large", "{" + good + R"(, "x": {"type": "int", "value": 2147483648}})", "from -2147483648"},
        {"an int too small", "{" + good + R"(, "x": {"type": "int", "value": -2147483649}})", "from -2147483648"},
        {"a float as a word", "{" + good + R"(, "x": {"type": "float", "value": "fast"}})", "must be a number"},
        {"a float too large", "{" + good + R"(, "x": {"type": "float", "value": 1e39}})", "fit a 32-bit float"},
        {"a string as a number", "{" + good + R"(, "x": {"type": "string", "value": 5}})", "must be a JSON string"},
        {"a key twice", "{" + good + "," + good + "}", "the key 'coins' is given twice"},
        {"a key twice in an entry", "{" + good + R"(, "x": {"type": "int", "value": 1, "value": 2}})",
         "the key 'x': 'value' is given twice"},
        {"nested deeper than any store", "{" + good + R"(, "x": {"type": "string", "value": )" +
                                             std::string(50000, '[') + std::string(50000, ']') + "}}",
         "is nested deeper than 100 levels"},
        {"an empty key", "{" + good + R"(, "": {"type": "int", "value": 1}})", "a key must not be empty"},
    };
    Ok({"set", "coins", "5", "--type", "int"});
    const auto before = Snapshot(data_);
    const auto file = dir_ / "bad.json";
    const auto fresh = dir_ / "fresh";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // Each file is tried on a folder with a store, which must stay as it was, and on one that
        // doesn't exist, which must not be created just to find the file bad.
        for (const auto& data : {data_, fresh}) {
            const auto outcome = RunIn(data, {"import", file.string()});
            EXPECT_EQ(outcome.code, 1);
            EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find("nothing imported"), std::string::npos) << outcome.err;
        }
        EXPECT_TRUE(Snapshot(data_) == before) << "a refused import changed the data folder";
        EXPECT_FALSE(fs::exists(fresh));
    }
    // What is not a small regular file is refused at once: a FIFO would wait for a writer,
    // a device or a runaway file would fill memory.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::ofstream(dir_ / "huge.json") << "{}";
    // Grows the file to one byte over the limit without writing that much data. It begins as valid
    // JSON, so the refusal has to come from its size.
    fs::resize_file(dir_ / "huge.json", Engine::TextFile::DefaultLimit + 1);
    struct FileCase {
        fs::path file;
        std::string says;
    };
    const FileCase files[] = {
        {dir_ / "missing.json", "could not read"},
        {dir_.path(), "is a folder, not a file"},
        {dir_ / "fifo", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir_ / "huge.json", "is " + std::to_string(Engine::TextFile::DefaultLimit + 1) + " bytes, more than the"},
    };
    for (const FileCase& c : files) {
        const auto outcome = Run({"import", c.file.string()});
        EXPECT_EQ(outcome.code, 1) << c.file;
        EXPECT_NE(outcome.err.find("'" + c.file.string() + "'"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_TRUE(Snapshot(data_) == before);
    }
    // A missing argument is a wrong command line and gives 2, whereas a named file that can't be
    // used gives 1 as above.
    const auto usage = Run({"import"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("import needs a FILE"), std::string::npos) << usage.err;
}

} // namespace
