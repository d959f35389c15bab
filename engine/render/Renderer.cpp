#include "engine/render/Renderer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Screen.h"
#include "engine/platform/Display.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/FrameBlit.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// Textures of gone sprites are let go this often, not every frame.
constexpr long long kSweepFrames = 120;
// The screen covers are blitted in strips of this many rows.
constexpr int kCoverStrip = 32;

} // namespace

// The current world is looked up once, here. The reference is bound for the renderer's life, so a
// later change of the current world doesn't redirect it.
Renderer::Renderer(Display& display) : Renderer(display, World::Current()) {}

Renderer::Renderer(Display& display, World& world)
    : display_(display),
      world_(world),
      textures_(display.renderer()),
      texts_(display.renderer(), fonts_),
      batch_(display.renderer(), &textures_),
      sprites_(textures_, batch_) {
    texts_.onMade = [this](SDL_Texture* texture) {
        StampTexture(texture);  // a text's texture is never written again
        textures_.Adopt(texture);
    };
    texts_.onDropped = [this](SDL_Texture* texture) { textures_.Forget(texture); };
}

Renderer::~Renderer() = default;

void Renderer::Draw() {
    if (!display_.renderer()) return;
    BeginFrame();
    Pass(nullptr);
    EndFrame();
    // What the picture now shows: this frame's description when it was taken, else unknown
    // (the next frame is drawn whatever it holds).
    drawn_ = std::exchange(described_, std::nullopt);
    presentPending_ = true;
}

bool Renderer::ChangedSinceDrawn() {
    if (!display_.renderer()) return false;
    FrameSignature signature;
    signature.Mix(display_.width());
    signature.Mix(display_.height());
    batch_.DescribeInto(&signature);
    Pass(&signature);
    batch_.DescribeInto(nullptr);
    // New pixels under a texture already drawn (an upload, a new text, a texture made where a
    // gone one lay) change the picture without changing what is drawn. Counted after the
    // description, which made whatever this frame needs.
    signature.Mix(textures_.created());
    signature.Mix(textures_.uploads());
    signature.Mix(texts_.renders());
    DescribeCovers(signature);
    described_ = signature.value();
    return !drawn_ || *drawn_ != *described_;
}

void Renderer::Pass(FrameSignature* describing) {
    std::vector<Camera*> cameras = world_.FindObjectsOfType<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The first camera's clear (or kept backdrop) covering the whole frame leaves nothing
    // of a clear of the frame to see.
    const SDL_Rect whole{0, 0, display_.width(), display_.height()};
    const SDL_Rect first = cameras.empty() ? SDL_Rect{} : ViewportOf(*cameras.front());
    if (cameras.empty() || !cameras.front()->clearToColor || !SDL_RectEquals(&first, &whole)) {
        if (describing) describing->Mix(whole);
        else ClearFrame();
    }
    const std::vector<SpriteRenderer*> sprites = world_.FindObjectsOfType<SpriteRenderer>();
    for (const Camera* camera : cameras) DrawCamera(*camera, sprites, describing);
    if (describing) {
        for (const auto& overlay : overlays_) overlay->Draw(world_, display_.height());
        return;
    }
    std::erase_if(backdrops_, [&cameras](const auto& entry) {
        return std::find(cameras.begin(), cameras.end(), entry.first) == cameras.end();
    });
    SDL_RenderSetViewport(display_.renderer(), nullptr);
    stats_.uiElementsDrawn = 0;
    for (const auto& overlay : overlays_) stats_.uiElementsDrawn += overlay->Draw(world_, display_.height());
}

void Renderer::BeginFrame() {
    display_.BeginFrame();
    // The display decides the picture's size; cameras and canvases read it from Screen.
    if (Screen::width() != display_.width() || Screen::height() != display_.height())
        Screen::SetSize(display_.width(), display_.height());
    SDL_Renderer* renderer = display_.renderer();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    batch_.SetFrame(ownBlends_ ? display_.frameSurface() : nullptr);
    stats_.spritesDrawn = 0;
}

void Renderer::ClearFrame() {
    SDL_Renderer* renderer = display_.renderer();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

// Camera rectangles count y upwards from the bottom, SDL downwards from the top. In a frame 600
// high, a camera at y 0 with height 300 gets top 600 - 0 - 300 = 300, the lower half of the
// picture.
SDL_Rect Renderer::ViewportOf(const Camera& camera) const {
    const Rect pixels = camera.pixelRect();
    const float frameHeight = static_cast<float>(display_.height());
    return {static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(frameHeight - pixels.y - pixels.height)),
            static_cast<int>(std::lround(pixels.width)), static_cast<int>(std::lround(pixels.height))};
}

