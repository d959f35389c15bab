// The master data end to end against a real server on the loopback address: downloads,
// versions, forced and failed syncs, refused names; the tables built from JSON, packed
// tables, the master settings and the cipher.
#include "framework/data/MasterManager.h"

#include "TestHttpServer.h"
#include "config/Settings.h"
#include "framework/boot/Boot.h"
#include "engine/resource/Resources.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace Client::Framework::Dao;
using Client::Game::Model::Master::HogeMaster;
using Client::Game::Model::Master::TestMaster;
using Client::Game::Model::Master::TestModel;

// Reads the file in binary mode, so line ends stay as they are and two readings can be compared
// byte for byte. A file that can't be opened gives an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MasterTest : public Testing::EngineTest {
protected:
    MasterTest() {
        PlayerPrefsEx::Reset();
        server.server().Get("/dao/get_rootmaster.php", [this](const httplib::Request& req, httplib::Response& res) {
            Answer("root", req, res);
        });
        server.server().Get("/dao/get_master.php", [this](const httplib::Request& req, httplib::Response& res) {
            Answer(req.get_param_value("master"), req, res);
        });
        server.Start();
        Settings settings;
        settings.masterServer = server.Url("");
        Settings::Apply(settings);
        Serve("root", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 2},
                               {"id": 2, "master_name": "HogeMaster", "version": 1}])");
        Serve("TestMaster", 200, R"([{"id": 1, "Data1": 10, "Data2": "one"}, {"id": 2, "Data1": 20, "Data2": "two"}])");
        Serve("HogeMaster", 200, R"([{"id": 7, "Param": 0.5, "Value": true}])");
    }
    ~MasterTest() override {
        Settings::Apply(Settings{});
    }

    // Replaces the whole answer for a name; requests from then on get the new one. The name root
    // stands for the list of tables.
    void Serve(const std::string& name, int status, const std::string& body) {
        std::lock_guard lock(mutex);
        answers[name] = {status, body};
    }
    // Logs the request before looking for an answer, so a request that ends in 404 is counted as
    // well.
    void Answer(const std::string& name, const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // A root request is logged with a prefix and its master parameter, which keeps it apart
        // from a request for a table.
        requested.push_back(name == "root" ? "root:" + req.get_param_value("master") : name);
        auto found = answers.find(name);
        if (found == answers.end()) {
            res.status = 404;
            return;
        }
        res.status = found->second.first;
        res.set_content(found->second.second, "application/json");
    }
    // Returns a copy made under the lock, so the caller can go through it while the server adds
    // more.
    std::vector<std::string> Requested() {
        std::lock_guard lock(mutex);
        return requested;
    }
    void Forget() {
        std::lock_guard lock(mutex);
        requested.clear();
    }

    // One start of the game's master data: the framework afresh, as in a new process, then the
    // root master, the sync and the load. Returns how many tables the sync had downloaded
    // (requests made) when it called back.
    int Run(bool forceUpdate = false) {
        Client::Framework::Boot::ResetProcess();
        MasterManager& manager = MasterManager::Instance();
        manager.Initialize();
        std::optional<bool> rooted;
        manager.LoadRootMaster([&](bool ok) { rooted = ok; });
        EXPECT_TRUE(RunUntil([&] { return rooted.has_value(); }));
        EXPECT_TRUE(rooted.value_or(false));
        Forget();
        bool synced = false;
        int requestsAtSync = -1;
        manager.SyncServer([&] {
            synced = true;
            requestsAtSync = static_cast<int>(Requested().size());
        }, forceUpdate);
        EXPECT_TRUE(RunUntil([&] { return synced; }));
        bool loaded = false;
        manager.LoadAll([&] { loaded = true; });
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(manager.Loaded());
        return requestsAtSync;
    }

    // Where a downloaded table is kept: the table's name with .json, in the Master directory of
    // the persistent data.
    std::filesystem::path TableFile(const std::string& name) const { return persistentData / "Master" / (name + ".json"); }

    Testing::ConsoleCapture console;
    Testing::TestHttpServer server;
    std::mutex mutex;
    // Table name, or root, to the HTTP status and body to send.
    std::map<std::string, std::pair<int, std::string>> answers;
    std::vector<std::string> requested;
};

