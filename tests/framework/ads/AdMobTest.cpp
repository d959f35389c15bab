// The advert manager over the SDK stand-in: its start-up, the game's callbacks delivered
// on the main thread whatever order the SDK's events come in, the interstitial rules
// (while showing, the interval, resume), the ad-free setting, and a manager that goes
// while events are still on their way.
#include "framework/ads/AdMob.h"

#include "engine/ads/MobileAds.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "save/PlayerPrefsEx.h"
#include "support/RunUntil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using Client::Framework::Ads::AdMob;
using Engine::Ads::MobileAds;

class AdMobTest : public Testing::EngineTest {
protected:
    AdMobTest() {
        PlayerPrefsEx::Reset();
        Use(1.0);
    }
    // The manager lives in the world, so clearing the world first means it is gone before the SDK
    // stops. Tests that start a second manager midway follow the same order.
    ~AdMobTest() override {
        harness.world().Clear();
        MobileAds::Shutdown();
    }

    // A fill of 1.0 lets every request load and 0.0 none; play is how long a shown advert runs, in
    // seconds. The values are matched to the SDK's settings by position, so their order matters.
    static void Use(double fill, double play = 2.0, bool rewardBeforeClose = true) {
        MobileAds::SetEnvironment({"", fill, 0.0, play, rewardBeforeClose});
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        return Testing::RunUntil(harness, done, seconds);
    }
    // Started, with whatever the fill rate gives loaded.
    AdMob& Started() {
        AdMob& ads = AdMob::Instance();
        ads.Initialize();
        EXPECT_TRUE(RunUntil([&] { return ads.step == AdMob::Step::Ready; }));
        // Waits for both kinds to leave Loading by success or by failure, so a fill of 0.0 ends
        // the wait too.
        RunUntil([&] {
            return ads.interstitialState != AdMob::InterstitialState::Loading &&
                   ads.rewardState != AdMob::RewardState::Loading;
        });
        return ads;
    }
    // Records the one answer a callback may give.
    struct Answer {
        // Empty until the callback runs, so comparing it with true or with false fails if no
        // answer came.
        std::optional<bool> value;
        int count = 0;
        // The lambda holds the address of this Answer, which must therefore still exist whenever
        // the callback is called.
        std::function<void(bool)> Callback() {
            return [this](bool result) {
                value = result;
                ++count;
            };
        }
    };

    Engine::Harness harness;
};

TEST_F(AdMobTest, StartUpBringsTheSdkUpOnceAndLoadsTheThreeAdverts) {
    Testing::ConsoleCapture console;
    AdMob& ads = Started();
    EXPECT_TRUE(console.Contains("AdMob.Initialize"));
    EXPECT_TRUE(console.Contains("Adapter: com.google.android.gms.ads.MobileAds is initialized."));
    EXPECT_TRUE(console.Contains("AdMob.RequestInterstitial"));
    EXPECT_TRUE(console.Contains("Requesting App OpenAd."));
    EXPECT_TRUE(Engine::Ads::HouseAdsMediation::initialized());
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardReady());
    // Started waits only for the interstitial and the video, so the banner needs its own wait, and
    // its pointer is tested before use.
    ASSERT_TRUE(RunUntil([&] { return ads.banner && ads.banner->visible(); }));
    ads.ShowBanner(false);
    EXPECT_FALSE(ads.banner->visible());
    ads.ShowBanner(true);
    EXPECT_TRUE(ads.banner->visible());

    console.Clear();
    // The console was cleared just before, so an adapter line found after these frames could only
    // come from a second start.
    ads.Initialize();
    harness.RunFrames(30);
    EXPECT_FALSE(console.Contains("Adapter:")) << "the SDK starts once";
}

TEST_F(AdMobTest, AWatchedVideoPaysOutWhicheverOfEarnedAndClosedComesFirst) {
    for (bool rewardBeforeClose : {true, false}) {
        SCOPED_TRACE(rewardBeforeClose);
        // Has to be set before Started, and the world and SDK are taken down at the end of each
        // round so that the second order begins with a new manager.
        Use(1.0, 1.0, rewardBeforeClose);
        AdMob& ads = Started();
        ASSERT_TRUE(ads.IsRewardReady());
        Answer answer;
        ads.ShowReward(answer.Callback());
        EXPECT_TRUE(ads.IsRewardShow());
        ASSERT_TRUE(RunUntil([&] { return answer.count > 0; }, 3));
        EXPECT_EQ(answer.value, true);
        // Both events end in the same callback; the extra half second would show a second answer
        // from the later one.
        harness.RunSeconds(0.5f);
        EXPECT_EQ(answer.count, 1);
        EXPECT_TRUE(RunUntil([&] { return ads.IsRewardReady(); })) << "the next video is loaded";
        harness.world().Clear();
        MobileAds::Shutdown();
    }
}

