#include "engine/render/TextureCache.h"

#include "engine/core/Console.h"
#include "engine/platform/Display.h"
#include "engine/render/FrameBlit.h"
#include "engine/render/Stretch.h"

#include <cstdint>
#include <cstring>

#include <algorithm>

namespace Engine {
namespace {

// Whether every pixel of an RGBA32 surface is fully opaque.
bool Opaque(SDL_Surface* surface) {
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // Rows are stepped by pitch, which may be larger than w * 4; the offset is widened first
        // so that the product can't overflow an int.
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

// Whether the renderer draws in software: only there does scaling at draw time cost.
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Mirrors a 32-bit surface in place.
void Mirror(SDL_Surface* surface, bool flipX, bool flipY) {
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    if (flipX)
        for (int y = 0; y < surface->h; ++y) {
            // Reversing whole 32-bit words moves pixels without disturbing the byte order of their
            // channels.
            auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            std::reverse(row, row + surface->w);
        }
    // Rows are swapped from both ends inwards, so a middle row stays put: with height 5, rows 0
    // and 4 then 1 and 3 change places, and row 2 is left.
    if (flipY)
        for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + static_cast<std::ptrdiff_t>(top) * surface->pitch,
                             pixels + static_cast<std::ptrdiff_t>(top) * surface->pitch + surface->w * 4,
                             pixels + static_cast<std::ptrdiff_t>(bottom) * surface->pitch);
}

// Multiplies every pixel of an RGBA32 surface (bytes R, G, B, A) by the tint, as SDL's
// modulation does (channel * tint / 255).
void Tint(SDL_Surface* surface, SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return;
    const Uint8 by[4] = {tint.r, tint.g, tint.b, tint.a};
    for (int y = 0; y < surface->h; ++y) {
        Uint8* pixel = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        // x counts bytes, so x & 3 picks the channel: byte 5 is the second pixel's green. The
        // division truncates: 200 under a tint of 128 gives 25600 / 255 = 100.
        for (int x = 0; x < surface->w * 4; ++x) pixel[x] = static_cast<Uint8>(pixel[x] * by[x & 3] / 255);
    }
}

// SDL's linear stretch of `rect` onto all of `out`: its pixels by our own loop, which skips
// the empty parts of a sprite's cell (`spans`: where its rows are not zero, found once), or
// by SDL's where that can't give them.
bool StretchLinear(SDL_Surface* in, const SDL_Rect& rect, SDL_Surface* out, std::vector<Blend::RowSpan>& spans) {
    SDL_Rect whole{0, 0, in->w, in->h}, inside;
    if (SDL_IntersectRect(&rect, &whole, &inside) && SDL_RectEquals(&inside, &rect)) {
        const Blend::ConstRows cell{reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(in->pixels) +
                                                                            static_cast<std::ptrdiff_t>(rect.y) * in->pitch) +
                                        rect.x,
                                    in->pitch};
        if (spans.size() != static_cast<std::size_t>(rect.h)) {
            spans.resize(static_cast<std::size_t>(rect.h));
            Stretch::NotZero(cell, rect.w, rect.h, spans.data());
        }
        if (Stretch::Linear(cell, rect.w, rect.h, {static_cast<std::uint32_t*>(out->pixels), out->pitch}, out->w, out->h,
                            spans.data()))
            return true;
    }
    return SDL_SoftStretchLinear(in, &rect, out, nullptr) == 0;
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer), scalesAhead_(IsSoftware(renderer)) {}

TextureCache::~TextureCache() {
    DropScaled(nullptr);
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [key, entry] : entries_) {
        GiveBack(entry);
        Release(entry);
    }
}

void TextureCache::GiveBack(const Entry& entry) {
    const auto source = entry.source.lock();
    if (!source || !entry.texture || entry.failed || source->holdsPixels() || !source->canReadAgain() ||
        entry.version != source->version())
        return;
    // Only the software renderer's copies are streaming, and so can be read back.
    void* pixels = nullptr;
    int pitch = 0;
    if (!scalesAhead_ || SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) != 0) return;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, entry.width, entry.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy)
        for (int y = 0; y < entry.height; ++y)
            std::memcpy(static_cast<Uint8*>(copy->pixels) + static_cast<std::ptrdiff_t>(y) * copy->pitch,
                        static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                        static_cast<std::size_t>(entry.width) * 4);
    SDL_UnlockTexture(entry.texture);
    source->TakeBackPixels(copy);
}