TEST_F(MasterTest, AFirstRunDownloadsEverythingACurrentRunNothingAndAForcedRunAll) {
    // Neither table has a file or a stored version yet, and a missing version counts as 0, so both
    // are fetched.
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(PlayerPrefsEx::GetInt("TestMasterVersion"), 2);
    EXPECT_EQ(PlayerPrefsEx::GetInt("HogeMasterVersion"), 1);
    EXPECT_TRUE(std::filesystem::exists(TableFile("RootMaster")));
    EXPECT_TRUE(std::filesystem::exists(TableFile("TestMaster")));
    auto tests = MasterManager::Instance().Get<TestMaster>();
    ASSERT_TRUE(tests);
    // Records are found by their id as text, so id 1 is under "1". The result has a base type,
    // hence the cast to reach the fields of TestModel.
    auto first = std::dynamic_pointer_cast<TestModel>(tests->GetRecord("1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Data1, 10);
    EXPECT_EQ(first->Data2, "one");
    EXPECT_EQ(tests->GetAllRecord().size(), 2u);
    auto hoge = MasterManager::Instance().Get<HogeMaster>();
    ASSERT_TRUE(hoge);
    EXPECT_FLOAT_EQ(hoge->GetAllRecord().at(0)->Param, 0.5f);
    EXPECT_TRUE(console.Contains("Sync Master: TestMaster / ver:2 / Exist:False / local ver:0"));
    EXPECT_TRUE(console.Contains("Load Master url => " + server.Url("/dao/get_master.php?master=TestMaster")));

    // Everything current: no table is asked for, and the callback comes in the first step.
    MasterManager& manager = MasterManager::Instance();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(console.Contains("Sync Master: TestMaster / ver:2 / Exist:True / local ver:2"));
    bool synced = false;
    manager.SyncServer([&] { synced = true; });
    EXPECT_TRUE(synced);
    EXPECT_TRUE(manager.Get<TestMaster>());

    // The stored versions still match the root master here, so both requests come from the force
    // flag and not from a difference in version.
    EXPECT_EQ(Run(true), 2);
}

struct FailureCase {
    const char* name;
    int status;
    std::string body;
    const char* reason;  // in the log line that keeps the old copy
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class MasterFailures : public MasterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MasterFailures, AFailedDownloadKeepsTheOldTableAndIsTriedAgain) {
    ASSERT_EQ(Run(), 2);
    const std::string before = ReadText(TableFile("TestMaster"));
    Serve("root", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 3},
                           {"id": 2, "master_name": "HogeMaster", "version": 1}])");
    Serve("TestMaster", GetParam().status, GetParam().body);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadText(TableFile("TestMaster")), before);
    EXPECT_EQ(PlayerPrefsEx::GetInt("TestMasterVersion"), 2);
    EXPECT_TRUE(console.Contains(std::string("Master[TestMaster] not saved: ") + GetParam().reason));
    EXPECT_FALSE(std::filesystem::exists(TableFile("TestMaster").string() + ".tmp"));
    auto old = MasterManager::Instance().Get<TestMaster>();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetAllRecord().size(), 2u);

    Serve("TestMaster", 200, R"([{"id": 5, "Data1": 50, "Data2": "five"}])");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("TestMasterVersion"), 3);
    auto fresh = MasterManager::Instance().Get<TestMaster>();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->GetRecord("5"));
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const char* kGoodTable = R"([{"id": 9, "Data1": 90, "Data2": "nine"}])";

