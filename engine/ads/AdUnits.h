// The three kinds of advert: a banner strip, an interstitial that covers the screen and a
// rewarded video. Call them on the main thread; their events come from the SDK's worker
// thread. Once an advert is destroyed (or its object goes) none of its events is raised
// any more, and one being raised has finished.
#pragma once

#include "engine/ads/AdEvent.h"
#include "engine/ads/MobileAds.h"

#include <memory>
#include <string>

namespace Engine::Ads {

namespace detail {
struct AdState;
enum class AdKind;
}

// What the three kinds share: the ad unit, loading and the worker's guard.
class AdUnit {
public:
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    const std::string& adUnitId() const;
    bool IsLoaded() const;
    // Drops the advert: off the screen, no further events.
    void Destroy();

protected:
    AdUnit(detail::AdKind kind, std::string adUnitId);
    ~AdUnit();
    void Load();

    std::shared_ptr<detail::AdState> state_;
};

class BannerView : public AdUnit {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    AdSize size() const;
    AdPosition position() const;
    // Loaded and not hidden.
    bool visible() const;
};

class InterstitialAd : public AdUnit {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    // Covers the screen until closed; one that is not loaded, or asked for while another
    // advert covers the screen, fails to show.
    void Show();
};

class RewardedAd : public AdUnit {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    // Plays the video; one that is not loaded, or asked for while another advert covers
    // the screen, fails to show.
    void Show();
};

} // namespace Engine::Ads
