// The game's start loads only what it needs: a headless run loads neither the sound module
// nor the HTTP module while it sends nothing, and a game whose HTTP module is missing or
// broken says so once and plays on, its requests failing as an unreachable server's do.
#include "mimbleton/GameMain.h"

#include "engine/core/Application.h"
#include "engine/core/Module.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class ModulesTest : public Testing::EngineTest {
protected:
    ~ModulesTest() override {
        Engine::Application::ClearQuitRequest();
        Engine::Application::SetDevelopmentBuild(true);
        PlayerPrefsEx::Reset();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    Testing::TempDir dir;
};

TEST_F(ModulesTest, AHeadlessRunThatSendsNothingLoadsNeitherModule) {
    std::ostringstream out, err;
    const std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--settings",
                                        Write("settings.json", "{}"), "--script", Write("quit.txt", "at 2 quit\n")};
    ASSERT_EQ(App::RunGame(args, out, err), 0) << err.str();
    for (const char* library : {"mimbleton-audio.so", "libSDL2_mixer", "mimbleton-net.so", "libcurl"})
        EXPECT_FALSE(Testing::LibraryLoaded(library)) << library;
}

// The real program from a copy of the build's tree, with the HTTP module as each case has it,
// against a master-data server that is not there.
TEST_F(ModulesTest, WithoutAWorkingHttpModuleTheGameSaysSoAndPlaysOn) {
    const std::filesystem::path built = Engine::Module::Folder(), program = MIMBLETON_GAME_BINARY;
    const std::string settings = Write("settings.json", R"({"masterServer": "http://127.0.0.1:9"})");
    const std::filesystem::path tree = dir / "tree", modules = tree / "lib/games/mimbleton";
    const std::string script = Write("dump.txt", "at 2 dump " + (tree / "tree.txt").string() + "\nat 2.1 quit\n");
    struct Case {
        const char* name;
        const char* module;  // the file that stands as mimbleton-net.so; none for no file
        const char* says;
        bool loads;
    };
    const Case cases[] = {
        {"intact", "mimbleton-net.so", "Couldn't connect to server", true},
        {"missing", nullptr, "the HTTP module can't be loaded, web requests fail: ", false},
        {"without its entry", "mimbleton-audio.so", "undefined symbol: MimbletonWebTransport", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tree);
        std::filesystem::create_directories(modules);
        std::filesystem::create_directories(tree / "bin");
        std::filesystem::copy_file(program, tree / "bin/mimbleton");
        std::filesystem::permissions(tree / "bin/mimbleton", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
        std::filesystem::create_directory_symlink(program.parent_path() / "assets", tree / "bin/assets");
        std::filesystem::copy_file(built / "mimbleton-game.so", modules / "mimbleton-game.so");
        if (c.module) std::filesystem::copy_file(built / c.module, modules / "mimbleton-net.so");
        const std::filesystem::path log = tree / "log.txt";
        const std::string command = "cd '" + tree.string() + "' && bin/mimbleton --headless --development --data-dir data --settings '" +
                                    settings + "' --script '" + script + "' </dev/null >log.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << Read(log);
        const std::string said = Read(log);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find("can't be loaded") == std::string::npos, c.loads) << said;
        EXPECT_NE(said.find("the reference clock could not be reached"), std::string::npos) << said;
        EXPECT_TRUE(std::filesystem::exists(tree / "tree.txt"));
    }
}

} // namespace
