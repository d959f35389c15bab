// The store of one command of a tool.
#include "launch/ToolStore.h"

#include "engine/storage/KeyValueStore.h"

namespace App {

ToolStore::~ToolStore() { Engine::PlayerPrefs::UseMemory(); }

std::optional<int> ToolStore::Open(const LaunchOptions& options, StoreAccess access, std::string_view program,
                                   std::ostream& err) {
    LaunchOptions launch = options;
    launch.storeAccess = access;
    if (auto launched = Launch(launch); !launched.ok()) {
        err << program << ": " << launched.error << '\n';
        return launched.exitCode;
    }
    // A write must reach the disk: a store that only reads its file, or none, refuses it.
    const auto& store = Engine::PlayerPrefs::Store();
    if (access == StoreAccess::Exclusive && !store.onDisk()) {
        err << program << ": " << StoreFile(options.dataDir).string() << ": the save store could not be opened for writing ("
            << store.fault() << ")\n";
        return kExitFailure;
    }
    return std::nullopt;
}

} // namespace App
