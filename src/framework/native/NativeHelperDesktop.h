// The helper of the desktop build. Shares open the web intent page in the browser. The
// hunger reminder is delivered, also after the game has quit: a transient timer of the
// user's service manager that runs notify-send, one pending reminder at a time. Where
// either is missing, reminders are reported unavailable once and the game goes on. A
// headless run schedules nothing and writes what it would do to stderr.
#pragma once

#include "framework/native/CommandQueue.h"
#include "framework/native/INativeHelper.h"

#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Client::Framework::Native {

class NativeHelperDesktop : public Engine::Component, public INativeHelper {
public:
    // The timer's unit name (and its service's): a new reminder replaces the pending one.
    static constexpr const char* kReminderUnit = "mimbleton-reminder";
    static constexpr const char* kGameName = "Mimbleton";
    // The desktop entry's name and the themed icon's: the desktop ties the notification to
    // the installed game by them.
    static constexpr const char* kAppId = "io.github.mimbleton.Mimbleton";

    // What reminders need, found on PATH when the helper is made.
    struct Tools {
        std::string systemdRun;
        std::string systemctl;
        std::string notifySend;
        // A user service manager answers (its socket exists).
        bool serviceManager = false;
    };
    static Tools FindTools();

    NativeHelperDesktop();
    ~NativeHelperDesktop() override;

    void SetLocalNotification(const std::string& comment, DateTime dateTime) override;
    void ClearLocalNitification() override;
    // The image file is not used: the intent page takes text only.
    void Tweet(const std::string& text, const std::string& url, const std::string& img_file,
               const std::string& callback_obj, const std::string& callback_method) override;
    std::string GetVersion() override;

    // The commands of a reminder `seconds` from now, and of clearing it.
    static std::vector<CommandQueue::Command> ScheduleCommands(const Tools& tools, std::int64_t seconds,
                                                               const std::string& comment);
    static std::vector<CommandQueue::Command> ClearCommands(const Tools& tools);

    // For tests: other tools, another way to run the commands, and a wait for them.
    void SetTools(Tools tools) { tools_ = std::move(tools); }
    void SetRunner(CommandQueue::Runner runner);
    void WaitForCommands();
    // A new process reports missing tools and refused timers again.
    static void ForgetReports();

private:
    // False, after one report a process, when reminders can't be delivered here.
    bool RemindersAvailable();
    void ReportFailedCommands();

    Tools tools_;
    std::unique_ptr<CommandQueue> commands_;
};

} // namespace Client::Framework::Native
