// The backdrop's kept picture: compared by what it is drawn from, redrawn on any change.
#include "engine/render/BackdropCache.h"

#include "engine/core/Console.h"
#include "engine/render/FrameBlit.h"
#include "engine/render/Sprite.h"

#include <cstring>
#include <string>

namespace Engine {
namespace {

// Compared byte for byte: 0 and -0 count as different, which costs a redraw but never keeps a
// stale picture.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameItem(const BackdropKey::Item& a, const BackdropKey::Item& b) {
    // Two expired sprites would both lock to null and compare equal, so a live one is demanded
    // first.
    const auto sprite = a.sprite.lock();
    return sprite && sprite == b.sprite.lock() && a.version == b.version && SameMatrix(a.toView, b.toView) &&
           a.color == b.color && a.flipX == b.flipX && a.flipY == b.flipY;
}

} // namespace

bool BackdropKey::SameAs(const BackdropKey& other) const {
    if (!SameMatrix(projection, other.projection) || !SameRect(viewport, other.viewport) ||
        frameWidth != other.frameWidth || frameHeight != other.frameHeight || !(background == other.background) ||
        orthographic != other.orthographic || nearClip != other.nearClip || farClip != other.farClip ||
        items.size() != other.items.size())
        return false;
    // The sizes are known to be equal by now, so the index fits both lists. Order counts: the same
    // sprites in another order are another picture.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!SameItem(items[i], other.items[i])) return false;
    return true;
}

BackdropCache::~BackdropCache() { Clear(); }

void BackdropCache::Clear() {
    if (picture_) SDL_DestroyTexture(picture_);
    if (still_) SDL_DestroyTexture(still_);
    picture_ = nullptr;
    still_ = nullptr;
    stillValid_ = false;
    valid_ = false;
    // With the previous key forgotten too, the next Draw goes straight to the frame and only the
    // one after can keep a picture.
    hasPrevious_ = false;
}

// For a key that is new and then stays, the first frame draws straight, the second draws the
// picture and copies it, and from the third on it is only copied.
void BackdropCache::Draw(const BackdropKey& key, const SDL_Rect& viewport, const std::function<void()>& draw) {
    if (valid_ && key.SameAs(drawn_)) {
        Copy(viewport);
        return;
    }
    // Dropped before Redraw, which may destroy or overwrite the picture and then fail.
    valid_ = false;
    // A backdrop that moves every frame is drawn straight: keeping it would cost a copy more.
    const bool settled = hasPrevious_ && key.SameAs(previous_);
    previous_ = key;
    hasPrevious_ = true;
    if (settled && Redraw(viewport, draw)) {
        drawn_ = key;
        valid_ = true;
        Copy(viewport);
        return;
    }
    draw();
}

// Each false return comes before draw has run, so the caller can still draw straight without
// drawing twice.
bool BackdropCache::Redraw(const SDL_Rect& viewport, const std::function<void()>& draw) {
    if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) return false;
    int width = 0, height = 0;
    if (picture_) SDL_QueryTexture(picture_, nullptr, nullptr, &width, &height);
    // A texture's size is fixed once made, so a resized viewport needs a new one.
    if (!picture_ || width != viewport.w || height != viewport.h) {
        if (picture_) SDL_DestroyTexture(picture_);
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, viewport.w, viewport.h);
        if (!picture_) {
            Console::Report(LogLevel::Warning, "render", std::string("the backdrop is drawn every frame: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    // still_ holds the former picture until ReadBack succeeds; left valid, it would be copied in
    // place of the new one.
    stillValid_ = false;
    if (SDL_SetRenderTarget(renderer_, picture_) != 0) return false;
    // The picture holds the viewport's area alone, from its own corner, so drawing covers the
    // whole texture.
    SDL_RenderSetViewport(renderer_, nullptr);
    draw();
    // Must come before the target is switched back, because SDL reads pixels from the current
    // render target.
    if (frame_) ReadBack(viewport);
    SDL_SetRenderTarget(renderer_, frame);
    SDL_RenderSetViewport(renderer_, &viewport);
    ++redraws_;
    return true;
}

// Failing here is harmless to the picture: stillValid_ stays false and Copy uses the texture
// instead.
void BackdropCache::ReadBack(const SDL_Rect& viewport) {
    int width = 0, height = 0;
    if (still_) SDL_QueryTexture(still_, nullptr, nullptr, &width, &height);
    if (!still_ || width != viewport.w || height != viewport.h) {
        if (still_) SDL_DestroyTexture(still_);
        still_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, viewport.w, viewport.h);
        if (!still_) return;
        SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(still_, nullptr, &pixels, &pitch) != 0) return;
    // SDL chooses the pitch of the locked pixels, so it is passed on rather than taken as four
    // bytes a pixel.
    stillValid_ = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
    SDL_UnlockTexture(still_);
}

void BackdropCache::Copy(const SDL_Rect& viewport) {
    // The corner is 0, 0 because SDL places copies relative to the renderer's viewport, which is
    // already set.
    const SDL_Rect whole{0, 0, viewport.w, viewport.h};
    ++copies_;
    const SDL_FRect at{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    // The plain copy is tried first; if it is unavailable or declines, SDL copies the texture.
    if (stillValid_ && frame_ && BlitOntoFrame(renderer_, frame_, still_, nullptr, at)) return;
    SDL_RenderCopy(renderer_, picture_, nullptr, &whole);
}

} // namespace Engine