INSTANTIATE_TEST_SUITE_P(
    Answers, MasterFailures,
    ::testing::Values(FailureCase{"ServerError", 500, R"([{"id": 9}])", "HTTP 500"},
                      FailureCase{"PartialContent", 206, kGoodTable, "HTTP 206"},
                      FailureCase{"OddSuccess", 299, kGoodTable, "HTTP 299"},
                      FailureCase{"NotModifiedUnasked", 304, "", "HTTP 304 to a request without an ETag"},
                      FailureCase{"NotJson", 200, "<html>busy</html>", "not valid JSON"},
                      FailureCase{"Empty", 200, "", "an empty answer"},
                      FailureCase{"NotAnArray", 200, R"({"id": 9})", "not a JSON array"},
                      FailureCase{"NestedAbsurdly", 200, "[" + Nested(100000) + "]", "nested deeper than"},
                      FailureCase{"RecordsNotObjects", 200, "[1, 2]", "record 0 is not an object"},
                      FailureCase{"EmptyTable", 200, "[]", "an empty table, which would replace 2 records"},
                      FailureCase{"RepeatedMember", 200, R"([{"id": 9, "Data1": 1, "Data1": 2}])",
                                  "the key \"Data1\" is given twice"},
                      FailureCase{"IllTyped", 200, R"([{"id": 9, "Data1": "many"}])",
                                  "record 0: member \"Data1\" is not a number"},
                      FailureCase{"AnotherTablesRecords", 200, R"([{"id": 1, "master_name": "TestMaster", "version": 3}])",
                                  "its records carry none of the members of TestMaster (Data1, Data2)"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MasterTest, AnEmptyTableIsTakenWhereNoRecordsAreLost) {
    Serve("TestMaster", 200, "[]");
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(PlayerPrefsEx::GetInt("TestMasterVersion"), 2);
    auto table = MasterManager::Instance().Get<TestMaster>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 0u);
}

TEST_F(MasterTest, ARefusedRootMasterKeepsTheLocalCopyForTheGame) {
    ASSERT_EQ(Run(), 2);
    const std::string before = ReadText(TableFile("RootMaster"));
    Serve("root", 200, R"([{"id": 1, "master_name": ["TestMaster"], "version": 9}])");
    EXPECT_EQ(Run(), 0);  // the kept root master: everything current
    EXPECT_EQ(ReadText(TableFile("RootMaster")), before);
    EXPECT_TRUE(console.Contains("Master[RootMaster] not saved: record 0: member \"master_name\" is not a text"));
    ASSERT_EQ(MasterManager::Instance().masterList.size(), 2u);
    EXPECT_EQ(MasterManager::Instance().masterList[0]->version, 2);
}

TEST_F(MasterTest, AStoredTableNestedAbsurdlyIsRefusedAtLoadAndReplacedByTheNextDownload) {
    // What an earlier version of the game stored without looking.
    std::filesystem::create_directories(TableFile("TestMaster").parent_path());
    std::ofstream(TableFile("TestMaster")) << "[" << Nested(100000) << "]";
    PlayerPrefsEx::SetInt("TestMasterVersion", 2);
    EXPECT_EQ(Run(), 1);  // HogeMaster only: TestMaster's version is current
    EXPECT_FALSE(MasterManager::Instance().Get<TestMaster>());
    EXPECT_TRUE(console.Contains("Master[TestMaster] is not a JSON array (nested deeper than"));
    EXPECT_EQ(Run(true), 2);
    EXPECT_TRUE(MasterManager::Instance().Get<TestMaster>());
}

TEST_F(MasterTest, AHostileMasterNameIsNeverRequestedNorWritten) {
    const std::string root = R"([{"id": 1, "master_name": "../../escaped", "version": 1},
                           {"id": 2, "master_name": "TestMaster&master=x", "version": 1},
                           {"id": 3, "master_name": "", "version": 1},
                           {"id": 5, "master_name": "RootMaster", "version": 1},
                           {"id": 6, "master_name": "rootMASTER", "version": 1},
                           {"id": 4, "master_name": "TestMaster", "version": 2}])";
    Serve("root", 200, root);
    // What a server that answers any name would send for the root master's own name.
    Serve("RootMaster", 200, R"([{"id": 1, "master_name": "HogeMaster", "version": 1}])");
    Serve("rootMASTER", 200, R"([{"id": 1, "master_name": "HogeMaster", "version": 1}])");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Requested(), std::vector<std::string>{"TestMaster"});
    EXPECT_EQ(ReadText(TableFile("RootMaster")), root);
    EXPECT_TRUE(console.Contains("Sync Master: master name refused: \"RootMaster\""));
    EXPECT_FALSE(PlayerPrefsEx::HasKey("RootMasterVersion"));
    EXPECT_TRUE(console.Contains("Sync Master: master name refused: \"../../escaped\""));
    EXPECT_FALSE(std::filesystem::exists(persistentData.path().parent_path() / "escaped.json"));
    EXPECT_FALSE(PlayerPrefsEx::HasKey("../../escapedVersion"));
    EXPECT_TRUE(MasterManager::Instance().Get<TestMaster>());
}

// The callback must come even when the server refuses, with false, so that a caller waiting for it
// can go on. Run isn't used here because it expects a root master.
TEST_F(MasterTest, WithoutARootMasterTheLoadReportsFalse) {
    Serve("root", 503, "");
    MasterManager::Instance().Initialize();
    std::optional<bool> rooted;
    MasterManager::Instance().LoadRootMaster([&](bool ok) { rooted = ok; });
    ASSERT_TRUE(RunUntil([&] { return rooted.has_value(); }));
    EXPECT_FALSE(*rooted);
}