TEST_F(AdMobTest, AVideoClosedEarlyOrNotLoadedReportsFalseAfterALittleWhile) {
    Use(1.0, 5.0);
    AdMob& ads = Started();
    Answer early;
    ads.ShowReward(early.Callback());
    harness.RunSeconds(1.0f);
    // The video would run for 5 seconds and is closed after 1, so no reward was earned and the
    // answer is false.
    ASSERT_TRUE(MobileAds::CloseShownAd());
    ASSERT_TRUE(RunUntil([&] { return early.count > 0; }));
    EXPECT_EQ(early.value, false);

    harness.world().Clear();
    MobileAds::Shutdown();
    Use(0.0);
    AdMob& empty = Started();
    EXPECT_FALSE(empty.IsRewardReady());
    Answer none;
    empty.ShowReward(none.Callback());
    // With no video loaded the answer is delayed: none after three frames, false by the eighth.
    harness.RunFrames(3);
    EXPECT_EQ(none.count, 0) << "the answer waits just over a tenth of a second";
    harness.RunFrames(5);
    EXPECT_EQ(none.value, false);
}

TEST_F(AdMobTest, AnInterstitialAnswersTrueWhenClosedAndACallWhileItShowsIsIgnored) {
    AdMob& ads = Started();
    Answer shown, ignored;
    ads.ShowInterstitial(shown.Callback(), true);
    EXPECT_TRUE(ads.IsInterstitialShow());
    ads.ShowInterstitial(ignored.Callback(), true);
    ASSERT_TRUE(RunUntil([&] { return shown.count > 0; }, 4));
    EXPECT_EQ(shown.value, true);
    // The callbacks get one more second, so a late second answer or a late one for the ignored
    // call would be counted.
    harness.RunSeconds(1.0f);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(ignored.count, 0) << "never stored, never called";
    EXPECT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); })) << "the next one is loaded";
}

// Only one advert covers the screen: the other, refused by the SDK, is answered false and
// its kind asked for again, so that the next one can show.
TEST_F(AdMobTest, AnAdvertRefusedWhileTheOtherKindCoversTheScreenAnswersFalseAndLoadsAgain) {
    // The 3 seconds of play matter: the refused advert has to answer within 1 second, while the
    // first is still on the screen, so its false can't come from the first one ending.
    Use(1.0, 3.0);
    AdMob& ads = Started();
    Answer video, page;
    ads.ShowReward(video.Callback());
    harness.RunFrames(1);
    ads.ShowInterstitial(page.Callback(), true);
    ASSERT_TRUE(RunUntil([&] { return page.count > 0; }, 1));
    EXPECT_EQ(page.value, false);
    EXPECT_FALSE(ads.IsInterstitialShow());
    EXPECT_TRUE(ads.IsRewardShow()) << "the video plays on";
    ASSERT_TRUE(RunUntil([&] { return video.count > 0; }, 4));
    EXPECT_EQ(video.value, true);
    // Both kinds have to load again, the video because it was used up and the interstitial because
    // it was refused.
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady() && ads.IsRewardReady(); }));

    // The same with the roles exchanged: the interstitial covers the screen and the video is
    // refused.
    Answer shown, refused;
    ads.ShowInterstitial(shown.Callback(), true);
    harness.RunFrames(1);
    ads.ShowReward(refused.Callback());
    ASSERT_TRUE(RunUntil([&] { return refused.count > 0; }, 1));
    EXPECT_EQ(refused.value, false);
    EXPECT_TRUE(ads.IsInterstitialShow());
    ASSERT_TRUE(RunUntil([&] { return shown.count > 0; }, 4));
    EXPECT_EQ(shown.value, true);
    EXPECT_TRUE(RunUntil([&] { return ads.IsRewardReady(); })) << "a new video is loaded";
}

TEST_F(AdMobTest, WithoutALoadedInterstitialTheAnswerIsFalseAtOnceAndTheNextOneIsAskedFor) {
    Use(0.0);
    AdMob& ads = Started();
    EXPECT_EQ(ads.interstitialState, AdMob::InterstitialState::LoadFailed);
    Answer answer;
    ads.ShowInterstitial(answer.Callback(), true);
    // No frame has run since the call, so the answer was given inside ShowInterstitial, unlike the
    // delayed one of ShowReward.
    EXPECT_EQ(answer.value, false);
    EXPECT_FALSE(MobileAds::adShowing());
    // The failed call itself starts the next load.
    EXPECT_EQ(ads.interstitialState, AdMob::InterstitialState::Loading);
    Use(1.0);
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); }));
    Answer next;
    ads.ShowInterstitial(next.Callback(), true);
    EXPECT_TRUE(ads.IsInterstitialShow());
    // The manager counts the advert as showing from the call on; the SDK's own flag is read only
    // after a frame.
    harness.RunFrames(1);
    EXPECT_TRUE(MobileAds::adShowing());
}

