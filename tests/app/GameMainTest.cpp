// The game program in-process: its options, a headless run with a script, and bad
// command lines refused before anything is written; and the real program stopped by
// signals, which save the herd and exit cleanly.
#include "game/GameMain.h"
#include "game/GameOptions.h"

#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "launch/LaunchOptions.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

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

struct SignalCase {
    int signal;
    const char* name;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// The real program in its own process, as `timeout`, Ctrl-C or a closed terminal meet it.
class GameSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    ~GameSignalTest() override {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the game with its output in a log file, and the settings of an empty
    // configuration folder (the default file, absent).
    void Start(const std::vector<std::string>& options) {
        std::vector<std::string> args{MIMBLETON_GAME_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<std::string> env;
        for (char** variable = environ; *variable; ++variable)
            if (std::strncmp(*variable, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*variable);
        env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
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
        const int failed = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(failed, 0) << std::strerror(failed);
    }

    // Polls until `done` holds or the time is up, noting the game's end on the way.
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            if (done()) return true;
            if (status_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string Log() const {
        std::ifstream in(dir / "log.txt");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// A signal while the game is still starting (loading its libraries, reading its options,
// script and store) ends it as a later one does: exit 0, and a data folder with nothing
// half-written. The game answers the signal before its libraries have loaded, which take
// tens of milliseconds.
TEST_P(GameSignalTest, ASignalWhileStartingEndsTheGameCleanly) {
    // A signal that went unseen would leave it playing far past the wait below.
    std::ofstream(dir / "quits.txt") << "at 86400 quit\n";
    int answeredBeforeSdl = 0;
    for (int waited : {0, 2, 5, 15, 40}) {
        SCOPED_TRACE(std::to_string(waited) + " ms after the game answers the signal");
        pid_ = -1;
        status_.reset();
        const auto data = dir / ("data-" + std::to_string(waited));
        Start({"--headless", "--data-dir", data.string(), "--script", (dir / "quits.txt").string()});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Answers(pid_, GetParam().signal) && std::chrono::steady_clock::now() < until) {}
        ASSERT_TRUE(Answers(pid_, GetParam().signal)) << "the game never answered " << GetParam().name << Log();
        if (!HasLoadedSdl(pid_)) ++answeredBeforeSdl;
        std::this_thread::sleep_for(std::chrono::milliseconds(waited));
        kill(pid_, GetParam().signal);
        ASSERT_TRUE(WaitFor([&] { return status_.has_value(); }, std::chrono::seconds(60))) << Log();
        ASSERT_TRUE(WIFEXITED(*status_)) << "ended by signal " << (WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0)
                                         << "\n" << Log();
        EXPECT_EQ(WEXITSTATUS(*status_), 0) << Log();
        // Either the game stopped before its store, or the store it left opens whole.
        if (std::filesystem::exists(App::StoreFile(data))) {
            Engine::KeyValueStore store(App::StoreFile(data));
            EXPECT_EQ(store.status(), Engine::KeyValueStore::Status::Writable) << store.fault();
        }
    }
    // Loading the libraries takes tens of milliseconds: seen at least once before it ended.
    EXPECT_GT(answeredBeforeSdl, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, GameSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
