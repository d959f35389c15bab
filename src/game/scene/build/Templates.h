// The templates of the main scene's objects: a pet, an acorn, a pet's label panel and
// the tap effect, registered under their resource paths.
#pragma once

namespace Client::Game::Scene::Build {

inline constexpr const char* kPetTemplate = "Prefabs/Chara/Squirrel";
inline constexpr const char* kAcornTemplate = "Prefabs/Objects/Acorn";
inline constexpr const char* kLabelTemplate = "Prefabs/UI/CatParam";
inline constexpr const char* kTapEffectTemplate = "Prefabs/Objects/TapEffect";

// Safe to call again: a second registration replaces the first.
void RegisterTemplates();

} // namespace Client::Game::Scene::Build
