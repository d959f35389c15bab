// The process-wide key-to-object cache (the master-data tables live here). Game over and
// reset empty it.
#pragma once

#include "framework/core/Singletons.h"

#include <any>
#include <map>
#include <string>

namespace Client::Framework::Dao {

class Heap : public Client::Framework::Singleton<Heap> {
public:
    // Adds an entry; a key that exists already is the caller's error and is refused.
    void Set(const std::string& key, std::any value);
    // The value, or an empty any.
    std::any Get(const std::string& key) const;
    bool HasKey(const std::string& key) const { return data.contains(key); }
    void AllClear() { data.clear(); }

    std::map<std::string, std::any> data;
};

} // namespace Client::Framework::Dao
