// A pet's eat commit (three guarded values, then one flush) against stores of 50, 1 000 and
// 10 000 keys: the SQLite store must stay flat, unlike a phone's rewrite-the-whole-file prefs.
// And the store's opening, as the game's start pays it, for a small and a large file.
#include "engine/storage/KeyValueStore.h"

#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::KeyValueStore;
using Value = KeyValueStore::Value;

// Both benchmarks register one Arg per entry by index and main looks the results up by the same
// values, so a fourth size also needs its own Arg on each benchmark.
constexpr std::int64_t kSizes[] = {50, 1000, 10000};
// EatWrites turns these three keys into nine entries, which count towards the store size: a store
// of 50 holds these nine and 41 from Prefill.
const char* const kGuardedKeys[] = {"ActorModelHungry3", "ActorModelHeight3", "LastUpdateTime3"};

// A fresh folder on disk (MIMBLETON_BENCH_TMP, else the system's temp folder), removed after.
class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("MIMBLETON_BENCH_TMP");
        std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "mimbleton-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and
        // path_ can be taken only after it succeeds.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other still uses it.
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// Builds 32 hex digits from two 64-bit mixes of 16 digits each. The seed is a by-value copy that
// moves on between the halves, so equal seeds give equal text.
std::string Hex32(std::uint64_t seed) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int half = 0; half < 2; ++half) {
        // splitmix64: cheap, and every commit gets a different check text.
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // Takes four bits at a time from the low end, shifts 0 to 60, so each half comes out
        // lowest digit first.
        for (int i = 0; i < 16; ++i) text += kDigits[(z >> (i * 4)) & 0xf];
    }
    return text;
}

// Fills a store up to `size` entries, a mix of ints, floats and check texts like the game's.
template <class Set>
void Prefill(Set&& set, std::int64_t size) {
    // The bound is the set's size, not i, so entries already present count. The loop ends only if
    // size() grows with each new key, before any flush.
    for (std::int64_t i = 0; set.size() < static_cast<std::size_t>(size); ++i) {
        const std::string key = "PetState" + std::to_string(i);
        // For example i = 4 gives 4 % 3 = 1, so PetState4 holds the float 2.0.
        switch (i % 3) {
        case 0: set(key, Value{static_cast<std::int32_t>(i)}); break;
        case 1: set(key, Value{static_cast<float>(i) * 0.5f}); break;
        default: set(key, Value{Hex32(static_cast<std::uint64_t>(i))}); break;
        }
    }
}

// The writes of one eat: each guarded value is three entries.
template <class Set>
void EatWrites(Set&& set, std::int32_t counter) {
    // Rewrites the same nine keys on every call, so the store keeps its size while commits are
    // timed. Counter 9 stores 9, Hex32(9) and 9 % 7 = 2 under each name.
    for (const char* key : kGuardedKeys) {
        const std::string name(key);
        set(name, Value{counter});
        set(name + "_encryption_check", Value{Hex32(static_cast<std::uint64_t>(counter))});
        set(name + "_used_key", Value{counter % 7});
    }
}

void SetInStore(KeyValueStore& store, const std::string& key, const Value& value) {
    // Picks the typed setter by what the variant holds; the last branch expects a string, and
    // std::get throws for anything else.
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
}

// The way a phone's preference file commits: the whole map as XML, fsync, rename over.
class WholeFilePrefs {
public:
    // The temporary file sits beside the target, so the rename stays within one file system. file_
    // must stay declared before temporary_, which is built from it.
    explicit WholeFilePrefs(fs::path file) : file_(std::move(file)), temporary_(file_.string() + ".tmp") {}

    void Set(const std::string& key, const Value& value) { entries_[key] = value; }
    std::size_t size() const { return entries_.size(); }

