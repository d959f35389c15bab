// A pet's growth clock: the Unix second at which its stored height, hunger and stress
// were true. Stored as an unsigned 32-bit second, held in 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Client::Game::Model {

class GrowthTimeModel {
public:
    enum class SaveKey { LastUpdateTime = 0 };

    static std::string Key(std::int32_t id);

    GrowthTimeModel(std::int32_t id, std::int64_t lastUpdateTime);

    // Writes the time, with a flush, when it differs from what was last written.
    void Save();
    // Nothing when the store has no time entry for the pet.
    static std::optional<GrowthTimeModel> Load(std::int32_t id);

    std::int32_t id;
    std::int64_t lastUpdateTime;
    std::int64_t dirtyLastUpdateTime = -1;
};

} // namespace Client::Game::Model
