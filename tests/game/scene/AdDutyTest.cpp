// The main scene's advert duties with the advert layer in the loop: the interstitial
// countdown and its 0.1 mm for every pet, the video button and its 1 mm, the ad-free
// setting, and answers that come after their scene has gone.
#include "MainSceneFixture.h"
#include "support/RunUntil.h"

#include "game/model/GameConfig.h"

#include "framework/ads/AdMob.h"
#include "framework/core/Utility.h"

#include "engine/ads/AdOverlay.h"
#include "engine/ads/MobileAds.h"
#include "engine/ui/RectTransform.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Client::Framework::Ads::AdMob;
using Client::Game::Model::CharactorParamModel;
using Client::Game::Model::GameConfig;
using Engine::Ads::MobileAds;

// Compared with the whole dialog text, so both have to match the scene's wording to the character.
constexpr const char* kGrown = "リスが1mm成長しました！";
constexpr const char* kFailed = "動画の再生に失敗しました";

// Fixture for the main scene with simulated adverts. Tests choose how adverts behave, start the
// scene with two pets, move the clock to the second they need, and read the result from the saved
// heights and the stored times.
class AdDutyTest : public Testing::MainSceneTest {
protected:
    explicit AdDutyTest(bool drawEveryFrame = true) : MainSceneTest(drawEveryFrame) { Use(1.0, 1.0); }
    ~AdDutyTest() override {
        // The scene's objects go first, while the advert layer they use still exists.
        harness.world().Clear();
        MobileAds::Shutdown();
    }

    // `fill` decides whether a request gets an advert, 1.0 for yes and 0.0 for none, and `play` is
    // how many seconds a shown one runs. Tests that need other values set them before the scene
    // starts.
    static void Use(double fill, double play) { MobileAds::SetEnvironment({"", fill, 0.0, play, true}); }

    // Two pets and the scene started, its message closed.
    void StartWithTwoPets(std::int32_t firstHeight = 1200000) {
        // The pets have to be in the store before Start, which builds the scene from it.
        StorePet(0, firstHeight, GameConfig::HUNGRY_MAX_GAUGE, 0);
        StorePet(1, 1500000, GameConfig::HUNGRY_MAX_GAUGE, 0);
        Start();
        CloseMessage();
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        return Testing::RunUntil(harness, done, seconds);
    }
    // Reads the saved record and not the scene's pet, so growth counts here once it has been
    // stored.
    static std::int32_t StoredHeight(std::int32_t id) { return CharactorParamModel::Load(id).value().height; }
    // Moves the clock to `second` and runs the frame that notices it.
    void GoTo(std::int64_t second) {
        // The clock jumps and a single frame follows, so the seconds in between are never drawn or
        // counted down. Tests that need to see each second use RunSeconds.
        Engine::Clock::Main().Advance(static_cast<double>(second - Now()));
        harness.RunFrames(1);
    }
    // The second the running countdown began at; the advert is due 180 seconds later.
    std::int64_t CountdownStart() { return Client::Framework::Utility::FromStoredTime(Scene().AdInterTime()); }

    // The pixels of a picture file within the area (pixels, from the top left) for which
    // `counts(r, g, b)` holds; -1 when the file can't be read.
    static int CountPixels(const std::filesystem::path& file, Engine::Rect area,
                           const std::function<bool(int, int, int)>& counts) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!loaded) return -1;
        // One fixed format makes the first three bytes of each pixel red, green and blue, whatever
        // the file was saved as. The loaded surface is freed before the result is checked, so a
        // failed conversion doesn't leak it.
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!picture) return -1;
        int found = 0;
        // The area is cut to the picture, so a box partly outside it is counted as far as it
        // reaches, and one wholly outside gives 0.
        const int left = std::max(0, static_cast<int>(area.x)), top = std::max(0, static_cast<int>(area.y));
        const int right = std::min(picture->w, static_cast<int>(area.x + area.width));
        const int bottom = std::min(picture->h, static_cast<int>(area.y + area.height));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                // Rows are `pitch` bytes apart, which can be more than the width times 4.
                const auto* pixel = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
                found += counts(pixel[0], pixel[1], pixel[2]) ? 1 : 0;
            }
        SDL_FreeSurface(picture);
        return found;
    }
    // The banner's green, nearly, along the bottom of the picture, where the banner shows.
    static int BannerPixels(const std::filesystem::path& file) {
        // The lowest tenth of the screen: on a picture 568 pixels high, the rows from 511 down.
        const auto height = static_cast<float>(SmallScreen().height);
        const Engine::Rect strip{0, height * 0.9f, static_cast<float>(SmallScreen().width), height * 0.1f};
        return CountPixels(file, strip, [](int r, int g, int b) {
            return std::abs(r - 107) <= 6 && std::abs(g - 158) <= 6 && std::abs(b - 64) <= 6;
        });
    }
};

