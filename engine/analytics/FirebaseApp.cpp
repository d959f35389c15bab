// The analytics stand-in's dependency check: the event log's folder, made and checked on a worker.
#include "engine/analytics/FirebaseApp.h"

#include "engine/core/Application.h"

#include <unistd.h>

#include <thread>

namespace Engine::Analytics {

// The views point at string literals, so they stay valid for the whole run.
std::string_view ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

DependencyStatus FirebaseApp::CheckDependencies(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload doesn't throw: a path that can't be examined counts as missing, and
    // so does one that names a plain file.
    if (!std::filesystem::is_directory(folder, error)) return DependencyStatus::UnavailableMissing;
    // Creating a file in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return DependencyStatus::UnavailablePermission;
    return DependencyStatus::Available;
}

std::shared_future<void> FirebaseApp::CheckAndFixDependenciesAsync(Continuation continuation) {
    // The folder is read here, on the caller's thread: the application's facts are not
    // shared with workers.
    std::filesystem::path folder = Application::stateDataPath();
    std::packaged_task<void()> task([folder = std::move(folder), continuation = std::move(continuation)] {
        // The fix: the log's folder does not exist before the first run.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        const DependencyStatus status = CheckDependencies(folder);
        if (continuation) continuation(status);
    });
    std::shared_future<void> done = task.get_future().share();
#ifdef __EMSCRIPTEN__
    // No threads on the page: the check is quick and runs here, the caller's result in hand.
    task();
#else
    std::thread(std::move(task)).detach();
#endif
    return done;
}

} // namespace Engine::Analytics
