// mimbleton-master run in-process against a master-data server on the loopback address:
// sync's downloads, versions and failures, list's JSON, the cipher and the command lines
// it refuses.
#include "master/MasterTool.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/data/TestHttpServer.h"
#include "save/PlayerPrefsEx.h"
#include "ToolTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

using Testing::Outcome;

class MasterToolTest : public Testing::ToolTest {
protected:
    MasterToolTest() {
        server_.server().Get("/dao/get_rootmaster.php", [this](const httplib::Request& req, httplib::Response& res) {
            Respond("RootMaster", req, res);
        });
        server_.server().Get("/dao/get_master.php", [this](const httplib::Request& req, httplib::Response& res) {
            Respond(req.get_param_value("master"), req, res);
        });
        server_.Start();
        Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 2},
                                     {"id": 2, "master_name": "HogeMaster", "version": 1}])");
        Serve("TestMaster", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}, {"id": 2, "Data1": 20, "Data2": "two"}])");
        Serve("HogeMaster", 200, R"([{"id": 7, "Param": 0.5, "Value": true}])");
    }

    struct Answer {
        int status = 200;
        std::string body;
        std::string etag;      // sent, and answered with 304 when asked for
        bool gzipped = false;  // the body is gzip data
    };
    // The headers of the last request for a table.
    struct Asked {
        std::string userAgent, acceptEncoding;
        std::optional<std::string> ifNoneMatch;
    };

    void Serve(const std::string& name, int status, const std::string& body) { Serve(name, Answer{status, body, "", false}); }
    void Serve(const std::string& name, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[name] = std::move(answer);
    }
    void Respond(const std::string& name, const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        Asked& asked = asked_[name];
        asked.userAgent = req.get_header_value("User-Agent");
        asked.acceptEncoding = req.get_header_value("Accept-Encoding");
        asked.ifNoneMatch = req.has_header("If-None-Match") ? std::optional(req.get_header_value("If-None-Match"))
                                                             : std::nullopt;
        auto found = answers_.find(name);
        if (found == answers_.end()) {
            res.status = 404;
            return;
        }
        const Answer& answer = found->second;
        if (!answer.etag.empty()) {
            res.set_header("ETag", answer.etag);
            if (asked.ifNoneMatch == answer.etag) {
                res.status = 304;
                return;
            }
        }
        res.status = answer.status;
        if (answer.gzipped) res.set_header("Content-Encoding", "gzip");
        res.set_content(answer.body, "application/json");
    }
    std::optional<Asked> AskedFor(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto found = asked_.find(name);
        return found == asked_.end() ? std::nullopt : std::optional(found->second);
    }
    std::string Local(const std::string& name) const {
        std::ifstream in(data_ / "Master" / (name + ".json"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the tool on the test's data folder, as a fresh process would start.
    Outcome Run(Strings args, bool progress = false) {
        // The folder goes in front of the test's own arguments, so an empty list or one starting
        // with --settings still runs on the test's folder and not on the user's.
        args.insert(args.begin(), {"--data-dir", data_.string()});
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = App::RunMasterTool(args, out, err, progress);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
    // Extra arguments follow --server and its value, so {"--force"} gives sync --server URL
    // --force.
    Outcome Sync(Strings extra = {}) {
        Strings args = {"sync", "--server", server_.Url("")};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    // Writes the same file each time, replacing the last text. The stream is a temporary that
    // closes at the end of its statement, so the text is on disk before the path is returned.
    std::filesystem::path WriteSettings(const std::string& text) {
        const auto file = dir_ / "settings.json";
        std::ofstream(file) << text;
        return file;
    }

    Testing::ConsoleCapture console_;  // the master data's and the store's logs
    Testing::TestHttpServer server_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, Asked> asked_;
};

constexpr char kRoot[] = R"([{"id": 1, "master_name": "TestMaster", "version": 2},
                             {"id": 2, "master_name": "HogeMaster", "version": 1}])";
// [{"id": 7, "Param": 0.5, "Value": true}], packed with gzip.
constexpr char kHogeGzip[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x8b\xae\x56\xca\x4c\x51\xb2\x52\x30\xd7\x51\x50\x0a\x48\x2c"
    "\x4a\xcc\x05\xb2\x0d\xf4\x4c\x81\xbc\xb0\xc4\x9c\xd2\x54\x20\xaf\xa4\xa8\x34\xb5\x36\x16\x00\xa5\xda"
    "\x8a\xdc\x28\x00\x00\x00";

TEST_F(MasterToolTest, RequestsNameTheGameAcceptGzipAndAskWithTheLastETag) {
    Serve("TestMaster", {200, R"([{"id": 1, "Data1": 10, "Data2": "one"}])", "\"t1\"", false});
    Serve("HogeMaster", {200, std::string(kHogeGzip, sizeof kHogeGzip - 1), "", true});
    const auto first = Sync();
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "TestMaster 0 2 downloaded\nHogeMaster 0 1 downloaded\n");
    EXPECT_EQ(Local("HogeMaster"), R"([{"id": 7, "Param": 0.5, "Value": true}])");
    const auto asked = AskedFor("HogeMaster");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->userAgent, "Mimbleton/" + Engine::Application::version());
    EXPECT_NE(asked->acceptEncoding.find("gzip"), std::string::npos) << asked->acceptEncoding;
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, std::nullopt);

    // A new version whose table is what the local copy holds: 304, current, version moved.
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 3}])");
    const auto unchanged = Sync();
    EXPECT_EQ(unchanged.code, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out, "TestMaster 2 3 current\n");
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, "\"t1\"");
    EXPECT_EQ(Sync().out, "TestMaster 3 3 current\n");

    // --force asks without the ETag, and gets the table again.
    const auto forced = Sync({"--force"});
    EXPECT_EQ(forced.out, "TestMaster 3 3 downloaded\n");
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, std::nullopt);

    // A changed table comes whole, with its new ETag kept for the next time.
    Serve("TestMaster", {200, R"([{"id": 2, "Data1": 20, "Data2": "two"}])", "\"t2\"", false});
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 4}])");
    EXPECT_EQ(Sync().out, "TestMaster 3 4 downloaded\n");
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, "\"t1\"");
    EXPECT_EQ(Local("TestMaster"), R"([{"id": 2, "Data1": 20, "Data2": "two"}])");
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 5}])");
    EXPECT_EQ(Sync().out, "TestMaster 4 5 current\n");
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, "\"t2\"");

    // Without the local copy the ETag is not sent: a 304 would leave no table.
    std::filesystem::remove(data_ / "Master" / "TestMaster.json");
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 6}])");
    EXPECT_EQ(Sync().out, "TestMaster 5 6 downloaded\n");
    EXPECT_EQ(AskedFor("TestMaster")->ifNoneMatch, std::nullopt);
}

