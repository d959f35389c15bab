// Our stand-in for the analytics SDK's app object: the dependency check that must pass
// before events are logged. It runs on a worker thread, as the real check may.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <string_view>

namespace Engine::Analytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view ToString(DependencyStatus status);

class FirebaseApp {
public:
    using Continuation = std::function<void(DependencyStatus)>;

    // Checks on a worker thread that the event log can be written, then runs the
    // continuation on that same thread. The handle is ready once both have run; whoever
    // the continuation writes to must outlive it (wait on the handle).
    static std::shared_future<void> CheckAndFixDependenciesAsync(Continuation continuation);

    // The check itself: the event log's folder (the persistent data folder, which the
    // game's start makes) exists and takes writes. Nothing is created here.
    static DependencyStatus CheckDependencies(const std::filesystem::path& folder);
};

} // namespace Engine::Analytics
