// Inside the advertising SDK stand-in: each advert's state, the worker thread that raises
// the events, and the main-thread step that loads, plays and closes the adverts by the
// engine's clock. Not for the game; it talks to MobileAds and the advert classes.
#pragma once

#include "engine/ads/MobileAds.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Ads::detail {

// The phone the game was laid out for (640 wide) is 360 dp across: the device scale of
// MobileAds::Utils and the overlay's banner height both reckon with it.
inline constexpr float kDpAcross = 360.0f;

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdEventKind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
enum class AdPhase { Idle, Loading, Loaded, Failed, Showing };

struct AdState {
    // Shared with the worker: an event is raised only while the advert is alive, and
    // under the mutex, so that Destroy waits for one being raised.
    std::recursive_mutex mutex;
    bool alive = true;
    std::function<void(AdEventKind, const std::string&)> raise;

    // Main thread only.
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdPhase phase = AdPhase::Idle;
    std::int64_t dueMicros = 0;        // loading: when the result comes
    std::int64_t shownMicros = 0;      // showing: when it came on screen
    bool earned = false;               // showing video: watched to the end
    bool hidden = false;               // banner: hidden by the game
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool destroyed = false;
};

// What the overlay draws this frame.
struct OverlayView {
    bool banner = false;
    AdSize bannerSize;
    AdPosition bannerPosition = AdPosition::Bottom;
    bool fullScreen = false;
    bool video = false;
    bool earned = false;
    int secondsLeft = 0;
    bool test = false;
};

class Platform {
public:
    static Platform& Instance();
    ~Platform();

    void Register(const std::shared_ptr<AdState>& state);
    // Queues an event of the advert for the worker thread.
    void Raise(const std::shared_ptr<AdState>& state, AdEventKind kind, std::string message = {});
    // Queues a call for the worker thread.
    void Post(std::function<void()> task);
    // The overlay's object, whose frame step also paces the worker (see Tick).
    void EnsureOverlay();

    // Main thread: starts a load, a show, a close.
    void Load(AdState& state);
    void Show(const std::shared_ptr<AdState>& state);
    bool CloseShown();
    bool showing() const;
    // Touches only the advert's own state, so that an advert may go after the platform
    // (at exit).
    static void Forget(AdState& state);

    // Main thread, every frame (through the overlay's object). While the clock moves only
    // with the frames, it also waits until the worker has raised what is queued, so that a
    // headless run hears each event in the same frame however busy the machine is.
    void Tick();
    OverlayView View() const;

    void Shutdown();

    AdsEnvironment environment;
    bool testModeReported = false;

private:
    Platform() = default;
    void Close(const std::shared_ptr<AdState>& state);
    void DropDestroyedShown();
    void Advance();
    void AwaitRaised();
    void RunWorker();

    std::vector<std::weak_ptr<AdState>> ads_;
    std::shared_ptr<AdState> shown_;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::condition_variable queueIdle_;
    bool busy_ = false;
    std::chrono::steady_clock::time_point busySince_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace Engine::Ads::detail
