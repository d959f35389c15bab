// The desktop helper: the web intent share, the version, and reminders through the user's
// service manager and notify-send.
#include "framework/native/NativeHelperDesktop.h"

#include "framework/core/LocalDate.h"
#include "framework/native/WebTweet.h"

#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "log/Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Client::Framework::Native {
namespace {

// Both flags belong to the process, not to one helper, so a second helper does not repeat a
// warning the first has given.
bool g_unavailableReported = false;
bool g_failureReported = false;

// One write, so that the line stays whole beside other output; in every build.
void WriteLine(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Looks only for the socket files and makes no connection. With XDG_RUNTIME_DIR=/run/user/1000 it
// accepts either /run/user/1000/systemd/private or /run/user/1000/bus. An unset, empty or relative
// value counts as no manager.
bool UserManagerAnswers() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return false;
    std::error_code error;
    const std::filesystem::path folder(runtime);
    return std::filesystem::exists(folder / "systemd" / "private", error) ||
           std::filesystem::exists(folder / "bus", error);
}

} // namespace

void NativeHelperDesktop::ForgetReports() {
    g_unavailableReported = false;
    g_failureReported = false;
}

// A snapshot: the constructor takes it once, so a tool installed or a manager started later goes
// unnoticed by this helper unless SetTools passes a new one.
NativeHelperDesktop::Tools NativeHelperDesktop::FindTools() {
    Tools tools;
    tools.systemdRun = CommandQueue::FindOnPath("systemd-run");
    tools.systemctl = CommandQueue::FindOnPath("systemctl");
    tools.notifySend = CommandQueue::FindOnPath("notify-send");
    tools.serviceManager = UserManagerAnswers();
    return tools;
}

NativeHelperDesktop::NativeHelperDesktop() : tools_(FindTools()), commands_(std::make_unique<CommandQueue>()) {}

NativeHelperDesktop::~NativeHelperDesktop() {
    // The reminder set at quit is still being handed over: let it through first.
    commands_.reset();
}

void NativeHelperDesktop::SetRunner(CommandQueue::Runner runner) {
    commands_ = std::make_unique<CommandQueue>(std::move(runner));
}

void NativeHelperDesktop::WaitForCommands() {
    // Drain comes first so that failures of the commands waited for are in the count reported
    // next.
    commands_->Drain();
    ReportFailedCommands();
}

// Stops two units: the timer, to cancel a reminder still waiting, and the service of the same
// name, to end a notifier already started.
std::vector<CommandQueue::Command> NativeHelperDesktop::ClearCommands(const Tools& tools) {
    const std::string unit = kReminderUnit;
    return {{tools.systemctl, "--user", "stop", unit + ".timer", unit + ".service"}};
}

// The stop comes first because systemd-run refuses a unit name that is still loaded, and each
// reminder uses the same one.
std::vector<CommandQueue::Command> NativeHelperDesktop::ScheduleCommands(const Tools& tools, std::int64_t seconds,
                                                                         const std::string& comment) {
    std::vector<CommandQueue::Command> commands = ClearCommands(tools);
    // For 90 seconds the delay reads --on-active=90s. AccuracySec=1s replaces systemd's default
    // slack of one minute. --collect unloads the service even after a failed run, and
    // RemainAfterElapse=no unloads the timer once it has fired, which frees the name for the next
    // reminder.
    CommandQueue::Command run{tools.systemdRun,
                              "--user",
                              "--quiet",
                              "--collect",
                              std::string("--unit=") + kReminderUnit,
                              std::string("--description=") + kGameName + " hunger reminder",
                              "--on-active=" + std::to_string(seconds) + "s",
                              "--timer-property=AccuracySec=1s",
                              "--timer-property=RemainAfterElapse=no"};
    // The notifier talks to the desktop over the session bus.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus)
        run.push_back(std::string("--setenv=DBUS_SESSION_BUS_ADDRESS=") + bus);
    // From here on the arguments are the command line the timer runs. Options for systemd-run,
    // such as --setenv above, have to be added before this point, or notify-send would receive
    // them.
    run.push_back(tools.notifySend);
    run.push_back(std::string("--app-name=") + kGameName);
    run.push_back(std::string("--icon=") + kAppId);
    run.push_back(std::string("--hint=string:desktop-entry:") + kAppId);
    // "--" so that a text starting with a dash stays the message.
    run.push_back("--");
    run.push_back(kGameName);
    run.push_back(comment);
    commands.push_back(std::move(run));
    return commands;
}

// Names only the first obstacle: without systemctl and notify-send, the warning speaks of
// systemctl alone. Later calls return false silently.
bool NativeHelperDesktop::RemindersAvailable() {
    ReportFailedCommands();
    std::string missing;
    if (tools_.systemdRun.empty() || tools_.systemctl.empty()) missing = "no systemd-run or systemctl on PATH";
    else if (!tools_.serviceManager) missing = "no user service manager (systemd --user) is running";
    else if (tools_.notifySend.empty()) missing = "no notify-send on PATH (package libnotify-bin)";
    if (missing.empty()) return true;
    if (!g_unavailableReported) {
        g_unavailableReported = true;
        Engine::Console::Report(Engine::LogLevel::Warning, "native", "hunger reminders are unavailable: " + missing);
    }
    return false;
}

void NativeHelperDesktop::ReportFailedCommands() {
    if (commands_->TakeFailures() == 0 || g_failureReported) return;
    g_failureReported = true;
    Engine::Console::Report(Engine::LogLevel::Warning, "native",
                            "the user service manager did not take the hunger reminder (systemd-run failed)");
}

void NativeHelperDesktop::SetLocalNotification(const std::string& comment, DateTime dateTime) {
    const DateTime now{std::chrono::seconds{LocalDate::LocalNow()}};
    // Both times must be on the same local clock, as the wait is their plain difference. With now
    // at 1000, a target of 1090 gives 90; a target of 940 gives -60, which is raised to 1, so a
    // past time still asks for a reminder.
    const std::int64_t seconds = std::max<std::int64_t>(1, (dateTime - now).count());
    // Checked before the tools, so a headless run prints its line even on a machine that has none
    // of them.
    if (Engine::Application::isHeadless()) {
        WriteLine("reminder: " + std::to_string(seconds) + " " + comment);
        return;
    }
    if (!RemindersAvailable()) return;
    commands_->Post({ScheduleCommands(tools_, seconds, comment)});
}

void NativeHelperDesktop::ClearLocalNitification() {
    if (Engine::Application::isHeadless()) {
        WriteLine("reminder-cleared");
        return;
    }
    if (!RemindersAvailable()) return;
    // Stopping a timer that is not there fails; that is no fault.
    commands_->Post({ClearCommands(tools_), false});
}

void NativeHelperDesktop::Tweet(const std::string& text, const std::string& url, const std::string& /*img_file*/,
                                const std::string& callback_obj, const std::string& callback_method) {
    WebTweet::Share(*this, text, url, callback_obj, callback_method);
}

std::string NativeHelperDesktop::GetVersion() {
    const std::string version = Engine::Application::version();
    Debug::Log("GetVertion : " + version);
    return version;
}

} // namespace Client::Framework::Native
