/*
 * Moves a pet's record between memory and the preference store, one entry per field and pet. Save
 * compares each field with its last written copy and writes just the differences, while Load
 * rebuilds a record and limits its numbers. Both build their keys through Key, so they meet at the
 * same entries.
 */
#include "game/model/CharactorParamModel.h"

#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include "engine/text/Utf8.h"

#include <algorithm>

namespace Client::Game::Model {
namespace {

// These strings are part of the stored keys; changing one cuts existing saves off from their
// values.
std::string_view KeyName(CharactorParamModel::SaveKey key) {
    switch (key) {
    case CharactorParamModel::SaveKey::ActorModelName: return "ActorModelName";
    case CharactorParamModel::SaveKey::ActorModelHungry: return "ActorModelHungry";
    case CharactorParamModel::SaveKey::ActorModelHeight: return "ActorModelHeight";
    case CharactorParamModel::SaveKey::ActorModelBone: return "ActorModelBone";
    case CharactorParamModel::SaveKey::ActorModelStress: return "ActorModelStress";
    }
    return "ActorModelName";
}

// `written` is the field's log member, updated here so that the next Save skips an unchanged
// value.
void SaveIfChanged(std::int32_t value, std::int32_t& written, const std::string& key) {
    if (value == written) return;
    written = value;
    PlayerPrefsEx::SetInt(key, value, true);
}

} // namespace

std::string CharactorParamModel::Key(SaveKey key, std::int32_t id) {
    return std::string(KeyName(key)) + std::to_string(id);
}

CharactorParamModel::CharactorParamModel(std::int32_t id_, std::string name_, std::int32_t hungry_,
                                         std::int32_t height_, std::int32_t bone_, std::int32_t stress_)
    : id(id_), name(std::move(name_)), hungry(hungry_), height(height_), bone(bone_), stress(stress_) {}

void CharactorParamModel::Save() {
    // Opened before the first write so that it spans every field.
    PlayerPrefsEx::SavePoint savePoint;
    if (name != nameLog) {
        // Bytes that are not UTF-8 are no name: the one in the store stays.
        if (Engine::IsValidUtf8(name)) {
            nameLog = name;
            PlayerPrefsEx::SetString(Key(SaveKey::ActorModelName, id), name, true);
        } else {
            // nameLog stays as it was, so the name is tried again at the next Save; the numbers
            // below are still written.
            Debug::LogWarning("a pet's name that is not UTF-8 was not saved (pet " + std::to_string(id) + ")");
        }
    }
    SaveIfChanged(hungry, hungryLog, Key(SaveKey::ActorModelHungry, id));
    SaveIfChanged(height, heightLog, Key(SaveKey::ActorModelHeight, id));
    SaveIfChanged(bone, boneLog, Key(SaveKey::ActorModelBone, id));
    SaveIfChanged(stress, stressLog, Key(SaveKey::ActorModelStress, id));
}

// The name entry decides whether the pet exists. A missing number reads as 0, and a height of 12
// 000 000 comes back as 10 000 000. The log members keep their sentinels, so the first Save after
// a load writes all the numbers again.
std::optional<CharactorParamModel> CharactorParamModel::Load(std::int32_t id) {
    if (!PlayerPrefsEx::HasKey(Key(SaveKey::ActorModelName, id))) return std::nullopt;
    auto read = [id](SaveKey key, std::int32_t high) {
        return std::clamp<std::int32_t>(PlayerPrefsEx::GetInt(Key(key, id), 0), 0, high);
    };
    return CharactorParamModel(id, PlayerPrefsEx::GetString(Key(SaveKey::ActorModelName, id)),
                               read(SaveKey::ActorModelHungry, kGaugeCap),
                               read(SaveKey::ActorModelHeight, GameConfig::MAX_HEIGHT),
                               read(SaveKey::ActorModelBone, GameConfig::MAX_COUNT),
                               read(SaveKey::ActorModelStress, kGaugeCap));
}

} // namespace Client::Game::Model