TEST_F(MasterToolTest, AServerThatAnswersEveryNameWithOneFileFailsTheOtherTablesAndSaysWhich) {
    ASSERT_EQ(Sync().code, 0);
    const std::string hoge = Local("HogeMaster");
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 3},
                                 {"id": 2, "master_name": "HogeMaster", "version": 2}])");
    Serve("HogeMaster", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}])");  // TestMaster's file
    Serve("TestMaster", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}])");
    const auto outcome = Sync();
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "TestMaster 2 3 downloaded\nHogeMaster 1 2 failed\n");
    EXPECT_EQ(outcome.err, "mimbleton-master: \"HogeMaster\" failed: its records carry none of the members of "
                           "HogeMaster (Param, Value) (the old copy is kept)\n");
    EXPECT_EQ(Local("HogeMaster"), hoge);
}

struct RootCase {
    const char* name;
    int status;
    std::string body;
    const char* reason;
    friend void PrintTo(const RootCase& c, std::ostream* out) { *out << c.name; }
};

class RootRefusals : public MasterToolTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootRefusals, KeepTheLocalCopyAndFailTheSync) {
    ASSERT_EQ(Sync().code, 0);
    const std::string root = Local("RootMaster");
    // The tables move on the server too: none of them is synced against a root it refused.
    Serve("TestMaster", 200, R"([{"id": 3, "Data1": 30, "Data2": "three"}])");
    Serve("RootMaster", GetParam().status, GetParam().body);
    const auto outcome = Sync();
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(std::string("no root master from ") + server_.Url("") + ": " + GetParam().reason),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("the local copy is kept"), std::string::npos) << outcome.err;
    EXPECT_EQ(Local("RootMaster"), root);
    EXPECT_NE(Local("TestMaster").find("\"one\""), std::string::npos);
}

std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

