// Runs programs for the desktop helper without a shell and without holding up a frame:
// jobs of commands run one after another on a worker thread, in the order they were
// posted, each command an argv array whose items reach the program as they are.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Client::Framework::Native {

class CommandQueue {
public:
    using Command = std::vector<std::string>;
    // Runs one command to its end and gives its exit status (-1 when it could not run).
    using Runner = std::function<int(const Command&)>;

    // The commands of a job run in order. The job's last command is the one that matters
    // (the ones before it prepare it and may fail); a job that is not `checked` may fail
    // as a whole.
    struct Job {
        std::vector<Command> commands;
        bool checked = true;
    };

    // Without a runner, RunProgram runs the commands.
    explicit CommandQueue(Runner runner = {});
    // Runs what is still queued (a reminder set at quit must reach the system), then stops.
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    void Post(Job job);
    // Until every job posted so far has run.
    void Drain();
    // Checked jobs whose last command failed, since the last call.
    int TakeFailures() { return failures_.exchange(0); }

    // posix_spawn of argv[0] (an absolute path), stdin and output on /dev/null, no other
    // descriptors inherited; a program still running after `limit` is killed.
    static int RunProgram(const Command& argv);
    static int RunProgram(const Command& argv, std::chrono::milliseconds limit);
    // The first executable file of that name on PATH; empty when there is none.
    static std::string FindOnPath(const std::string& name);

private:
    void Work();

    Runner runner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool running_ = false;  // a job is being run
    bool stopping_ = false;
    std::atomic<int> failures_{0};
    std::thread worker_;
};

} // namespace Client::Framework::Native
