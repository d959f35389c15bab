// The advert manager's start-up, frame step, requests and event handlers.
#include "framework/ads/AdMob.h"

#include "framework/core/RoutineCommon.h"
#include "framework/scene/SceneManager.h"

#include "config/Settings.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <fmt/format.h>

#include <cmath>

namespace Client::Framework::Ads {

namespace EA = Engine::Ads;

namespace {

// One shared do-nothing function serves as the starting value of both game callbacks. Once an
// answer has been delivered the member is null instead, so code that calls either of them tests it
// first.
const std::function<void(bool)>& NoCallback() {
    static const std::function<void(bool)> none = [](bool) {};
    return none;
}

} // namespace

// The advert ids are const members copied from the settings here, so the settings must be in place
// before the manager is first built.
AdMob::AdMob()
    : AppID(Settings::Current().adsAppId),
      BannerID(Settings::Current().adsBannerId),
      InterstitialID(Settings::Current().adsInterstitialId),
      RewardID(Settings::Current().adsRewardId),
      onInterstitialClosed(NoCallback()),
      onRewardFinished(NoCallback()),
      lifeline_(std::make_shared<Lifeline>()) {
    lifeline_->owner = this;
}

AdMob::~AdMob() {
    // Before any member goes: after this no handler of the SDK reaches this object.
    {
        // The initialisation handler holds this same mutex for its whole run, so taking it here
        // waits for a handler already inside and turns later ones away.
        std::lock_guard lock(lifeline_->mutex);
        lifeline_->owner = nullptr;
    }
    // The adverts' listeners capture `this` and write to `notes_` and the flags. Those members are
    // declared after the adverts and would be destroyed before them, so the adverts are dropped by
    // hand while everything their listeners touch still exists.
    banner.reset();
    interstitial.reset();
    _rewardedAd.reset();
}

// Reads the saved setting afresh on each call, whereas `isRemoveAd` keeps the value seen by the
// last Initialize.
bool AdMob::RemoveAdSetting() { return PlayerPrefsEx::GetString("RemoveAd") == "RemoveAd"; }

void AdMob::Note(std::string line) {
    std::lock_guard lock(notesMutex_);
    notes_.push_back(std::move(line));
}

// The ad-free setting is read before the early return, which is how a later call refreshes it.
// `initilaized` means that the SDK has been asked to start; that it has finished shows only in
// `step`.
void AdMob::Initialize() {
    Debug::Log("AdMob.Initialize");
    isRemoveAd = RemoveAdSetting();
    if (initilaized) return;
    // Set before the SDK is called: a completion arriving at once on another thread moves the step
    // to Initialized, and a later write here would undo that.
    step = Step::Initializing;
    // The handler shares ownership of the lifeline instead of capturing `this`, so the mutex and
    // the owner pointer stay valid even if the SDK answers after the manager is gone.
    EA::MobileAds::Initialize([lifeline = lifeline_](const EA::InitializationStatus& status) {
        std::lock_guard lock(lifeline->mutex);
        if (lifeline->owner) lifeline->owner->OnInitializeCompleted(status);
    });
    initilaized = true;
}

void AdMob::OnInitializeCompleted(const EA::InitializationStatus& status) {
    for (const auto& [name, adapter] : status.getAdapterStatusMap()) {
        if (adapter.InitializationState == EA::AdapterState::NotReady) Note("Adapter: " + name + " not ready.");
        else Note("Adapter: " + name + " is initialized.");
    }
    // Moved on last, after the adapter lines are noted, because the frame step starts the first
    // requests as soon as it sees this value.
    step = Step::Initialized;
}

void AdMob::DeliverRecorded() {
    {
        std::vector<std::string> notes;
        {
            std::lock_guard lock(notesMutex_);
            // Swapping keeps the lock short: the lines are logged without it, and a line noted
            // meanwhile waits for the next frame.
            notes.swap(notes_);
        }
        for (const auto& line : notes) Debug::Log(line);
    }
    // Handlers on the SDK's thread only record these; the work happens here.
    if (bannerLoaded_.exchange(false)) ShowBanner(true);
    // Reading and clearing are one atomic step, so an event that comes in between is not lost. The
    // close is handled before the failed show: if both were noted, the reload has already left
    // Showing and the failure is then ignored.
    if (interstitialClosed_.exchange(false)) _ReLoadAdMobInterstitial();
    if (interstitialShowFailed_.exchange(false)) OnInterstitialShowFailed();
}

void AdMob::Update() {
    // The SDK's thread notes what it did before it moves the step on: the step read first,
    // the lines of that step are all delivered in this frame.
    const Step seen = step;
    DeliverRecorded();
    // The callback is moved out of the member before it runs, so it is called once, and a new
    // callback registered from inside it is not wiped afterwards.
    if (callInterstitialFunction.exchange(false)) {
        if (auto callback = std::exchange(onInterstitialClosed, nullptr)) callback(true);
    }
    // The first requests are made here, on the frame step, and not in the SDK's completion
    // handler. Ready is set last, and the timers and reward answers below start with the next
    // frame.
    if (seen == Step::Initialized) {
        _RequestBanner();
        LoadAppOpenAd();
        _RequestInterstitial();
        RequestRewardBasedVideo();
        EA::HouseAdsMediation::Initialize();
        step = Step::Ready;
        return;
    }
    if (step != Step::Ready) return;
    const float delta = Engine::Time::Main().deltaTime();
    if (interstitialTimer > 0) interstitialTimer -= delta;
    switch (rewardState.load()) {
    case RewardState::None:
    case RewardState::LoadFailed:
        // After a failed load the time is added up frame by frame and a new video is requested
        // once it reaches 20 seconds. At 0.05 seconds a frame that is about 400 frames.
        interval += delta;
        if (interval < 20) return;
        interval = 0;
        RequestRewardBasedVideo();
        break;
    case RewardState::SuccessClose:
        openAdsDisable = false;
        if (auto callback = std::exchange(onRewardFinished, nullptr)) callback(true);
        RequestRewardBasedVideo();
        break;
    case RewardState::FailedClose:
        // The SDK may report the close before the reward, so the answer waits for more than 0.1
        // seconds, in which a late reward can still turn the state into SuccessClose. With frames
        // of 0.016 seconds, six give 0.096 and the seventh, at 0.112, answers false.
        failedInterval += delta;
        if (failedInterval <= 0.1f) return;
        openAdsDisable = false;
        if (auto callback = std::exchange(onRewardFinished, nullptr)) callback(false);
        RequestRewardBasedVideo();
        break;
    default: break;
    }
}

void AdMob::_RequestBanner() {
    banner.reset();
    const float safeWidth = EA::MobileAds::Utils::GetDeviceSafeWidth();
    // Falls back to the whole screen width when the SDK reports no safe width. The width is then
    // divided by the device scale and cut to a whole number: 1080 at scale 2.75 gives 392.
    const float width = safeWidth > 0 ? safeWidth : static_cast<float>(Engine::Screen::width());
    const auto size = EA::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
        static_cast<int>(width / EA::MobileAds::Utils::GetDeviceScale()));
    banner = std::make_unique<EA::BannerView>(BannerID, size, EA::AdPosition::Bottom);
    // On the SDK's thread: only noted; the frame step shows it.
    banner->OnAdLoaded.AddListener([this] { bannerLoaded_ = true; });
    banner->LoadAd(EA::AdRequest::Builder().Build());
}

