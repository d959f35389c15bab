#include "engine/runtime/Runtime.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/loop/FramePacing.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasPass.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace Engine {
namespace {

// A frame that took longer than this (a stall, a debugger) counts as this long, so that
// animations and waits don't leap.
constexpr float kLongestFrame = 0.1f;

DrawPolicy DrawingOf(const RuntimeOptions& options, bool headless) {
    if (options.drawing) return *options.drawing;
    // For comparing the ways, in a window or headless.
    if (const char* forced = std::getenv("MIMBLETON_DRAW_FRAMES")) {
        const std::string_view way(forced);
        if (way == "every") return DrawPolicy::EveryFrame;
        if (way == "changed") return DrawPolicy::WhenChanged;
        if (way == "asked") return DrawPolicy::OnRequest;
    }
    // Nobody watches a headless run: only what is captured needs drawing. A window shows
    // the last picture drawn for as long as nothing in it changes.
    return headless ? DrawPolicy::OnRequest : DrawPolicy::WhenChanged;
}

} // namespace

Runtime::Runtime(const RuntimeOptions& options)
    : world_(World::Current()),
      quitSignals_(),
      display_(CreateDisplay(options.display, options.displayOptions)),
      loop_(world_),
      framesPerSecond_(std::max(1, options.framesPerSecond)) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    renderer_ = std::make_unique<Renderer>(*display_, world_);
    AddCanvasPass(*renderer_);
#if MIMBLETON_DEBUG_GUI
    if (options.gui) gui_ = std::make_unique<GuiSystem>(*display_);
#endif
    // Input first, so that the updates see this frame's input; tweens before animation.
    loop_.AddSystem(input_);
    loop_.AddSystem(tweens_);
    loop_.AddSystem(animation_);
    loop_.AddSystem(*renderer_);
    if (gui_) loop_.AddSystem(*gui_);
    loop_.SetDrawPolicy(DrawingOf(options, headless()));
    if (options.audio && !headless()) audio_ = Audio::Open();
    // The game's captures read this screen, drawn on demand; a run without a window opens
    // nothing on the desktop.
    ScreenCapture::SetScreen(display_.get(), [this] { loop_.DrawIfNotDrawn(); });
    Application::SetHeadless(headless());
}

Runtime::~Runtime() {
    if (audio_) Audio::Close();
    // The scene goes before the systems and the display its components draw with.
    world_.Clear();
    gui_.reset();
    renderer_.reset();
    ScreenCapture::SetScreen(nullptr);
    display_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void Runtime::PumpEvents() {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
        any = true;
#if MIMBLETON_DEBUG_GUI
        const bool guiKeepsIt = gui_ && gui_->ProcessEvent(event);
#else
        const bool guiKeepsIt = false;
#endif
        // Window and quit events always reach the game, whatever the GUI does with them.
        const bool pointerOrKey = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                                  event.type == SDL_MOUSEWHEEL || event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
                                  event.type == SDL_TEXTINPUT;
        if (!(guiKeepsIt && pointerOrKey)) Input::Main().Queue(event);
    }
    // When in doubt, draw: an event may change what is seen in ways the picture's
    // description does not know (an uncovered or resized window), and events are few.
    if (any && loop_.drawPolicy() == DrawPolicy::WhenChanged) loop_.RequestDraw();
}

void Runtime::ActOnWindowRequests() {
    const Input& input = Input::Main();
    // A quit signal ends the program as closing the window does.
    if (input.quitRequested() || QuitSignals::received() != 0) Application::Quit();
    if (input.paused() != paused_) {
        paused_ = input.paused();
        loop_.SetPaused(paused_);
    }
}

void Runtime::Frame(float frameTime) {
    loop_.Step(frameTime);
    ActOnWindowRequests();
}

void Runtime::Run() {
    const FramePacing pacing(framesPerSecond_);
    const DrawPolicy drawing = loop_.drawPolicy();
    std::int64_t last = Clock::SteadyMicroseconds();
    while (!Application::quitRequested()) {
        const Input& input = Input::Main();
        const PaceDecision pace = pacing.Decide({input.inBackground(), input.focused()});
        if (!pace.runFrame) {
            // Minimised: sleep until the window system has something to say; a frame then
            // hands it to input (a restore resumes the game). Quit signals are looked at
            // between waits.
            if (SDL_WaitEventTimeout(nullptr, pace.waitMillis) == 0) {
                ActOnWindowRequests();
                continue;
            }
        }
        PumpEvents();
        const std::int64_t now = Clock::SteadyMicroseconds();
        const float delta = std::min(kLongestFrame, static_cast<float>(now - last) / 1e6f);
        last = now;
        // Nothing of a minimised window is seen: its frames are not drawn.
        loop_.SetDrawPolicy(pace.runFrame ? drawing : DrawPolicy::OnRequest);
        Frame(delta);
        if (!pace.runFrame) continue;
        // Sleep off what is left of this frame's share of the second.
        const int sleep = FramePacing::SleepMillis(pace.frameMicros, Clock::SteadyMicroseconds() - now);
        if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep));
    }
    loop_.SetDrawPolicy(drawing);
}

void Runtime::RunFrames(int frames, float frameTime) {
    Clock& clock = Clock::Main();
    for (int i = 0; i < frames && !Application::quitRequested(); ++i) {
        if (clock.frozen()) clock.Advance(frameTime);
        Frame(frameTime);
    }
}

const Display& Runtime::DrawnDisplay() const {
    // Drawing on demand only brings the picture up to date; nothing of the game changes.
    const_cast<FrameLoop&>(loop_).DrawIfNotDrawn();
    return *display_;
}

bool Runtime::Capture(const std::filesystem::path& file) const { return ScreenCapture::CaptureScreenshot(DrawnDisplay(), file); }

} // namespace Engine
