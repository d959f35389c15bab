// The advertising SDK's entry points, as a phone's SDK with mediation has them: start-up
// with a completion callback and the adapters' status, requests, banner sizes and the
// device facts they are computed from. This build serves our own house adverts; how
// often they fill, how long they take to load and to play are set by the environment.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Engine::Ads {

// What one load asks for; this SDK takes no targeting, so a request is empty.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest Build() const { return AdRequest(); }
    };
};

enum class AdPosition { Top, Bottom };

// A banner's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {320, 50}; }
    // The anchored adaptive banner for the present orientation at a width (dp): as wide
    // as asked, about a sixth as tall, from 50 to 90 dp.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

// A load or show that failed, with the SDK's message.
struct AdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};
struct AdFailedToLoadEventArgs {
    AdError LoadAdError;
};
struct AdErrorEventArgs {
    AdError Error;
};
struct Reward {
    std::string Type = "coins";
    double Amount = 1;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState InitializationState = AdapterState::NotReady;
    std::string Description;
    int Latency = 0;
};
class InitializationStatus {
public:
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters) : adapters_(std::move(adapters)) {}
    // Adapter class name to its state.
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }

private:
    std::map<std::string, AdapterStatus> adapters_;
};

// What the device and the advertising account give the SDK: the application id (the
// manifest's), and how the house adverts behave. Without an application id the SDK runs
// in test mode and says so; an empty ad-unit id is the test unit.
struct AdsEnvironment {
    std::string applicationId;
    // Share of loads that fill, 0 to 1 (0 and 1 draw no random number).
    double fillRate = 1.0;
    // Seconds of the clock from a load request to its result.
    double loadSeconds = 2.0;
    // Seconds an interstitial or video plays; a video pays out at the end of them.
    double playSeconds = 5.0;
    // Whether a finished video reports the reward before its close (as usual) or after.
    bool rewardBeforeClose = true;
};

class MobileAds {
public:
    // Starts the SDK; the callback comes from the SDK's worker thread.
    static void Initialize(std::function<void(const InitializationStatus&)> onInitialized);

    static void SetEnvironment(AdsEnvironment environment);
    static AdsEnvironment environment();
    // No application id: only test adverts, each marked as one.
    static bool testMode();

    // As the player pressing the close button of the advert on screen: an interstitial
    // closes, a video closed before its end pays nothing. False when none is shown.
    static bool CloseShownAd();
    // Whether an interstitial or video covers the screen.
    static bool adShowing();

    // Stops the worker thread after the events already raised, and forgets every advert
    // (tests; at exit it happens by itself).
    static void Shutdown();

    class Utils {
    public:
        // Screen pixels per dp.
        static float GetDeviceScale();
        // The width of the screen's safe area in pixels (a desktop screen is safe whole).
        static float GetDeviceSafeWidth();
    };
};

// The mediation adapter of the house adverts; initialised by the game once the SDK is.
class HouseAdsMediation {
public:
    static void Initialize();
    static bool initialized();
};

} // namespace Engine::Ads
