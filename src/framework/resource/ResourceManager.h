// Loads packaged resources by path, one path per frame, into a cache that lasts for the
// whole process: templates, sprite sheets, audio clips and text files.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/resource/Resources.h"
#include "engine/resource/Template.h"
#include "engine/routine/Routine.h"
#include "framework/core/Singletons.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Client::Framework::Resource {

class ResourceManager : public GameSingleton<ResourceManager> {
public:
    void LoadTemplates(const std::vector<std::string>& file_paths) { Loads<Engine::Template>(file_paths); }
    void LoadSpriteSheets(const std::vector<std::string>& file_paths) { LoadAlls<Engine::Sprite>(file_paths); }
    void LoadAudioClips(const std::vector<std::string>& file_paths) { Loads<Engine::AudioClip>(file_paths); }
    void LoadTextAssets(const std::vector<std::string>& file_paths) { Loads<Engine::TextAsset>(file_paths); }

    // One resource of kind T per path, one path per frame; the first before returning.
    template <class T>
    void Loads(const std::vector<std::string>& file_paths);
    // Per path, the array of every resource of kind T there.
    template <class T>
    void LoadAlls(const std::vector<std::string>& file_paths);

    // Calls func once nothing is left to load: at once when nothing is loading.
    void ResourcesLoaded(std::function<void()> func);
    bool IsLoading() const { return progress_ > 0; }
    int progress() const { return progress_; }

    // Whether the path has a cache entry, even an empty one.
    bool IsGet(const std::string& file_path) const { return cache.contains(file_path); }
    // The cached resource; nullptr (and an assertion) when the path was never loaded.
    template <class T>
    std::shared_ptr<T> Get(const std::string& file_path);
    template <class T>
    std::shared_ptr<std::vector<std::shared_ptr<T>>> GetAll(const std::string& file_path);

    bool IsGetSprite(const std::string& file_path, const std::string& sprite_name);
    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& file_path, const std::string& sprite_name);

    // path -> shared_ptr<T> for a single load, shared_ptr<vector<shared_ptr<T>>> for an
    // array; an empty entry when a single load found nothing.
    std::map<std::string, std::any> cache;

private:
    template <class T, bool All>
    Engine::Routine LoadRoutine(std::vector<std::string> paths);
    template <class T, bool All>
    void LoadOne(const std::string& path);
    Engine::Routine WaitLoaded(std::function<void()> func);

    int progress_ = 0;
};

template <class T, bool All>
void ResourceManager::LoadOne(const std::string& path) {
    if (cache.contains(path)) return;
    bool found;
    if constexpr (All) {
        // Like the platform's load-all, a path that holds nothing gives an empty array.
        auto all = Engine::Resources::LoadAll<T>(path).value_or(std::vector<std::shared_ptr<T>>{});
        found = true;
        cache[path] = std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(all));
    } else {
        auto one = Engine::Resources::Load<T>(path);
        found = one != nullptr;
        cache[path] = one;
    }
    Debug::Log("[" + path + "] is " + (found ? "loaded" : "FAILED"));
}

template <class T, bool All>
Engine::Routine ResourceManager::LoadRoutine(std::vector<std::string> paths) {
    progress_ += static_cast<int>(paths.size());
    for (const auto& path : paths) {
        LoadOne<T, All>(path);
        --progress_;
        co_await Engine::NextFrame();
    }
}

template <class T>
void ResourceManager::Loads(const std::vector<std::string>& file_paths) {
    StartRoutine(LoadRoutine<T, false>(file_paths));
}

template <class T>
void ResourceManager::LoadAlls(const std::vector<std::string>& file_paths) {
    StartRoutine(LoadRoutine<T, true>(file_paths));
}

template <class T>
std::shared_ptr<T> ResourceManager::Get(const std::string& file_path) {
    auto found = cache.find(file_path);
    if (found == cache.end()) {
        Debug::Assert(false, "[" + file_path + "] is no loaded.");
        return nullptr;
    }
    if (!found->second.has_value()) return nullptr;
    auto* typed = std::any_cast<std::shared_ptr<T>>(&found->second);
    Debug::Assert(typed != nullptr, "[" + file_path + "] is not a " + FullTypeName<T>());
    return typed ? *typed : nullptr;
}

template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ResourceManager::GetAll(const std::string& file_path) {
    return Get<std::vector<std::shared_ptr<T>>>(file_path);
}

} // namespace Client::Framework::Resource
