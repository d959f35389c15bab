// The stand-in's machinery: adverts load and play by the engine's clock on the main
// thread, and their events go out from one worker thread.
#include "engine/ads/AdPlatform.h"

#include "engine/ads/AdOverlay.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ads::detail {
namespace {

// Moves adverts through their phases on the main thread and hands their events to one worker
// thread. Load sets a due time, and a later Tick finds it passed and settles the advert as loaded
// or failed; Show needs a loaded advert and puts it in the single shown_ slot, which Close
// empties. Events wait in a queue under queueMutex_ and are raised in order. Phases and shown_
// have no lock and belong to the main thread, while an advert's alive flag and callback are under
// its own mutex.
constexpr double kMicrosPerSecond = 1e6;

std::int64_t Now() { return Clock::Main().UnixMicroseconds(); }
std::int64_t Micros(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * kMicrosPerSecond)); }

// One queued call; a handler that throws is reported and the next one still runs.
void RunTask(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        Console::Report(LogLevel::Error, "ads", std::string("an advert event handler threw: ") + e.what());
    } catch (...) {
        Console::Report(LogLevel::Error, "ads", "an advert event handler threw");
    }
}

} // namespace

Platform& Platform::Instance() {
    static Platform platform;
    return platform;
}

Platform::~Platform() { Shutdown(); }

// Only a weak pointer is kept, so the list does not prolong an advert's life; entries whose advert
// is gone are dropped here and in Advance.
void Platform::Register(const std::shared_ptr<AdState>& state) {
    std::erase_if(ads_, [](const std::weak_ptr<AdState>& ad) { return ad.expired(); });
    ads_.push_back(state);
    EnsureOverlay();
}

void Platform::EnsureOverlay() { AdOverlay::Ensure(); }

void Platform::Post(std::function<void()> task) {
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) return;
        queue_.push_back(std::move(task));
#ifndef __EMSCRIPTEN__
        if (!worker_.joinable()) worker_ = std::thread([this] { RunWorker(); });
#endif
    }
    queueReady_.notify_one();
}

void Platform::Raise(const std::shared_ptr<AdState>& state, AdEventKind kind, std::string message) {
    Post([state, kind, message = std::move(message)] {
        // Checked when the event runs, not when it is queued: one still waiting when Forget is
        // called is dropped.
        std::lock_guard lock(state->mutex);
        if (state->alive && state->raise) state->raise(kind, message);
    });
}

void Platform::RunWorker() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything raised
        auto task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        busySince_ = std::chrono::steady_clock::now();
        lock.unlock();
        RunTask(task);
        lock.lock();
        busy_ = false;
        queueIdle_.notify_all();
    }
}

// A listener that keeps the worker longer than five seconds (a test holding it on purpose, a
// handler stuck) is waited for once: the frames go on and its events come when they come.
// A shorter wait would let a busy machine, which may not run the worker for a second or
// more (a sanitizer build on two loaded cores), hear an event a frame later than an idle one.
void Platform::AwaitRaised() {
    using namespace std::chrono_literals;
    constexpr auto kHeld = 5s;
    constexpr auto kLongest = 10s;
    const auto deadline = std::chrono::steady_clock::now() + kLongest;
    std::unique_lock lock(queueMutex_);
    while (worker_.joinable() && (busy_ || !queue_.empty())) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (busy_ && now - busySince_ > kHeld)) return;
        queueIdle_.wait_for(lock, 2ms);
    }
}

void Platform::Shutdown() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    // Joined without the lock, which the worker needs to finish the queue; the fields are then
    // reset so that a later Post can start a new worker.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(queueMutex_);
    stopping_ = false;
    queue_.clear();
    worker_ = std::thread();
    ads_.clear();
    shown_.reset();
    testModeReported = false;
}

void Platform::Load(AdState& state) {
    if (state.destroyed || state.phase == AdPhase::Showing) return;
    state.phase = AdPhase::Loading;
    state.dueMicros = Now() + Micros(std::max(0.0, environment.loadSeconds));
    EnsureOverlay();
}

void Platform::Show(const std::shared_ptr<AdState>& state) {
    if (state->destroyed) return;
    DropDestroyedShown();
    // Refused, as the SDK does, with an event: the caller waits for a close that never comes.
    if (state->phase != AdPhase::Loaded || shown_) {
        Raise(state, AdEventKind::FailedToShow, shown_ ? "Another ad is showing." : "The ad is not ready.");
        return;
    }
    state->phase = AdPhase::Showing;
    state->shownMicros = Now();
    state->earned = false;
    shown_ = state;
    EnsureOverlay();
    Raise(state, AdEventKind::Opening);
}

