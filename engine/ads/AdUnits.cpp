// The banner, interstitial and rewarded video: their calls, and which of their events the
// worker raises.
#include "engine/ads/AdUnits.h"

#include "engine/ads/AdPlatform.h"

namespace Engine::Ads {

using detail::AdEventKind;
using detail::AdKind;
using detail::AdPhase;
using detail::Platform;

// Makes each advert a thin handle on a shared AdState that the platform also knows. Calls go to
// the platform or set a flag in the state; results come back later as queued events, which the
// worker passes to the state's raise function. Each kind's constructor points that function at its
// own object, where the event kind selects the AdEvent to raise. Because it captures this, Destroy
// has to cut it off before the object's members go.
AdUnit::AdUnit(AdKind kind, std::string adUnitId) : state_(std::make_shared<detail::AdState>()) {
    state_->kind = kind;
    state_->unitId = std::move(adUnitId);
    Platform::Instance().Register(state_);
}

AdUnit::~AdUnit() { Destroy(); }

const std::string& AdUnit::adUnitId() const { return state_->unitId; }
bool AdUnit::IsLoaded() const { return !state_->destroyed && state_->phase == AdPhase::Loaded; }
void AdUnit::Destroy() {
    // Forget takes the state's mutex, so this waits for a handler running on the worker. The flag
    // makes the repeated calls from the destructors harmless.
    if (!state_->destroyed) Platform::Forget(*state_);
}
// Ignored while the advert is showing or destroyed. Loading again drops a loaded advert back to
// Loading, so IsLoaded is false until the new result.
void AdUnit::Load() { Platform::Instance().Load(*state_); }
void AdUnit::LoadAd(const AdRequest&) { Load(); }

void AdUnit::RaiseShared(AdEventKind kind, const std::string& message) {
    switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise({{message}}); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
    default: break;
    }
}

void FullScreenAd::Show() { Platform::Instance().Show(state_); }

void FullScreenAd::RaiseFullScreen(AdEventKind kind, const std::string& message) {
    if (kind == AdEventKind::FailedToShow) OnAdFailedToShow.Raise({{message}});
    else RaiseShared(kind, message);
}

// Each kind's destructor destroys first: its events must not be raised while its members go.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdUnit(AdKind::Banner, std::move(adUnitId)) {
    state_->size = size;
    state_->position = position;
    state_->raise = [this](AdEventKind kind, const std::string& message) { RaiseShared(kind, message); };
}
BannerView::~BannerView() { Destroy(); }
// Only the flag changes; the overlay picks it up at its next refresh, and it may be set before the
// banner has loaded.
void BannerView::Show() { state_->hidden = false; }
void BannerView::Hide() { state_->hidden = true; }
AdSize BannerView::size() const { return state_->size; }
AdPosition BannerView::position() const { return state_->position; }
bool BannerView::visible() const { return IsLoaded() && !state_->hidden; }

InterstitialAd::InterstitialAd(std::string adUnitId) : FullScreenAd(AdKind::Interstitial, std::move(adUnitId)) {
    state_->raise = [this](AdEventKind kind, const std::string& message) { RaiseFullScreen(kind, message); };
}
InterstitialAd::~InterstitialAd() { Destroy(); }

RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::Rewarded, std::move(adUnitId)) {
    state_->raise = [this](AdEventKind kind, const std::string& message) {
        // Taken out here because RaiseShared drops this kind in its default case.
        if (kind == AdEventKind::EarnedReward) OnUserEarnedReward.Raise(Reward{});
        else RaiseFullScreen(kind, message);
    };
}
RewardedAd::~RewardedAd() { Destroy(); }

} // namespace Engine::Ads