TEST_F(AdDutyTest, TheCountdownShowsFiveToZeroAndTheAdvertIsAskedForInTheSecondOfZero) {
    StartWithTwoPets();
    // The advert has to be loaded before the clock jumps, or there might be none to show at zero.
    ASSERT_TRUE(RunUntil([] { return AdMob::Instance().IsInterstitialReady(); }));
    const std::int64_t start = CountdownStart();
    EXPECT_LE(Now() - start, 3);
    // Six seconds are left here, one too early for the text.
    GoTo(start + 174);
    EXPECT_EQ(TextOf("InterText"), "");
    for (int left = 5; left >= 0; --left) {
        // Each pass moves on by one second: 175 after the start reads five left, 180 reads zero,
        // and only then is the interstitial asked for.
        harness.RunSeconds(1.0f);
        SCOPED_TRACE(left);
        EXPECT_EQ(Now(), start + 180 - left);
        EXPECT_EQ(TextOf("InterText"), "あと" + std::to_string(left) + "秒で広告が入ります");
        EXPECT_EQ(AdMob::Instance().IsInterstitialShow(), left == 0);
    }
    EXPECT_TRUE(MobileAds::adShowing());
}

TEST_F(AdDutyTest, EachInterstitialShownOrNotGrowsEveryPetByATenthOfAMillimetreAndRestartsTheCountdown) {
    // With fill 1.0 an advert is shown at zero; with 0.0 there is none. Growth and restart must be
    // the same in both rounds.
    for (double fill : {1.0, 0.0}) {
        SCOPED_TRACE(fill);
        Use(fill, 1.0);
        StartWithTwoPets();
        harness.RunSeconds(0.5f);
        const std::int32_t before[] = {StoredHeight(0), StoredHeight(1)};
        const std::int64_t due = CountdownStart() + 180;
        GoTo(due);
        EXPECT_EQ(MobileAds::adShowing(), fill > 0);
        // Three seconds are enough for the one-second advert to run and close before the growth is
        // saved.
        ASSERT_TRUE(RunUntil([&] { return StoredHeight(0) != before[0]; }, 3));
        EXPECT_EQ(StoredHeight(0), before[0] + GameConfig::HEIGHT_UNIT / 100);
        EXPECT_EQ(StoredHeight(1), before[1] + GameConfig::HEIGHT_UNIT / 100);
        // The new countdown is dated from the due second and not from the payout, so the time the
        // advert spent on the screen doesn't push the next one back.
        EXPECT_EQ(CountdownStart(), due) << "from the second the countdown reached zero";
        harness.RunSeconds(1.0f);
        EXPECT_EQ(TextOf("InterText"), "");
        EXPECT_EQ(StoredHeight(0), before[0] + GameConfig::HEIGHT_UNIT / 100) << "once";
        // The next game starts from an empty store.
        harness.world().Clear();
        MobileAds::Shutdown();
        PlayerPrefsEx::Reset();
        Client::Framework::Boot::ResetProcess();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
    }
}