void Platform::Close(const std::shared_ptr<AdState>& state) {
    if (shown_ == state) shown_.reset();
    state->phase = AdPhase::Idle;
    Raise(state, AdEventKind::Closed);
}

bool Platform::CloseShown() {
    DropDestroyedShown();
    // A copy, because Close empties shown_ and would otherwise clear the very pointer it was
    // given.
    std::shared_ptr<AdState> state = shown_;
    if (!state) return false;
    Close(state);
    return true;
}

bool Platform::showing() const { return shown_ && !shown_->destroyed; }

void Platform::Forget(AdState& state) {
    {
        std::lock_guard lock(state.mutex);
        state.alive = false;
        state.raise = nullptr;
    }
    state.destroyed = true;
    state.phase = AdPhase::Idle;
}

void Platform::DropDestroyedShown() {
    if (shown_ && shown_->destroyed) shown_.reset();
}

void Platform::Tick() {
    Advance();
#ifdef __EMSCRIPTEN__
    // What the worker would have sent by now goes out on this frame, in the order raised.
    while (!queue_.empty()) {
        auto task = std::move(queue_.front());
        queue_.pop_front();
        RunTask(task);
    }
#else
    if (Clock::Main().frozen()) AwaitRaised();
#endif
}

void Platform::Advance() {
    std::erase_if(ads_, [](const std::weak_ptr<AdState>& ad) {
        auto state = ad.lock();
        return !state || state->destroyed;
    });
    const std::int64_t now = Now();
    // A copy: raising may not change the list, but a listener on this thread might.
    const auto ads = ads_;
    for (const auto& weak : ads) {
        auto state = weak.lock();
        if (!state || state->destroyed) continue;
        if (state->phase == AdPhase::Loading && now >= state->dueMicros) {
            const double fill = environment.fillRate;
            // At a rate of 0.3 a draw below 0.3 loads the advert; rates of 1 and above or 0 and
            // below are settled without drawing, which leaves the shared random sequence
            // untouched.
            const bool filled = fill >= 1.0 || (fill > 0.0 && Random::Shared().Value() < fill);
            state->phase = filled ? AdPhase::Loaded : AdPhase::Failed;
            if (filled) Raise(state, AdEventKind::Loaded);
            else Raise(state, AdEventKind::FailedToLoad, "No fill.");
        }
    }
    DropDestroyedShown();
    std::shared_ptr<AdState> shown = shown_;
    if (!shown) return;
    // Nobody presses close while the clock only moves with the frames (headless runs and
    // tests): the advert closes by itself once it has played.
    const bool closesByItself = Clock::Main().frozen();
    const bool played = now - shown->shownMicros >= Micros(environment.playSeconds);
    if (shown->kind == AdKind::Rewarded) {
        if (!played || shown->earned) {
            // A reward can be earned on a running clock and the advert still be open when the
            // clock is frozen; this closes it.
            if (played && closesByItself) Close(shown);
            return;
        }
        // Marks the showing as paid, so later frames do not raise the reward again.
        shown->earned = true;
        if (!closesByItself) {
            Raise(shown, AdEventKind::EarnedReward);
            return;
        }
        // The worker raises events in queue order, so the order of these calls is the order the
        // listeners hear.
        if (environment.rewardBeforeClose) {
            Raise(shown, AdEventKind::EarnedReward);
            Close(shown);
        } else {
            Close(shown);
            Raise(shown, AdEventKind::EarnedReward);
        }
    } else if (played && closesByItself) {
        Close(shown);
    }
}

OverlayView Platform::View() const {
    OverlayView view;
    view.test = environment.applicationId.empty();
    for (const auto& weak : ads_) {
        auto state = weak.lock();
        if (!state || state->destroyed || state->kind != AdKind::Banner) continue;
        // With several loaded banners the last one registered wins, since each overwrites the one
        // before.
        if (state->phase == AdPhase::Loaded && !state->hidden) {
            view.banner = true;
            view.bannerSize = state->size;
            view.bannerPosition = state->position;
        }
    }
    if (showing()) {
        view.fullScreen = true;
        view.video = shown_->kind == AdKind::Rewarded;
        view.earned = shown_->earned;
        // With 5 seconds to play and 3.2 gone, 1.8 is left and shows as 2; past the end the
        // negative rest shows as 0.
        const double left = environment.playSeconds - static_cast<double>(Now() - shown_->shownMicros) / kMicrosPerSecond;
        view.secondsLeft = std::max(0, static_cast<int>(std::ceil(left)));
    }
    return view;
}

} // namespace Engine::Ads::detail
