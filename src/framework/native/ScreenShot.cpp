// The capture routine: hook, capture at the end of the frame, a wait for the writing, hook.
#include "framework/native/ScreenShot.h"

#include "engine/render/ScreenCapture.h"

namespace Client::Framework::Native {

namespace {
// Time for the engine to finish writing the file.
constexpr float kWriteWait = 0.3f;
}

void ScreenShot::Awake() {
    if (ScreenShot* kept = instance.get(); kept && kept != this) gameObject().world().Destroy(*this);
}

void ScreenShot::Capture(const std::string& file, BeforeCapture beforeFunc, AfterCapture afterFunc) {
    StartRoutine(CaptureRoutine(file, std::move(beforeFunc), std::move(afterFunc)));
}

Engine::Routine ScreenShot::CaptureRoutine(std::string file, BeforeCapture beforeFunc, AfterCapture afterFunc) {
    if (beforeFunc) beforeFunc();
    // This frame is drawn with what the hook changed.
    co_await Engine::EndOfFrame();
    Engine::ScreenCapture::CaptureScreenshot(file);
    co_await Engine::EndOfFrame();
    co_await Engine::WaitSeconds(kWriteWait);
    if (afterFunc) afterFunc(file);
}

} // namespace Client::Framework::Native