SDL_Texture* TextureCache::Scaled(SDL_Texture* source, const SDL_Rect& rect, int width, int height, bool flipX,
                                  bool flipY, SDL_Color tint) {
    if (!scalesAhead_ || !source || width <= 0 || height <= 0 || !sources_.contains(source)) return nullptr;
    if (source == white_) tint.a = 255;  // see White()
    const ScaledKey key{source, rect.x, rect.y, rect.w, rect.h, width, height, flipX, flipY, tint.r, tint.g, tint.b, tint.a};
    SDL_Texture* copy = nullptr;
    if (auto found = scaled_.find(key); found != scaled_.end()) {
        found->second.lastUsed = frame_;
        copy = found->second.texture;
    } else if (auto before = madeBefore_.find(key); before != madeBefore_.end()) {
        // Asked for two frames running: kept, the copy made in the last one serving on. Its
        // pixels are what a copy made now would hold (new pixels of the source drop it).
        copy = before->second;
        madeBefore_.erase(before);
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        scaled_.emplace(key, ScaledEntry{copy, bytes, frame_});
        scaledBytes_ += bytes;
    } else if (auto now = madeNow_.find(key); now != madeNow_.end()) {
        copy = now->second;
    } else {
        // Asked for the first time: made for this frame, and gone after the next unless
        // asked for again there. Every picture is drawn the same way, so that what a frame
        // shows does not depend on which frames were drawn before it.
        copy = MakeScaled(source, key);
        if (!copy) return nullptr;
        madeNow_.emplace(key, copy);
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(copy, tint.a < 255 ? SDL_BLENDMODE_BLEND : mode);
    return copy;
}

void TextureCache::AgeMade() {
    for (auto& [key, texture] : madeBefore_) DestroyCopy(texture);
    madeBefore_ = std::move(madeNow_);
    madeNow_.clear();
}

SDL_Texture* TextureCache::MakeScaled(SDL_Texture* source, const ScaledKey& key) {
    void* from = nullptr;
    int fromPitch = 0, sourceWidth = 0, sourceHeight = 0;
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(source, &format, &access, &sourceWidth, &sourceHeight) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    const Uint32 madeFormat = source == white_ ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* made = SDL_CreateTexture(renderer_, madeFormat, SDL_TEXTUREACCESS_STREAMING, key.width, key.height);
    if (!made) return nullptr;
    void* to = nullptr;
    int toPitch = 0;
    bool done = false;
    // The software renderer's streaming textures lock onto their own pixels: nothing is copied.
    if (SDL_LockTexture(source, nullptr, &from, &fromPitch) == 0) {
        if (SDL_LockTexture(made, nullptr, &to, &toPitch) == 0) {
            SurfacePtr in(SDL_CreateRGBSurfaceWithFormatFrom(from, sourceWidth, sourceHeight, 32, fromPitch, SDL_PIXELFORMAT_RGBA32));
            SurfacePtr out(SDL_CreateRGBSurfaceWithFormatFrom(to, key.width, key.height, 32, toPitch, madeFormat));
            SDL_ScaleMode mode = SDL_ScaleModeLinear;
            SDL_GetTextureScaleMode(source, &mode);
            const SDL_Rect rect{key.x, key.y, key.w, key.h};
            if (in && out && source == white_) {
                // A plain rectangle: the tint alone.
                done = SDL_FillRect(out.get(), nullptr, SDL_MapRGB(out->format, key.r, key.g, key.b)) == 0;
            } else if (in && out && SDL_SetSurfaceBlendMode(in.get(), SDL_BLENDMODE_NONE) == 0) {
                // What SDL does when it scales at draw time, done once.
                done = (key.w == key.width && key.h == key.height)
                           ? SDL_BlitSurface(in.get(), &rect, out.get(), nullptr) == 0
                       : mode == SDL_ScaleModeNearest ? SDL_SoftStretch(in.get(), &rect, out.get(), nullptr) == 0
                                                      : StretchLinear(in.get(), rect, out.get(),
                                                                      sourceSpans_[{source, {rect.x, rect.y, rect.w, rect.h}}]);
                if (done) Mirror(out.get(), key.flipX, key.flipY);
                if (done) Tint(out.get(), SDL_Color{key.r, key.g, key.b, key.a});
                if (done) {
                    // Where its rows are not clear, for the frame's blend to skip the rest.
                    std::vector<Blend::RowSpan> spans(static_cast<std::size_t>(key.height));
                    Blend::FindSpans({static_cast<const std::uint32_t*>(out->pixels), out->pitch}, key.width, key.height,
                                     spans.data());
                    spans_[made] = std::move(spans);
                }
            }
            SDL_UnlockTexture(made);
        }
        SDL_UnlockTexture(source);
    }
    if (!done) {
        DestroyCopy(made);
        return nullptr;
    }
    StampTexture(made);  // never written again
    return made;
}

void TextureCache::DestroyCopy(SDL_Texture* copy) {
    spans_.erase(copy);
    SDL_DestroyTexture(copy);
}

const Blend::RowSpan* TextureCache::SpansOf(SDL_Texture* copy) const {
    const auto found = spans_.find(copy);
    return found == spans_.end() ? nullptr : found->second.data();
}

SDL_Texture* TextureCache::White() {
    if (!scalesAhead_) return nullptr;
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, 4, 4);
        if (!white_) return nullptr;
        // All bits set is opaque white whatever the byte order. The pitch passed below is 16: four
        // pixels of 4 bytes.
        const Uint32 pixels[16] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                   0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                   0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        SDL_UpdateTexture(white_, nullptr, pixels, 16);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_NONE);
        // Registered like any other source, or Scaled would refuse it; there is no engine texture
        // behind it, hence the nullptr.
        sources_.emplace(white_, nullptr);
    }
    return white_;
}