TEST_F(MasterTest, TablesAreBuiltFromJsonRecordByRecord) {
    MasterManager& manager = MasterManager::Instance();
    // Reals round to the nearest integer (ties to even), text holding a number is parsed,
    // unknown members are ignored and null leaves the default.
    manager.CreateHeap("TestMaster", R"([{"id": 1, "Data1": 2.5, "Data2": null, "extra": 1}, {"id": "2", "Data1": "7"}])",
                       "Client.Game.Model.Master");
    auto table = manager.Get<TestMaster>();
    ASSERT_TRUE(table);
    auto one = std::dynamic_pointer_cast<TestModel>(table->GetRecord("1"));
    ASSERT_TRUE(one);
    // 2.5 lies midway between 2 and 3 and goes to the even one; the second record's text "7"
    // becomes the number 7.
    EXPECT_EQ(one->Data1, 2);
    EXPECT_EQ(one->Data2, "");
    EXPECT_EQ(std::dynamic_pointer_cast<TestModel>(table->GetRecord("2"))->Data1, 7);
    // A JSON member without a matching field is logged with nothing after pi, and the rest of the
    // record is still read.
    EXPECT_TRUE(console.Contains("Init type:Client.Game.Model.Master.TestModel / entry:extra / pi: / value:1"));
    EXPECT_TRUE(console.Contains("Init type:Client.Game.Model.Master.TestModel / entry:Data1 / pi:int Data1 / value:2.5"));
    EXPECT_EQ(table->DictionaryKey(), "Client.Game.Model.Master.TestMaster");
    auto copy = one->Clone();
    EXPECT_EQ(copy->ToDict(), one->ToDict());
    EXPECT_EQ(one->ToDict(), (nlohmann::json{{"id", 1}, {"Data1", 2}, {"Data2", ""}}));
    // Where hands the condition records already cast to the wanted type. Data1 is 2 in the first
    // record and 7 in the second, so one passes.
    auto big = table->Where<TestModel>([](const TestModel& m) { return m.Data1 > 5; });
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0]->id, 2);

    // A second build of a name keeps the first table.
    manager.CreateHeap("TestMaster", R"([{"id": 3}])", "Client.Game.Model.Master");
    EXPECT_TRUE(console.Contains("MasterName[TestMaster] がすでに登録されています"));
    // Compares pointers, not contents: the very same table object must still be in place.
    EXPECT_EQ(manager.Get<TestMaster>(), table);
}

// A table name and a text from which no table can be built, with a part of the line that must be
// logged for it.
struct BrokenCase {
    const char* name;
    const char* table;
    const char* json;
    const char* logged;
    friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }
};

