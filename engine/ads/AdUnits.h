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
enum class AdEventKind;
}

// What the three kinds share: the ad unit, loading, the events of every kind and the
// worker's guard.
class AdUnit {
public:
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);

    const std::string& adUnitId() const;
    bool IsLoaded() const;
    // Drops the advert: off the screen, no further events.
    void Destroy();

protected:
    AdUnit(detail::AdKind kind, std::string adUnitId);
    ~AdUnit();
    void Load();
    // Raises one of the events every kind has; the others are the kinds' own.
    void RaiseShared(detail::AdEventKind kind, const std::string& message);

    std::shared_ptr<detail::AdState> state_;
};

class BannerView : public AdUnit {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();

    void Show();
    void Hide();
    AdSize size() const;
    AdPosition position() const;
    // Loaded and not hidden.
    bool visible() const;
};

// What covers the screen: the interstitial and the rewarded video.
class FullScreenAd : public AdUnit {
public:
    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;

    // Covers the screen until closed (the rewarded one plays its video); one that is not
    // loaded, or asked for while another advert covers the screen, fails to show.
    void Show();

protected:
    using AdUnit::AdUnit;
    ~FullScreenAd() = default;
    // Raises the events of every kind and the failure to show.
    void RaiseFullScreen(detail::AdEventKind kind, const std::string& message);
};

class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
};

class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();

    AdEvent<const Reward&> OnUserEarnedReward;
};

} // namespace Engine::Ads
