// The banner, interstitial and rewarded video: their calls, and which of their events the
// worker raises.
#include "engine/ads/AdUnits.h"

#include "engine/ads/AdPlatform.h"

namespace Engine::Ads {

using detail::AdEventKind;
using detail::AdKind;
using detail::AdPhase;
using detail::Platform;

namespace {

// The events every kind of advert has; the others are the rewarded video's own.
template <class Ad>
void RaiseShared(Ad& ad, AdEventKind kind, const std::string& message) {
    switch (kind) {
    case AdEventKind::Loaded: ad.OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: ad.OnAdFailedToLoad.Raise({{message}}); break;
    case AdEventKind::Opening: ad.OnAdOpening.Raise(); break;
    case AdEventKind::Closed: ad.OnAdClosed.Raise(); break;
    default: break;
    }
}

} // namespace

AdUnit::AdUnit(AdKind kind, std::string adUnitId) : state_(std::make_shared<detail::AdState>()) {
    state_->kind = kind;
    state_->unitId = std::move(adUnitId);
    Platform::Instance().Register(state_);
}

AdUnit::~AdUnit() { Destroy(); }

const std::string& AdUnit::adUnitId() const { return state_->unitId; }
bool AdUnit::IsLoaded() const { return !state_->destroyed && state_->phase == AdPhase::Loaded; }
void AdUnit::Destroy() {
    if (!state_->destroyed) Platform::Forget(*state_);
}
void AdUnit::Load() { Platform::Instance().Load(*state_); }

// Each kind's destructor destroys first: its events must not be raised while its members go.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdUnit(AdKind::Banner, std::move(adUnitId)) {
    state_->size = size;
    state_->position = position;
    state_->raise = [this](AdEventKind kind, const std::string& message) { RaiseShared(*this, kind, message); };
}
BannerView::~BannerView() { Destroy(); }
void BannerView::LoadAd(const AdRequest&) { Load(); }
void BannerView::Show() { state_->hidden = false; }
void BannerView::Hide() { state_->hidden = true; }
AdSize BannerView::size() const { return state_->size; }
AdPosition BannerView::position() const { return state_->position; }
bool BannerView::visible() const { return IsLoaded() && !state_->hidden; }

InterstitialAd::InterstitialAd(std::string adUnitId) : AdUnit(AdKind::Interstitial, std::move(adUnitId)) {
    state_->raise = [this](AdEventKind kind, const std::string& message) {
        if (kind == AdEventKind::FailedToShow) OnAdFailedToShow.Raise({{message}});
        else RaiseShared(*this, kind, message);
    };
}
InterstitialAd::~InterstitialAd() { Destroy(); }
void InterstitialAd::LoadAd(const AdRequest&) { Load(); }
void InterstitialAd::Show() { Platform::Instance().Show(state_); }

RewardedAd::RewardedAd(std::string adUnitId) : AdUnit(AdKind::Rewarded, std::move(adUnitId)) {
    state_->raise = [this](AdEventKind kind, const std::string& message) {
        if (kind == AdEventKind::FailedToShow) OnAdFailedToShow.Raise({{message}});
        else if (kind == AdEventKind::EarnedReward) OnUserEarnedReward.Raise(Reward{});
        else RaiseShared(*this, kind, message);
    };
}
RewardedAd::~RewardedAd() { Destroy(); }
void RewardedAd::LoadAd(const AdRequest&) { Load(); }
void RewardedAd::Show() { Platform::Instance().Show(state_); }

} // namespace Engine::Ads
