// A pet's saved parameters: name, hunger, height, bones and stress as of its growth
// clock's time. Each field remembers what was last written, so Save writes only changes.
// Values read back are clamped to their ranges, whatever the store holds.
#pragma once

#include "framework/actor/IActorModel.h"
#include "game/model/GameConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Game::Model {

// The record a pet actor carries (the framework keeps it as the actor's IActorModel).
class CharactorParamModel : public Framework::Actor::IActorModel {
public:
    enum class SaveKey { ActorModelName = 0, ActorModelHungry, ActorModelHeight, ActorModelBone, ActorModelStress };

    // The highest gauge a record keeps: 101 %, while a gauge read never shows over 100 %.
    static constexpr std::int32_t kGaugeCap = GameConfig::HUNGRY_UNIT * 101;

    // The store key of a field of pet `id`: the enumerator's name and the id in decimal.
    static std::string Key(SaveKey key, std::int32_t id);

    CharactorParamModel(std::int32_t id, std::string name, std::int32_t hungry, std::int32_t height,
                        std::int32_t bone = 0, std::int32_t stress = 0);

    // Writes the fields that differ from what was last written, in one save point.
    void Save();
    // Nothing when the store has no name entry for the pet. Height reads within 0 to
    // MAX_HEIGHT, gauges within 0 to kGaugeCap, bones within 0 to MAX_COUNT.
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