void TextureCache::Adopt(SDL_Texture* texture) {
    if (texture && scalesAhead_) sources_.emplace(texture, nullptr);
}

// Textures that were never adopted are ignored, so an owner can call this on any renderer. Without
// it, a new texture at the same address would be given the old one's copies.
void TextureCache::Forget(SDL_Texture* texture) {
    if (!texture || !sources_.erase(texture)) return;
    DropScaled(texture);
}

void TextureCache::DropScaled(SDL_Texture* source) {
    std::erase_if(sourceSpans_, [source](const auto& item) { return !source || item.first.first == source; });
    for (auto* made : {&madeNow_, &madeBefore_})
        std::erase_if(*made, [this, source](const auto& item) {
            if (source && item.first.source != source) return false;
            DestroyCopy(item.second);
            return true;
        });
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (source && it->first.source != source) {
            ++it;
            continue;
        }
        DestroyCopy(it->second.texture);
        scaledBytes_ -= it->second.bytes;
        it = scaled_.erase(it);
    }
}

void TextureCache::EndFrame() {
    ++frame_;
    AgeMade();
    // Idle copies go; over the budget, the longest unused go first.
    std::erase_if(scaled_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= kScaledIdleFrames) return false;
        DestroyCopy(item.second.texture);
        scaledBytes_ -= item.second.bytes;
        return true;
    });
    while (scaledBytes_ > kScaledBudgetBytes && !scaled_.empty()) {
        auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        DestroyCopy(oldest->second.texture);
        scaledBytes_ -= oldest->second.bytes;
        scaled_.erase(oldest);
    }
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || !renderer_) return nullptr;
    // A texture not seen before gets an empty entry with version 0, so it reaches Upload only if
    // its own version differs from 0.
    Entry& entry = entries_[texture.get()];
    // A texture made where a freed one lived must not inherit its copy.
    if (entry.source.lock() != texture) Release(entry);
    entry.lastUsed = frame_;
    if (entry.version == texture->version()) return entry.failed ? nullptr : entry.texture;
    entry.source = texture;
    // Recorded before the upload, so that a failure counts for this version and isn't tried and
    // reported again at every draw.
    entry.version = texture->version();
    entry.failed = !Upload(entry, *texture);
    return entry.failed ? nullptr : entry.texture;
}

bool TextureCache::Upload(Entry& entry, const Texture& texture) {
    SDL_Surface* surface = texture.surface();
    if (!surface) {
        Console::Report(LogLevel::Error, "render", "texture '" + texture.name() + "' has no pixels to draw");
        return false;
    }
    SurfacePtr converted;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        surface = converted.get();
    }
    if (entry.texture) DropScaled(entry.texture);  // new pixels: the drawn-size copies are stale
    if (surface && (!entry.texture || entry.width != surface->w || entry.height != surface->h)) {
        if (entry.texture) {
            sources_.erase(entry.texture);
            SDL_DestroyTexture(entry.texture);
        }
        // Streaming on the software renderer, so that the drawn-size copies can read it in place.
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                          scalesAhead_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                          surface->w, surface->h);
        if (entry.texture) sources_.emplace(entry.texture, &texture);
        if (entry.texture) {
            ++created_;
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    // Blending costs the software renderer most of its time; a picture without any
    // transparency is drawn without it (the batch blends it again when a tint fades it).
    if (surface && entry.texture) {
        const std::optional<bool> known = texture.knownOpaque();
        const bool opaque = known ? *known : Opaque(surface);
        if (!known) texture.RememberOpaque(opaque);
        SDL_SetTextureBlendMode(entry.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
    // The renderer's copy is now the one: a picture kept once, not here and in SDL both.
    if (updated) texture.ReleasePixels();
    return updated;
}

// Leaves an empty entry in the map: Get fills it again, Sweep erases it. The copies go first,
// while the pointer that keys them is still known.
void TextureCache::Release(Entry& entry) {
    if (entry.texture) {
        DropScaled(entry.texture);
        sources_.erase(entry.texture);
        SDL_DestroyTexture(entry.texture);
    }
    entry = Entry{};
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Holding the pointer keeps the texture alive through the tests below. A dead source is
        // dropped at once; a live one only after more than 600 frames without use, and only if its
        // file can be read again.
        const auto source = it->second.source.lock();
        const bool unused = frame_ - it->second.lastUsed > kUnusedFrames && source && source->canReadAgain();
        if (source && !unused) {
            ++it;
            continue;
        }
        Release(it->second);
        it = entries_.erase(it);
    }
}

} // namespace Engine
