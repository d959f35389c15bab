// The one place where the game talks to the advertising SDK: it brings the SDK up once,
// keeps a banner, an interstitial and a rewarded video loaded, and reports how a shown
// advert ended through the game's callback. The SDK's events come from its own thread:
// their handlers only record state, and this manager's frame step calls the game.
#pragma once

#include "framework/core/Singletons.h"

#include "engine/ads/AdUnits.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Client::Framework::Ads {

class AdMob : public GameSingleton<AdMob> {
public:
    enum class InterstitialState { None = 0, Loading = 1, Loaded = 2, Showing = 3, LoadFailed = 4 };
    enum class RewardState {
        None = 0,
        Initalised = 1,
        Loading = 2,
        LoadFailed = 3,
        Loaded = 4,
        Playing = 5,
        PlaySuccess = 6,
        PlayFailed = 7,
        SuccessClose = 8,
        FailedClose = 9,
        Finished = 10
    };
    enum class Step { Initializing = 0, Initialized = 1, Ready = 2 };

    AdMob();
    ~AdMob() override;

    // Once, from the start-up; later calls only re-read the ad-free setting.
    void Initialize() override;
    void ShowBanner(bool active);
    // onClosed gets false when nothing is shown, true once a shown advert has closed.
    void ShowInterstitial(std::function<void(bool)> onClosed, bool force);
    bool IsRewardReady();
    // onFinished gets true when the reward was earned and the video closed, false otherwise.
    void ShowReward(std::function<void(bool)> onFinished);

    bool IsInterstitialReady() const { return interstitialState == InterstitialState::Loaded; }
    bool IsInterstitialShow() const { return interstitialState == InterstitialState::Showing; }
    bool IsRewardShow() const;
    // Whether a full-screen advert (an interstitial, a video, an app-open advert) is on the
    // screen now, from its show until it has closed.
    bool IsAdOnScreen() const { return IsInterstitialShow() || IsRewardShow() || isShowingAppOpenAd_; }
    void SetIntersitialInterval(float time);
    bool isShowingAppOpenAd() const { return isShowingAppOpenAd_; }
    void SetIsShowingAppOpenAd(bool showing) { isShowingAppOpenAd_ = showing; }

    // Fixed at construction, from the settings.
    const std::string AppID;
    const std::string BannerID;
    const std::string InterstitialID;
    const std::string RewardID;

    std::function<void(bool)> onInterstitialClosed;
    bool initilaized = false;
    std::atomic<InterstitialState> interstitialState{InterstitialState::None};
    float InterstitialInterval = 100;
    float interstitialTimer = 0;
    std::atomic<RewardState> rewardState{RewardState::None};
    std::unique_ptr<Engine::Ads::RewardedAd> _rewardedAd;
    static constexpr float ReloadInterval = 20;
    float interval = 0;
    float failedInterval = 0;
    std::function<void(bool)> onRewardFinished;
    std::atomic<Step> step{Step::Initializing};
    bool openAdsDisable = false;
    std::unique_ptr<Engine::Ads::BannerView> banner;
    std::unique_ptr<Engine::Ads::InterstitialAd> interstitial;
    bool isRemoveAd = false;
    bool forceHideOpenAd = false;
    std::atomic<bool> callInterstitialFunction{false};

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    // What the SDK's thread may reach of this manager, and only while it lives.
    struct Lifeline {
        std::mutex mutex;
        AdMob* owner = nullptr;
    };

    static bool RemoveAdSetting();
    void OnInitializeCompleted(const Engine::Ads::InitializationStatus& status);
    void _RequestBanner();
    void _RequestInterstitial();
    void _ReLoadAdMobInterstitial();
    // A show that did not happen: the game hears false, a new interstitial loads.
    void OnInterstitialShowFailed();
    void RequestRewardBasedVideo();
    void RegistHandler();
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void DeliverRecorded();
    // A log line from any thread; written by the next frame step.
    void Note(std::string line);

    // Recorded by handlers on the SDK's thread, acted on by the frame step.
    std::atomic<bool> bannerLoaded_{false};
    std::atomic<bool> interstitialClosed_{false};
    std::atomic<bool> interstitialShowFailed_{false};
    std::mutex notesMutex_;
    std::vector<std::string> notes_;
    std::shared_ptr<Lifeline> lifeline_;
    bool isShowingAppOpenAd_ = false;
};

} // namespace Client::Framework::Ads
