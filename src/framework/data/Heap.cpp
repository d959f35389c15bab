/*
 * Stores and looks up cache entries by key: the first value stored under a key stays, and a
 * missing key yields an empty any.
 */
#include "framework/data/Heap.h"

#include "log/Debug.h"

namespace Client::Framework::Dao {

void Heap::Set(const std::string& key, std::any value) {
    const bool added = data.emplace(key, std::move(value)).second;
    Debug::Assert(added, "Heap: key [" + key + "] is set already");
}

std::any Heap::Get(const std::string& key) const {
    auto found = data.find(key);
    return found == data.end() ? std::any{} : found->second;
}

} // namespace Client::Framework::Dao
