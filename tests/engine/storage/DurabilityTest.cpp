// Crash test of the store: a child process flushes generation after generation and is
// killed (SIGKILL) at random moments; the file must always hold one whole generation.
#include "engine/storage/KeyValueStore.h"

#include "SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

namespace {

using Engine::KeyValueStore;
namespace fs = std::filesystem;

constexpr int kIntKeys = 200;
constexpr int kFloatKeys = 5;
constexpr int kStringKeys = 5;

std::string IntKey(int i) { return "int" + std::to_string(i); }
std::string FloatKey(int i) { return "float" + std::to_string(i); }
std::string StringKey(int i) { return "text" + std::to_string(i); }

// Every value names its generation and its key, so a mix of generations shows.
std::int32_t IntValue(int generation, int i) { return generation * 1000 + i; }
float FloatValue(int generation, int i) { return static_cast<float>(generation) + static_cast<float>(i) / 8.0f; }
std::string StringValue(int generation, int i) {
    // The length changes with the generation, so rows move between pages.
    std::string text = std::to_string(generation);
    text += '/';
    text += std::to_string(i);
    text.append(static_cast<std::size_t>(generation % 97 * 7), 'x');
    return text;
}

void WriteGeneration(KeyValueStore& store, int generation) {
    for (int i = 0; i < kIntKeys; ++i) store.SetInt(IntKey(i), IntValue(generation, i));
    for (int i = 0; i < kFloatKeys; ++i) store.SetFloat(FloatKey(i), FloatValue(generation, i));
    for (int i = 0; i < kStringKeys; ++i) store.SetString(StringKey(i), StringValue(generation, i));
    // Present in odd generations only: deletions must be as atomic as writes.
    if (generation % 2) store.SetInt("odd", generation);
    else store.DeleteKey("odd");
}

// The generation the store holds, or a description of how it is torn.
int GenerationOf(const KeyValueStore& store, std::string& problem) {
    if (!store.HasKey(IntKey(0))) return 0;
    const int generation = store.GetInt(IntKey(0)) / 1000;
    const auto fail = [&](const std::string& key) {
        problem = "key " + key + " is not of generation " + std::to_string(generation);
        return -1;
    };
    for (int i = 0; i < kIntKeys; ++i)
        if (store.Find(IntKey(i)) != KeyValueStore::Value{IntValue(generation, i)}) return fail(IntKey(i));
    for (int i = 0; i < kFloatKeys; ++i)
        if (store.Find(FloatKey(i)) != KeyValueStore::Value{FloatValue(generation, i)}) return fail(FloatKey(i));
    for (int i = 0; i < kStringKeys; ++i)
        if (store.Find(StringKey(i)) != KeyValueStore::Value{StringValue(generation, i)}) return fail(StringKey(i));
    const bool oddPresent = store.HasKey("odd");
    if (oddPresent != (generation % 2 == 1) || (oddPresent && store.GetInt("odd") != generation)) return fail("odd");
    if (store.entries().size() != kIntKeys + kFloatKeys + kStringKeys + (oddPresent ? 1u : 0u))
        return fail("count");
    return generation;
}

[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    KeyValueStore store(file);
    std::string ignored;
    int generation = GenerationOf(store, ignored);
    if (generation < 0) ::_exit(3);
    for (;;) {
        ++generation;
        WriteGeneration(store, generation);
        if (!store.Flush()) ::_exit(2);
        const std::int32_t done = generation;
        if (::write(reportFd, &done, sizeof done) != sizeof done) ::_exit(4);
    }
}

// The last generation the writer reported complete, or `last` when it reported none.
int LastReported(int readFd, int last) {
    std::int32_t value = 0;
    while (::read(readFd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST(StorageDurability, KilledWriterLeavesAWholeGeneration) {
    Testing::TempDir dir;
    const fs::path file = dir / "prefs.db";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 40000);

    int reported = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);
        // Even rounds let the writer complete a flush first, so that the test makes progress
        // however slow the machine; odd rounds may also kill it while it opens the store.
        if (round % 2 == 0) {
            std::int32_t first = 0;
            if (::read(fds[0], &first, sizeof first) == sizeof first) reported = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);
        reported = LastReported(fds[0], reported);
        ::close(fds[0]);

        ASSERT_EQ(Testing::SqliteProbe(file).Text("PRAGMA integrity_check"), "ok");
        Testing::ConsoleCapture console;
        KeyValueStore store(file);
        EXPECT_TRUE(console.lines().empty()) << console.lines().front().second;
        std::string problem;
        const int generation = GenerationOf(store, problem);
        ASSERT_GE(generation, 0) << problem;
        // Completed flushes are kept; at most the one in flight when killed may also have landed.
        ASSERT_GE(generation, reported);
        ASSERT_LE(generation, reported + 1);
        reported = generation;
    }
    EXPECT_GE(reported, 13) << "the writer hardly ran";
    for (const auto& item : fs::directory_iterator(dir.path()))
        EXPECT_EQ(item.path().string().find(".corrupt-"), std::string::npos) << item.path();
    RecordProperty("generations", reported);
}

} // namespace