class BrokenTables : public MasterTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTables, GiveALogLineAndNoTable) {
    // Calls the builder directly, so the cases need no download and depend on the text alone.
    MasterManager::Instance().CreateHeap(GetParam().table, GetParam().json, "Client.Game.Model.Master");
    EXPECT_FALSE(Heap::Instance().HasKey(GetParam().table));
    EXPECT_TRUE(console.Contains(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(
    Json, BrokenTables,
    ::testing::Values(
        BrokenCase{"NotJson", "TestMaster", "[{", "Master[TestMaster] is not a JSON array"},
        BrokenCase{"AnObject", "TestMaster", R"({"id": 1})", "Master[TestMaster] is not a JSON array"},
        BrokenCase{"TwoWithoutId", "TestMaster", R"([{"Data1": 1}, {"Data1": 2}])", "the key -1 is repeated"},
        BrokenCase{"OutOfRange", "TestMaster", R"([{"id": 1, "Data1": 3000000000}])", "is out of range"},
        BrokenCase{"WrongKind", "HogeMaster", R"([{"id": 1, "Value": [1]}])", "is not a bool"},
        BrokenCase{"BracketsForANumber", "TestMaster", R"([{"id": 1, "Data1": "[[[[1]]]]"}])",
                   "member \"Data1\" is not a number: [[[[1]]]]"},
        BrokenCase{"NotARecord", "TestMaster", R"([1, 2])", "record 0 is not an object"},
        BrokenCase{"UnknownClass", "ItemMaster", R"([])",
                   "ItemMaster Classが定義されてない、もしくはnamespaceが違います![Client.Game.Model.Master.ItemMaster]"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MasterTest, PackedTablesLoadWithoutAServer) {
    Testing::TempDir assets;
    std::filesystem::create_directories(assets / "Texts/Master");
    // Two tables are listed, but a file is written for TestMaster alone, so HogeMaster takes the
    // path for a missing file.
    std::ofstream(assets / "Texts/Master/RootMaster.json") << R"([{"id": 1, "master_name": "TestMaster", "version": 1},
                                                                 {"id": 2, "master_name": "HogeMaster", "version": 1}])";
    std::ofstream(assets / "Texts/Master/TestMaster.json") << R"([{"id": 4, "Data2": "packed"}])";
    Engine::Resources::SetRoot(assets.path());
    MasterManager& manager = MasterManager::Instance();
    manager.serverMode = false;
    manager.Initialize();
    std::optional<bool> rooted;
    manager.LoadRootMaster([&](bool ok) { rooted = ok; });
    // No frame has run since the call, so in this mode the root master is read and reported before
    // LoadRootMaster returns. The sync below is given frames to finish.
    ASSERT_TRUE(rooted.value_or(false));
    bool synced = false;
    manager.SyncServer([&] { synced = true; });
    EXPECT_TRUE(RunUntil([&] { return synced; }));
    // An empty callback is accepted.
    manager.LoadAll(nullptr);
    // The mode belongs to the shared manager, so it is put back and not left for later users.
    manager.serverMode = true;
    EXPECT_TRUE(Requested().empty());
    ASSERT_TRUE(manager.Get<TestMaster>());
    EXPECT_TRUE(manager.Get<TestMaster>()->GetRecord("4"));
    // A listed table without a file gives a null pointer and a log line, and doesn't stop the
    // other table from loading.
    EXPECT_FALSE(manager.Get<HogeMaster>());
    EXPECT_TRUE(console.Contains("Master[HogeMaster.json]がありません"));
}

TEST_F(MasterTest, CryptIsAes128CbcWithZeroPaddingUnderTheSettingsKey) {
    Settings settings;
    settings.masterCryptKey = "0123456789abcdef";
    settings.masterCryptIV = "fedcba9876543210";
    Settings::Apply(settings);
    // The text is exactly 16 bytes, one AES block, so zero padding adds nothing and the result is
    // 16 bytes, or 24 characters in Base64.
    EXPECT_EQ(MasterManager::Crypt::Encrypt("Mimbleton master"), "I5hOSRzFvZp4L6acTA6maQ==");
    EXPECT_EQ(MasterManager::Crypt::Encrypt("リス"), "6AGBUCimhk+KB+dWSIWPoQ==");
    // The two kana take 6 bytes in UTF-8 and 10 zero bytes fill the block. Decrypt leaves them on,
    // so a caller gets 16 bytes back, not 6.
    EXPECT_EQ(MasterManager::Crypt::Decrypt("6AGBUCimhk+KB+dWSIWPoQ=="), std::string("リス") + std::string(10, '\0'));
    EXPECT_EQ(MasterManager::Crypt::Decrypt(MasterManager::Crypt::Encrypt("Mimbleton master")), "Mimbleton master");
    EXPECT_EQ(MasterManager::Crypt::Decrypt("not base64!"), "");

    Settings::Apply(Settings{});
    // Clears earlier lines, so the message checked below must come from this call.
    console.Clear();
    EXPECT_EQ(MasterManager::Crypt::Encrypt("text"), "");
    EXPECT_TRUE(console.Contains("masterCryptKey and masterCryptIV are not set"));
}

TEST(MasterSettingsTest, TheMasterSettingsAreCheckedAndTheSecretsNeverEchoed) {
    Settings read = Settings::Parse(
        R"({"masterServer": "https://master.example/api/", "masterCryptKey": "0123456789abcdef", "masterCryptIV": "fedcba9876543210"})",
        "settings.json");
    EXPECT_EQ(read.masterServer, "https://master.example/api");
    for (const char* address : {"http://127.0.0.1:65535/api", "http://[::1]:8080", "https://master.example:1"})
        EXPECT_EQ(Settings::Parse(std::string(R"({"masterServer": ")") + address + "\"}", "settings.json").masterServer,
                  address);
    EXPECT_EQ(read.masterCryptKey, "0123456789abcdef");
    EXPECT_EQ(Settings{}.masterServer, "");
    EXPECT_EQ(Settings{}.masterCryptKey, "");
    const char* refused[] = {
        R"({"masterServer": "ftp://host"})",        R"({"masterServer": "http://host/a?b"})",
        R"({"masterServer": "http://"})",           R"({"masterServer": 5})",
        R"({"masterCryptKey": "secret-short"})", R"({"masterCryptIV": "0123456789abcdefX"})",
        R"({"masterServer": "http://host:65536"})", R"({"masterServer": "http://host:0/api"})",
        R"({"masterServer": "http://host:"})",      R"({"masterServer": "http://host:8o80"})",
        R"({"masterServer": "http://[::1"})",       R"({"masterServer": "http://user@host"})",
        R"({"masterServer": "https://user:secret-short@host/api"})",
    };
    for (const char* text : refused) {
        try {
            Settings::Parse(text, "settings.json");
            ADD_FAILURE() << text;
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()).find("secret-short"), std::string::npos);
            EXPECT_EQ(std::string(e.what()).find("0123456789abcdefX"), std::string::npos);
        }
    }
}

} // namespace
