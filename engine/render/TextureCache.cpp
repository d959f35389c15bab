#include "engine/render/TextureCache.h"

#include "engine/core/Console.h"
#include "engine/platform/Display.h"

namespace Engine {

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) Release(entry);
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || !texture->surface() || !renderer_) return nullptr;
    Entry& entry = entries_[texture.get()];
    // A texture made where a freed one lived must not inherit its copy.
    if (entry.source.lock() != texture) Release(entry);
    if (entry.version == texture->version()) return entry.failed ? nullptr : entry.texture;
    entry.source = texture;
    entry.version = texture->version();
    entry.failed = !Upload(entry, *texture);
    return entry.failed ? nullptr : entry.texture;
}

bool TextureCache::Upload(Entry& entry, const Texture& texture) {
    SDL_Surface* surface = texture.surface();
    SurfacePtr converted;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        surface = converted.get();
    }
    if (surface && (!entry.texture || entry.width != surface->w || entry.height != surface->h)) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        if (entry.texture) {
            ++created_;
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    if (!surface || !entry.texture) {
        Console::Report(LogLevel::Error, "render", "texture '" + texture.name() + "' can't be drawn: " + SDL_GetError());
        return false;
    }
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const bool updated = SDL_UpdateTexture(entry.texture, nullptr, surface->pixels, surface->pitch) == 0;
    if (locked) SDL_UnlockSurface(surface);
    ++uploads_;
    if (!updated) Console::Report(LogLevel::Error, "render", "texture '" + texture.name() + "' upload failed: " + SDL_GetError());
    return updated;
}

void TextureCache::Release(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry = Entry{};
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        Release(it->second);
        it = entries_.erase(it);
    }
}

} // namespace Engine
