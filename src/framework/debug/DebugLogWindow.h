// The on-screen log window of a development build: the last lines written through
// Logger, shown over the game when switched on. It takes them through a Logger sink
// for as long as it lives.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/debug/DebugMenuBase.h"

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
    // Every line, each followed by a newline, as the window shows them.
    std::string Text() const;

    int lineCount = 35;
    int fontSize = 16;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnGUI() override;
    bool WantsGui() const override;

private:
    bool _disp = false;
    std::deque<std::string> logMsg;
    GuiStyle style{16.0f, false, Engine::Color::White()};
    int _sink = 0;
};

} // namespace Client::Framework::Debugging
