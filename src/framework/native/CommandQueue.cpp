// The desktop helper's programs, spawned without a shell and waited for on a worker thread.
#include "framework/native/CommandQueue.h"

#include "engine/core/Application.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace Client::Framework::Native {

namespace {
// Long enough for a user service manager that is slow to answer, short enough that the
// quit does not hang on one that never does.
constexpr std::chrono::milliseconds kCommandLimit{10000};
}

// worker_ is the last member, so the mutex, the queue and the flags exist before the thread starts
// to use them; keep it last.
CommandQueue::CommandQueue(Runner runner)
    : runner_(runner ? std::move(runner) : Runner([](const Command& argv) { return RunProgram(argv); })),
      worker_([this] { Work(); }) {}

CommandQueue::~CommandQueue() {
    {
        // Set under the lock, so that the worker cannot miss it between checking its condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CommandQueue::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void CommandQueue::Drain() {
    std::unique_lock lock(mutex_);
    // A job leaves the queue before it runs, so an empty queue alone does not mean done. Called
    // from the runner, this would wait for its own job forever.
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void CommandQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // What was posted before the stop still runs.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        int status = 0;
        for (const Command& command : job.commands) status = runner_(command);
        // Counted before running_ is cleared, so that TakeFailures after a Drain includes this
        // job. Statuses 1 then 0 count as success, as only the last one is left.
        if (job.checked && !job.commands.empty() && status != 0) ++failures_;
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

int CommandQueue::RunProgram(const Command& argv) { return RunProgram(argv, kCommandLimit); }

int CommandQueue::RunProgram(const Command& argv, std::chrono::milliseconds limit) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added: output 1 must already be on /dev/null when 2
    // is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The store and its lock are not the child's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the program still runs, so the loop can check the deadline and
        // sleep 5 ms between looks.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit code of 3 comes back as 3; a program ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CommandQueue::FindOnPath(const std::string& name) { return Engine::Application::FindOnPath(name); }

} // namespace Client::Framework::Native