void AdMob::ShowBanner(bool active) {
    if (!initilaized || !banner) return;
    // With adverts removed the banner is hidden even when the caller asks for it, which also
    // covers the automatic show after a load.
    if (isRemoveAd || !active) banner->Hide();
    else banner->Show();
}

void AdMob::_RequestInterstitial() {
    Debug::Log("AdMob.RequestInterstitial");
    interstitial = std::make_unique<EA::InterstitialAd>(InterstitialID);
    interstitial->OnAdFailedToLoad.AddListener([this](const EA::AdFailedToLoadEventArgs& args) {
        Note("OnAdFailedToLoad:" + args.LoadAdError.GetMessage());
        interstitialState = InterstitialState::LoadFailed;
    });
    interstitial->OnAdLoaded.AddListener([this] {
        Note("OnAdLoaded:");
        interstitialState = InterstitialState::Loaded;
    });
    // Destroying and requesting again from the SDK's thread would race the game's calls:
    // the close is noted, and the frame step reloads.
    interstitial->OnAdClosed.AddListener([this] {
        Note("AdMob Close Interstitial!!!!");
        interstitialClosed_ = true;
    });
    // Refused (another advert covers the screen) or failed: noted, and the frame step
    // answers the game and asks for a new one.
    interstitial->OnAdFailedToShow.AddListener([this](const EA::AdErrorEventArgs& args) {
        Note("OnAdFailedToShow:" + args.Error.GetMessage());
        interstitialShowFailed_ = true;
    });
    // Loading is written before the request goes out, so a quick Loaded or LoadFailed from the
    // SDK's thread is not overwritten by it.
    interstitialState = InterstitialState::Loading;
    interstitial->LoadAd(EA::AdRequest::Builder().Build());
}

