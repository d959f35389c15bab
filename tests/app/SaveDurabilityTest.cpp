// The real game killed at every disk sync of a short session (a bone handed out at
// start-up, two acorns eaten, a rename, the quit), then started again. After every kill
// each pet's hunger, height and time must belong to one save point, no pet may be lost
// and no acorn counted twice or lost from the count. The prefs tool's import is killed the same
// way: it never leaves half a backup.
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSaved = 1767225600;        // the seeded herd's save
constexpr std::int64_t kBack = kSaved + 86400;      // the player comes back a day later
constexpr std::int32_t kAcornsBefore = 5;
constexpr std::int32_t kAcorn = 1000000;
constexpr int kMostSyncs = 60;

// Pet 0 reads 30 % after the day away; pet 1 carries a bone that becomes pet 2.
struct Seed {
    std::int32_t id;
    const char* name;
    std::int32_t hungry;
    std::int32_t bone;
};
constexpr Seed kSeeds[] = {{0, "くるみ", 5592000, 0}, {1, "どんぐり", 9000000, 1}};
constexpr std::int32_t kSeedHeight = 1200000;

constexpr const char* kSession =
    "at 2 click MessageDialog/OkButton\n"
    "at 2.5 click EatButton\n"
    "at 3 click NameToggle\n"
    "at 4 tap-pet 0\n"
    "at 5 click InputTextDialog/InputField\n"
    "at 5.2 key right\n"
    "at 5.5 type ちゃん\n"
    "at 6 click InputTextDialog/DecideButton\n"
    "at 7 click EatButton\n"
    "at 14 quit\n";

// Runs a program to its end with its output in `log`; the raw wait status.
int RunProgram(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

bool ExitedCleanly(int status) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::optional<std::string> FindStrace() {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const fs::path candidate = fs::path(dir) / "strace";
        if (fs::exists(candidate)) return candidate.string();
    }
    return std::nullopt;
}

// A guarded value, or nothing when it is absent or fails its check.
std::optional<std::int32_t> Guarded(const std::string& key) {
    if (!PlayerPrefsEx::HasKey(key)) return std::nullopt;
    const std::int32_t low = PlayerPrefsEx::GetInt(key, INT_MIN);
    if (low != PlayerPrefsEx::GetInt(key, INT_MAX)) return std::nullopt;
    return low;
}

struct Record {
    std::string name;
    std::int32_t hungry = 0, height = 0, bone = 0;
    std::int64_t time = 0;
};

std::optional<Record> ReadPet(std::int32_t id, std::string& problem) {
    const std::string n = std::to_string(id);
    const auto hungry = Guarded("ActorModelHungry" + n), height = Guarded("ActorModelHeight" + n),
               bone = Guarded("ActorModelBone" + n), stress = Guarded("ActorModelStress" + n),
               time = Guarded("LastUpdateTime" + n);
    if (!PlayerPrefsEx::HasKey("ActorModelName" + n) || !hungry || !height || !bone || !stress || !time) {
        problem = "pet " + n + " is not whole";
        return std::nullopt;
    }
    return Record{PlayerPrefsEx::GetString("ActorModelName" + n), *hungry, *height, *bone,
                  static_cast<std::uint32_t>(*time)};
}

// The acorns a seeded pet has eaten, when its record is one save point of its own story.
std::optional<std::int32_t> SeededAcorns(const Record& pet, std::int32_t seededHungry) {
    const std::int64_t since = pet.time - kSaved;
    if (since < 0 || pet.height != kSeedHeight + 2 * since) return std::nullopt;
    const std::int64_t fed = pet.hungry - (seededHungry - 30 * since);
    if (fed < 0 || fed % kAcorn != 0) return std::nullopt;
    return static_cast<std::int32_t>(fed / kAcorn);
}

// The same for the newcomer, whose birth second and height are unknown: one whole number
// of acorns must explain its hunger, and then its height must be a newcomer's.
std::optional<std::int32_t> NewcomerAcorns(const Record& pet) {
    for (std::int32_t acorns = 0; acorns <= 2; ++acorns) {
        const std::int64_t drained = std::int64_t{7000000} + acorns * kAcorn - pet.hungry;
        if (drained < 0 || drained % 30 != 0) continue;
        const std::int64_t age = drained / 30;
        const std::int64_t born = pet.time - age, height = pet.height - 2 * age;
        if (born >= kBack && height >= 300000 && height <= 700000) return acorns;
    }
    return std::nullopt;
}

