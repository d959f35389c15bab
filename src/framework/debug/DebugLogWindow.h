// The on-screen log window of a development build: the last lines written through
// Logger, shown over the game when switched on.
#pragma once

#include "framework/core/Singletons.h"

#include <deque>
#include <string>

namespace Client::Framework::Debugging {

class DebugLogWindow : public SceneSingleton<DebugLogWindow> {
public:
    // Appends a line, dropping the oldest beyond lineCount.
    void Log(const std::string& msg);
    // Shows or hides the window (not the scene object).
    void SetActive(bool sw) override { _disp = sw; }
    bool activeSelf() const { return _disp; }
    void Initialize() override;

    const std::deque<std::string>& lines() const { return logMsg; }

    int lineCount = 35;
    int fontSize = 16;

private:
    bool _disp = false;
    std::deque<std::string> logMsg;
};

} // namespace Client::Framework::Debugging