TEST_F(AdMobTest, AnUnforcedInterstitialWaitsItsIntervalAndAForcedOneDoesNot) {
    AdMob& ads = Started();
    Answer first;
    ads.ShowInterstitial(first.Callback(), false);
    ASSERT_TRUE(RunUntil([&] { return first.count > 0; }, 4));
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); }));
    Answer tooSoon;
    // The wait above made sure that an advert is loaded, so false here is due to the interval. The
    // forced call that follows shows that same advert.
    ads.ShowInterstitial(tooSoon.Callback(), false);
    EXPECT_EQ(tooSoon.value, false);
    Answer forced;
    ads.ShowInterstitial(forced.Callback(), true);
    EXPECT_TRUE(ads.IsInterstitialShow());

    // Zero does not switch the interval off; it still reads 120 afterwards.
    ads.SetIntersitialInterval(0);
    EXPECT_EQ(ads.InterstitialInterval, 120);
}

TEST_F(AdMobTest, ResumingWhileAnInterstitialShowsTakesItAsClosed) {
    // With 60 seconds of play the advert can't end by itself in this test, so only the resume can
    // close it.
    Use(1.0, 60.0);
    AdMob& ads = Started();
    Answer answer;
    ads.ShowInterstitial(answer.Callback(), true);
    harness.RunFrames(2);
    ASSERT_TRUE(MobileAds::adShowing());
    harness.runtime().loop().SetPaused(true);
    harness.runtime().loop().SetPaused(false);
    EXPECT_FALSE(MobileAds::adShowing());
    // Closing and asking for the next advert happen within the resume itself, while the game's
    // callback waits for the next frame.
    EXPECT_EQ(ads.interstitialState, AdMob::InterstitialState::Loading);
    EXPECT_EQ(answer.count, 0);
    harness.RunFrames(1);
    EXPECT_EQ(answer.value, true);
}

TEST_F(AdMobTest, AdFreeHidesTheBannerRefusesInterstitialsAndRewardsWithoutAVideo) {
    Testing::ConsoleCapture console;
    // Stored before Started, so the manager already comes up ad-free.
    PlayerPrefsEx::SetString("RemoveAd", "RemoveAd");
    // Nothing can load, so IsRewardReady being true below comes from the setting and not from a
    // video.
    Use(0.0);
    AdMob& ads = Started();
    ads.ShowBanner(true);
    EXPECT_FALSE(ads.banner && ads.banner->visible());
    Answer interstitial;
    ads.ShowInterstitial(interstitial.Callback(), true);
    EXPECT_EQ(interstitial.value, false);
    EXPECT_TRUE(console.Contains("ShowInterstitial : removeAds"));

    EXPECT_TRUE(ads.IsRewardReady());
    Answer reward;
    ads.ShowReward(reward.Callback());
    // The reward without a video is delayed as well: nothing after 0.4 seconds, then true within
    // another second.
    harness.RunSeconds(0.4f);
    EXPECT_EQ(reward.count, 0);
    ASSERT_TRUE(RunUntil([&] { return reward.count > 0; }, 1));
    EXPECT_EQ(reward.value, true);
    EXPECT_FALSE(MobileAds::adShowing()) << "no video was played";
}

TEST_F(AdMobTest, AManagerThatGoesWhileEventsAreOnTheirWayHearsNone) {
    AdMob& ads = Started();
    // Hold the SDK's worker so that the video's events wait behind it.
    std::atomic<bool> release{false};
    // The callback blocks until release is set. The flag is atomic because the worker reads it
    // while the main thread writes it.
    MobileAds::Initialize([&release](const Engine::Ads::InitializationStatus&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ads.ShowReward([](bool) { ADD_FAILURE() << "a gone manager answered"; });
    // Longer than the 2 seconds a video plays by default, so its events are already due, but still
    // held up, when the world is cleared.
    harness.RunSeconds(2.5f);
    harness.world().Clear();
    // Released only after the manager is gone, so the waiting events run without it. The last
    // frames then deliver whatever was posted to the main thread.
    release = true;
    MobileAds::Shutdown();
    harness.RunFrames(2);
}

} // namespace
