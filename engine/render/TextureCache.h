// The renderer's copies of textures: one SDL_Texture per Engine::Texture, made on first
// use, uploaded again when the texture's version changes, dropped when the texture or the
// cache goes.
#pragma once

#include "engine/render/Sprite.h"

#include <SDL.h>

#include <memory>
#include <unordered_map>

namespace Engine {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The renderer's copy of the texture, or nullptr (after a report) when it can't be made.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
    // Drops the copies of textures nobody holds any more.
    void Sweep();

    // How many SDL textures were made, and how many pixel uploads they took, in all
    // (a steady scene makes none after its first frame).
    int created() const { return created_; }
    int uploads() const { return uploads_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        int width = 0;
        int height = 0;
        bool failed = false;  // reported once; not tried again until the pixels change
    };

    bool Upload(Entry& entry, const Texture& texture);
    void Release(Entry& entry);

    SDL_Renderer* renderer_;
    std::unordered_map<const Texture*, Entry> entries_;
    int created_ = 0;
    int uploads_ = 0;
};

} // namespace Engine
