// The advertising SDK stand-in: start-up from its worker thread, loads that fill or not
// by the settings, interstitials and videos that play by the clock and close, the reward
// only for a video watched to the end, and no event from an advert once it is destroyed.
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdUnits.h"
#include "engine/ads/MobileAds.h"

#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/RunUntil.h"
#include "engine/core/Application.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Engine::Ads;

// What an advert's events said, in order, from whichever thread raised them.
class EventLog {
public:
    // Runs on whichever thread raised the event, so the lock guards the vector. The thread check
    // compares with the id taken when the log was built.
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        if (std::this_thread::get_id() == main_) onMainThread_ = true;
    }
    // Returns a copy made under the lock, so a caller can walk it while the worker goes on adding.
    // Two calls may see different lists.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Takes its copy through events() and holds no lock itself: the mutex is not recursive, so
    // locking here as well would deadlock.
    bool Has(const std::string& event) const {
        for (const auto& e : events())
            if (e == event) return true;
        return false;
    }
    bool onMainThread() const { return onMainThread_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    // Taken at construction, so a log has to be built on the test's own thread for onMainThread()
    // to mean anything.
    std::thread::id main_ = std::this_thread::get_id();
    // Latches: one event on the main thread sets it for the life of the log. Atomic, because the
    // getter reads it without the lock.
    std::atomic<bool> onMainThread_{false};
};

// Subscribes one log to an advert of any of the three kinds. The listeners hold the log by
// reference, so each test declares its log before the advert and the log is destroyed last.
template <class Ad>
void Listen(Ad& ad, EventLog& log) {
    ad.OnAdLoaded.AddListener([&log] { log.Add("loaded"); });
    ad.OnAdFailedToLoad.AddListener([&log](const AdFailedToLoadEventArgs& args) {
        log.Add("failed:" + args.LoadAdError.GetMessage());
    });
    ad.OnAdOpening.AddListener([&log] { log.Add("opening"); });
    ad.OnAdClosed.AddListener([&log] { log.Add("closed"); });
    // Needs to be constexpr: the branch is then dropped for BannerView, where a plain if would
    // still have to compile.
    if constexpr (!std::is_same_v<Ad, BannerView>)
        ad.OnAdFailedToShow.AddListener(
            [&log](const AdErrorEventArgs& args) { log.Add("show failed:" + args.Error.GetMessage()); });
    if constexpr (std::is_same_v<Ad, RewardedAd>)
        ad.OnUserEarnedReward.AddListener([&log](const Reward&) { log.Add("earned"); });
}

class AdsTest : public Testing::EngineTest {
protected:
    // Defaults for a test that sets nothing else: every load fills, a load takes one second and an
    // advert plays for two.
    AdsTest() { Use(1.0, 1.0, 2.0); }
    // Runs after the test's own logs and adverts are gone but before the harness member is
    // destroyed, so the SDL is stopped while the harness still stands.
    ~AdsTest() override { MobileAds::Shutdown(); }

    // Replaces the whole environment, which is static and not tied to one advert. Leaving out the
    // last argument puts the reward back before the close.
    static void Use(double fill, double load, double play, bool rewardBeforeClose = true) {
        MobileAds::SetEnvironment({"", fill, load, play, rewardBeforeClose});
    }
    // Frames of game time until the condition holds: the events come from another thread.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        // The namespace is spelled out because the bare name would find this member instead. The
        // limit is in seconds of game time.
        return Testing::RunUntil(harness, done, seconds);
    }
    // Every event raised so far has arrived.
    static void Drain() { MobileAds::Shutdown(); }

    // A missing object and an inactive one both count as not shown, so a false result does not say
    // which of the two it was.
    bool Shown(const std::string& pathEnd) {
        Engine::GameObject* object = harness.FindEndingWith(pathEnd);
        return object && object->activeInHierarchy();
    }

    Engine::Harness harness;
};

TEST_F(AdsTest, StartUpReportsTheAdaptersFromTheWorkerThreadAndSaysItIsInTestMode) {
    Testing::ConsoleCapture console;
    std::atomic<bool> done{false};
    // Starts as true, so the later expectation of false can only be met by a callback that really
    // ran elsewhere.
    std::atomic<bool> onMain{true};
    std::map<std::string, AdapterStatus> adapters;
    const auto main = std::this_thread::get_id();
    MobileAds::Initialize([&](const InitializationStatus& status) {
        adapters = status.getAdapterStatusMap();
        onMain = std::this_thread::get_id() == main;
        // Stored last on purpose. The map has no lock of its own: the test reads it only after
        // seeing this flag set, which makes the earlier writes visible.
        done = true;
    });
    // Checked before the drain, so the message must already be there when Initialize returns,
    // whatever the worker is doing.
    EXPECT_TRUE(console.Contains("test mode"));
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].first, Engine::LogLevel::Log);
    Drain();
    ASSERT_TRUE(done);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(adapters.count("Engine.Ads.HouseAdsMediation"), 1u);
    EXPECT_EQ(adapters.count("com.google.android.gms.ads.MobileAds"), 1u);
}

