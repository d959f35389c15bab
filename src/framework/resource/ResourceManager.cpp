/*
 * Runs a callback when the shared count of paths still to load reaches zero, and looks up single
 * sprites by name inside cached sheets. Both lookups scan the sheet in order.
 */
#include "framework/resource/ResourceManager.h"

namespace Client::Framework::Resource {

Engine::Routine ResourceManager::WaitLoaded(std::function<void()> func) {
    while (progress_ > 0) co_await Engine::NextFrame();
    if (func) func();
}

void ResourceManager::ResourcesLoaded(std::function<void()> func) { StartRoutine(WaitLoaded(std::move(func))); }

bool ResourceManager::IsGetSprite(const std::string& file_path, const std::string& sprite_name) {
    auto found = cache.find(file_path);
    if (found == cache.end()) return false;
    // The pointer form of any_cast gives null rather than throwing, so a path cached as a single
    // resource answers false.
    auto* sheet = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<Engine::Sprite>>>>(&found->second);
    if (!sheet || !*sheet) return false;
    for (const auto& sprite : **sheet)
        if (sprite && sprite->name() == sprite_name) return true;
    return false;
}

std::shared_ptr<Engine::Sprite> ResourceManager::GetSprite(const std::string& file_path, const std::string& sprite_name) {
    auto sheet = GetAll<Engine::Sprite>(file_path);
    if (!sheet) {
        Debug::Assert(false, "SpriteSheet [" + file_path + "] Not Found");
        return nullptr;
    }
    for (const auto& sprite : *sheet)
        if (sprite && sprite->name() == sprite_name) return sprite;
    // An unknown name in a loaded sheet gives nullptr without an assertion.
    return nullptr;
}

} // namespace Client::Framework::Resource
