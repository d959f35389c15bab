// Guarded values survive a crash: a writer process is killed at random moments while it
// commits pets' records; afterwards every value of a completed flush reads back with a
// passing check and the database passes SQLite's integrity check.
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kPets = 8;

std::string Key(const char* prefix, int pet) { return prefix + std::to_string(pet); }

// The child: commit generation after generation, each pet's hunger, height and clock
// written guarded, one flush per generation, then report the generation on the pipe.
[[noreturn]] void Writer(const std::filesystem::path& file, int reportFd, int firstGeneration) {
    Engine::PlayerPrefs::Open(file);
    for (int generation = firstGeneration;; ++generation) {
        for (int pet = 0; pet < kPets; ++pet) {
            PlayerPrefsEx::SetInt(Key("ActorModelHungry", pet), generation, false);
            PlayerPrefsEx::SetInt(Key("ActorModelHeight", pet), generation * 2, false);
            PlayerPrefsEx::SetString(Key("ActorModelName", pet), "名無しのリス" + std::to_string(generation), false);
        }
        if (PlayerPrefsEx::Save()) {
            if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(3);
        }
    }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

class GuardedDurabilityTest : public Testing::EngineTest {
protected:
    GuardedDurabilityTest() { PlayerPrefsEx::Reset(); }
    ~GuardedDurabilityTest() override { Engine::PlayerPrefs::UseMemory(); }
};

TEST_F(GuardedDurabilityTest, KilledWritersLeaveOnlyWholeCheckedGenerations) {
    Testing::TempDir dir;
    const auto file = dir / "prefs.db";
    std::mt19937 random(20261222);
    int lastReported = 0;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            Writer(file, pipeFds[1], lastReported + 1);
        }
        close(pipeFds[1]);
        // Every other round waits for a completed flush first, so that the test makes
        // progress however slow the machine is.
        if (round % 2 == 0) {
            int first = 0;
            if (read(pipeFds[0], &first, sizeof first) == sizeof first) lastReported = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        int generation = 0;
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) lastReported = generation;
        close(pipeFds[0]);

        ASSERT_EQ(IntegrityCheck(file), "ok");
        if (lastReported == 0) continue;  // killed before its first flush completed
        Engine::PlayerPrefs::Open(file);
        const int stored = PlayerPrefsEx::GetInt("ActorModelHungry0", -1);
        SCOPED_TRACE("round " + std::to_string(round) + ", generation " + std::to_string(stored));
        // A flush that completed is there; one that was cut off may or may not be.
        EXPECT_GE(stored, lastReported);
        EXPECT_LE(stored, lastReported + 1);
        for (int pet = 0; pet < kPets; ++pet) {
            EXPECT_EQ(PlayerPrefsEx::GetInt(Key("ActorModelHungry", pet), -1), stored);
            EXPECT_EQ(PlayerPrefsEx::GetInt(Key("ActorModelHeight", pet), -1), stored * 2);
            EXPECT_EQ(PlayerPrefsEx::GetString(Key("ActorModelName", pet)), "名無しのリス" + std::to_string(stored));
        }
        lastReported = stored;
        Engine::PlayerPrefs::UseMemory();
    }
    EXPECT_GT(lastReported, 0);
}

} // namespace
