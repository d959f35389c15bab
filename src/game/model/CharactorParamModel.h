// A pet's saved parameters: name, hunger, height, bones and stress as of its growth
// clock's time. Each field remembers what was last written, so Save writes only changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Game::Model {

class CharactorParamModel {
public:
    enum class SaveKey { ActorModelName = 0, ActorModelHungry, ActorModelHeight, ActorModelBone, ActorModelStress };

    // The store key of a field of pet `id`: the enumerator's name and the id in decimal.
    static std::string Key(SaveKey key, std::int32_t id);

    CharactorParamModel(std::int32_t id, std::string name, std::int32_t hungry, std::int32_t height,
                        std::int32_t bone = 0, std::int32_t stress = 0);

    // Writes, with a flush each, the fields that differ from what was last written.
    void Save();
    // Nothing when the store has no name entry for the pet.
    static std::optional<CharactorParamModel> Load(std::int32_t id);

    std::int32_t id;
    std::string name;
    std::int32_t hungry;
    std::int32_t height;
    std::int32_t bone;
    std::int32_t stress;

    // What was last written; the sentinels make the first Save write every field.
    std::string nameLog = "diarydiarydiary";
    std::int32_t hungryLog = -1;
    std::int32_t heightLog = -1;
    std::int32_t boneLog = -1;
    std::int32_t stressLog = -1;
};

} // namespace Client::Game::Model