INSTANTIATE_TEST_SUITE_P(
    Answers, RootRefusals,
    ::testing::Values(RootCase{"NotAnArray", 200, R"({"id": 1, "master_name": "TestMaster"})", "not a JSON array"},
                      RootCase{"NestedAbsurdly", 200, Deep(100000), "nested deeper than"},
                      RootCase{"RecordsNotObjects", 200, R"(["TestMaster", 2])", "record 0 is not an object"},
                      RootCase{"IllTypedVersion", 200, R"([{"id": 1, "master_name": "TestMaster", "version": "new"}])",
                               "record 0: member \"version\" is not a number"},
                      // The server's text is quoted with its control characters escaped.
                      RootCase{"ControlCharacters", 200,
                               R"([{"id": 1, "master_name": "TestMaster", "version": "\u001b]0;owned\u0007"}])",
                               R"(record 0: member "version" is not a number: \x1b]0;owned\x07)"},
                      RootCase{"Empty", 200, "[]", "an empty table, which would replace 2 records"},
                      RootCase{"ForeignRecords", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}])",
                               "its records carry none of the members of RootMaster (master_name, version)"},
                      RootCase{"PartialContent", 206, kRoot, "HTTP 206"},
                      RootCase{"ServerDown", 503, kRoot, "HTTP 503"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MasterToolTest, AFirstSyncDownloadsAllASecondFindsThemCurrentAndForceDownloadsAllAgain) {
    const auto first = Sync();
    EXPECT_EQ(first.code, 0) << first.err;
    // A line holds the name, the version held before the sync, the server's version and the
    // result. 0 means the table was never downloaded.
    EXPECT_EQ(first.out, "TestMaster 0 2 downloaded\nHogeMaster 0 1 downloaded\n");
    EXPECT_TRUE(std::filesystem::exists(data_ / "Master" / "TestMaster.json"));
    EXPECT_TRUE(std::filesystem::exists(data_ / "Master" / "RootMaster.json"));

    const auto second = Sync();
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, "TestMaster 2 2 current\nHogeMaster 1 1 current\n");

    const auto forced = Sync({"--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(forced.out, "TestMaster 2 2 downloaded\nHogeMaster 1 1 downloaded\n");

    // A new version on the server brings that table alone.
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 3},
                                 {"id": 2, "master_name": "HogeMaster", "version": 1}])");
    // TestMaster is held at 2 and offered at 3, so it is fetched. HogeMaster is 1 on both sides
    // and stays.
    EXPECT_EQ(Sync().out, "TestMaster 2 3 downloaded\nHogeMaster 1 1 current\n");
}

TEST_F(MasterToolTest, TheProgressLineIsForATerminalOnlyAndIsClearedAtTheEnd) {
    const auto piped = Sync();
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_TRUE(console_.lines().empty());  // neither the master data's log
    // --force gives this run something to download. After the sync above both tables are current,
    // and there would be no progress to show.
    const auto watched = Run({"sync", "--force", "--server", server_.Url("")}, true);
    EXPECT_EQ(watched.code, 0);
    EXPECT_NE(watched.err.find("\rDownloading "), std::string::npos) << watched.err;
    // The carriage return goes back to the start of the line and the escape sequence erases it, so
    // the shell's prompt doesn't land on leftover text.
    EXPECT_TRUE(watched.err.ends_with("\r\033[K")) << watched.err;
    EXPECT_EQ(watched.out, "TestMaster 2 2 downloaded\nHogeMaster 1 1 downloaded\n");
}

TEST_F(MasterToolTest, ATableTheServerFailsIsReportedFailedKeepsItsVersionAndExitsOne) {
    // The root master still offers HogeMaster at version 1. Only the table's own download fails,
    // and TestMaster must arrive all the same.
    Serve("HogeMaster", 500, "");
    const auto failed = Sync();
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "TestMaster 0 2 downloaded\nHogeMaster 0 1 failed\n");

    // Once the server answers again the next sync brings it.
    Serve("HogeMaster", 200, R"([{"id": 7, "Param": 0.5, "Value": true}])");
    const auto mended = Sync();
    EXPECT_EQ(mended.code, 0) << mended.err;
    // The 0 is what matters here. Had the failed run stored version 1, this run would call the
    // table current and never fetch it.
    EXPECT_EQ(mended.out, "TestMaster 2 2 current\nHogeMaster 0 1 downloaded\n");
}

TEST_F(MasterToolTest, NoRootMasterOrNoServerIsAFailure) {
    Serve("RootMaster", 404, "");
    const auto missing = Sync();
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no root master"), std::string::npos) << missing.err;
    // Run is called directly because Sync would add --server. With no address from the command
    // line or the settings, the message must name the setting to fill in.
    const auto noServer = Run({"sync"});
    EXPECT_EQ(noServer.code, 1);
    EXPECT_NE(noServer.err.find("masterServer"), std::string::npos) << noServer.err;
}

// sync writes the data folder: while a game holds its lock, or when the lock can't be had,
// it downloads and writes nothing.
TEST_F(MasterToolTest, SyncWritesNothingWithoutTheFoldersLock) {
    struct Case {
        const char* name;
        bool gameRuns;
        const char* says;
    };
    const Case cases[] = {
        {"while the game runs", true, "the game is already running with the data folder"},
        {"the lock file is a folder", false, "could not lock the data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_);
        std::optional<Engine::DataFolderLock> game;
        if (c.gameRuns) game.emplace(data_);
        else std::filesystem::create_directories(Engine::DataFolderLock::FileIn(data_));
        const auto refused = Sync();
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err.rfind(std::string("mimbleton-master: ") + c.says, 0), 0u) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(data_ / "Master"));
        EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
    }
}