void AdMob::OnInterstitialShowFailed() {
    // Only a show still counted as running is answered. If the advert was already replaced, the
    // state is no longer Showing and the late report is dropped.
    if (interstitialState != InterstitialState::Showing) return;
    Debug::Log("AdMob.ShowInterstitial failed");
    interstitial.reset();
    _RequestInterstitial();
    openAdsDisable = false;
    // Called after the new request, so the state is Loading by now and a callback that asks for
    // another interstitial is not stopped by the Showing check.
    if (auto callback = std::exchange(onInterstitialClosed, nullptr)) callback(false);
}

void AdMob::_ReLoadAdMobInterstitial() {
    Debug::Log("ReLoadAdMobInterstitial");
    interstitial.reset();
    _RequestInterstitial();
    openAdsDisable = false;
    // The game is answered from Update and not here, because a resume of the application also
    // leads to this method.
    if (onInterstitialClosed) callInterstitialFunction = true;
}

void AdMob::ShowInterstitial(std::function<void(bool)> onClosed, bool force) {
    if (interstitialState == InterstitialState::Showing) return;
    // `force` skips only the waiting time, not the start-up check or the ad-free setting. A forced
    // show leaves the timer alone: with 60 seconds left before it, those 60 still have to run
    // down.
    if ((force || !(interstitialTimer > 0)) && initilaized) {
        if (RemoveAdSetting()) {
            Debug::Log("ShowInterstitial : removeAds");
        } else {
            onInterstitialClosed = onClosed;
            if (interstitial && interstitial->IsLoaded()) {
                interstitialState = InterstitialState::Showing;
                if (!force) interstitialTimer = InterstitialInterval;
                Debug::Log("AdMob.ShowInterstitial");
                openAdsDisable = true;
                interstitial->Show();
                return;
            }
            // A load that found no advert is not tried again by itself: the next one is
            // asked for now, for the next time.
            if (interstitialState == InterstitialState::LoadFailed) {
                interstitial.reset();
                _RequestInterstitial();
            }
        }
    }
    // Reached when it is too early, the SDK was not started, adverts are removed or none is
    // loaded; the caller hears false within this call.
    if (onClosed) onClosed(false);
}

void AdMob::SetIntersitialInterval(float time) {
    Debug::Log("AdMob.SetIntersitialInterval:" + fmt::format("{}", time));
    // Zero selects 120 seconds, so it cannot be used to switch the wait off. A countdown already
    // running keeps its old length.
    InterstitialInterval = time == 0 ? 120 : time;
}

void AdMob::RequestRewardBasedVideo() {
    // Listeners belong to one advert object, so each new object needs RegistHandler before its
    // load starts.
    _rewardedAd = std::make_unique<EA::RewardedAd>(RewardID);
    RegistHandler();
    rewardState = RewardState::Loading;
    Debug::Log("AdmobPlugin: RequestRewardBasedVideo");
    _rewardedAd->LoadAd(EA::AdRequest::Builder().Build());
}

void AdMob::RegistHandler() {
    // Each handler only writes the state; the frame step calls the game.
    _rewardedAd->OnAdLoaded.AddListener([this] {
        Note("AdmobPlugin: HandleRewardBasedVideoLoaded event received");
        rewardState = RewardState::Loaded;
    });
    _rewardedAd->OnAdFailedToLoad.AddListener([this](const EA::AdFailedToLoadEventArgs& args) {
        Note("AdmobPlugin: HandleRewardBasedVideoFailedToLoad event received with message: " +
             args.LoadAdError.GetMessage());
        rewardState = RewardState::LoadFailed;
    });
    _rewardedAd->OnAdFailedToShow.AddListener([this](const EA::AdErrorEventArgs& args) {
        Note("HandleRewardedAdFailedToShow event received with message: " + args.Error.GetMessage());
        // The game waits for the video's answer: a show that fails ends as a video closed
        // unwatched (a new request follows).
        rewardState = RewardState::FailedClose;
    });
    _rewardedAd->OnAdOpening.AddListener([this] {
        Note("AdmobPlugin: HandleRewardBasedVideoOpened event received");
        rewardState = RewardState::Playing;
    });
    _rewardedAd->OnUserEarnedReward.AddListener([this](const EA::Reward&) { HandleRewardBasedVideoRewarded(); });
    _rewardedAd->OnAdClosed.AddListener([this] { HandleRewardBasedVideoClosed(); });
}