// Everything wrong with the store at `file`, or the empty text.
std::string CheckStore(const fs::path& file) {
    PlayerPrefsEx::Reset();
    Engine::PlayerPrefs::Open(file);
    std::string problem;
    const std::string ids = PlayerPrefsEx::GetString("IdList");
    std::int32_t acorns = 0;
    for (const Seed& seed : kSeeds) {
        auto pet = ReadPet(seed.id, problem);
        if (!pet) break;
        const auto eaten = SeededAcorns(*pet, seed.hungry);
        if (!eaten) problem = "pet " + std::to_string(seed.id) + "'s hunger, height and time are from different saves";
        else acorns += *eaten;
        if (seed.id == 0 && pet->name != "くるみ" && pet->name != "くるみちゃん") problem = "pet 0's name is " + pet->name;
    }
    if (problem.empty() && ids == "0,1,2") {
        auto newcomer = ReadPet(2, problem);
        const auto eaten = newcomer ? NewcomerAcorns(*newcomer) : std::nullopt;
        if (newcomer && !eaten) problem = "pet 2's hunger, height and time are from different saves";
        if (eaten) acorns += *eaten;
        if (problem.empty() && Guarded("ActorModelBone1") != 0) problem = "pet 1's bone was handed out twice";
    } else if (problem.empty() && ids == "0,1") {
        if (PlayerPrefsEx::HasKey("ActorModelName2")) problem = "pet 2 exists outside the id list";
        if (Guarded("ActorModelBone1") != 1) problem = "pet 1's bone was lost without a newcomer";
    } else if (problem.empty()) {
        problem = "the id list reads '" + ids + "'";
    }
    const auto count = Guarded("total_eat_count");
    if (problem.empty() && count != kAcornsBefore + acorns)
        problem = "the acorn count reads " + std::to_string(count.value_or(-1)) + " for " +
                  std::to_string(acorns) + " acorns eaten";
    Engine::PlayerPrefs::UseMemory();
    PlayerPrefsEx::Reset();
    return problem;
}

class SaveDurabilityTest : public Testing::EngineTest {
protected:
    SaveDurabilityTest() {
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);  // the default settings
        // LeakSanitizer cannot run under a tracer; the leak checks run elsewhere.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::ofstream(dir_ / "session.txt") << kSession;
    }

    void Prefs(const std::vector<std::string>& args) {
        std::vector<std::string> line{MIMBLETON_PREFS_BINARY, "--data-dir", seeded_.string()};
        line.insert(line.end(), args.begin(), args.end());
        ASSERT_TRUE(ExitedCleanly(RunProgram(line, log_))) << "see " << log_;
    }

    void SeedHerd() {
        for (const Seed& seed : kSeeds) {
            const std::string n = std::to_string(seed.id);
            Prefs({"set", "ActorModelName" + n, seed.name, "--type", "string"});
            Prefs({"set", "ActorModelHungry" + n, std::to_string(seed.hungry), "--type", "int"});
            Prefs({"set", "ActorModelHeight" + n, std::to_string(kSeedHeight), "--type", "int"});
            Prefs({"set", "ActorModelBone" + n, std::to_string(seed.bone), "--type", "int"});
            Prefs({"set", "ActorModelStress" + n, "0", "--type", "int"});
            Prefs({"set", "LastUpdateTime" + n, std::to_string(kSaved), "--type", "int"});
        }
        Prefs({"set", "IdList", "0,1", "--type", "string"});
        Prefs({"set", "TutorialName", "1", "--type", "int"});
        Prefs({"set", "total_eat_count", std::to_string(kAcornsBefore), "--type", "int"});
    }

    std::vector<std::string> Game(const fs::path& data, std::int64_t now, std::vector<std::string> more) {
        std::vector<std::string> line{MIMBLETON_GAME_BINARY, "--headless", "--release", "--now", std::to_string(now),
                                      "--data-dir", data.string()};
        line.insert(line.end(), more.begin(), more.end());
        return line;
    }

    Testing::TempDir dir_;
    fs::path seeded_ = dir_ / "seeded";
    fs::path log_ = dir_ / "programs.log";
};

