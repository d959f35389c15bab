// Captures the screen to a file in a short routine, with a hook just before the capture
// (the share hides the banner there) and one after it (shows it again and shares).
#pragma once

#include "framework/core/Singletons.h"

#include "engine/routine/Routine.h"

#include <functional>
#include <string>

namespace Client::Framework::Native {

class ScreenShot : public GameSingleton<ScreenShot> {
public:
    using BeforeCapture = std::function<void()>;
    using AfterCapture = std::function<void(const std::string&)>;

    // Starts the capture and returns at once. A bare file name lands in the persistent
    // data folder. `afterFunc` gets `file` once the capture has had time to be written,
    // whether it succeeded or not.
    void Capture(const std::string& file, BeforeCapture beforeFunc, AfterCapture afterFunc);

protected:
    // A second ScreenShot beside the singleton removes itself.
    void Awake() override;

private:
    Engine::Routine CaptureRoutine(std::string file, BeforeCapture beforeFunc, AfterCapture afterFunc);
};

} // namespace Client::Framework::Native