TEST_F(AdDutyTest, WatchingAVideoFromTheMovieButtonGrowsEveryPetByOneMillimetreUpToTheLargestHeight) {
    // 1 mm is more than the 500 left to this pet, so its growth must stop at the largest height.
    // The second pet has room and gets the full amount, which shows that the limit applies to each
    // pet by itself.
    StartWithTwoPets(GameConfig::MAX_HEIGHT - 500);  // 99.995 cm
    ASSERT_TRUE(RunUntil([&] { return Shown("MovieButton"); }, 5));
    const std::int32_t second = StoredHeight(1);
    Click("MovieButton", 0.1f);
    EXPECT_TRUE(Shown("AdOverlay/AdFullScreen")) << "the video covers the screen";
    ASSERT_TRUE(RunUntil([&] { return Message() == kGrown && Shown("MessageDialog"); }, 3));
    EXPECT_EQ(StoredHeight(0), GameConfig::MAX_HEIGHT);
    EXPECT_EQ(StoredHeight(1), second + GameConfig::HEIGHT_UNIT / 10);
    EXPECT_FALSE(Shown("AdOverlay/AdFullScreen"));

    // The button stays hidden for 600 seconds after the payout.
    const std::int64_t paid = Client::Framework::Utility::FromStoredTime(Scene().AdMovieTime());
    EXPECT_LE(Now() - paid, 1);
    harness.RunSeconds(2.0f);
    EXPECT_FALSE(Shown("MovieButton"));
    // The limit itself still counts as waiting: hidden at 600 seconds, back at 601.
    GoTo(paid + 600);
    EXPECT_FALSE(Shown("MovieButton"));
    GoTo(paid + 601);
    EXPECT_TRUE(Shown("MovieButton"));
}

TEST_F(AdDutyTest, AVideoClosedBeforeItsEndGrowsNothingAndSaysSo) {
    Use(1.0, 5.0);
    StartWithTwoPets();
    ASSERT_TRUE(RunUntil([&] { return Shown("MovieButton"); }, 5));
    const std::int32_t before = StoredHeight(0);
    // The video is set to run 5 seconds and is closed after about one, so no reward is due.
    Click("MovieButton", 1.0f);
    ASSERT_TRUE(MobileAds::CloseShownAd());
    ASSERT_TRUE(RunUntil([&] { return Message() == kFailed && Shown("MessageDialog"); }, 3));
    EXPECT_EQ(StoredHeight(0), before);
    // A payout would store its time here and start the 600-second wait; zero means no wait was
    // begun.
    EXPECT_EQ(Scene().AdMovieTime(), 0) << "the button may come back at once";
}

TEST_F(AdDutyTest, AVideoThatEndsWhileAMessageIsOpenStillGrowsThePetsAndLeavesTheMessage) {
    StartWithTwoPets();
    ASSERT_TRUE(RunUntil([&] { return Shown("MovieButton"); }, 5));
    const std::int32_t before = StoredHeight(1);
    Click("MovieButton", 0.1f);
    // The message opens while the one-second video is still playing, so the payout finds the
    // dialog taken.
    Scene().ShowCurrentMessage("べつのお知らせ");
    // Waits on the saved height, since the usual growth message isn't expected to appear.
    ASSERT_TRUE(RunUntil([&] { return StoredHeight(1) != before; }, 3));
    EXPECT_EQ(StoredHeight(1), before + GameConfig::HEIGHT_UNIT / 10);
    // Leaves time for a late growth message, which must not replace the open one.
    harness.RunSeconds(0.5f);
    EXPECT_EQ(Message(), "べつのお知らせ");
}