TEST_F(SaveDurabilityTest, EveryKillAtADiskSyncLeavesWholeSavePointsAndTheHerd) {
    const auto strace = FindStrace();
    if (!strace) GTEST_SKIP() << "strace is not installed";
    SeedHerd();
    ASSERT_EQ(CheckStore(seeded_ / "prefs.db"), "");

    int killed = 0;
    for (int sync = 1; sync <= kMostSyncs; ++sync) {
        const fs::path data = dir_ / ("kill-" + std::to_string(sync));
        fs::copy(seeded_, data, fs::copy_options::recursive);
        std::vector<std::string> line{*strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync,fsync",
                                      "-e", "inject=fdatasync,fsync:signal=KILL:when=" + std::to_string(sync)};
        for (auto& arg : Game(data, kBack, {"--script", (dir_ / "session.txt").string()})) line.push_back(arg);
        const int status = RunProgram(line, log_);
        if (ExitedCleanly(status)) {
            EXPECT_EQ(CheckStore(data / "prefs.db"), "") << "the whole session";
            break;
        }
        ++killed;
        EXPECT_EQ(CheckStore(data / "prefs.db"), "") << "killed at disk sync " << sync;
        // The next start must find the herd, and leave it whole too.
        ASSERT_TRUE(ExitedCleanly(RunProgram(Game(data, kBack + 60, {"--run-seconds", "1"}), log_))) << "see " << log_;
        EXPECT_EQ(CheckStore(data / "prefs.db"), "") << "restarted after the kill at disk sync " << sync;
        fs::remove_all(data);
    }
    EXPECT_GE(killed, 3) << "the session should sync at its start-up, its acorns and its quit";
    EXPECT_LT(killed, kMostSyncs) << "the session never ran to its end";
}

// mimbleton-prefs killed at every disk sync of an import over the herd: the store is the
// herd or the imported file, never a mix, and no prefs.db.before-import-N is left that is not
// the whole herd; the next import goes through and clears what the killed one left.
TEST_F(SaveDurabilityTest, AnImportKilledAtAnyDiskSyncLeavesNoHalfBackup) {
    const auto strace = FindStrace();
    if (!strace) GTEST_SKIP() << "strace is not installed";
    SeedHerd();
    const auto json = dir_ / "new.json";
    std::ofstream(json) << R"({"coins": {"type": "int", "value": 7}})";
    const auto dump = [&](const fs::path& data) {
        const auto out = dir_ / "dump.json";
        fs::remove(out);
        const int status = RunProgram({MIMBLETON_PREFS_BINARY, "--data-dir", data.string(), "dump"}, out);
        std::ifstream in(out);
        return ExitedCleanly(status) ? std::string(std::istreambuf_iterator<char>(in), {}) : "(dump failed)";
    };
    const std::string herd = dump(seeded_);
    const fs::path clean = dir_ / "clean";
    fs::copy(seeded_, clean, fs::copy_options::recursive);
    ASSERT_TRUE(ExitedCleanly(RunProgram({MIMBLETON_PREFS_BINARY, "--data-dir", clean.string(), "import", json.string()},
                                         log_)));
    const std::string imported = dump(clean);
    ASSERT_NE(imported, herd);

    int killed = 0;
    for (int sync = 1; sync <= kMostSyncs; ++sync) {
        SCOPED_TRACE("killed at disk sync " + std::to_string(sync));
        const fs::path data = dir_ / ("kill-" + std::to_string(sync));
        fs::copy(seeded_, data, fs::copy_options::recursive);
        const std::vector<std::string> line{*strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync,fsync",
                                            "-e", "inject=fdatasync,fsync:signal=KILL:when=" + std::to_string(sync),
                                            MIMBLETON_PREFS_BINARY, "--data-dir", data.string(), "import", json.string()};
        const bool finished = ExitedCleanly(RunProgram(line, log_));
        killed += !finished;
        const std::string now = dump(data);
        EXPECT_TRUE(now == herd || now == imported) << now;
        for (const auto& item : fs::directory_iterator(data)) {
            const std::string name = item.path().filename().string();
            if (!name.starts_with("prefs.db.before-import-") || name.ends_with("-wal") || name.ends_with("-shm") ||
                name.ends_with("-journal"))
                continue;
            const fs::path look = dir_ / "look";
            fs::remove_all(look);
            fs::create_directories(look);
            fs::copy_file(item.path(), look / "prefs.db");
            EXPECT_EQ(dump(look), herd) << name << " is not the whole herd";
        }
        if (finished) break;
        ASSERT_TRUE(ExitedCleanly(
            RunProgram({MIMBLETON_PREFS_BINARY, "--data-dir", data.string(), "import", json.string()}, log_)))
            << "see " << log_;
        EXPECT_EQ(dump(data), imported);
        for (const auto& item : fs::directory_iterator(data))
            EXPECT_FALSE(item.path().filename().string().starts_with("prefs.db.keeping-")) << item.path();
        fs::remove_all(data);
    }
    EXPECT_GE(killed, 2) << "an import syncs its copy and its store";
    EXPECT_LT(killed, kMostSyncs) << "the import never ran to its end";
}

} // namespace
