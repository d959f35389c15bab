// What the tests of a tool run in-process share: a folder of their own, the default
// settings (never the developer's own file), and the launch's effects undone afterwards.
#pragma once

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Testing {

// A tool's exit code and what it printed.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

class ToolTest : public EngineTest {
protected:
    ToolTest() {
        PlayerPrefsEx::Reset();
        // Never the developer's own settings file.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome_ = old;
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    ~ToolTest() override {
        if (oldConfigHome_) ::setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        Engine::Application::UseDefaultFolders();
        Settings::Apply(Settings{});
        PlayerPrefsEx::Reset();
        Engine::PlayerPrefs::UseMemory();
    }

    TempDir dir_;
    std::filesystem::path data_ = dir_ / "data";

private:
    std::optional<std::string> oldConfigHome_;
};

} // namespace Testing