TEST_F(AdsTest, TheMissingAccountIsToldOnceAndOnlyToADeveloper) {
    struct Case { bool development; std::size_t lines; };
    for (const Case c : {Case{false, 0u}, Case{true, 1u}}) {
        SCOPED_TRACE(c.development);
        // Shuts down what the previous case started, so that each case counts the lines of its own
        // start-up only.
        Drain();
        Engine::Application::SetDevelopmentBuild(c.development);
        Testing::ConsoleCapture console;
        MobileAds::Initialize(nullptr);
        // The second call is what tests "once": a developer build still has one line after both
        // calls, any other build none.
        MobileAds::Initialize(nullptr);
        EXPECT_EQ(console.lines().size(), c.lines);
    }
}

TEST_F(AdsTest, ALoadFillsOrNotByTheFillRateOnceTheLoadTimeHasPassed) {
    struct Case { double fill; const char* event; bool loaded; };
    for (const Case c : {Case{1.0, "loaded", true}, Case{0.0, "failed:No fill.", false}}) {
        SCOPED_TRACE(c.event);
        Use(c.fill, 1.0, 2.0);
        EventLog log;
        InterstitialAd ad("");
        Listen(ad, log);
        ad.LoadAd(AdRequest::Builder().Build());
        // Stops 0.1 seconds short of the one second load time, so neither an event nor the loaded
        // state may have appeared yet.
        harness.RunSeconds(0.9f);
        EXPECT_TRUE(log.events().empty());
        EXPECT_FALSE(ad.IsLoaded());
        // Waits for an event and not for IsLoaded(), which stays false when the fill rate is 0.0
        // and would use up the whole limit.
        ASSERT_TRUE(RunUntil([&] { return !log.events().empty(); }));
        // Compares the whole list, so a second event would fail too. "failed:" is the prefix that
        // Listen adds to the error's message.
        EXPECT_EQ(log.events(), std::vector<std::string>{c.event});
        EXPECT_EQ(ad.IsLoaded(), c.loaded);
        EXPECT_FALSE(log.onMainThread());
    }
}