    // Returns true only when the text was written in full, synced and renamed; on any earlier
    // failure the previous file stays as it was.
    bool Commit() {
        text_.clear();
        text_ += "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
        for (const auto& [key, value] : entries_) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                text_ += "    <int name=\"" + Escaped(key) + "\" value=\"" + std::to_string(*i) + "\" />\n";
            } else if (const auto* f = std::get_if<float>(&value)) {
                char number[32];
                // Nine significant digits are enough to read a float back exactly.
                std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*f));
                text_ += "    <float name=\"" + Escaped(key) + "\" value=\"" + number + "\" />\n";
            } else {
                text_ += "    <string name=\"" + Escaped(key) + "\">" + Escaped(std::get<std::string>(value)) +
                         "</string>\n";
            }
        }
        text_ += "</map>\n";

        const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        std::size_t written = 0;
        // write may take only part of the buffer, so each pass resumes at the offset reached. An
        // error leaves written short, which fails the commit below.
        while (written < text_.size()) {
            const ssize_t n = ::write(fd, text_.data() + written, text_.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        // The sync comes before the rename, so the final name is not given to contents that have
        // yet to reach the disk.
        const bool synced = written == text_.size() && ::fsync(fd) == 0;
        ::close(fd);
        return synced && ::rename(temporary_.c_str(), file_.c_str()) == 0;
    }

private:
    // Works in a single pass, so the ampersands it inserts are not escaped again: a<b& becomes
    // a&lt;b&amp;.
    static std::string Escaped(const std::string& text) {
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
        return out;
    }

    fs::path file_;
    std::string temporary_;
    // One entry per key, so setting a key again replaces its value and the entry count holds.
    std::map<std::string, Value> entries_;
    std::string text_;
};

// The store as EatWrites and Prefill write to it.
struct StoreWrites {
    KeyValueStore& store;
    void operator()(const std::string& key, const Value& value) { SetInStore(store, key, value); }
    std::size_t size() const { return store.entries().size(); }
};

void BM_EatCommitSqlite(benchmark::State& state) {
    BenchDir dir;
    KeyValueStore store(dir / "prefs.db");
    StoreWrites set{store};
    EatWrites(set, 0);
    Prefill(set, state.range(0));
    if (!store.Flush()) state.SkipWithError("prefill flush failed");

    std::int32_t counter = 0;
    for (auto _ : state) {
        EatWrites(set, ++counter);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
}

// Same workload as the SQLite benchmark, but each Commit serialises every entry, so its work grows
// with the store size even though only nine values change.
void BM_EatCommitWholeFile(benchmark::State& state) {
    BenchDir dir;
    WholeFilePrefs prefs(dir / "prefs.xml");
    struct {
        WholeFilePrefs& prefs;
        void operator()(const std::string& key, const Value& value) { prefs.Set(key, value); }
        std::size_t size() const { return prefs.size(); }
    } set{prefs};
    EatWrites(set, 0);
    Prefill(set, state.range(0));
    if (!prefs.Commit()) state.SkipWithError("prefill commit failed");

    std::int32_t counter = 0;
    for (auto _ : state) {
        EatWrites(set, ++counter);
        if (!prefs.Commit()) state.SkipWithError("commit failed");
    }
}

// Opening the store as the game does at its start, from a file of a herd of 8 (48 entries)
// and of one that lists 10 000 pets (180 000 entries): what the start pays for the store.
void BM_OpenStore(benchmark::State& state) {
    BenchDir dir;
    {
        KeyValueStore store(dir / "prefs.db");
        StoreWrites set{store};
        Prefill(set, state.range(0));
        if (!store.Flush()) state.SkipWithError("prefill flush failed");
    }
    for (auto _ : state) {
        KeyValueStore store(dir / "prefs.db");
        benchmark::DoNotOptimize(store.GetInt("PetState0"));
        if (!store.onDisk()) state.SkipWithError("the store did not open");
    }
}

// Wall time: both are dominated by fsync, which CPU time would not show.
BENCHMARK(BM_EatCommitSqlite)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EatCommitWholeFile)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenStore)->Arg(48)->Arg(180000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;

    std::printf("\nEat commit, microseconds per commit (wall time)\n");
    std::printf("%8s %12s %12s %8s\n", "keys", "sqlite", "whole-file", "ratio");
    for (const std::int64_t size : kSizes) {
        const std::string arg = std::to_string(size);
        const double sqlite = reporter.Micros("BM_EatCommitSqlite/" + arg);
        const double whole = reporter.Micros("BM_EatCommitWholeFile/" + arg);
        if (sqlite < 0 || whole < 0) {
            std::printf("%8s %12s %12s %8s\n", arg.c_str(), sqlite < 0 ? "-" : "", whole < 0 ? "-" : "", "-");
            continue;
        }
        std::printf("%8s %12.1f %12.1f %7.2fx\n", arg.c_str(), sqlite, whole, whole / sqlite);
    }
    const double small = reporter.Micros("BM_OpenStore/48"), large = reporter.Micros("BM_OpenStore/180000");
    if (small > 0 && large >= 0)
        std::printf("\nOpening the store: 48 entries %.2f ms, 180 000 entries %.2f ms, %.1fx\n", small / 1000,
                    large / 1000, large / small);
    return 0;
}