void Renderer::DrawCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, FrameSignature* describing) {
    const SDL_Rect viewport = ViewportOf(camera);
    if (viewport.w <= 0 || viewport.h <= 0) return;
    if (describing) {
        // The kept backdrop shows what drawing it straight would: its sprites are described
        // as the others are.
        describing->Mix(viewport);
        sprites_.Prepare(camera, sprites, static_cast<float>(viewport.w), static_cast<float>(viewport.h));
        if (camera.clearToColor) describing->Mix(ToSdlColor(camera.backgroundColor));
        sprites_.DrawRange(camera, 0, sprites_.size());
        return;
    }
    SDL_RenderSetViewport(display_.renderer(), &viewport);
    sprites_.Prepare(camera, sprites, static_cast<float>(viewport.w), static_cast<float>(viewport.h));
    const std::size_t backdrop = camera.clearToColor ? sprites_.BackdropCount() : 0;
    if (backdrop == 0) {
        if (camera.clearToColor) ClearViewport(camera);
        stats_.spritesDrawn += sprites_.DrawRange(camera, 0, sprites_.size());
        return;
    }
    // The clear and the background layers, kept as one picture while none of it changes.
    auto& kept = backdrops_.try_emplace(&camera, display_.renderer()).first->second;
    kept.cache.SetFrame(ownBlends_ ? display_.frameSurface() : nullptr);
    BackdropKey& key = kept.key;
    key.projection = camera.projectionMatrix();
    key.viewport = viewport;
    key.frameWidth = display_.width();
    key.frameHeight = display_.height();
    key.background = camera.backgroundColor;
    key.orthographic = camera.orthographic;
    key.nearClip = camera.nearClipPlane;
    key.farClip = camera.farClipPlane;
    sprites_.DescribeBackdrop(backdrop, key);
    kept.cache.Draw(key, viewport, [&] {
        ClearViewport(camera);
        kept.drawn = sprites_.DrawRange(camera, 0, backdrop);
    });
    stats_.spritesDrawn += kept.drawn + sprites_.DrawRange(camera, backdrop, sprites_.size());
}

void Renderer::ClearViewport(const Camera& camera) {
    SDL_Renderer* renderer = display_.renderer();
    const SDL_Color color = ToSdlColor(camera.backgroundColor);
    // Blending is off so that the background colour replaces the old pixels, even when its alpha
    // is below one.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, nullptr);  // the viewport, unlike SDL_RenderClear
}

void Renderer::EndFrame() {
    batch_.Flush();
    stats_.drawCalls = batch_.drawCalls();
    stats_.ownBlends = batch_.ownBlends();
    stats_.keptBands = batch_.keptBands();
    texts_.EndFrame();
    textures_.EndFrame();
    if (++frames_ % kSweepFrames == 0) textures_.Sweep();
}

void Renderer::DrawOver() {
    if (display_.renderer()) DrawCovers();
}

void Renderer::Present() {
    // A description serves the frame it was taken in alone.
    described_.reset();
    if (!display_.renderer() || !std::exchange(presentPending_, false)) return;
    stats_.ownBlends = batch_.ownBlends();
    stats_.keptBands = batch_.keptBands();
    display_.Present();
}

void Renderer::DescribeCovers(FrameSignature& signature) const {
    for (const ScreenCover* cover : world_.FindObjectsOfType<ScreenCover>())
        if (cover->color.a > 0.0f) signature.Mix(ToSdlColor(cover->color));
}

void Renderer::DrawCovers() {
    SDL_Renderer* renderer = display_.renderer();
    bool drawn = false;
    for (const ScreenCover* cover : world_.FindObjectsOfType<ScreenCover>()) {
        if (cover->color.a <= 0.0f) continue;
        // The viewport and clip are reset once, before the first visible cover; frames without one
        // skip the state changes.
        if (!drawn) {
            // The GUI pass leaves its own viewport and clip behind.
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_RenderSetClipRect(renderer, nullptr);
            drawn = true;
        }
        const SDL_Color color = ToSdlColor(cover->color);
        if (!CoverWithTexture(color)) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRect(renderer, nullptr);
        }
    }
}

bool Renderer::CoverWithTexture(SDL_Color color) {
    // A blended fill takes SDL's software renderer a slow path per pixel; blits of an opaque
    // strip of the colour (a tinted copy of the cache's white) at the cover's alpha are many
    // times faster.
    SDL_Texture* white = textures_.White();
    if (!white) return false;
    const int width = display_.width(), stripHeight = std::min(kCoverStrip, display_.height());
    SDL_Texture* strip = textures_.Scaled(white, SDL_Rect{0, 0, 4, 4}, width, stripHeight, false, false, color);
    if (!strip) return false;
    SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(strip, color.a);
    for (int top = 0; top < display_.height(); top += stripHeight) {
        const SDL_Rect at{0, top, width, std::min(stripHeight, display_.height() - top)};
        const SDL_Rect part{0, 0, at.w, at.h};
        const SDL_FRect to{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                           static_cast<float>(at.h)};
        if (batch_.Copy(strip, &part, to) != 0) return false;
    }
    return true;
}

} // namespace Engine
