// The main scene's share, reminder and review duties, played through the real controls:
// the tweet reaches the intent page intact, the hunger reminder is set at pause or quit
// and cleared at the next start, and the end of the tutorial asks for a review.
#include "MainSceneFixture.h"

#include "game/model/GameConfig.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Url.h"
#include "engine/resource/Resources.h"
#include "engine/storage/KeyValueStore.h"

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using Client::Game::Model::GameConfig;
using Testing::MainSceneTest;

constexpr const char* kNoBrowser = "ブラウザを開けませんでした…ツイートはブラウザが使えるときにしてね！";
// The herd's text as it follows the number of seconds in a "reminder: " line on stderr; the tests
// compare the whole line, number and text together.
constexpr const char* kReminder = "リスがおなかをすかせています。急いでえさをあげてください！";

// Results are read from two places: the stderr lines, where "open-url: " and the "reminder" lines
// appear, and the captured console log. StderrLinesOf runs an action and returns its lines, and
// Starting picks out those of one kind.
class ShareAndReminderTest : public MainSceneTest {
protected:
    // What the frames wrote to stderr, line by line.
    std::vector<std::string> StderrLinesOf(const std::function<void()>& act) {
        // GoogleTest holds one stderr capture at a time, so act must not call StderrLinesOf
        // itself.
        testing::internal::CaptureStderr();
        act();
        std::istringstream printed(testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(printed, line);) lines.push_back(line);
        return lines;
    }
    // Keeps the order of the lines and cuts the prefix off: with "reminder: ", the line "reminder:
    // 200000 text" gives "200000 text", while "reminder-cleared" does not match.
    static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        return found;
    }
    // The herd's stored records as of this very second, so that the pause reads them as they are.
    void SetHunger(const std::vector<std::int32_t>& hunger) {
        auto herd = Herd();
        // One value for each pet, in herd order. A failed ASSERT here leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(herd.size(), hunger.size());
        for (std::size_t i = 0; i < herd.size(); ++i) {
            herd[i]->ParamModel()->hungry = hunger[i];
            herd[i]->timeModel()->lastUpdateTime = Now();
        }
    }
    // Starts with the herd in the store and closes the report of the time away.
    void StartAndClose() {
        Start();
        if (Shown("MessageDialog")) CloseMessage();
    }
    std::filesystem::path ScreenShotPath() { return persistentData / "screenshot.png"; }
    Testing::ConsoleCapture console;
};

TEST_F(ShareAndReminderTest, TheTweetButtonSharesTheHerdsLineAndTheGamesPage) {
    for (std::int32_t id : {0, 1, 2}) StorePet(id, 900000, 8000000, 0);
    StartAndClose();
    // Two pages in turn, to show that the address comes from the settings in force at the press.
    for (const char* page : {"https://mimbleton.github.io/", "https://example.org/squirrels"}) {
        Settings chosen;
        chosen.homepage = page;
        Settings::Apply(chosen);
        // The frames must run inside the capture: the address is printed some time after the
        // press, once the screen has been captured.
        const auto lines = StderrLinesOf([&] {
            Click("TweetButton", 0.1f);
            harness.RunSeconds(1.0f);
        });
        // The default settings return before the first ASSERT, which could end the test and leave
        // the chosen page set for the tests after it.
        Settings::Apply(Settings{});
        const auto opened = Starting(lines, "open-url: ");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].rfind("https://twitter.com/intent/tweet?text=", 0), 0u) << opened[0];
        // The decoded text must come back whole. A bare "#" would start the URL's fragment and cut
        // the text off before the tag. The 3 is the number of pets stored above.
        EXPECT_EQ(Engine::Url::QueryValue(opened[0], "text"), "リスが3匹まで増えました! #ミンブルトン " + std::string(page));
    }
    EXPECT_TRUE(console.Contains("Wakeup Twitter Dialog"));
    // The capture of the screen is what goes with the tweet.
    SDL_Surface* picture = IMG_Load(ScreenShotPath().c_str());
    ASSERT_NE(picture, nullptr);
    // The screen's own width tells a real capture from the default picture, which is 600 wide.
    EXPECT_EQ(picture->w, SmallScreen().width);
    SDL_FreeSurface(picture);
}