TEST_F(AdsTest, AnInterstitialCoversTheScreenUntilItHasPlayedOrItsCloseButtonIsPressed) {
    // Loads take no time here, so the clock only matters for the two seconds of play.
    Use(1.0, 0.0, 2.0);
    EventLog log;
    InterstitialAd ad("");
    Listen(ad, log);
    ad.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(RunUntil([&] { return ad.IsLoaded(); }));
    ad.Show();
    harness.RunFrames(1);
    EXPECT_TRUE(MobileAds::adShowing());
    EXPECT_TRUE(Shown("AdOverlay/AdFullScreen"));
    Engine::GameObject* title = harness.FindEndingWith("AdPanel/AdTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Engine::Text>()->text(), "ミンブルトン") << "the house advert is for this game";
    // With the frame before it this is still under the two seconds of play, so the advert is up
    // and its close button must be visible already.
    harness.RunSeconds(1.5f);
    EXPECT_TRUE(Shown("AdFullScreen/AdPanel/AdCloseButton"));
    // About half a second of play is left. The limit of one second lets it finish but catches an
    // advert that stays much too long.
    ASSERT_TRUE(RunUntil([&] { return log.Has("closed"); }, 1.0f));
    EXPECT_FALSE(Shown("AdOverlay/AdFullScreen"));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(ad.IsLoaded()) << "a shown advert is used up";

    // The close button closes it at once, through the game's event system.
    harness.world().CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
    ad.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(RunUntil([&] { return ad.IsLoaded(); }));
    ad.Show();
    harness.RunFrames(1);
    // Only one frame has passed since Show(), far from two seconds, so it is the click and not the
    // clock that closes the advert.
    ASSERT_TRUE(harness.Click("AdCloseButton"));
    EXPECT_FALSE(MobileAds::adShowing());
    Drain();
    // Two rounds of loaded, opening and closed make six. The drain before it lets the last one
    // arrive.
    EXPECT_EQ(log.events().size(), 6u);
    EXPECT_EQ(log.events().back(), "closed");
}

TEST_F(AdsTest, AVideoPaysOutOnlyWhenWatchedToTheEndInEitherOrderOfItsLastEvents) {
    for (bool rewardBeforeClose : {true, false}) {
        SCOPED_TRACE(rewardBeforeClose);
        Use(1.0, 0.0, 3.0, rewardBeforeClose);
        EventLog log;
        RewardedAd ad("");
        Listen(ad, log);
        ad.LoadAd(AdRequest::Builder().Build());
        ASSERT_TRUE(RunUntil([&] { return ad.IsLoaded(); }));
        ad.Show();
        // Half a second before the end of a three second video: it must still be showing and must
        // not have paid.
        harness.RunSeconds(2.5f);
        EXPECT_TRUE(MobileAds::adShowing());
        EXPECT_FALSE(log.Has("earned"));
        // The four are loaded, opening and the last two in either order. Asserted, because the
        // indexes 2 and 3 below need that many entries.
        ASSERT_TRUE(RunUntil([&] { return log.events().size() == 4; }, 1.0f));
        const auto events = log.events();
        EXPECT_EQ(events[2], rewardBeforeClose ? "earned" : "closed");
        EXPECT_EQ(events[3], rewardBeforeClose ? "closed" : "earned");
    }

    // Closed before its end, it pays nothing.
    EventLog early;
    // Still uses the settings of the loop's last pass: three seconds of play, with the reward
    // after the close.
    RewardedAd ad("");
    Listen(ad, early);
    ad.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(RunUntil([&] { return ad.IsLoaded(); }));
    ad.Show();
    harness.RunSeconds(1.0f);
    EXPECT_TRUE(MobileAds::CloseShownAd());
    // One second watched plus these three goes past the point where the video would have ended, so
    // a reward still tied to the clock would show up in the log.
    harness.RunSeconds(3.0f);
    Drain();
    EXPECT_EQ(early.events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdsTest, AVideoThatIsNotLoadedFailsToShowAndNothingIsOnTheScreen) {
    Use(0.0, 0.0, 2.0);
    EventLog log;
    RewardedAd ad("");
    Listen(ad, log);
    // Asked for before any load, and again below after a load that did not fill: both are refused
    // with the same message.
    ad.Show();
    ad.LoadAd(AdRequest::Builder().Build());
    // Two events are due by now: the refused Show() and the load without a fill.
    ASSERT_TRUE(RunUntil([&] { return log.events().size() == 2; }));
    ad.Show();
    harness.RunFrames(2);
    EXPECT_FALSE(MobileAds::adShowing());
    EXPECT_FALSE(MobileAds::CloseShownAd());
    Drain();
    EXPECT_EQ(log.events(), (std::vector<std::string>{"show failed:The ad is not ready.", "failed:No fill.",
                                                      "show failed:The ad is not ready."}));
}

// Only one advert covers the screen: the second, of either kind, is refused with an event,
// as is an interstitial that is not loaded.
TEST_F(AdsTest, AnAdvertAskedForWhileAnotherCoversTheScreenFailsToShow) {
    Use(1.0, 0.0, 2.0);
    EventLog pageLog, videoLog;
    InterstitialAd page("");
    RewardedAd video("");
    Listen(page, pageLog);
    Listen(video, videoLog);
    page.Show();
    page.LoadAd(AdRequest::Builder().Build());
    video.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(RunUntil([&] { return page.IsLoaded() && video.IsLoaded(); }));
    // The video goes first and takes the screen, so it is the loaded page that gets refused.
    video.Show();
    page.Show();
    harness.RunFrames(1);
    EXPECT_TRUE(MobileAds::adShowing());
    EXPECT_TRUE(page.IsLoaded()) << "a refused advert stays loaded";
    ASSERT_TRUE(RunUntil([&] { return videoLog.Has("closed"); }, 3));
    // Shows without another load, because the refusal left the page loaded.
    page.Show();
    harness.RunFrames(1);
    // The video was used up by being shown. Loaded again, its next Show() is refused for the
    // covered screen and not for being unready.
    video.LoadAd(AdRequest::Builder().Build());
    harness.RunFrames(1);
    video.Show();
    Drain();
    // Ends with "opening" and no "closed": the page is still on the screen when the events are
    // drained.
    EXPECT_EQ(pageLog.events(), (std::vector<std::string>{"show failed:The ad is not ready.", "loaded",
                                                          "show failed:Another ad is showing.", "opening"}));
    EXPECT_EQ(videoLog.events().back(), "show failed:Another ad is showing.");
}

// Headless, frames come much faster than a busy machine schedules the worker: a run's
// events must still arrive in the frame that raised them, so that two runs see the same.
TEST_F(AdsTest, HeadlessAnEventArrivesInTheFrameThatRaisedItThoughTheWorkerIsSlow) {
    Use(1.0, 0.0, 2.0);
    EventLog log;
    BannerView banner("", AdSize::Banner(), AdPosition::Bottom);
    banner.OnAdLoaded.AddListener([&log] {
        // Makes the listener slower than a headless frame. If the frame did not wait for it, the
        // log would still be empty at the check.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.Add("loaded");
    });
    harness.RunFrames(3);  // the banner's first frames lay out its strip, which takes a while
    banner.LoadAd(AdRequest::Builder().Build());
    // Exactly one frame, and no RunUntil, since waiting longer would hide an event that came late.
    harness.RunFrames(1);
    EXPECT_EQ(log.events(), std::vector<std::string>{"loaded"});
}

TEST_F(AdsTest, ADestroyedAdvertRaisesNothingEvenWhatWasAlreadyOnItsWay) {
    Use(1.0, 0.0, 2.0);
    // Hold the worker, so that the load's event waits behind this call.
    std::atomic<bool> release{false};
    // The callback spins on the worker until released. It holds the flag by reference, so the flag
    // must outlive the call; the drain at the end sees to that.
    MobileAds::Initialize([&release](const InitializationStatus&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EventLog log;
    {
        RewardedAd ad("");
        Listen(ad, log);
        ad.LoadAd(AdRequest::Builder().Build());
        harness.RunFrames(2);
        // True although the worker is held and "loaded" has not been heard: the state does not
        // wait for the event to be delivered.
        ASSERT_TRUE(ad.IsLoaded());
        ad.Show();
        harness.RunFrames(1);
        ASSERT_TRUE(MobileAds::adShowing());
    }  // the object goes with its events queued
    harness.RunFrames(1);
    EXPECT_FALSE(MobileAds::adShowing()) << "a destroyed advert leaves the screen";
    // Released only after the advert is gone, so the worker reaches its queued events when there
    // is no advert left to raise them.
    release = true;
    Drain();
    EXPECT_TRUE(log.events().empty());
}

TEST_F(AdsTest, ALoadedBannerIsAStripAtTheBottomOfItsSizeUntilHidden) {
    const float scale = MobileAds::Utils::GetDeviceScale();
    const int width = static_cast<int>(MobileAds::Utils::GetDeviceSafeWidth() / scale);
    EXPECT_EQ(width, 360);
    const AdSize size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
    EXPECT_EQ(size.height, 56);
    // A narrow and a very wide strip, either side of the 56 for a width of 360: 100 still gets 50,
    // and 2000 gets no more than 90.
    EXPECT_EQ(AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(100).height, 50);
    EXPECT_EQ(AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(2000).height, 90);

    Use(1.0, 0.5, 2.0);
    EventLog log;
    BannerView banner("", size, AdPosition::Bottom);
    Listen(banner, log);
    banner.LoadAd(AdRequest::Builder().Build());
    // Two frames are much shorter than the half second load, so the strip may not be there yet.
    harness.RunFrames(2);
    EXPECT_FALSE(Shown("AdOverlay/AdBanner"));
    ASSERT_TRUE(RunUntil([&] { return log.Has("loaded"); }));
    harness.RunFrames(1);
    ASSERT_TRUE(Shown("AdOverlay/AdBanner"));
    const Engine::Rect strip = harness.FindEndingWith("AdBanner")->GetComponent<Engine::RectTransform>()->screenRect();
    EXPECT_NEAR(strip.y, 0, 0.5);
    EXPECT_NEAR(strip.width, 640, 0.5);
    // Sizes are in device-independent units and the strip in pixels: 640 pixels for 360 units is a
    // scale of about 1.78, so 56 becomes about 100.
    EXPECT_NEAR(strip.height, 56 * scale, 1.0);
    // Drawn over whatever the game draws there.
    const Engine::Color drawn = harness.Pixel(5, 5);
    EXPECT_GT(drawn.g, drawn.r);

    banner.Hide();
    harness.RunFrames(1);
    EXPECT_FALSE(Shown("AdOverlay/AdBanner"));
    // Hiding keeps the advert, so it comes back with no second load.
    banner.Show();
    harness.RunFrames(1);
    EXPECT_TRUE(Shown("AdOverlay/AdBanner"));
    banner.Destroy();
    harness.RunFrames(1);
    EXPECT_FALSE(Shown("AdOverlay/AdBanner"));
}

} // namespace
