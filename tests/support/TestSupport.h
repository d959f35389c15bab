// Test support shared by every test folder: temporary folders, console capture, a child
// process that holds something while the test looks on, and the libraries the process loaded.
#pragma once

#include "engine/core/Console.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {

// Whether a library whose path holds `name` is loaded in this process.
bool LibraryLoaded(std::string_view name);

// A fresh, empty folder removed (with its contents) when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Collects every console line while it lives, instead of printing them.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<std::pair<Engine::LogLevel, std::string>>& lines() const { return lines_; }
    // Whether some line contains the fragment.
    bool Contains(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::pair<Engine::LogLevel, std::string>> lines_;
};

// A forked child that runs `hold`, reports the state letter it returns, then waits to be
// killed: another process that holds a lock or an open store, and dies without letting go.
class HoldingChild {
public:
    explicit HoldingChild(const std::function<char()>& hold);
    // Kills the child if it still lives.
    ~HoldingChild();
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    // What `hold` returned, or 0 when the child never told.
    char state() const { return state_; }
    // SIGKILL, and waits until the system has reaped it. True when it was reaped.
    bool Kill();

private:
    pid_t pid_ = -1;
    char state_ = 0;
};

// A test that runs on the engine: an empty world, time at zero, the clock frozen at a
// known second, the shared generator seeded, a memory-only key-value store, the default
// assets folder, no tweens, no input, a development build, and a fresh persistent data
// folder of its own (what the game writes there stays out of the user's folders); the
// framework as a new process finds it, before and after.
class EngineTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartTime = 1'767'225'600;  // 2026-01-01 00:00 UTC

    EngineTest();
    ~EngineTest() override;
    // Runs whole frames of 1/60 s.
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f);
    // Frames until the condition holds, giving up after `frames` frames and twenty real
    // seconds both: for what arrives from another thread (a local server's answer), with a
    // real pause between frames for it to come.
    bool RunUntil(const std::function<bool()>& done, int frames = 240,
                  std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
        // On a slow machine, more frames until twenty real seconds: only a failing case waits.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; (frame < frames || std::chrono::steady_clock::now() < until) && !done(); ++frame) {
            RunFrames(1);
            std::this_thread::sleep_for(pause);
        }
        return done();
    }

    TempDir persistentData;
};

} // namespace Testing