// A desktop without xdg-open: PATH holds only an empty folder while the button is pressed,
// so nothing can start.
TEST_F(ShareAndReminderTest, WithoutABrowserOpenerTheTweetSaysSoOnceAndLogsEachTime) {
    StorePet(0, 900000, 8000000, 0);
    StartAndClose();
    Testing::TempDir noTools;
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    auto pressTweet = [&] {
        setenv("PATH", noTools.path().c_str(), 1);
        Engine::Application::SetHeadless(false);
        // The half second has to pass before PATH is restored, since the opener is looked for only
        // after the press.
        Click("TweetButton", 0.5f);
        Engine::Application::SetHeadless(true);
        setenv("PATH", path.c_str(), 1);
    };
    pressTweet();
    EXPECT_TRUE(Shown("MessageDialog"));
    EXPECT_EQ(Message(), kNoBrowser);
    EXPECT_TRUE(console.Contains("no xdg-open on PATH"));
    CloseMessage();
    // Without this the log line of the first press would satisfy the last check.
    console.Clear();
    pressTweet();
    EXPECT_FALSE(Shown("MessageDialog")) << "told once";
    EXPECT_TRUE(console.Contains("no xdg-open on PATH"));
}

TEST_F(ShareAndReminderTest, InTheUsualFoldersTheCaptureIsACacheNotSaveData) {
    StorePet(0, 900000, 8000000, 0);
    Testing::TempDir home;
    const std::vector<std::pair<const char*, std::filesystem::path>> folders = {
        {"XDG_DATA_HOME", home / "data"}, {"XDG_CACHE_HOME", home / "cache"}, {"XDG_STATE_HOME", home / "state"}};
    // An empty optional marks a variable that was not set, which must be unset again at the end
    // and not set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, folder] : folders) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        setenv(name, folder.c_str(), 1);
    }
    // Comes after the variables are set and before the scene starts, so that both the folders and
    // the game's files lie under the temporary home.
    Engine::Application::UseDefaultFolders();
    StartAndClose();
    const auto lines = StderrLinesOf([&] {
        Click("TweetButton", 0.1f);
        harness.RunSeconds(1.0f);
    });
    EXPECT_EQ(Starting(lines, "open-url: ").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "cache" / "mimbleton" / "screenshot.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "mimbleton" / "screenshot.png"));
    // The checks above are EXPECTs, which let the test go on after a failure, so this loop still
    // runs.
    for (const auto& [name, value] : saved)
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
}

TEST_F(ShareAndReminderTest, WithoutAGoodCaptureTheDefaultPictureGoesAndAMissingOneIsOnlyLogged) {
    StorePet(0, 900000, 8000000, 0);
    StartAndClose();
    struct Case { const char* name; bool unreadable; bool pictureThere; };
    const Case cases[] = {{"missing", false, true}, {"unreadable", true, true}, {"no default picture", false, false}};
    for (const Case& c : cases) {
        Testing::TempDir empty;
        if (!c.pictureThere) Engine::Resources::SetRoot(empty.path());
        const auto lines = StderrLinesOf([&] {
            Click("TweetButton", 0.1f);
            // The capture is written; it is gone or spoilt before the tweet is put together.
            std::filesystem::remove(ScreenShotPath());
            // The temporary stream closes at the end of the statement, so the bad content is on
            // disk before the next frames run.
            if (c.unreadable) std::ofstream(ScreenShotPath()) << "not a picture";
            harness.RunSeconds(1.0f);
        });
        EXPECT_EQ(Starting(lines, "open-url: ").size(), 1u) << c.name;
        // The default picture is looked for at the capture's own path, where it takes the place of
        // the lost or spoilt file.
        SDL_Surface* picture = IMG_Load(ScreenShotPath().c_str());
        if (c.pictureThere) {
            ASSERT_NE(picture, nullptr) << c.name;
            EXPECT_EQ(picture->w, 600);
            EXPECT_EQ(picture->h, 315);
            SDL_FreeSurface(picture);
        } else {
            EXPECT_EQ(picture, nullptr);
            EXPECT_TRUE(console.Contains("Sprites/DefaultTweetImage is missing"));
        }
        Engine::Resources::ResetRoot();
    }
}

