// The store of one command of a tool, opened with the access the command needs and closed
// when the command is over.
#pragma once

#include "launch/LaunchOptions.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace App {

// The store of one command. It is closed when this object goes, as the end of the process
// would close it (its last flush, then the folder's lock released), so that a tool can run
// again in the same process.
class ToolStore {
public:
    ToolStore() = default;
    ~ToolStore();
    ToolStore(const ToolStore&) = delete;
    ToolStore& operator=(const ToolStore&) = delete;

    // Launches with `access`; the exit code when the store can't be had (the launch's fault,
    // reported on `err` after the program's name, or a store that writes nothing for a
    // command that must write). Nothing when it is open.
    std::optional<int> Open(const LaunchOptions& options, StoreAccess access, std::string_view program, std::ostream& err);
};

} // namespace App
