// The game program in-process: its options, a headless run with a script, and bad
// command lines refused before anything is written.
#include "game/GameMain.h"
#include "game/GameOptions.h"

#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class GameMainTest : public Testing::EngineTest {
protected:
    ~GameMainTest() override {
        Engine::Application::ClearQuitRequest();
        Engine::Application::SetDevelopmentBuild(true);
        PlayerPrefsEx::Reset();
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return App::RunGame(args, out, err);
    }
    std::string Script(const std::string& text) {
        const auto file = dir / "story.txt";
        std::ofstream(file) << text;
        return file.string();
    }
    Testing::TempDir dir;
    std::ostringstream out, err;
};

TEST_F(GameMainTest, OptionsAreReadInBothFormsAndCheckedTogether) {
    std::vector<std::string> args{"--headless", "--now=1767225600", "--run-seconds", "2.5", "--script", "s.txt"};
    auto parsed = App::ParseGameOptions(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.launch.clockStart, 1767225600);
    EXPECT_EQ(parsed.options.runSeconds, 2.5);
    EXPECT_EQ(parsed.options.scriptFile, "s.txt");
    struct Case { std::vector<std::string> args; const char* says; };
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--now", "noon"}, "--now needs a whole number"},
        {{"--headless", "--run-seconds", "-1"}, "--run-seconds needs a number"},
        {{"--run-seconds", "3"}, "--run-seconds needs --headless"},
        {{"--script"}, "--script needs a value"},
    };
    for (const Case& c : cases) {
        auto bad = App::ParseGameOptions(c.args);
        EXPECT_NE(bad.error.find(c.says), std::string::npos) << bad.error;
    }
}

TEST_F(GameMainTest, AHeadlessScriptRunsInGameTimeAndLeavesItsPictureAndTree) {
    const auto shot = (dir / "shot.png").string(), tree = (dir / "tree.json").string();
    const std::string script = Script("at 0.5 screenshot " + shot + "\nat 0.5 dump " + tree + "\nat 1 quit\n");
    EXPECT_EQ(Run({"--headless", "--data-dir", (dir / "data").string(), "--script", script}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::ifstream dump(tree);
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("\"path\": \"Canvas/Title\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.db"));
}

TEST_F(GameMainTest, BadCommandLinesAndScriptsWriteNothing) {
    const auto data = (dir / "data").string();
    const std::vector<std::vector<std::string>> bad{
        {"--headless", "--data-dir", data},  // neither a length nor a script that quits
        {"--data-dir", data, "--script", Script("at 1 fly\n")},
        {"--data-dir", data, "--script", (dir / "missing.txt").string()},
        {"--data-dir", data, "--wat"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.back();
        EXPECT_NE(err.str().find("mimbleton: "), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("--run-seconds"), std::string::npos);
}

} // namespace