// The countdown runs out while the video covers the screen: the interstitial it asks for is
// refused, counted as not shown, and the countdown starts again for the next one.
TEST_F(AdDutyTest, AVideoOpenedJustBeforeTheCountdownEndsLeavesTheCountdownAndTheNextAdvertInPlace) {
    Use(1.0, 5.0);
    StartWithTwoPets();
    ASSERT_TRUE(RunUntil([&] { return Shown("MovieButton") && AdMob::Instance().IsInterstitialReady(); }, 5));
    const std::int32_t before = StoredHeight(0);
    const std::int64_t start = CountdownStart();
    // Three seconds before zero: a video of five seconds opened now is still playing when the
    // countdown runs out.
    GoTo(start + 177);
    Click("MovieButton", 0.1f);
    ASSERT_TRUE(AdMob::Instance().IsRewardShow());
    GoTo(start + 180);
    ASSERT_TRUE(RunUntil([&] { return CountdownStart() == start + 180; }, 1)) << "the countdown starts again";
    // The refused interstitial pays its 0.1 mm at once, while the video's 1 mm has to wait until
    // it has been watched.
    EXPECT_EQ(StoredHeight(0), before + GameConfig::HEIGHT_UNIT / 100);
    EXPECT_TRUE(AdMob::Instance().IsRewardShow()) << "the video plays on";
    ASSERT_TRUE(RunUntil([&] { return Message() == kGrown && Shown("MessageDialog"); }, 5));
    EXPECT_EQ(StoredHeight(0), before + GameConfig::HEIGHT_UNIT / 100 + GameConfig::HEIGHT_UNIT / 10);
    CloseMessage();

    // 175 seconds into the second countdown, so five are left.
    GoTo(start + 180 + 175);
    EXPECT_EQ(TextOf("InterText"), "あと5秒で広告が入ります");
    EXPECT_TRUE(Shown("InterText"));
    GoTo(start + 360);
    ASSERT_TRUE(RunUntil([] { return MobileAds::adShowing(); }, 1));
    EXPECT_TRUE(AdMob::Instance().IsInterstitialShow());
    // The restart is held back until the five-second advert has closed, hence the wait of up to 7
    // seconds, but it is still dated from second 360.
    ASSERT_TRUE(RunUntil([&] { return CountdownStart() == start + 360; }, 7)) << "paid once it has closed";
    EXPECT_FALSE(MobileAds::adShowing());
    // Two interstitials at 0.1 mm and one video at 1 mm: 1.2 mm in all.
    EXPECT_EQ(StoredHeight(0), before + 2 * (GameConfig::HEIGHT_UNIT / 100) + GameConfig::HEIGHT_UNIT / 10);
}

TEST_F(AdDutyTest, AdFreeOffersTheVideoButtonWithoutAVideoAndSkipsTheInterstitials) {
    // No advert can be had at all, so the button and the growth below can't come from a loaded
    // video.
    Use(0.0, 1.0);
    PlayerPrefsEx::SetString("RemoveAd", "RemoveAd");
    StartWithTwoPets();
    harness.RunSeconds(1.0f);
    ASSERT_TRUE(Shown("MovieButton"));
    const std::int32_t before = StoredHeight(0);
    Click("MovieButton", 0.1f);
    EXPECT_FALSE(MobileAds::adShowing());
    ASSERT_TRUE(RunUntil([&] { return Message() == kGrown; }, 2));
    EXPECT_EQ(StoredHeight(0), before + GameConfig::HEIGHT_UNIT / 10);
    CloseMessage();

    // The single frame that GoTo runs is enough: with no advert to wait for, the growth is saved
    // in the frame that reaches zero.
    GoTo(CountdownStart() + 180);
    EXPECT_FALSE(MobileAds::adShowing());
    EXPECT_EQ(StoredHeight(0), before + GameConfig::HEIGHT_UNIT / 10 + GameConfig::HEIGHT_UNIT / 100);
    // Holds both when no banner was made and when there is one that stays hidden.
    EXPECT_FALSE(AdMob::Instance().banner && AdMob::Instance().banner->visible());
}

TEST_F(AdDutyTest, AVideoThatEndsAfterItsSceneWasReloadedReachesNoScene) {
    Use(1.0, 3.0);
    StartWithTwoPets();
    ASSERT_TRUE(RunUntil([&] { return Shown("MovieButton"); }, 5));
    Click("MovieButton", 0.1f);
    ASSERT_TRUE(MobileAds::adShowing());
    // The scene that asked for the three-second video is replaced while it plays, so its answer
    // comes when that scene is gone.
    harness.world().LoadScene("MainScene");
    harness.RunSeconds(1.0f);
    // Read once the new scene has had a second to start, so that anything its start does to the
    // heights isn't taken for a reward.
    const std::int32_t settled = StoredHeight(0);
    // With the second before, four seconds have passed, so the three-second video has ended.
    harness.RunSeconds(3.0f);
    EXPECT_FALSE(MobileAds::adShowing());
    EXPECT_EQ(StoredHeight(0), settled);
    EXPECT_NE(Message(), kGrown);
}