TEST_F(ShareAndReminderTest, AShareAskedForByASceneThatIsGoneIsDropped) {
    StorePet(0, 900000, 8000000, 0);
    StartAndClose();
    const auto lines = StderrLinesOf([&] {
        // No time runs after the press, so the share is still waiting when the scene is replaced.
        Click("TweetButton", 0.0f);
        harness.world().LoadScene("MainScene");
        harness.RunSeconds(2.0f);
    });
    EXPECT_TRUE(Starting(lines, "open-url: ").empty());
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(ShareAndReminderTest, TheReminderComesWhenTheHungriestPetFallsToTenPercent) {
    struct Case { std::vector<std::int32_t> hunger; const char* seconds; };
    // The gauge is 10000000 when full and falls by 30 a second, so the wait is (hunger - 1000000)
    // / 30, rounded down: 7000000 gives 200000 seconds, and 1200001 gives 6666.
    const Case cases[] = {
        {{7000000}, "200000"},           // 70 %
        {{9000000, 4000000}, "100000"},  // the hungriest of two, 40 %
        {{1200001}, "6666"},             // just above 12 %
        {{1200000}, nullptr},            // 12 %: none
        {{500000}, nullptr},
    };
    for (const Case& c : cases) {
        // Each case begins as a fresh process, with empty preferences and a cleared world, so that
        // no pet of the case before is left in the herd.
        Engine::PlayerPrefs::UseMemory();
        PlayerPrefsEx::Reset();
        harness.world().Clear();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        Client::Framework::Boot::ResetProcess();
        // The pets start with a full gauge; the case's hunger is set only after the start, right
        // before the pause.
        for (std::size_t i = 0; i < c.hunger.size(); ++i)
            StorePet(static_cast<std::int32_t>(i), 900000, GameConfig::HUNGRY_MAX_GAUGE, 0);
        StartAndClose();
        SetHunger(c.hunger);
        const auto lines = StderrLinesOf([&] { SavePause(); });
        // Every pause and resume clears first.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "reminder-cleared");
        const auto reminders = Starting(lines, "reminder: ");
        // The null check also keeps a null pointer out of std::string. Comparing whole vectors
        // demands exactly one reminder, even for a herd of two.
        if (!c.seconds) EXPECT_TRUE(reminders.empty()) << c.hunger.back();
        else EXPECT_EQ(reminders, std::vector<std::string>{std::string(c.seconds) + " " + kReminder}) << c.hunger.back();
    }
}

TEST_F(ShareAndReminderTest, AnEmptyHerdSetsTheReminderAFullGaugeAway) {
    StorePet(0, 1200000, 30 * 3, 0);  // empty three seconds from now: it leaves in play
    StartAndClose();
    Engine::Clock::Main().Advance(3);
    harness.RunFrames(2);
    ASSERT_TRUE(Herd().empty());
    const auto lines = StderrLinesOf([&] { SavePause(); });
    // From a full gauge, (10000000 - 1000000) / 30 = 300000 seconds.
    EXPECT_EQ(Starting(lines, "reminder: "), std::vector<std::string>{std::string("300000 ") + kReminder});
}

TEST_F(ShareAndReminderTest, AReminderSetAtQuitIsClearedAtTheNextStart) {
    StorePet(0, 900000, 8000000, 0);
    StartAndClose();
    SetHunger({7000000});
    // The capture spans both the quit and the next start, so the order of their lines can be
    // compared.
    std::vector<std::string> lines = StderrLinesOf([&] { ComeBackLater(3600); });
    // The quit sets it; the next start clears it before anything else can.
    const auto reminder = std::find(lines.begin(), lines.end(), std::string("reminder: 200000 ") + kReminder);
    ASSERT_NE(reminder, lines.end());
    // The search begins at the reminder, so a clearing printed before it does not count.
    EXPECT_NE(std::find(reminder, lines.end(), "reminder-cleared"), lines.end());
    EXPECT_EQ(lines.back(), "reminder-cleared");
}

TEST_F(ShareAndReminderTest, TheEndOfTheTutorialAsksTheStoreForAReview) {
    Start();
    CloseMessage();
    for (int acorn = 0; acorn < 3; ++acorn) {
        const std::int32_t before = PlayerPrefsEx::GetInt("total_eat_count", 0);
        ASSERT_TRUE(harness.Click("EatButton"));
        // Waits until this acorn is eaten before the next is thrown, but for 1200 frames at most,
        // so a pet that never eats cannot hang the test.
        for (int i = 0; i < 20 * 60 && PlayerPrefsEx::GetInt("total_eat_count", 0) == before; ++i) harness.RunFrames(1);
    }
    harness.RunSeconds(0.5f);
    CloseMessage();
    // Two messages follow the third acorn, and the review is asked for only once the second is
    // closed.
    EXPECT_FALSE(console.Contains("ReviewDialog.Execute"));
    CloseMessage();
    harness.RunFrames(3);
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_TRUE(console.Contains("ReviewDialog.Execute"));
    EXPECT_FALSE(console.Contains("Review request Error"));
    EXPECT_FALSE(console.Contains("Review launch Error"));
}

} // namespace