TEST_F(MasterToolTest, ListPrintsTheLocalTablesWithVersionsAndRecordCounts) {
    ASSERT_EQ(Sync().code, 0);
    console_.Clear();
    const auto listed = Run({"list"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_TRUE(console_.lines().empty()) << console_.lines().front().second;  // JSON alone, no log
    const auto json = nlohmann::json::parse(listed.out);
    const auto expected = nlohmann::json::parse(R"([
        {"name": "TestMaster", "version": 2, "serverVersion": 2, "records": 2},
        {"name": "HogeMaster", "version": 1, "serverVersion": 1, "records": 1}])");
    EXPECT_EQ(json, expected);

    // A table whose local file is gone, or can't be read, has no record count.
    std::filesystem::remove(data_ / "Master" / "HogeMaster.json");
    std::ofstream(data_ / "Master" / "TestMaster.json") << std::string(100000, '[') << std::string(100000, ']');
    const auto unreadable = Run({"list"});
    ASSERT_EQ(unreadable.code, 0) << unreadable.err;
    EXPECT_EQ(nlohmann::json::parse(unreadable.out)[0]["records"], nullptr);
    EXPECT_EQ(nlohmann::json::parse(unreadable.out)[1]["records"], nullptr);
}

TEST_F(MasterToolTest, ListBeforeAnySyncIsAFailureAndWritesNothing) {
    const auto listed = Run({"list"});
    EXPECT_EQ(listed.code, 1);
    // Looking up versions must not create the store as a side effect.
    EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
}

TEST_F(MasterToolTest, EncryptAndDecryptRoundTripWithTheSettingsKey) {
    const auto settings =
        WriteSettings(R"({"masterCryptKey": "0123456789abcdef", "masterCryptIV": "fedcba9876543210"})");
    // In UTF-8 these are 18, 16 and 1 bytes long: over, exactly at and under 16, the length of the
    // key and the IV.
    const std::string texts[] = {"ミンブルの森", "exactly 16 bytes", "a"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto sealed = Run({"--settings", settings.string(), "encrypt", text});
        ASSERT_EQ(sealed.code, 0) << sealed.err;
        ASSERT_FALSE(sealed.out.empty());
        // Cuts the newline that ends the output, so decrypt gets the base64 text alone.
        const std::string base64 = sealed.out.substr(0, sealed.out.size() - 1);
        EXPECT_NE(base64, text);
        const auto opened = Run({"--settings", settings.string(), "decrypt", base64});
        EXPECT_EQ(opened.code, 0) << opened.err;
        EXPECT_EQ(opened.out, text + "\n");
    }
    // The space and the exclamation mark are outside the base64 alphabet. The command line itself
    // is well formed, so the exit code is 1 and not 2.
    const auto notCipher = Run({"--settings", settings.string(), "decrypt", "not base64!"});
    EXPECT_EQ(notCipher.code, 1);
}

TEST_F(MasterToolTest, AMissingOrMalformedKeyIsAClearErrorWithExitOne) {
    // In turn: neither value, a key of 5 characters with a good IV, and a good key with no IV.
    const std::string cases[] = {
        R"({})",
        R"({"masterCryptKey": "short", "masterCryptIV": "fedcba9876543210"})",
        R"({"masterCryptKey": "0123456789abcdef"})",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const auto outcome = Run({"--settings", WriteSettings(text).string(), "encrypt", "x"});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out, "");
        // Both setting names begin with this text, so one search fits a complaint about either.
        EXPECT_NE(outcome.err.find("masterCrypt"), std::string::npos) << outcome.err;
    }
}

TEST_F(MasterToolTest, BadCommandLinesExitTwoAndTouchNothing) {
    const Strings cases[] = {
        {},
        {"fetch"},
        {"sync", "extra"},
        {"sync", "--server"},
        {"sync", "--server", "ftp://example.org"},
        {"sync", "--server", "http://127.0.0.1:65536"},
        {"sync", "--server", "http://player:secret@example.org"},
        {"sync", "--force", "--force"},
        {"sync", "--bogus"},
        {"list", "--force"},
        {"encrypt"},
        {"decrypt", "a", "b"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto outcome = Run(args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
        EXPECT_EQ(outcome.err.find("secret"), std::string::npos);  // a password is never echoed
    }
    EXPECT_FALSE(std::filesystem::exists(data_));
}

TEST_F(MasterToolTest, HelpAndVersion) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("sync [--force] [--server URL]"), std::string::npos);
    const auto version = Run({"--version"});
    EXPECT_EQ(version.code, 0);
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(version.out.rfind("mimbleton-master ", 0), 0u);
}

} // namespace
