// The SDK's start-up, its environment and the device facts of banner sizes.
#include "engine/ads/MobileAds.h"

#include "engine/ads/AdPlatform.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine::Ads {
namespace {

// Fronts the platform with static calls and keeps just the mediation flag itself. Initialize takes
// a snapshot of the adapters' status and posts the callback to the platform's queue, so the answer
// comes after the call has been queued. The environment lives in the platform and is read there as
// adverts load and play.
constexpr const char* kHouseAdapter = "Engine.Ads.HouseAdsMediation";

// Atomic because the start-up callback, which runs on the worker, may set it while the main thread
// reads it.
std::atomic<bool> g_mediationReady{false};

detail::Platform& P() { return detail::Platform::Instance(); }

} // namespace

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // 320 dp gives 50 and 411 gives 64; 640 would give 100 and is held to 90.
    const int height = std::clamp(static_cast<int>(std::lround(width / 6.4)), 50, 90);
    return {width, height};
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
    detail::Platform& platform = P();
    // A player's build has no account of its own to set: only a developer hears of it, once.
    if (platform.environment.applicationId.empty() && !platform.testModeReported && Application::isDevelopmentBuild()) {
        platform.testModeReported = true;
        Console::Report(LogLevel::Log, "ads",
                        "no advertising account (adsAppId is not set): test mode, only test adverts are shown");
    }
    std::map<std::string, AdapterStatus> adapters;
    adapters["com.google.android.gms.ads.MobileAds"] = {AdapterState::Ready, "The advertising SDK.", 0};
    // Read now, not when the callback runs: an adapter initialised inside the callback still shows
    // as NotReady in that status.
    adapters[kHouseAdapter] = {g_mediationReady ? AdapterState::Ready : AdapterState::NotReady,
                               "The game's house adverts.", 0};
    if (!onInitialized) return;
    platform.EnsureOverlay();  // so that a headless run hears the answer in a set frame
    platform.Post([onInitialized = std::move(onInitialized), status = InitializationStatus(std::move(adapters))] {
        onInitialized(status);
    });
}

void MobileAds::SetEnvironment(AdsEnvironment environment) { P().environment = std::move(environment); }
AdsEnvironment MobileAds::environment() { return P().environment; }
bool MobileAds::testMode() { return P().environment.applicationId.empty(); }
bool MobileAds::CloseShownAd() { return P().CloseShown(); }
bool MobileAds::adShowing() { return P().showing(); }

void MobileAds::Shutdown() {
    // The worker is joined first, so a callback still queued cannot set the flag again after it is
    // cleared.
    P().Shutdown();
    g_mediationReady = false;
}

// A 1080-pixel screen gives 3; the floor of 1 keeps the scale above zero.
float MobileAds::Utils::GetDeviceScale() { return static_cast<float>(std::max(1, Screen::width())) / detail::kDpAcross; }
float MobileAds::Utils::GetDeviceSafeWidth() { return static_cast<float>(Screen::width()); }

void HouseAdsMediation::Initialize() { g_mediationReady = true; }
bool HouseAdsMediation::initialized() { return g_mediationReady; }

} // namespace Engine::Ads
