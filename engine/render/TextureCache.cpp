#include "engine/render/TextureCache.h"

#include "engine/core/Console.h"
#include "engine/platform/Display.h"

namespace Engine {
namespace {

// Whether every pixel of an RGBA32 surface is fully opaque.
bool Opaque(SDL_Surface* surface) {
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (locked) SDL_UnlockSurface(surface);
    return opaque;
}

} // namespace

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
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    // Blending costs the software renderer most of its time; a picture without any
    // transparency is drawn without it (the batch blends it again when a tint fades it).
    if (surface && entry.texture)
        SDL_SetTextureBlendMode(entry.texture, Opaque(surface) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
