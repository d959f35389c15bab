// The error box waits for a player to close it: without a desktop to show it on (a
// terminal, a test run, SDL told to draw off screen) it must not be shown at all.
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nothing, unsets) an environment variable until it goes.
class EnvironmentSwap {
public:
    EnvironmentSwap(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvironmentSwap() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvironmentSwap(const EnvironmentSwap&) = delete;
    EnvironmentSwap& operator=(const EnvironmentSwap&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PlatformMessageBox, IsNotShownWithoutADesktop) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
    };
    // A display named in each case would block the test if the box came up.
    const Case cases[] = {{nullptr, nullptr, nullptr}, {"", "", nullptr}, {":0", nullptr, "offscreen"},
                          {nullptr, "wayland-0", "dummy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.driver ? c.driver : "-"));
        const EnvironmentSwap display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
            driver("SDL_VIDEODRIVER", c.driver);
        EXPECT_FALSE(Engine::ShowErrorBox("Mimbleton", "not shown"));
    }
}

} // namespace