// The two rules below give the same outcome whichever of "earned" and "closed" comes first.
void AdMob::HandleRewardBasedVideoRewarded() {
    Note("AdmobPlugin: HandleRewardBasedVideoRewarded event received");
    RewardState seen = rewardState.load();
    // A failed exchange, which the weak form allows even without a competing write, reloads
    // `seen`, and the new state is worked out again from it. Earned first goes Playing,
    // PlaySuccess, SuccessClose; closed first goes Playing, FailedClose, SuccessClose.
    while (!rewardState.compare_exchange_weak(
        seen, seen == RewardState::FailedClose ? RewardState::SuccessClose : RewardState::PlaySuccess)) {
    }
}

void AdMob::HandleRewardBasedVideoClosed() {
    Note("AdmobPlugin: HandleRewardBasedVideoClosed event received");
    RewardState seen = rewardState.load();
    while (!rewardState.compare_exchange_weak(
        seen, seen == RewardState::PlaySuccess ? RewardState::SuccessClose : RewardState::FailedClose)) {
    }
}

bool AdMob::IsRewardReady() {
    if (RemoveAdSetting()) return true;
    return _rewardedAd && _rewardedAd->IsLoaded();
}

bool AdMob::IsRewardShow() const {
    // Read once, so the comparisons all judge the same value while the SDK's thread may change it.
    // PlaySuccess still counts as showing: the reward is earned but the video has not closed.
    const RewardState state = rewardState;
    return state == RewardState::Playing || state == RewardState::PlaySuccess || state == RewardState::PlayFailed;
}

void AdMob::ShowReward(std::function<void(bool)> onFinished) {
    // Restarts the short wait for a late reward, so time left over from an earlier failed video
    // does not shorten it.
    failedInterval = 0;
    onRewardFinished = std::move(onFinished);
    if (isRemoveAd) {
        rewardState = RewardState::Playing;
        // The manager may be destroyed during the half second, so the routine holds a handle and
        // checks it. Earned then closed leads to SuccessClose, and the next frame step in Ready
        // answers true.
        Engine::Ref<AdMob> self = RefTo<AdMob>();
        RoutineCommon::CallWaitForSeconds(0.5f, [self] {
            if (AdMob* admob = self.get()) {
                admob->HandleRewardBasedVideoRewarded();
                admob->HandleRewardBasedVideoClosed();
            }
        });
    } else if (!_rewardedAd || !_rewardedAd->IsLoaded()) {
        // With no video loaded this ends like one closed unwatched: FailedClose, then false from
        // Update after the short wait, and a fresh request.
        HandleRewardBasedVideoClosed();
    } else {
        openAdsDisable = true;
        // Written before Show, because the handlers set this state directly and an early failure
        // would otherwise be overwritten with Playing.
        rewardState = RewardState::Playing;
        Debug::Log("AdmobPlugin: Show");
        _rewardedAd->Show();
    }
}

void AdMob::LoadAppOpenAd() { Debug::Log("Requesting App OpenAd."); }

void AdMob::ShowAppOpenAd() {
    if (isShowingAppOpenAd_ || forceHideOpenAd || openAdsDisable) return;
    if (Scene::SceneManager::Instance().IsFading()) return;
    (void)RemoveAdSetting();
}

void AdMob::OnApplicationPause(bool paused) {
    if (paused) return;
    const InterstitialState state = interstitialState;
    if (state == InterstitialState::Loading) return;
    // Coming back while an interstitial is Showing counts as its end: a new one is requested and
    // the next Update gives the waiting callback true.
    if (state == InterstitialState::Showing) _ReLoadAdMobInterstitial();
    else ShowAppOpenAd();
}

} // namespace Client::Framework::Ads
