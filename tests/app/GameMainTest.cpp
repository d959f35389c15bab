// The game program in-process: its options, a headless run with a script, and bad
// command lines refused before anything is written; and the real program stopped by
// signals, which save the herd and exit cleanly, and whose last save failing is exit 1.
#include "mimbleton/GameMain.h"
#include "mimbleton/GameOptions.h"

#include "game/scene/build/BootSceneBuilder.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "engine/core/Application.h"
#include "engine/render/Sprite.h"
#include "engine/resource/Resources.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "launch/LaunchOptions.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// The process's environment in POSIX, which Start copies for the child with one variable replaced.
extern char** environ;

namespace {

// Calls the game's entry point inside the test process, with string streams in place of the
// console. Everything a test writes goes under its own temporary folder.
class GameMainTest : public Testing::EngineTest {
protected:
    // The quit request, the build flag and the loaded salts belong to the process, not to the
    // fixture, so a script's "quit" or a different build mode would otherwise carry over into the
    // next test.
    ~GameMainTest() override {
        Engine::Application::ClearQuitRequest();
        Engine::Application::SetDevelopmentBuild(true);
        PlayerPrefsEx::Reset();
    }
    int Run(std::vector<std::string> args) {
        // Both streams are emptied first, so a test that calls Run in a loop finds only the latest
        // run's messages in them.
        out.str("");
        err.str("");
        return App::RunGame(args, out, err);
    }
    std::string Script(const std::string& text) {
        // The name is fixed, so a second call in one test overwrites the first script.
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
        {{"--headless", "--size", "640"}, "--size needs a width and a height in pixels, each from 16 to 8192"},
        {{"--headless", "--size", "0", "1136"}, "from 16 to 8192, not '0 1136'"},
        {{"--headless", "--size", "640", "1136px"}, "not '640 1136px'"},
        {{"--size", "640", "1136"}, "--size needs --headless"},
    };
    for (const Case& c : cases) {
        auto bad = App::ParseGameOptions(c.args);
        EXPECT_NE(bad.error.find(c.says), std::string::npos) << bad.error;
    }
}

TEST_F(GameMainTest, AHeadlessScriptRunsInGameTimeAndLeavesItsPictureAndTree) {
    const auto shot = (dir / "shot.png").string(), tree = (dir / "tree.json").string();
    // Two commands may share one moment. The quit at 1 second gives the run its end, which is why
    // no --run-seconds is passed below.
    const std::string script = Script("at 0.5 screenshot " + shot + "\nat 0.5 dump " + tree + "\nat 1 quit\n");
    EXPECT_EQ(Run({"--headless", "--data-dir", (dir / "data").string(), "--script", script}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::ifstream dump(tree);
    std::stringstream text;
    text << dump.rdbuf();
    // The dump is searched as text, so the space after the colon is part of what is expected.
    EXPECT_NE(text.str().find("\"path\": \"Canvas/Title\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.db"));
}

TEST_F(GameMainTest, ThePicturesDecodedAheadAreThoseTheStartDraws) {
    for (const auto& pictures : {Client::Game::Scene::Build::BootScenePictures(), Client::Game::Scene::Build::MainScenePictures()})
        for (const auto& picture : pictures) EXPECT_TRUE(Engine::Resources::Find(picture, {".png"})) << picture;
    // Past the boot scene and its fade, into the main scene.
    EXPECT_EQ(Run({"--headless", "--data-dir", (dir / "data").string(), "--script", Script("at 2 quit\n")}), 0) << err.str();
    EXPECT_EQ(Engine::Texture::prefetched(), 0u) << "a picture was decoded ahead that the start never drew";
}

// The picture's size from a PNG's header (width and height, big-endian, from byte 16).
std::pair<int, int> PngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto at = [&](int i) { return header[i] << 24 | header[i + 1] << 16 | header[i + 2] << 8 | header[i + 3]; };
    return {at(16), at(20)};
}

TEST_F(GameMainTest, AHeadlessFrameHasThePhonesSizeUnlessAskedForAnother) {
    const auto phone = (dir / "phone.png").string(), small = (dir / "small.png").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", (dir / "a").string(), "--script", Script("at 0.5 screenshot " + phone + "\nat 1 quit\n")}), 0)
        << err.str();
    ASSERT_EQ(Run({"--headless", "--size", "320", "568", "--data-dir", (dir / "b").string(), "--script",
                   Script("at 0.5 screenshot " + small + "\nat 1 quit\n")}),
              0)
        << err.str();
    EXPECT_EQ(PngSize(phone), std::make_pair(640, 1136));
    EXPECT_EQ(PngSize(small), std::make_pair(320, 568));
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
    EXPECT_NE(out.str().find("throw an acorn"), std::string::npos) << "the keys are listed";
}

// Started in a window while another copy runs, the game also tells the player outside the
// terminal (the program's message box; a stand-in here); headless, stderr alone says it.
TEST_F(GameMainTest, ARefusedStartInAWindowAlsoTellsThePlayer) {
    const auto data = dir / "data";
    Engine::DataFolderLock running(data);
    ASSERT_TRUE(running.locked()) << running.error();
    std::vector<std::string> told;
    const App::StartFailureAlert alert = [&told](const std::string& message) { told.push_back(message); };

    EXPECT_EQ(App::RunGame({"--data-dir", data.string()}, out, err, alert), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "the game is already running with the data folder '" + data.string() + "'");
    EXPECT_EQ(err.str(), "mimbleton: " + told[0] + "\n");

    told.clear();
    EXPECT_EQ(App::RunGame({"--headless", "--run-seconds", "1", "--data-dir", data.string()}, out, err, alert), 1);
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db"));
}

TEST_F(GameMainTest, RepeatedOrOutOfRangeOptionsAndAFolderAsScriptWriteNothing) {
    const auto data = (dir / "data").string();
    const auto quits = (dir / "quits.txt").string();
    std::ofstream(quits) << "at 1 quit\n";
    const auto huge = (dir / "huge.txt").string();
    std::ofstream(huge) << "at 1 advance-clock 1e300\nat 2 quit\n";
    const auto fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::vector<std::string> args; std::string says; };
    const Case cases[] = {
        {{"--headless", "--headless", "--script", quits}, "--headless given twice"},
        {{"--headless", "--now", "1", "--now=1", "--script", quits}, "--now given twice"},
        {{"--headless", "--run-seconds", "1", "--run-seconds", "2"}, "--run-seconds given twice"},
        {{"--headless", "--script", quits, "--script", quits}, "--script given twice"},
        {{"--headless", "--script", quits, "--data-dir", data}, "--data-dir given twice"},
        {{"--headless", "--script", quits, "--development", "--release"}, "--development and --release"},
        {{"--headless", "--script", quits, "--now", "1", "--clock-start", "1"}, "--clock-start is gone"},
        {{"--headless", "--script", quits, "--now", "-1"}, "from 0 to 4294967295, not '-1'"},
        {{"--headless", "--script", quits, "--now", "4294967296"}, "from 0 to 4294967295"},
        {{"--headless", "--script", quits, "--now=4294967296"}, "from 0 to 4294967295"},
        {{"--headless", "--run-seconds", "1e300"}, "--run-seconds needs a number of seconds from 0 to 86400"},
        {{"--headless", "--run-seconds", "86401"}, "from 0 to 86400 (a day of game time), not '86401'"},
        {{"--headless", "--script", dir.path().string()}, "'" + dir.path().string() + "' is a folder"},
        {{"--headless", "--script", fifo}, "'" + fifo + "' is not a regular file"},
        {{"--headless", "--script", "/dev/zero"}, "'/dev/zero' is not a regular file"},
        {{"--headless", "--script", Script("at 100000 quit\n")}, "at most 86400 seconds"},
        {{"--headless", "--script", huge}, huge + ":1: advance-clock"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(data));

    // A settings file that would hang or fill memory is a bad settings file, refused at once.
    for (const std::string& settings : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(Run({"--data-dir", data, "--settings", settings, "--headless", "--script", quits}), 1);
        EXPECT_NE(err.str().find("'" + settings + "' is not a regular file"), std::string::npos) << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(data));
}

// Runs the real game to its end with its output in `log` and the settings of an empty
// configuration folder; the raw wait status.
int RunGameProgram(const std::vector<std::string>& options, const std::filesystem::path& config,
                   const std::filesystem::path& log) {
    std::vector<std::string> args{MIMBLETON_GAME_BINARY};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> env;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*variable);
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    std::vector<char*> argv, envp;
    for (auto& arg : args) argv.push_back(arg.data());
    for (auto& variable : env) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// Another program holds the store's write lock all session: no save lands, and the game
// ends with exit 1 and a line saying how much was lost, instead of a silent 0.
TEST_F(GameMainTest, AFinalSaveThatFailsEndsWithExitOneAndSaysHowMuchWasLost) {
    const auto data = dir / "data";
    const auto log = dir / "log.txt";
    const auto play = [&](std::int64_t now, int quitAt) {
        const std::string script = Script("at " + std::to_string(quitAt) + " quit\n");
        const std::vector<std::string> args{"--headless", "--now",    std::to_string(now), "--data-dir",
                                            data.string(), "--script", script};
        const int status = RunGameProgram(args, dir / "config", log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto said = [&] {
        std::ifstream in(log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The title only: a store, and no herd in it yet.
    ASSERT_EQ(play(1767225600, 1), 0) << said();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(play(1767229200, 6), 1) << said();  // long enough for the herd to be made
    const std::string locked = said();
    EXPECT_NE(locked.find("mimbleton: the last save failed: "), std::string::npos) << locked;
    EXPECT_NE(locked.find(" were not saved to '" + (data / "prefs.db").string() + "' (database is locked)"),
              std::string::npos)
        << locked;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(play(1767232800, 6), 0) << said();
    EXPECT_EQ(said().find("not saved"), std::string::npos) << said();
}

// A signal with its name, which serves both the test's name and the failure messages.
struct SignalCase {
    int signal;
    const char* name;
};
// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// The real program in its own process, as `timeout`, Ctrl-C or a closed terminal meet it.
class GameSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    ~GameSignalTest() override {
        // Both conditions matter. kill with a pid of -1 would signal every process the user may
        // signal, and once the child has been waited for, its number may belong to another
        // process. The waitpid after the kill keeps a failed test from leaving a zombie.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the game with its output in a log file, and the settings of an empty
    // configuration folder (the default file, absent).
    void Start(const std::vector<std::string>& options, const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> args{MIMBLETON_GAME_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<std::string> env;
        std::vector<std::string> set = extraEnv;
        set.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
        const auto isSet = [&](std::string_view variable) {
            return std::any_of(set.begin(), set.end(), [&](const std::string& mine) {
                return variable.substr(0, variable.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
            });
        };
        for (char** variable = environ; *variable; ++variable)
            if (!isSet(*variable)) env.emplace_back(*variable);
        env.insert(env.end(), set.begin(), set.end());
        std::vector<char*> argv, envp;
        for (auto& arg : args) argv.push_back(arg.data());
        for (auto& variable : env) envp.push_back(variable.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        const std::string log = (dir / "log.txt").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        // The quit signals as a terminal gives them, whatever this runner inherited (a
        // background job's shell ignores SIGINT, and the game keeps an ignored signal so).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t quit, none;
        sigemptyset(&quit);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit, signal);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &quit);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int failed = posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(failed, 0) << std::strerror(failed);
    }

    // Polls until `done` holds or the time is up, noting the game's end on the way.
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        // The steady clock keeps the limit right even if the system time is changed during the
        // wait.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // With WNOHANG the call returns 0 while the game runs. A child can be waited for only
            // once, so its status is kept, and later calls skip the wait.
            if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            // Tested before the game's end is taken as failure, so a condition met just before the
            // exit, or one about the exit itself, still counts.
            if (done()) return true;
            if (status_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits for the game to end after a signal: exit 0, and either it stopped before its
    // store or the store it left opens whole.
    void ExpectCleanEnd(const std::filesystem::path& data) {
        ASSERT_TRUE(WaitFor([&] { return status_.has_value(); }, std::chrono::seconds(60))) << Log();
        ASSERT_TRUE(WIFEXITED(*status_)) << "ended by signal " << (WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0)
                                         << "\n" << Log();
        EXPECT_EQ(WEXITSTATUS(*status_), 0) << Log();
        if (std::filesystem::exists(App::StoreFile(data))) {
            Engine::KeyValueStore store(App::StoreFile(data));
            EXPECT_EQ(store.status(), Engine::KeyValueStore::Status::Writable) << store.fault();
        }
    }

    std::string Log() const {
        std::ifstream in(dir / "log.txt");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keeps the last 4000 characters: a log of 10000 is shown from position 6000, a shorter
        // one whole.
        return "--- the game's output (end) ---\n" + text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }

    Testing::TempDir dir;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

TEST_P(GameSignalTest, HeadlessASignalSavesTheHerdAndExitsCleanly) {
    // A scene dump a few seconds of game time in says the herd is there.
    const auto started = dir / "started.json";
    const auto script = dir / "mark.txt";
    std::ofstream(script) << "at 5 dump " << started.string() << "\n";
    const auto data = dir / "data";
    Start({"--headless", "--run-seconds", "86400", "--data-dir", data.string(), "--script", script.string()});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(started); }, std::chrono::seconds(120)))
        << "the game did not get going" << Log();

    // A second signal while quitting changes nothing.
    kill(pid_, GetParam().signal);
    kill(pid_, GetParam().signal);
    ASSERT_TRUE(WaitFor([&] { return status_.has_value(); }, std::chrono::seconds(60)))
        << "still running after " << GetParam().name << "\n" << Log();
    ASSERT_TRUE(WIFEXITED(*status_)) << "ended by signal " << (WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0) << "\n"
                                     << Log();
    EXPECT_EQ(WEXITSTATUS(*status_), 0) << Log();

    Engine::KeyValueStore store(App::StoreFile(data));
    EXPECT_TRUE(store.HasKey("ActorModelName0"));
    EXPECT_TRUE(store.HasKey("LastUpdateTime0"));
}

// Whether the game's process holds (blocks) or catches the signal yet: from then on the
// signal can no longer end it by its default action.
bool Answers(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool answers = false;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigBlk:") || line.starts_with("SigCgt:"))
            answers = answers || ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u);
    return answers;
}

bool HasLoadedSdl(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libSDL2-2.0") != std::string::npos) return true;
    return false;
}

// A signal while the game is still loading its libraries waits for the game, and ends it
// as a later one does. The test holds the game at that point (a preloaded gate), so the
// case does not depend on how fast this machine loads libraries.
TEST_P(GameSignalTest, ASignalWhileTheLibrariesLoadEndsTheGameCleanly) {
    std::ofstream(dir / "quits.txt") << "at 86400 quit\n";
    const auto gate = dir / "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0) << std::strerror(errno);
    // The sanitizer build's runtime wants to come first; the gate is not instrumented.
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + options;
    const auto data = dir / "data";
    Start({"--headless", "--data-dir", data.string(), "--script", (dir / "quits.txt").string()},
          {std::string("LD_PRELOAD=") + MIMBLETON_START_GATE, "MIMBLETON_TEST_START_GATE=" + gate.string(), asan});
    // The pipe's other end opens once the game sits at the gate.
    int door = -1;
    ASSERT_TRUE(WaitFor([&] { return (door = open(gate.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, std::chrono::seconds(60)))
        << "the game never reached the gate\n" << Log();
    EXPECT_TRUE(Answers(pid_, GetParam().signal)) << "the signal is not held before the libraries load";
    EXPECT_FALSE(HasLoadedSdl(pid_));
    kill(pid_, GetParam().signal);
    close(door);
    ExpectCleanEnd(data);
}

// A signal at any later moment of the start ends the game the same way.
TEST_P(GameSignalTest, ASignalWhileStartingEndsTheGameCleanly) {
    // A signal that went unseen would leave it playing far past the wait below.
    std::ofstream(dir / "quits.txt") << "at 86400 quit\n";
    for (int waited : {0, 2, 5, 15, 40}) {
        SCOPED_TRACE(std::to_string(waited) + " ms after the game answers the signal");
        pid_ = -1;
        status_.reset();
        const auto data = dir / ("data-" + std::to_string(waited));
        Start({"--headless", "--data-dir", data.string(), "--script", (dir / "quits.txt").string()});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Answers(pid_, GetParam().signal) && std::chrono::steady_clock::now() < until) {}
        ASSERT_TRUE(Answers(pid_, GetParam().signal)) << "the game never answered " << GetParam().name << Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(waited));
        kill(pid_, GetParam().signal);
        ExpectCleanEnd(data);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, GameSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
