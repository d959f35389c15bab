// A headless game draws only the frames that are looked at, and a window only those that
// changed: in either way its pictures (the script's screenshots and the tweet's capture) and
// its scene dumps are byte for byte those of the same run with every frame drawn.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A dump's entries (path, active, text, rect), in order.
std::vector<std::string> DumpEntries(const std::filesystem::path& file) {
    const auto dump = nlohmann::json::parse(Bytes(file));
    std::vector<std::string> entries;
    for (const auto& entry : dump) entries.push_back(entry.dump());
    return entries;
}

class HeadlessDrawingTest : public ::testing::Test {
protected:
    // Plays the script with the real program in a fresh folder named after the way frames
    // are drawn (every, changed, asked); each run is a process of its own, as a player's would be.
    void Play(const std::string& name) {
        const auto folder = dir / name;
        // The adverts fill as a player's would: the banner and the video button are in the
        // pictures, at the same frame in both runs.
        std::filesystem::create_directories(folder / "config");
        std::string script;
        for (std::string step : kScript) {
            if (const auto at = step.find("OUT/"); at != std::string::npos) step.replace(at, 4, (folder / "").string());
            script += step + "\n";
        }
        std::ofstream(folder / "script.txt") << script;
        const std::string command = "env MIMBLETON_DRAW_FRAMES=" + name + " XDG_CONFIG_HOME='" + (folder / "config").string() + "' '" MIMBLETON_GAME_BINARY
                                    "' --headless --release --now 1800000000 --data-dir '" + (folder / "data").string() +
                                    "' --script '" + (folder / "script.txt").string() + "' 2>'" + (folder / "log.txt").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << Bytes(folder / "log.txt");
    }

    // A first start: the tutorial's acorns in flight and eaten, the tweet's capture of the
    // screen, a dialog growing in.
    static inline const std::vector<std::string> kScript{
        "at 3 click MessageDialog/OkButton",
        "at 4 click EatButton",
        "at 4.3 screenshot OUT/flight.png",
        "at 4.3 dump OUT/flight.json",
        "at 6 click EatButton",
        "at 8 click EatButton",
        "at 9.5 screenshot OUT/eaten.png",
        "at 10 click TweetButton",
        "at 10.1 screenshot OUT/tweet.png",
        "at 13 click NameToggle",
        "at 13.4 screenshot OUT/end.png",
        "at 13.4 dump OUT/end.json",
        "at 14 quit",
    };
    Testing::TempDir dir;
};

TEST_F(HeadlessDrawingTest, PicturesAndDumpsAreTheSameAsWithEveryFrameDrawn) {
    // Drawn only when asked (a headless run's way), and only when changed (a window's).
    const std::vector<std::string> ways{"asked", "changed"};
    Play("every");
    for (const std::string& way : ways) Play(way);
    for (const char* file : {"flight.png", "eaten.png", "tweet.png", "end.png", "data/screenshot.png"}) {
        SCOPED_TRACE(file);
        const std::string every = Bytes(dir / "every" / file);
        ASSERT_FALSE(every.empty());
        for (const std::string& way : ways) EXPECT_TRUE(every == Bytes(dir / way / file)) << way;
    }
    for (const char* file : {"flight.json", "end.json"}) {
        SCOPED_TRACE(file);
        const auto every = DumpEntries(dir / "every" / file);
        ASSERT_FALSE(every.empty());
        for (const std::string& way : ways) EXPECT_EQ(every, DumpEntries(dir / way / file)) << way;
    }
    // Pictures differ from one moment to the next: the comparison is not of blank frames.
    EXPECT_NE(Bytes(dir / "every" / "flight.png"), Bytes(dir / "every" / "end.png"));
}

} // namespace