TEST_F(AdDutyTest, TheCountdownReadsOnTheSkyAndHidesWhileTheAdvertIsOnTheScreen) {
    Use(1.0, 30.0);  // the advert stays until it is closed
    StartWithTwoPets();
    ASSERT_TRUE(RunUntil([] { return AdMob::Instance().IsInterstitialReady(); }));
    const std::int64_t start = CountdownStart();
    GoTo(start + 177);
    harness.RunFrames(2);
    ASSERT_EQ(TextOf("InterText"), "あと3秒で広告が入ります");
    ASSERT_TRUE(Shown("InterText"));
    // The text's box on the screen: the pale sky, with white letters that need a dark edge.
    Engine::Rect area = Object("InterText")->GetComponent<Engine::RectTransform>()->screenRect();
    // Turns a box measured from the bottom of the screen into one measured from the top, as
    // CountPixels needs: on a screen 568 high, y 500 with height 20 becomes 568 - 520 = 48.
    area.y = static_cast<float>(SmallScreen().height) - (area.y + area.height);
    // Dark means the three channels average below 90, which neither the pale sky nor the white
    // letters reach.
    const auto dark = [](int r, int g, int b) { return r + g + b < 3 * 90; };
    const auto shot = persistentData / "countdown.png";
    ASSERT_TRUE(harness.Capture(shot));
    EXPECT_GT(CountPixels(shot, area, dark), 100) << "the white text has a dark outline";

    GoTo(start + 180);
    ASSERT_TRUE(RunUntil([] { return MobileAds::adShowing(); }, 2));
    harness.RunFrames(1);
    // The label keeps its text while the advert is up and is hidden as an object, so text and
    // visibility are checked apart.
    EXPECT_EQ(TextOf("InterText"), "あと0秒で広告が入ります");
    EXPECT_FALSE(Shown("InterText")) << "not over the advert";
    harness.RunSeconds(1.5f);
    EXPECT_FALSE(Shown("InterText"));

    // With a play time of 30 seconds the advert wouldn't end within this test, so it is closed by
    // hand.
    ASSERT_TRUE(MobileAds::CloseShownAd());
    ASSERT_TRUE(RunUntil([] { return !MobileAds::adShowing() && !AdMob::Instance().IsInterstitialShow(); }, 2));
    harness.RunFrames(1);
    EXPECT_TRUE(Shown("InterText")) << "back for the next countdown";
    // Read again, because closing the advert has begun a new countdown; 176 seconds into it leave
    // four.
    GoTo(CountdownStart() + 176);
    harness.RunFrames(1);
    EXPECT_EQ(TextOf("InterText"), "あと4秒で広告が入ります");
    EXPECT_TRUE(Shown("InterText"));
}

// Drawn every frame, as in the window, and on demand, as headless runs draw.
class AdDutyDrawingTest : public AdDutyTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose how the
    // harness draws.
    AdDutyDrawingTest() : AdDutyTest(GetParam()) {}
};

TEST_P(AdDutyDrawingTest, TheTweetsCaptureLeavesTheBannerOutAndTheBannerComesBack) {
    // The advert's screen is there before the scene, as when the game boots: its frame step
    // runs before the scene's controls hear the press.
    Engine::Ads::AdOverlay::Ensure();
    StartWithTwoPets();
    // The banner object may not exist in the first frames, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(RunUntil([] { return AdMob::Instance().banner && AdMob::Instance().banner->visible(); }));
    harness.RunFrames(1);
    const auto before = persistentData / "before.png";
    ASSERT_TRUE(harness.Capture(before));
    // Shows that the colour count does find the banner; without this, the zero expected of the
    // screenshot would prove nothing.
    ASSERT_GT(BannerPixels(before), 1000) << "the banner shows on the screen";

    // The button writes screenshot.png itself, so the check below reads the game's own picture and
    // not one taken by the harness.
    Click("TweetButton", 0.1f);
    const auto shot = persistentData / "screenshot.png";
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(BannerPixels(shot), 0);
    // The banner is hidden just for the capture; after a second both the advert layer and the
    // scene must show it again.
    harness.RunSeconds(1.0f);
    EXPECT_TRUE(AdMob::Instance().banner->visible());
    EXPECT_TRUE(Shown("AdBanner"));
}

// Bool() runs the test once with false, drawing on demand, and once with true, drawing every
// frame.
INSTANTIATE_TEST_SUITE_P(EveryFrameAndOnDemand, AdDutyDrawingTest, testing::Bool());

} // namespace
