// Script lines: every action's form, and the lines that are refused with their place.
#include "game/Script.h"

#include <gtest/gtest.h>

namespace {

using App::ParseScript;
using App::ScriptAction;

TEST(ScriptTest, EveryActionReadsItsArguments) {
    auto script = ParseScript("# comment\n"
                              "at 0 click MessageDialog/OkButton\n"
                              "at 0.5 tap 320 100\n"
                              "at 1 key back\n"
                              "at 1 type 名無しの ポチ\n"
                              "\n"
                              "at 2 pause\nat 3 resume\nat 4 advance-clock 86400\n"
                              "at 5 screenshot out/shot.png\nat 5 dump out/tree.json\nat 6 tap-pet 3\nat 7 quit\n",
                              "story.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.steps.size(), 11u);
    EXPECT_EQ(script.steps[0].action, ScriptAction::Click);
    EXPECT_EQ(script.steps[0].text, "MessageDialog/OkButton");
    EXPECT_EQ(script.steps[1].x, 320);
    EXPECT_EQ(script.steps[1].y, 100);
    EXPECT_EQ(script.steps[2].action, ScriptAction::KeyBack);
    EXPECT_EQ(script.steps[3].text, "名無しの ポチ");
    EXPECT_EQ(script.steps[6].x, 86400);
    EXPECT_EQ(script.steps[9].petId, 3);
    EXPECT_EQ(script.steps[10].action, ScriptAction::Quit);
    EXPECT_EQ(script.steps[10].line, 13);
}

TEST(ScriptTest, StepsRunInTimeOrderAndKeepTheOrderOfEqualTimes) {
    auto script = ParseScript("at 2 quit\nat 1 type a\nat 1 type b\n", "s");
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script.steps[0].text, "a");
    EXPECT_EQ(script.steps[1].text, "b");
    EXPECT_EQ(script.steps[2].action, ScriptAction::Quit);
}

TEST(ScriptTest, BadLinesAreRefusedNamingTheFileAndLine) {
    struct Case { const char* line; const char* says; };
    const Case cases[] = {
        {"click A", "expected 'at SECONDS ACTION'"},
        {"at -1 quit", "expected 'at SECONDS ACTION'"},
        {"at soon quit", "expected 'at SECONDS ACTION'"},
        {"at 1 jump", "unknown action 'jump'"},
        {"at 1 click", "click needs"},
        {"at 1 tap 10", "tap needs X and Y"},
        {"at 1 key home", "key knows only 'back'"},
        {"at 1 quit now", "quit takes no arguments"},
        {"at 1 advance-clock -5", "advance-clock needs"},
        {"at 1 tap-pet cat", "tap-pet needs a pet id"},
        {"at 1 screenshot", "screenshot needs a file"},
    };
    for (const Case& c : cases) {
        auto script = ParseScript(std::string("at 0 pause\n") + c.line + "\n", "story.txt");
        EXPECT_FALSE(script.ok()) << c.line;
        EXPECT_NE(script.error.find("story.txt:2: "), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
        EXPECT_TRUE(script.steps.empty());
    }
}

} // namespace
