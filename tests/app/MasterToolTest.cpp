// mimbleton-master run in-process against a master-data server on the loopback address:
// sync's downloads, versions and failures, list's JSON, the cipher and the command lines
// it refuses.
#include "master/MasterTool.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/data/Heap.h"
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
        server_.server().Get("/dao/get_rootmaster.php", [this](const httplib::Request&, httplib::Response& res) {
            Answer("RootMaster", res);
        });
        server_.server().Get("/dao/get_master.php", [this](const httplib::Request& req, httplib::Response& res) {
            Answer(req.get_param_value("master"), res);
        });
        server_.Start();
        Serve("RootMaster", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 2},
                                     {"id": 2, "master_name": "HogeMaster", "version": 1}])");
        Serve("TestMaster", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}, {"id": 2, "Data1": 20, "Data2": "two"}])");
        Serve("HogeMaster", 200, R"([{"id": 7, "Param": 0.5, "Value": true}])");
    }
    ~MasterToolTest() override { Client::Framework::Dao::Heap::Instance().AllClear(); }

    void Serve(const std::string& name, int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        answers_[name] = {status, body};
    }
    void Answer(const std::string& name, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        auto found = answers_.find(name);
        if (found == answers_.end()) {
            res.status = 404;
            return;
        }
        res.status = found->second.first;
        res.set_content(found->second.second, "application/json");
    }

    // Runs the tool on the test's data folder, as a fresh process would start.
    Outcome Run(Strings args, bool progress = false) {
        args.insert(args.begin(), {"--data-dir", data_.string()});
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = App::RunMasterTool(args, out, err, progress);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
    Outcome Sync(Strings extra = {}) {
        Strings args = {"sync", "--server", server_.Url("")};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    std::filesystem::path WriteSettings(const std::string& text) {
        const auto file = dir_ / "settings.json";
        std::ofstream(file) << text;
        return file;
    }

    Testing::ConsoleCapture console_;  // the master data's and the store's logs
    Testing::TestHttpServer server_;
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> answers_;
};

TEST_F(MasterToolTest, AFirstSyncDownloadsAllASecondFindsThemCurrentAndForceDownloadsAllAgain) {
    const auto first = Sync();
    EXPECT_EQ(first.code, 0) << first.err;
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
    EXPECT_EQ(Sync().out, "TestMaster 2 3 downloaded\nHogeMaster 1 1 current\n");
}

TEST_F(MasterToolTest, TheProgressLineIsForATerminalOnlyAndIsClearedAtTheEnd) {
    const auto piped = Sync();
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_TRUE(console_.lines().empty());  // neither the master data's log
    const auto watched = Run({"sync", "--force", "--server", server_.Url("")}, true);
    EXPECT_EQ(watched.code, 0);
    EXPECT_NE(watched.err.find("\rDownloading "), std::string::npos) << watched.err;
    EXPECT_TRUE(watched.err.ends_with("\r\033[K")) << watched.err;
    EXPECT_EQ(watched.out, "TestMaster 2 2 downloaded\nHogeMaster 1 1 downloaded\n");
}

TEST_F(MasterToolTest, ATableTheServerFailsIsReportedFailedKeepsItsVersionAndExitsOne) {
    Serve("HogeMaster", 500, "");
    const auto failed = Sync();
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "TestMaster 0 2 downloaded\nHogeMaster 0 1 failed\n");

    // Once the server answers again the next sync brings it.
    Serve("HogeMaster", 200, R"([{"id": 7, "Param": 0.5, "Value": true}])");
    const auto mended = Sync();
    EXPECT_EQ(mended.code, 0) << mended.err;
    EXPECT_EQ(mended.out, "TestMaster 2 2 current\nHogeMaster 0 1 downloaded\n");
}

TEST_F(MasterToolTest, NoRootMasterOrNoServerIsAFailure) {
    Serve("RootMaster", 404, "");
    const auto missing = Sync();
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no root master"), std::string::npos) << missing.err;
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

    // A table whose local file is gone has no record count.
    std::filesystem::remove(data_ / "Master" / "HogeMaster.json");
    EXPECT_EQ(nlohmann::json::parse(Run({"list"}).out)[1]["records"], nullptr);
}

TEST_F(MasterToolTest, ListBeforeAnySyncIsAFailureAndWritesNothing) {
    const auto listed = Run({"list"});
    EXPECT_EQ(listed.code, 1);
    EXPECT_FALSE(std::filesystem::exists(data_ / "prefs.db"));
}

TEST_F(MasterToolTest, EncryptAndDecryptRoundTripWithTheSettingsKey) {
    const auto settings =
        WriteSettings(R"({"masterCryptKey": "0123456789abcdef", "masterCryptIV": "fedcba9876543210"})");
    const std::string texts[] = {"ミンブルの森", "exactly 16 bytes", "a"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto sealed = Run({"--settings", settings.string(), "encrypt", text});
        ASSERT_EQ(sealed.code, 0) << sealed.err;
        ASSERT_FALSE(sealed.out.empty());
        const std::string base64 = sealed.out.substr(0, sealed.out.size() - 1);
        EXPECT_NE(base64, text);
        const auto opened = Run({"--settings", settings.string(), "decrypt", base64});
        EXPECT_EQ(opened.code, 0) << opened.err;
        EXPECT_EQ(opened.out, text + "\n");
    }
    const auto notCipher = Run({"--settings", settings.string(), "decrypt", "not base64!"});
    EXPECT_EQ(notCipher.code, 1);
}

TEST_F(MasterToolTest, AMissingOrMalformedKeyIsAClearErrorWithExitOne) {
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
    }
    EXPECT_FALSE(std::filesystem::exists(data_));
}

TEST_F(MasterToolTest, HelpAndVersion) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("sync [--force] [--server URL]"), std::string::npos);
    const auto version = Run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("mimbleton-master ", 0), 0u);
}

} // namespace
